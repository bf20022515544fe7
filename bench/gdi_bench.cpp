// Speed of the drawing layer on the program's hot paths: globe frames copied and
// stretched, transparent icons, and a short label.
#include "platform/gdi.h"
#include "platform/gdi/dc_internal.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Being a multiple of 4, this width needs no row padding at 8 bits, which lets PackedFrame size
// its pixels as kFrame * kFrame.
constexpr int kFrame = 312;

// A memory DC holding a DIB section of the given depth, filled with a pattern.
struct BenchDc {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BenchDc(int w, int h, int bpp) {
        // BITMAPINFO declares room for one colour only, so the header and a full 256-entry table
        // are laid out in a byte buffer: 40 + 1,024 bytes.
        std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        // The negative height makes the rows run top-down.
        bi->bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
        for (int i = 0; i < 256; ++i)
            bi->bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
        // CreateDIBSection sets this pointer. The memory belongs to the bitmap and goes with it,
        // so it is not freed separately.
        void* bits = nullptr;
        bitmap = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        auto* p = static_cast<std::uint8_t*>(bits);
        // Rows are rounded up to whole 32-bit words. At 24 bits a width of 5 needs 15 bytes but
        // takes (120 + 31) / 32 * 4 = 16; a width of 312 takes exactly 936.
        const std::size_t n = static_cast<std::size_t>((w * bpp + 31) / 32 * 4) * h;
        for (std::size_t i = 0; i < n; ++i)
            p[i] = static_cast<std::uint8_t>(i * 7);
    }
    ~BenchDc() {
        // A bitmap can't be deleted while it is selected into a DC, so the original one is put
        // back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_BitBlt312Copy24(benchmark::State& state) {
    BenchDc src(kFrame, kFrame, 24), dst(kFrame, kFrame, 24);
    for (auto _ : state)
        BitBlt(dst.dc, 0, 0, kFrame, kFrame, src.dc, 0, 0, SRCCOPY);
    // One pass copies 312 * 312 * 3 = 292,032 bytes. The 64-bit iteration count comes first, which
    // keeps the whole product in 64 bits.
    state.SetBytesProcessed(state.iterations() * kFrame * kFrame * 3);
}
BENCHMARK(BM_BitBlt312Copy24)->Unit(benchmark::kMicrosecond);

// A packed 8-bit 312x312 frame (bottom-up) with a colour table of its own.
struct PackedFrame {
    // Header, colour table and pixels sit in one block of 40 + 1,024 + 97,344 bytes. The two
    // pointers below point into it, so it must be declared before them, and a copied PackedFrame
    // would still point into the source's block.
    std::vector<std::uint8_t> packed = std::vector<std::uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * 4 + kFrame * kFrame);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(packed.data());
    std::uint8_t* bits = packed.data() + sizeof(BITMAPINFOHEADER) + 256 * 4;
    explicit PackedFrame(RGBQUAD (*colour)(int)) {
        info->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kFrame, kFrame, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
        for (int i = 0; i < 256; ++i)
            info->bmiColors[i] = colour(i);
        // The index wraps at 256, so every table entry is used and each row starts 56 entries
        // after the one before (312 - 256).
        for (int i = 0; i < kFrame * kFrame; ++i)
            bits[i] = static_cast<std::uint8_t>(i);
    }
    void Draw(HDC dc) const {
        // Source and destination have the same size, so nothing is scaled and the work is in
        // converting the colours.
        StretchDIBits(dc, 0, 0, kFrame, kFrame, 0, 0, kFrame, kFrame, bits, info, DIB_RGB_COLORS, SRCCOPY);
    }
};

void BM_StretchDIBits312From8(benchmark::State& state) {
    BenchDc dst(kFrame, kFrame, 24);
    const PackedFrame frame([](int i) {
        return RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 0};
    });
    for (auto _ : state)
        frame.Draw(dst.dc);
}
BENCHMARK(BM_StretchDIBits312From8)->Unit(benchmark::kMicrosecond);

void BM_StretchBlt2x24(benchmark::State& state) {
    BenchDc src(kFrame, kFrame, 24), dst(2 * kFrame, 2 * kFrame, 24);
    // The mode belongs to the destination DC. Each source pixel covers a 2 x 2 block of the 624 x
    // 624 target.
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : state)
        StretchBlt(dst.dc, 0, 0, 2 * kFrame, 2 * kFrame, src.dc, 0, 0, kFrame, kFrame, SRCCOPY);
}
BENCHMARK(BM_StretchBlt2x24)->Unit(benchmark::kMicrosecond);

void BM_TransparentMaskBlit64(benchmark::State& state) {
    BenchDc picture(64, 64, 24), background(64, 64, 24);
    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(64, 64, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDc, mask);
    // A blit from colour to monochrome sets a mask bit to 1 where the pixel equals the source DC's
    // background colour and to 0 elsewhere, so this colour must be set before the mask is made.
    SetBkColor(picture.dc, RGB(255, 0, 255));
    BitBlt(maskDc, 0, 0, 64, 64, picture.dc, 0, 0, SRCCOPY);
    // The mask is made once, outside the loop; a pass times only the AND and OR blits.
    for (auto _ : state) {
        BitBlt(background.dc, 0, 0, 64, 64, maskDc, 0, 0, SRCAND);
        BitBlt(background.dc, 0, 0, 64, 64, picture.dc, 0, 0, SRCPAINT);
    }
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);
}
BENCHMARK(BM_TransparentMaskBlit64)->Unit(benchmark::kMicrosecond);

void BM_FillRect640x480(benchmark::State& state) {
    BenchDc dst(640, 480, 24);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 64));
    // FillRect leaves out the right and bottom edges, so these bounds reach pixel 639, 479 and
    // cover the whole surface.
    const RECT all{0, 0, 640, 480};
    for (auto _ : state)
        FillRect(dst.dc, &all, brush);
    DeleteObject(brush);
}
BENCHMARK(BM_FillRect640x480)->Unit(benchmark::kMicrosecond);

void BM_TextOutLabel(benchmark::State& state) {
    BenchDc dst(200, 40, 24);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ old = SelectObject(dst.dc, font);
    SetBkMode(dst.dc, TRANSPARENT);
    SetTextColor(dst.dc, RGB(255, 255, 255));
    // The 12 passed to both TextOut calls is this string's length, and must change with it.
    const char* label = "Buenos Aires";
    TextOut(dst.dc, 4, 4, label, 12); // fills the glyph cache
    for (auto _ : state)
        TextOut(dst.dc, 4, 4, label, 12);
    SelectObject(dst.dc, old);
    DeleteObject(font);
}
BENCHMARK(BM_TextOutLabel)->Unit(benchmark::kMicrosecond);

// The 8-bit palette screen with a realized 256-colour application palette, for the
// picture paths that map colours onto palette indices.
struct PaletteScreen {
    HDC dc = nullptr;
    HPALETTE palette = nullptr;
    HPALETTE old = nullptr;
    PaletteScreen() {
        // This changes the screen shared by the whole process, so it comes before the DC is made
        // on its surface, and the destructor sets 800 x 600 at 24 bits again for whatever runs
        // next.
        platform::gdi::ConfigureScreen(kFrame, kFrame, 8);
        dc = platform::gdi::CreateSurfaceDC(platform::gdi::ScreenSurface(), POINT{0, 0}, std::nullopt);
        // LOGPALETTE already contains one entry, hence 255 more for a total of 256.
        std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = 256;
        // 37 is odd, so i * 37 modulo 256 takes each green value once; entry 7 gets 259 - 256 = 3.
        for (int i = 0; i < 256; ++i)
            lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>((i * 37) & 255),
                                              static_cast<BYTE>(255 - i), PC_RESERVED};
        palette = CreatePalette(lp);
        // The palette must be selected before RealizePalette can map it onto the screen's, and
        // deselected before it is deleted.
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    ~PaletteScreen() {
        SelectPalette(dc, old, FALSE);
        DeleteObject(palette);
        platform::gdi::ReleaseSurfaceDC(dc);
        platform::gdi::ConfigureScreen(800, 600, 24);
    }
};

// An 8-bit picture in its own colour table drawn on the palette screen: each table
// colour is matched to the realized palette once, then every pixel looked up.
void BM_StretchDIBits312From8OnPaletteScreen(benchmark::State& state) {
    PaletteScreen screen;
    // RGBQUAD lists blue first and PALETTEENTRY red first, so colour i here has the red and blue
    // of palette entry i. The greens agree only when i is a multiple of 64, so most colours need a
    // nearest match.
    const PackedFrame frame([](int i) {
        return RGBQUAD{static_cast<BYTE>(255 - i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    });
    for (auto _ : state)
        frame.Draw(screen.dc);
}
BENCHMARK(BM_StretchDIBits312From8OnPaletteScreen)->Unit(benchmark::kMicrosecond);

// A true-colour frame copied onto the palette screen: every pixel's colour matched to
// the nearest palette entry (a JPEG picture shown on an 8-bit display).
void BM_BitBlt312From24OnPaletteScreen(benchmark::State& state) {
    // Declared before the source so that it is destroyed last, after the source bitmap and its DC
    // are gone.
    PaletteScreen screen;
    BenchDc src(kFrame, kFrame, 24);
    for (auto _ : state)
        BitBlt(screen.dc, 0, 0, kFrame, kFrame, src.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBlt312From24OnPaletteScreen)->Unit(benchmark::kMicrosecond);

} // namespace
