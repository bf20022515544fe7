// A frame player: draws an AVI's frames itself with DrawDib at zoom 1 or 2, paced by the
// clock (frames that fall behind are skipped and counted, never slowed down), streams the
// AVI's sound track through wave-out, and drives a control bar when it has one.
#pragma once

#include "platform/vfw.h"

#include <memory>
#include <string>

class MoviePlayer;

// What the frame player tells its control bar.
class MoviePlayerControls {
public:
    virtual ~MoviePlayerControls() = default;
    virtual void playBegins() = 0;
    virtual void playEnded() = 0;
    // Moves the slider's thumb to the frame.
    virtual void drawThumb(int frame, int eraseOld) = 0;
    // Shows the play button and hides the pause button, or the other way round.
    virtual void showPlayButton(bool play) = 0;
    // The screen point is on the play/pause button.
    virtual bool isOverPlayButton(POINT screen) const = 0;
};

class MoviePlayer {
public:
    // Opens the first video stream of `file` (fatal when it has none) and its first sound
    // track (a movie without one is silent); with `withBar` builds its control bar under
    // and beside the movie.
    MoviePlayer(HWND window, POINT point, const char* file, int withBar, int zoom, int width, int height);
    virtual ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // 1 for values below 2, else 2.
    void setZoom(int newZoom) { zoom = newZoom < 2 ? 1 : 2; }
    int beginDraw();
    void endDraw();
    // Draws frame n (clamped to the movie) clipped to the movie, or to `rect`; nothing
    // while playing or when the rectangle misses the movie.
    void showFrame(int n);
    void showFrameClipped(int n, const RECT& rect);
    // Plays from the current frame to the end, or until stopped or clicked.
    void play();
    // Ends the play at its next turn.
    void stop();

    // The movie's rectangle in the window.
    RECT movieRect() const;
    // The time one frame shows, from the stream's exact rate (rate / scale).
    DWORD frameMilliseconds() const;

    int x, y;
    int width = 0, height = 0;
    std::string fileName;
    int zoom;
    PAVISTREAM videoStream = nullptr;
    PAVISTREAM audioStream = nullptr;
    PGETFRAME frameDecoder = nullptr;
    HWND window;
    HDC dc = nullptr;
    HDRAWDIB drawDib = nullptr;
    DWORD rate = 0, scale = 1;
    int framesPerSecond = 0;
    int frameCount = 0;
    int currentFrame = 0;
    LONG audioStartSample = -1;
    int keepPlaying = 1;
    int playing = 0;
    int drawDibBegun = 0;
    // Frames skipped by the last play.
    int missedFrames = 0;
    std::unique_ptr<MoviePlayerControls> controls;

private:
    void drawCurrent(int n);
    // The sound track's sample under frame n.
    LONG sampleAtFrame(long long n) const;
};
