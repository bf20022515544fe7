/*
 * Reads the first video stream of an AVI file as 8-bit frames. open() gets the stream, then its
 * rate and length, then a decoder, and last a DrawDib handle; frame() decodes on demand, and the
 * destructor gives the three back in reverse order.
 */
#include "media/player/VideoTrack.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/widgets/MainWindowLink.h"
#include "imaging/AviFrames.h"
#include "media/player/AviErrorText.h"

#include <algorithm>
#include <cstdint>

DWORD FrameMilliseconds(DWORD rate, DWORD scale) {
    if (rate == 0 || scale == 0)
        return 1000;
    // The product is taken in 64 bits so a large scale cannot overflow: rate 1 and scale 2 give
    // 2000.
    return static_cast<DWORD>(std::clamp<std::uint64_t>(1000ull * scale / rate, 1, 0x7FFFFFFF));
}

VideoTrack::~VideoTrack() {
    if (drawDib)
        DrawDibClose(drawDib);
    if (decoder)
        AVIStreamGetFrameClose(decoder);
    if (stream)
        AVIStreamRelease(stream);
}

bool VideoTrack::open(const char* path, const char* shownName) {
    const HRESULT opened = AVIStreamOpenFromFile(&stream, path, streamtypeVIDEO, 0, OF_SHARE_DENY_WRITE, nullptr);
    if (opened != AVIERR_OK) {
        stream = nullptr;
        Error(3005, 1, "%s on file %s", AviErrorText(opened), shownName);
        return false;
    }
    AVISTREAMINFO info{};
    AVIStreamInfo(stream, &info, sizeof(info));
    rate = info.dwRate;
    scale = info.dwScale;
    frameCount = static_cast<int>(info.dwLength);
    decoder = QOR_AVIStreamOpenFrame(stream, 8);
    if (decoder == nullptr) {
        AVIStreamRelease(stream);
        // Cleared so that the destructor does not release the stream a second time.
        stream = nullptr;
        Error(3005, 0, "Cannot open time line movie");
        return false;
    }
    drawDib = DrawDibOpenAndSetPalette(GetAppPalette());
    return true;
}

BITMAPINFOHEADER* VideoTrack::frame(int n) const {
    return decoder ? static_cast<BITMAPINFOHEADER*>(AVIStreamGetFrame(decoder, n)) : nullptr;
}
