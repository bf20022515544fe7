// The movie of a time-line mode: stills of a sequence that the time-line bar steps through,
// drawn with DrawDib at a corner and zoom of a window, with a narration the user can switch
// on and off. It is the frame source the framework's time-line bar drives.
#pragma once

#include "framework/widgets/MainWindowLink.h"
#include "media/player/VideoTrack.h"

#include "platform/vfw.h"

#include <string>

namespace media {

class TimeLineMovie final : public ::TimeLineMovie {
public:
    // Opens the movie's first video stream. A movie that does not open is reported once and
    // the object draws nothing; without a window the report is fatal.
    TimeLineMovie(const char* moviePath, const char* narrationPath, POINT point, HWND window, int zoom);
    // Stops the player's sound (the narration) and closes the movie.
    ~TimeLineMovie() override;
    TimeLineMovie(const TimeLineMovie&) = delete;
    TimeLineMovie& operator=(const TimeLineMovie&) = delete;

    int frameCount() const override { return track.frameCount; }
    // Whole frames per second (0 below one); frameMilliseconds keeps the exact rate.
    int framesPerSecond() const override;
    int frameMilliseconds() const override { return static_cast<int>(track.frameMilliseconds()); }
    int narrationPlaying() const override { return narrationOn; }
    // Draws frame n at the corner, `zoom` times its size, within `clip` when given.
    void drawFrame(int frame, const RECT* clip) override;
    // Starts the narration, or stops the player's sound, alternately.
    void toggleSound() override;

    bool isOpen() const { return track.isOpen(); }

private:
    int x, y;
    VideoTrack track;
    std::string narrationFile;
    HWND window;
    int zoom;
    int narrationOn = 0;
};

} // namespace media
