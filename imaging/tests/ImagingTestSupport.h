// Pictures, palettes and JPEG data made for the imaging tests and benchmarks: packed
// DIBs built in memory, .bmp bytes with every header field under the test's control,
// a palette folder holding "terroxpal.sts" and a matching "paltable.sts", and a fixture
// that reports through headless message boxes.
#pragma once

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "imaging/DibTypes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace imgtest {

using Bytes = std::vector<BYTE>;

// The test palette: 0 black, 255 white, 249 red, 251 yellow, 47 pure green, 253
// magenta, 1..32 a grey ramp, 33..248 a colour cube that holds none of those colours.
const std::array<PALETTEENTRY, 256>& Palette();
// The 65,536-entry lookup table of that palette (nearest entry of each 5-6-5 colour).
const Bytes& PalTableBytes();
// The palette file text of Palette().
std::string PaletteFileText();

// A packed DIB in an HDIB: `colours` (or the test palette for 8 bits when empty), bits
// zero unless `bits` gives them bottom row first at the standard stride.
HDIB NewDib(int depth, int width, int height, const Bytes& bits = {}, const std::vector<RGBQUAD>& colours = {});
// A DIB locked for the length of a test and freed after it.
struct LockedDib {
    HDIB dib;
    BITMAPINFOHEADER* p;
    explicit LockedDib(HDIB h) : dib(h), p(static_cast<BITMAPINFOHEADER*>(GlobalLock(h))) {}
    ~LockedDib() {
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;
};
// The test palette as a DIB colour table.
std::vector<RGBQUAD> PaletteQuads();

// .bmp bytes: file header (optional), a 40-byte (or `headerSize`) info header, colour
// table and pixels, with each field as given.
struct BmpLayout {
    bool fileHeader = true;
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bits = 8;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    std::int64_t offBits = -1;    // -1: right after the colour table
    std::vector<RGBQUAD> colours; // written as given (3 bytes each after a core header)
    Bytes pixels;                 // written as given
};
Bytes BuildBmp(const BmpLayout& layout);

// A device bitmap of the screen's depth filled with one colour, and single pixels of it.
HBITMAP FilledBitmap(int w, int h, COLORREF colour);
COLORREF BitmapPixel(HBITMAP bitmap, int x, int y);
void SetBitmapPixel(HBITMAP bitmap, int x, int y, COLORREF colour);

// Baseline JPEG of w x h RGB pixels (rows top first), or greyscale for 1 component.
Bytes EncodeJpeg(int width, int height, const Bytes& samples, int components = 3, int quality = 95);

// A folder of this test process, removed at exit.
const std::filesystem::path& TempDir();
std::string TempPath(const std::string& name);
void WriteFile(const std::string& path, const Bytes& bytes);
void WriteFile(const std::string& path, const std::string& text);
Bytes ReadFile(const std::string& path);

// Reports go to headless boxes; data file names resolve in TempDir(), where the test
// palette and lookup table are written. The palette is loaded by LoadPalette().
class ImagingFixture : public ErrorFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the palette files and loads both.
    static void LoadPalette();
    // The texts of the reports shown so far, without the closing box a fatal one adds.
    static std::vector<std::string> Reports();
};

} // namespace imgtest
