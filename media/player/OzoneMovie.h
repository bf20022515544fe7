// The ozone time line of the environmental-issues mode: "tlpozone.avi" holds three sets of
// daily frames of the ozone season, drawn over the globe; a date bar under the globe shows
// and sets the day, the movie plays in a timed loop, and three buttons choose the set.
#pragma once

#include "framework/widgets/TIMEBAR.h"
#include "media/player/VideoTrack.h"

#include <functional>
#include <vector>

// What the ozone movie asks of the main window beyond the framework's link.
struct OzoneMovieLink {
    // The window whose presses the play loop judges: the pixel-doubled view's while it is
    // shown, else the main window (the default).
    std::function<HWND()> clickWindow;
    // A press at a client point of the click window that counts: on the globe or on a shown
    // picture panel. Presses elsewhere in the click window are dropped (the default: all).
    std::function<bool(POINT)> pressCounts;
    // The caption-and-menu height taken off fixed y positions on 480-line screens (default 0).
    std::function<int()> smallScreenOffset;
};
void SetOzoneMovieLink(OzoneMovieLink link);

// The days of a frame set, frame i showing day i: 148 real dates from June 1 to October 26.
std::vector<DayMonth> OzoneDates();

// The first frame of each set in the movie.
inline constexpr int kOzoneSetOffsets[3] = {0, 150, 299};
inline constexpr int kOzoneDateBarId = 29;

class OzoneMovie : public TimeBarListener {
public:
    // Creates the date bar in the main window and opens the movie. A movie that does not
    // open is reported once and nothing is drawn.
    OzoneMovie();
    ~OzoneMovie() override;
    OzoneMovie(const OzoneMovie&) = delete;
    OzoneMovie& operator=(const OzoneMovie&) = delete;

    // The date bar moved: the frame of its index is drawn.
    void onIndexChanged(int index) override { setFrame(index); }
    void setFrame(int index);
    // Draws frame i of the chosen set over the globe, within `clip` when given; false when
    // it cannot be decoded.
    bool drawFrame(int i, const RECT* clip);
    // The time a frame shows, from the exact rate.
    DWORD frameMilliseconds() const { return track.frameMilliseconds(); }

    DateBar* dateBar;
    DateBar bar;
    VideoTrack track;
    int currentFrame = 0;
    int running = 0;
};

// The one ozone movie while the mode is set up, else null.
extern OzoneMovie* ozoneMovie;

void CreateOzoneMovie();
void DeleteOzoneMovie();
// Redraws the current frame (the main window's paint).
void DrawOzoneMovieFrame(const RECT* clip);
// Plays from the current frame until the user stops it or picks something else.
void PlayOzoneMovie();
void OzoneShowFirstSet();
void OzoneShowSecondSet();
void OzoneShowThirdSet();
int OzoneMovieIsRunning();
// The first frame of the chosen set: 0, 150 or 299.
int OzoneSetOffset();
// The play loop runs.
int OzonePlaying();
