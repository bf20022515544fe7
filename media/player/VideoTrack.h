// The first video stream of a time-line movie with its 8-bit frame decoder and a DrawDib
// handle given the application palette: what the time-line movies draw their frames from.
#pragma once

#include "platform/vfw.h"

// The time one frame shows at `rate` / `scale` frames a second, in whole milliseconds
// (at least 1; 1000 when the rate is unknown). Rates below one frame a second keep their
// exact time.
DWORD FrameMilliseconds(DWORD rate, DWORD scale);

class VideoTrack {
public:
    VideoTrack() = default;
    ~VideoTrack();
    VideoTrack(const VideoTrack&) = delete;
    VideoTrack& operator=(const VideoTrack&) = delete;

    // Opens the file's first video stream. A file that does not open is reported,
    // continuable, as "<AVI error> on file <shownName>" and leaves the track closed; a
    // stream that cannot be decoded to 8 bits is fatal.
    bool open(const char* path, const char* shownName);
    bool isOpen() const { return decoder != nullptr; }
    // Frame n as a packed DIB owned by the decoder, or null.
    BITMAPINFOHEADER* frame(int n) const;
    DWORD frameMilliseconds() const { return FrameMilliseconds(rate, scale); }

    PAVISTREAM stream = nullptr;
    PGETFRAME decoder = nullptr;
    HDRAWDIB drawDib = nullptr;
    DWORD rate = 0, scale = 0;
    int frameCount = 0;
};
