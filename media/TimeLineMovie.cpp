/*
 * Plays the picture side of a time line movie frame by frame into a window, with a narration sound
 * that can be switched on and off. The constructor opens the video stream, then a frame decoder on
 * it, then the drawing handle; drawing needs all three, and the destructor closes them in reverse.
 * The caller chooses the frames and can take its timing from the stream's rate and scale.
 * Narration goes through the shared sound player.
 */
#include "media/TimeLineMovie.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AviFrames.h"
#include "imaging/DibTypes.h"
#include "media/AviErrorText.h"
#include "media/SoundPlayer.h"

#include <algorithm>
#include <cstdint>

namespace media {

TimeLineMovie::TimeLineMovie(const char* moviePath, const char* narrationPath, POINT point, HWND window, int zoom)
    : x(point.x), y(point.y), narrationFile(narrationPath ? narrationPath : ""), window(window), zoom(zoom) {
    if (window == nullptr) {
        Error(3005, 0, "Invalid window handle passed to TimeLineMovie constructor.");
        return;
    }
    const HRESULT opened = AVIStreamOpenFromFile(&stream, moviePath, streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr);
    if (opened != AVIERR_OK) {
        stream = nullptr;
        Error(3005, 1, "%s on file %s", AviErrorText(opened), moviePath);
    } else {
        AVISTREAMINFO info{};
        AVIStreamInfo(stream, &info, sizeof(info));
        rate = info.dwRate;
        scale = info.dwScale;
        frames = static_cast<int>(info.dwLength);
        frameDecoder = QOR_AVIStreamOpenFrame(stream, 8);
        if (frameDecoder == nullptr) {
            // Released and cleared here, so that the destructor does not release the stream a
            // second time.
            AVIStreamRelease(stream);
            stream = nullptr;
            Error(3005, 0, "Cannot open time line movie");
        } else {
            drawDib = DrawDibOpenAndSetPalette(GetAppPalette());
        }
    }
    narrationOn = soundPlayer.narrationOff ? 0 : 1;
}

TimeLineMovie::~TimeLineMovie() {
    soundPlayer.stop();
    if (drawDib)
        DrawDibClose(drawDib);
    // The decoder works on the stream, so it is closed before the stream is released.
    if (frameDecoder)
        AVIStreamGetFrameClose(frameDecoder);
    if (stream)
        AVIStreamRelease(stream);
}

// Whole frames only: 30000/1001 gives 29, and a movie slower than one frame a second gives 0.
int TimeLineMovie::framesPerSecond() const { return scale != 0 ? static_cast<int>(rate / scale) : 0; }

int TimeLineMovie::frameMilliseconds() const {
    // The rate is a fraction: a movie of one frame every two seconds waits 2000 ms.
    if (rate == 0 || scale == 0)
        return 1000;
    // The product is made in 64 bits because 1000 times a 32-bit scale can overflow. Scale 1001
    // and rate 30000 give 33 ms.
    return static_cast<int>(std::min<std::uint64_t>(1000ull * scale / rate, 0x7FFFFFFF));
}

void TimeLineMovie::drawFrame(int frame, const RECT* clip) {
    // A movie that did not open was reported when it was made: it draws nothing.
    if (frameDecoder == nullptr || window == nullptr || drawDib == nullptr)
        return;
    // The frame memory belongs to the decoder and is not freed here.
    auto* dib = static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(frameDecoder, frame));
    if (dib == nullptr) {
        Error(3005, 1, "Cannot load Time Line Movie frame");
        return;
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        // Without a device context drawing is switched off for good: the null handle makes later
        // calls return at the top.
        DrawDibClose(drawDib);
        drawDib = nullptr;
        return;
    }
    if (clip != nullptr) {
        HRGN region = CreateRectRgnIndirect(clip);
        SelectClipRgn(dc, region);
        // SelectClipRgn works with a copy of the region, so this one can be deleted at once.
        DeleteObject(region);
    }
    const int w = static_cast<int>(dib->biWidth), h = static_cast<int>(dib->biHeight);
    // Zoom enlarges only the target: a 320 x 240 frame at zoom 2 covers 640 x 480 pixels.
    DrawDibDraw(drawDib, dc, x, y, w * zoom, h * zoom, dib, DibBits(dib), 0, 0, w, h, 0);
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
