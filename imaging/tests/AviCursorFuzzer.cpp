// libFuzzer target: any bytes as a movie, read through the frame cursors the globe and
// the city maps draw with: frames fetched out of order, their rows built, pixels read and
// written, lines drawn.
#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AviFrames.h"
#include "platform/media/avi_objects.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        ErrorSetNoExit(1);
        return true;
    }();
    (void)once;
    PAVIFILE file = nullptr;
    if (platform::media::OpenAviFile(platform::media::MemorySource({data, data + size}), &file) != AVIERR_OK)
        return 0;
    PAVISTREAM stream = nullptr;
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == AVIERR_OK) {
        for (int depth : {8, 24}) {
            PGETFRAME decoder = QOR_AVIStreamOpenFrame(stream, depth);
            if (!decoder)
                continue;
            AviFrameCursor* cursor = newAVIFrameCursor(decoder, stream);
            const int last = getIndexOfFinalFrame(stream);
            for (int n : {0, last, last / 2, 1, last + 1, -1}) {
                if (!getAVIFrame(cursor, n) || !cursor->frame)
                    continue;
                BuildFrameRows(cursor);
                const int w = cursor->frame->biWidth, h = cursor->frame->biHeight;
                GetFramePixel(cursor, w / 2, h / 2);
                PutFramePixel(cursor, 0, 0, 1);
                DrawLineSegment(cursor, -5, -5, w + 5, h + 5, 2);
                DrawThickLine(cursor, POINT{0, h - 1}, w - 1, 0, 3, 3);
                invalidateAVIFrame(cursor);
            }
            freeAVIFrameCursor(cursor);
            AVIStreamGetFrameClose(decoder);
        }
        AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
    platform::ClearMessageBoxLog();
    return 0;
}
