/*
 * Draws single movie frames into a window and switches a narration on the shared soundPlayer. The
 * constructor opens the track; drawFrame then fetches a frame as a bitmap and lets DrawDib scale
 * it to the window.
 */
#include "media/player/TimeLineMovie.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DibTypes.h"
#include "media/player/SoundPlayer.h"

namespace media {

TimeLineMovie::TimeLineMovie(const char* moviePath, const char* narrationPath, POINT point, HWND window, int zoom)
    : x(point.x), y(point.y), narrationFile(narrationPath ? narrationPath : ""), window(window), zoom(zoom) {
    if (window == nullptr) {
        Error(3005, 0, "Invalid window handle passed to TimeLineMovie constructor.");
        return;
    }
    track.open(moviePath, moviePath);
    // Takes over the player's narration switch as the starting state; nothing is played here.
    narrationOn = soundPlayer.narrationOff ? 0 : 1;
}

TimeLineMovie::~TimeLineMovie() { soundPlayer.stop(); }

// Integer division drops the fraction: rate 2997 over scale 100 gives 29.
int TimeLineMovie::framesPerSecond() const { return track.scale != 0 ? static_cast<int>(track.rate / track.scale) : 0; }

void TimeLineMovie::drawFrame(int frame, const RECT* clip) {
    // A movie that did not open was reported when it was made: it draws nothing.
    if (!track.isOpen() || window == nullptr || track.drawDib == nullptr)
        return;
    BITMAPINFOHEADER* dib = track.frame(frame);
    if (dib == nullptr) {
        Error(3005, 1, "Cannot load Time Line Movie frame");
        return;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        // Clearing the handle makes later calls return at the first test.
        DrawDibClose(track.drawDib);
        track.drawDib = nullptr;
        return;
    }
    if (clip != nullptr) {
        // SelectClipRgn copies the region, so it can be deleted at once.
        HRGN region = CreateRectRgnIndirect(clip);
        SelectClipRgn(dc, region);
        DeleteObject(region);
    }
    const int w = static_cast<int>(dib->biWidth), h = static_cast<int>(dib->biHeight);
    // Zoom affects only the target: 320 by 240 at zoom 2 covers 640 by 480.
    DrawDibDraw(track.drawDib, dc, x, y, w * zoom, h * zoom, dib, DibBits(dib), 0, 0, w, h, 0);
    ReleaseDC(window, dc);
}

void TimeLineMovie::toggleSound() {
    if (narrationOn) {
        narrationOn = 0;
        soundPlayer.stop();
    } else {
        narrationOn = 1;
        soundPlayer.playSoundNow(narrationFile.c_str(), 0, 0, SoundTypeNarration);
    }
}

} // namespace media
