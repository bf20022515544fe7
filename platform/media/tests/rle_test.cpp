// The RLE decoder on hand-made streams: each code, delta frames, RLE4, and data that
// runs outside the image.
#include "platform/media/rle.h"
#include "platform/win.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using platform::media::DecodeRle;

// Stream order is row order, so the first bytes of img are the bottom row of the picture. Bytes
// pre-filled with 0xAA show which pixels a code merely moves past: the seven pixels coded for row
// 0 leave its last byte alone.
TEST(Rle, EncodedAbsoluteDeltaAndLineCodes) {
    // 8x3, bottom-up. Row 0: a run of four 7s and an absolute run 1 2 3 (padded), end of
    // line. Then a delta down one row, so row 1 is skipped; row 2: absolute 9 8 7, end.
    const std::vector<BYTE> src = {4, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 0, 1, 0, 3, 9, 8, 7, 0, 0, 1};
    std::vector<BYTE> img(8 * 3, 0xAA); // 0xAA marks pixels the codes leave alone
    ASSERT_TRUE(DecodeRle(src, 8, 8, 3, img.data(), 8));
    const std::vector<BYTE> want = {7,    7,    7,    7,    1,    2,    3,    0xAA, //
                                    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, //
                                    9,    8,    7,    0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(img, want);
}

// The run of five from 0x12 gives 1 2 1 2 1, starting with the high nibble, and the absolute run
// adds A B C. The output stays packed at two pixels a byte, so the fifth pixel and the A share
// 0x1A. Three nibbles take two bytes, already an even length, so no padding precedes the end code.
TEST(Rle, FourBitRunsAlternateTheirTwoNibbles) {
    const std::vector<BYTE> src = {5, 0x12, 0, 3, 0xAB, 0xC0, 0, 1};
    std::vector<BYTE> img(4, 0);
    ASSERT_TRUE(DecodeRle(src, 4, 8, 1, img.data(), 4));
    EXPECT_EQ(img, (std::vector<BYTE>{0x12, 0x12, 0x1A, 0xBC}));
}

// The image is 4x2 with a stride of 4, so a run of five is one pixel too long and a delta of nine
// rows lands far below row 1. Each stream breaks one bound on either the output or the input side.
TEST(Rle, DataOutsideTheImageIsRefused) {
    struct Case {
        const char* what;
        std::vector<BYTE> src;
    };
    const Case cases[] = {
        {"run past the row end", {5, 1, 0, 1}},
        {"absolute run past the row end", {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}},
        {"absolute run past the data", {0, 4, 1, 2}},
        {"delta past the image", {0, 2, 1, 9, 0, 1}},
        {"rows past the image", {0, 0, 0, 0, 0, 0, 1, 1}},
        {"truncated delta", {0, 2, 1}},
        {"no end code and rows missing", {4, 1}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> img(4 * 2, 0);
        EXPECT_FALSE(DecodeRle(c.src, 8, 4, 2, img.data(), 4)) << c.what;
    }
}

TEST(Rle, EncoderOutputDecodesToTheSamePixels) {
    // The widths lie on both sides of 255, the largest count one byte can hold, so rows of 256 and
    // 300 pixels cannot be covered by a single code.
    for (int w : {1, 2, 3, 5, 255, 256, 300}) {
        std::vector<BYTE> img(static_cast<std::size_t>(((w + 3) & ~3) * 4));
        std::uint32_t seed = static_cast<std::uint32_t>(w);
        for (std::size_t i = 0; i < img.size(); ++i) {
            // A fixed generator seeded from the width gives the same bytes on each run, so a
            // failure can be repeated.
            seed = seed * 69069u + 1;
            // Seven noisy bytes alternate with fourteen taken from i / 40, which seldom changes,
            // so the encoder meets both literal stretches and repeats. The noise uses the top byte
            // of the seed because the low bits of such a generator repeat quickly.
            img[i] = (i / 7) % 3 == 0 ? static_cast<BYTE>(seed >> 24) : static_cast<BYTE>(i / 40);
        }
        const std::size_t stride = static_cast<std::size_t>((w + 3) & ~3);
        const std::vector<BYTE> rle = platform::media::EncodeRle8(img.data(), w, 4, stride);
        std::vector<BYTE> back(img.size(), 0);
        ASSERT_TRUE(DecodeRle(rle, 8, w, 4, back.data(), stride)) << w;
        // Only the first w bytes of a row are compared: for w = 5 the stride is 8, and the three
        // padding bytes are not pixels.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(back[static_cast<std::size_t>(y) * stride + x], img[static_cast<std::size_t>(y) * stride + x])
                    << w << " " << x << "," << y;
    }
}

} // namespace

namespace {

// An RLE8 packed DIB in one buffer: header, `colours` entries, then the data.
std::vector<BYTE> RleDib(int w, int h, const std::vector<BYTE>& data, DWORD colours = 2) {
    // With the default two colours the data starts at 40 + 4 * 2 = 48, the offset the tests below
    // pass as the start of the bits.
    const std::size_t header = 40 + 4 * static_cast<std::size_t>(colours);
    std::vector<BYTE> b(header + data.size());
    BITMAPINFOHEADER hdr{};
    hdr.biSize = 40;
    hdr.biWidth = w;
    hdr.biHeight = h;
    hdr.biPlanes = 1;
    hdr.biBitCount = 8;
    hdr.biCompression = BI_RLE8;
    hdr.biSizeImage = static_cast<DWORD>(data.size());
    hdr.biClrUsed = colours;
    std::memcpy(b.data(), &hdr, sizeof(hdr));
    // A palette entry is stored blue, green, red, reserved, so byte 44 is the blue of the second
    // entry; the rest of the table stays zero.
    b[40 + 4] = 0xFF; // colour 1 is blue
    std::copy(data.begin(), data.end(), b.begin() + static_cast<std::ptrdiff_t>(header));
    return b;
}

TEST(ImageDecompress, RleBitmapBecomesAnUncompressedDibInGlobalMemory) {
    // Five pixels of colour 1, end of line, two more pixels, end of bitmap. Each 5-pixel row takes
    // 8 bytes once rounded up to a multiple of four, which gives the 16 bytes expected below, with
    // zeros where no code wrote.
    std::vector<BYTE> dib = RleDib(5, 2, {5, 1, 0, 0, 2, 1, 0, 1});
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    HANDLE out = ICImageDecompress(nullptr, 0, info, dib.data() + 48, nullptr);
    ASSERT_NE(out, nullptr);
    const auto* p = static_cast<const BYTE*>(GlobalLock(static_cast<HGLOBAL>(out)));
    BITMAPINFOHEADER h{};
    std::memcpy(&h, p, sizeof(h));
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 16u);
    EXPECT_EQ(h.biClrUsed, 2u);
    EXPECT_EQ(p[40 + 4], 0xFF);
    const std::vector<BYTE> bits(p + 48, p + 48 + 16);
    EXPECT_EQ(bits, (std::vector<BYTE>{1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
    // The caller owns the returned memory, so it is unlocked and then freed here.
    GlobalUnlock(static_cast<HGLOBAL>(out));
    GlobalFree(static_cast<HGLOBAL>(out));
}

TEST(ImageDecompress, InvalidBitmapsGiveNull) {
    std::vector<BYTE> good = RleDib(5, 2, {5, 1, 0, 1});
    auto header = [&](std::vector<BYTE>& b) { return reinterpret_cast<BITMAPINFOHEADER*>(b.data()); };
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    // Each case changes one header field in a fresh copy, so the refusal can be traced to that
    // field. A width of 4 leaves the data as it was but makes its run of five cross the row end.
    const Case cases[] = {
        {"not compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RGB; }},
        {"top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -2; }},
        {"no data size", [](BITMAPINFOHEADER& h) { h.biSizeImage = 0; }},
        {"too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 300; }},
        {"RLE4 at 8 bits", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE4; }},
        {"data runs past a row", [](BITMAPINFOHEADER& h) { h.biWidth = 4; }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> b = good;
        c.spoil(*header(b));
        EXPECT_EQ(ICImageDecompress(nullptr, 0, reinterpret_cast<BITMAPINFO*>(b.data()), b.data() + 48, nullptr),
                  nullptr)
            << c.what;
    }
    // The bitmap here is the unspoiled one; what differs is that an output format is passed
    // instead of null.
    BITMAPINFO out{};
    EXPECT_EQ(ICImageDecompress(nullptr, 0, reinterpret_cast<BITMAPINFO*>(good.data()), good.data() + 48, &out),
              nullptr);
}

} // namespace
