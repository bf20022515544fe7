// The picture toolkit's hot paths: a globe frame fetched into a frame cursor, a picture
// panel blended over the screen, a caption drawn as blended text, the resampling stretch,
// a DIB put onto a bitmap and an 8-bit JPEG decode of a 640 x 480 picture.
#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/AviFrames.h"
#include "imaging/BLEND.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/JPEG/JPGTERROX.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/media/avi_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using imgtest::Bytes;

// Data files in the test folder, the palette loaded, a 24-bit screen.
void PrepareImaging() {
    // A static initialiser runs this setup once per process, at the first call, so each benchmark
    // can call PrepareImaging whatever the order or filter of the run.
    static const bool ready = [] {
        ErrorSetNoExit(1);
        imaging::Host host;
        host.fileName = [](const char* name) { return imgtest::TempPath(name); };
        host.screenBitsPerPixel = [] { return 24; };
        // The host goes in before the palette loads, since its fileName callback maps data file
        // names to the temporary folder where the next two lines write them.
        imaging::SetHost(host);
        imgtest::WriteFile(imgtest::TempPath("terroxpal.sts"), imgtest::PaletteFileText());
        imgtest::WriteFile(imgtest::TempPath("paltable.sts"), imgtest::PalTableBytes());
        LoadAppPalette();
        LoadPalTable();
        return true;
    }();
    (void)ready;
}

// w x h RGB samples of smooth colour bands, top row first.
Bytes Photo(int w, int h) {
    Bytes s;
    s.reserve(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The sine and cosine samples stay within 28 to 228, and for a 640 x 480 picture the
            // third reaches (639 + 479) / 5 = 223, so no sample wraps and the bands stay smooth.
            s.push_back(static_cast<BYTE>(128 + 100 * std::sin(x * 0.02)));
            s.push_back(static_cast<BYTE>(128 + 100 * std::cos(y * 0.03)));
            s.push_back(static_cast<BYTE>((x + y) / 5));
        }
    return s;
}

// Takes the screen's pixel format and releases the screen DC at once. The caller owns the bitmap
// and must delete it.
HBITMAP ScreenBitmap(int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    return bm;
}

// The argument is the depth the decoder is asked for, 8 or 24 bits; the movie itself is 8-bit in
// both cases.
void BM_FetchGlobeFrame(benchmark::State& state) {
    PrepareImaging();
    constexpr int kSide = 312, kFrames = 16;
    const std::string path = imgtest::TempPath("bench_globe.avi");
    {
        platform::AviWriter writer;
        platform::AviVideoSettings v;
        v.width = v.height = kSide;
        v.bitsPerPixel = 8;
        v.codec = platform::AviCodec::Rle8;
        for (int i = 0; i < 256; ++i)
            v.palette[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, 0};
        writer.open(path, v);
        for (int f = 0; f < kFrames; ++f) {
            Bytes px(kSide * kSide);
            // Draws squares of 24 pixels whose values climb along the diagonal and shift with each
            // frame. At x = 48, y = 24 in frame 1 the value is (2 + 1 + 1) * 17 = 68; larger
            // products wrap at 256.
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    px[static_cast<std::size_t>(y * kSide + x)] = static_cast<BYTE>((x / 24 + y / 24 + f) * 17);
            writer.addFrame(px.data());
        }
        writer.close();
    }
    AVIFileInit();
    PAVIFILE file = nullptr;
    PAVISTREAM stream = nullptr;
    AVIFileOpen(&file, path.c_str(), OF_READ, nullptr);
    AVIFileGetStream(file, &stream, streamtypeVIDEO, 0);
    PGETFRAME decoder = QOR_AVIStreamOpenFrame(stream, static_cast<int>(state.range(0)));
    AviFrameCursor cursor;
    initAVIFrameCursor(&cursor, decoder, stream);
    int n = 0;
    for (auto _ : state) {
        // The index moves on at each fetch and wraps after 16, so no two fetches in a row ask for
        // the same frame.
        getAVIFrame(&cursor, n++ % kFrames);
        benchmark::DoNotOptimize(cursor.frame);
    }
    releaseAVIFrameCursorRows(&cursor);
    AVIStreamGetFrameClose(decoder);
    AVIStreamRelease(stream);
    AVIFileRelease(file);
    AVIFileExit();
}
BENCHMARK(BM_FetchGlobeFrame)->Arg(8)->Arg(24);

void BM_BlendPanel(benchmark::State& state) {
    PrepareImaging();
    constexpr int kW = 160, kH = 84;
    const bool deep = state.range(0) == 24;
    // Rows of 160 and 480 bytes are already multiples of four, so the strides add no padding and
    // the mask can be indexed as y * kW + x.
    Bytes pixels(DibStride(kW, deep ? 24 : 8) * kH), mask(DibStride(kW, 8) * kH);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 13);
    // The mask is a soft-edged panel: 0 on the top and left edges, 16 more for each pixel inwards,
    // and capped at 255 from 16 pixels in. The last column and row are one pixel from their edge
    // and get 16.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            mask[static_cast<std::size_t>(y * kW + x)] =
                static_cast<BYTE>(std::min(255, std::min({x, y, kW - x, kH - y}) * 16));
    HDIB picon = imgtest::NewDib(deep ? 24 : 8, kW, kH, pixels);
    HDIB maskDib = imgtest::NewDib(8, kW, kH, mask);
    HBITMAP under = ScreenBitmap(kW, kH), dest = ScreenBitmap(640, 480);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Blend(picon, maskDib, reinterpret_cast<HWND>(1), AppPaletteHandle(), dest, under, 450, 260, 0));
    DeleteObject(under);
    DeleteObject(dest);
    GlobalFree(picon);
    GlobalFree(maskDib);
}
BENCHMARK(BM_BlendPanel)->Arg(8)->Arg(24);

void BM_DrawBlendedTextCaption(benchmark::State& state) {
    PrepareImaging();
    constexpr int kW = 430, kH = 44;
    // Two pixels share a byte, so a row of 430 takes 215 bytes, rounded up to 216. Since 37 is
    // odd, the pattern runs through all 256 byte values before repeating.
    Bytes coverage(DibStride(kW, 4) * kH);
    for (std::size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = static_cast<BYTE>((i * 37) & 0xFF);
    HDIB mask = imgtest::NewDib(4, kW, kH, coverage, std::vector<RGBQUAD>(16));
    HDIB background = imgtest::NewDib(24, kW, kH, Bytes(DibStride(kW, 24) * kH, 90));
    HBITMAP dest = ScreenBitmap(640, 480);
    HDC screen = GetDC(nullptr);
    {
        // The locks live in their own scope so that both DIBs are unlocked before GlobalFree.
        DibLock m(mask), b(background);
        for (auto _ : state)
            benchmark::DoNotOptimize(
                DrawBlendedText(screen, 0x0063FF, m.get(), dest, b.get(), AppPaletteHandle(), 100, 40, 0, 26));
    }
    ReleaseDC(nullptr, screen);
    DeleteObject(dest);
    GlobalFree(mask);
    GlobalFree(background);
}
BENCHMARK(BM_DrawBlendedTextCaption);

void BM_OwnStretchDouble(benchmark::State& state) {
    PrepareImaging();
    ProbeDisplay();
    // This setting is global, so it is switched on just for this benchmark and set to 0 at the
    // end, or later stretches in the process would run with it.
    imaging::SetOwnStretch(1);
    HBITMAP source = ScreenBitmap(312, 312), target = ScreenBitmap(624, 624);
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, source), oldDst = SelectObject(dst, target);
    for (auto _ : state)
        benchmark::DoNotOptimize(QOR_StretchBlt(dst, 0, 0, 624, 624, src, 0, 0, 312, 312, SRCCOPY, nullptr));
    // The original bitmaps go back into the DCs first, so that the two made here are no longer
    // selected when they are deleted.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(source);
    DeleteObject(target);
    imaging::SetOwnStretch(0);
}
BENCHMARK(BM_OwnStretchDouble);

void BM_CopyDibOntoBitmap(benchmark::State& state) {
    PrepareImaging();
    // A row of 312 one-byte pixels needs no padding, so 312 * 312 bytes are the whole picture.
    // Placed at 44, 108 it ends at 356, 420, inside the 640 x 480 destination.
    HDIB dib = imgtest::NewDib(8, 312, 312, Bytes(312 * 312, 40));
    HBITMAP dest = ScreenBitmap(640, 480);
    {
        DibLock p(dib);
        for (auto _ : state)
            CopyDIBOntoBmp(44, 108, nullptr, dest, AppPaletteHandle(), p.get());
    }
    DeleteObject(dest);
    GlobalFree(dib);
}
BENCHMARK(BM_CopyDibOntoBitmap);

void BM_DecodeJpeg(benchmark::State& state) {
    PrepareImaging();
    // Encoding happens once, ahead of the loop, so the timing covers decoding and freeing alone.
    const Bytes jpeg = imgtest::EncodeJpeg(640, 480, Photo(640, 480), 3, 85);
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state) {
        HDIB dib = DecodeJpegMemory(jpeg, depth);
        benchmark::DoNotOptimize(dib);
        // Each decode returns a new DIB that belongs to the caller. Without this free, a long run
        // would pile up about 900 KB per iteration at 24 bits.
        GlobalFree(dib);
    }
}
BENCHMARK(BM_DecodeJpeg)->Arg(8)->Arg(24);

} // namespace
