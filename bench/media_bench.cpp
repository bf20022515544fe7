// Movie frame decoding: random-access fetch and decode of 312x312 globe-sized frames
// to 24 bits, from RLE8, uncompressed 24-bit and JPEG movies.
#include "platform/media/avi_writer.h"
#include "platform/tests/TestFolder.h"
#include "platform/win.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times single frame fetches from movies that differ in codec and depth. Each BM_ function passes
// its combination to FetchRandomFrames, which has MakeMovie write 48 GlobeFrame pictures, opens
// the result and decodes frames out of order. Making the movie is not timed, and an empty path
// from MakeMovie reports failure and skips the benchmark.
constexpr int kSide = 312;
constexpr int kFrames = 48;

// A globe-like frame: a disc of smooth bands (relief, country areas) on black.
std::vector<BYTE> GlobeFrame(int bits, int f) {
    const std::size_t stride = WIDTHBYTES(static_cast<DWORD>(kSide * bits));
    std::vector<BYTE> px(stride * kSide, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The disc has radius 150 around 156, 156, which leaves a black margin about six
            // pixels wide.
            const double dx = x - 156.0, dy = y - 156.0;
            if (dx * dx + dy * dy > 150.0 * 150.0)
                continue;
            // The two waves sum to between -2 and 2, so region stays within 48 and 208 and fits a
            // byte. Each frame moves the bands three pixels sideways.
            const int region = static_cast<int>((std::sin((x + 3 * f) * 0.05) + std::cos(y * 0.07)) * 40 + 128);
            BYTE* p = px.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * (bits / 8);
            if (bits == 8) {
                // Rounding down to a multiple of 8, as 133 to 128, makes runs of equal pixels for
                // RLE8 to pack.
                p[0] = static_cast<BYTE>(region / 8 * 8);
            } else {
                p[0] = static_cast<BYTE>(region);
                p[1] = static_cast<BYTE>(region / 2 + (x & 7));
                p[2] = static_cast<BYTE>(255 - region);
            }
        }
    return px;
}

std::string MakeMovie(const char* name, int bits, platform::AviCodec codec) {
    // Being static, the folder outlives the call, so the returned path stays usable.
    static const testsupport::TestFolder folder("media-bench-");
    const std::string path = folder.File(name);
    platform::AviVideoSettings v;
    v.width = v.height = kSide;
    v.bitsPerPixel = bits;
    v.codec = codec;
    for (int i = 0; i < 256; ++i)
        v.palette[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    platform::AviWriter w;
    if (!w.open(path, v))
        return {};
    for (int f = 0; f < kFrames; ++f)
        if (!w.addFrame(GlobeFrame(bits, f).data()))
            return {};
    return w.close() ? path : std::string();
}

// Fetches frames in a jumping order, decoded to `outBits` (0 = the movie's own depth).
void FetchRandomFrames(benchmark::State& state, const char* name, int bits, platform::AviCodec codec, WORD outBits) {
    const std::string path = MakeMovie(name, bits, codec);
    PAVISTREAM stream = nullptr;
    if (path.empty() || AVIStreamOpenFromFile(&stream, path.c_str(), streamtypeVIDEO, 0, 0, nullptr) != AVIERR_OK) {
        state.SkipWithError("cannot make the movie");
        return;
    }
    BITMAPINFOHEADER want{};
    want.biSize = sizeof(want);
    want.biPlanes = 1;
    want.biBitCount = outBits;
    // A null format leaves the output format to the decoder; otherwise only the bit depth is
    // requested.
    PGETFRAME pg = AVIStreamGetFrameOpen(stream, outBits == 0 ? nullptr : &want);
    LONG frame = 0;
    for (auto _ : state) {
        // From 0 the order is 13, 8, 21, 16, 29 and so on, mixing forward and backward jumps, and
        // it returns to 0 after twelve fetches.
        frame = (frame * 7 + 13) % kFrames; // jump about, as the globe does
        if (AVIStreamGetFrame(pg, frame) == nullptr) {
            state.SkipWithError("frame failed");
            break;
        }
    }
    AVIStreamGetFrameClose(pg);
    AVIStreamRelease(stream);
    std::remove(path.c_str());
}

using platform::AviCodec;
void BM_FrameFetch_Rle8To24(benchmark::State& s) { FetchRandomFrames(s, "rle8.avi", 8, AviCodec::Rle8, 24); }
void BM_FrameFetch_Raw24(benchmark::State& s) { FetchRandomFrames(s, "raw24.avi", 24, AviCodec::Raw, 24); }
void BM_FrameFetch_Jpeg24(benchmark::State& s) { FetchRandomFrames(s, "jpeg24.avi", 24, AviCodec::Jpeg, 24); }
void BM_FrameFetch_Rle8Native(benchmark::State& s) { FetchRandomFrames(s, "rle8n.avi", 8, AviCodec::Rle8, 0); }

BENCHMARK(BM_FrameFetch_Rle8To24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFetch_Raw24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFetch_Jpeg24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFetch_Rle8Native)->Unit(benchmark::kMicrosecond);

} // namespace
