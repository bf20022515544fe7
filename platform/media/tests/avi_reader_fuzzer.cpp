// libFuzzer target: any bytes as an AVI file, through opening, stream information,
// format and sound reads, and frame decoding at every depth.
#include "platform/media/avi_objects.h"
#include "platform/win.h"

#include <cstdint>
#include <vector>

// Drives one input through a whole reading session and ignores nearly every result, since the run
// looks for crashes and not for right answers. Input that does not open ends the run at once.
// Otherwise up to four streams are visited, and each decoder, stream and the file is released
// after its last use.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PAVIFILE file = nullptr;
    if (platform::media::OpenAviFile(platform::media::MemorySource({data, data + size}), &file) != AVIERR_OK)
        return 0;
    for (LONG i = 0; i < 4; ++i) {
        PAVISTREAM s = nullptr;
        if (AVIFileGetStream(file, &s, 0, i) != AVIERR_OK)
            break;
        AVISTREAMINFO info{};
        AVIStreamInfo(s, &info, sizeof(info));
        LONG size = 0;
        AVIStreamReadFormat(s, 0, nullptr, &size);
        std::vector<BYTE> buf(4096);
        LONG bytes = 0, samples = 0;
        AVIStreamRead(s, AVIStreamStart(s), 1000, buf.data(), static_cast<LONG>(buf.size()), &bytes, &samples);
        const LONG length = AVIStreamLength(s);
        for (const WORD bits : {WORD{0}, WORD{8}, WORD{24}}) {
            BITMAPINFOHEADER want{};
            want.biSize = sizeof(want);
            want.biPlanes = 1;
            want.biBitCount = bits;
            PGETFRAME pg = AVIStreamGetFrameOpen(s, bits == 0 ? nullptr : &want);
            if (pg == nullptr)
                continue;
            // Mixes jumps back and forth: a length of 5 asks for frames 0, 4, 2 and 1. A length of
            // 0 makes the second request -1, outside the stream.
            for (LONG f : {LONG{0}, length - 1, length / 2, LONG{1}})
                AVIStreamGetFrame(pg, f);
            AVIStreamGetFrameClose(pg);
        }
        AVIStreamRelease(s);
    }
    AVIFileRelease(file);
    return 0;
}
