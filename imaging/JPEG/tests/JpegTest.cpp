// The JPEG adapter over libjpeg: 24-bit and 8-bit decodes, the first row on top, the
// depths it accepts, damaged data, and the file position it leaves.
#include "imaging/AppPalette.h"
#include "imaging/JPEG/JPGTERROX.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

class JpegTest : public ImagingFixture {};

// A w x 16 picture: the top 8 rows `top`, the bottom 8 rows `bottom` (RGB).
Bytes TwoBands(int w, std::array<BYTE, 3> top, std::array<BYTE, 3> bottom) {
    // JPEG codes brightness in 8 x 8 blocks, so each band fills whole blocks and the hard edge
    // between them falls on a block boundary.
    Bytes s;
    // Both arms of the conditional are named arrays of one type, so it yields the array itself and
    // not a copy; begin() and end() therefore belong to the same object.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < w; ++x)
            s.insert(s.end(), (y < 8 ? top : bottom).begin(), (y < 8 ? top : bottom).end());
    return s;
}

// JPEG is lossy, so a channel may be off by up to 8: 247 passes for 255, 246 does not.
bool Near(int a, int b) { return std::abs(a - b) <= 8; }

TEST_F(JpegTest, DecodesAt24BitsWithTheFirstRowOnTop) {
    const Bytes jpeg = EncodeJpeg(3, 16, TwoBands(3, {255, 0, 0}, {0, 0, 255}), 3, 100);
    // All four depths must give the same 24-bit DIB: 15, 16 and 32 are accepted as requests but
    // are not output formats.
    for (int depth : {24, 16, 15, 32}) {
        SCOPED_TRACE(depth);
        LockedDib dib(DecodeJpegMemory(jpeg, depth));
        ASSERT_NE(dib.dib, nullptr);
        EXPECT_EQ(dib.p->biBitCount, 24);
        EXPECT_EQ(dib.p->biWidth, 3);
        EXPECT_EQ(dib.p->biHeight, 16);
        // Three pixels take 9 bytes, and DIB rows are padded to a multiple of 4, hence 12.
        EXPECT_EQ(dib.p->biSizeImage, 12u * 16);
        const BYTE* bottom = DibBits(dib.p);
        // A DIB with a positive height stores its bottom row first, so the picture's top row is
        // the last of 16, at byte 180. Pixels are stored blue, green, red: index 2 is red and
        // index 0 is blue.
        const BYTE* top = bottom + 12 * 15;
        EXPECT_TRUE(Near(top[2], 255) && Near(top[0], 0)) << int(top[2]) << " " << int(top[0]);
        EXPECT_TRUE(Near(bottom[0], 255) && Near(bottom[2], 0)) << int(bottom[0]) << " " << int(bottom[2]);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(JpegTest, DecodesAt8BitsIntoTheApplicationPalette) {
    LoadPalette();
    const Bytes jpeg = EncodeJpeg(3, 16, TwoBands(3, {255, 255, 255}, {0, 0, 0}), 3, 100);
    LockedDib dib(DecodeJpegMemory(jpeg, 8));
    ASSERT_NE(dib.dib, nullptr);
    EXPECT_EQ(dib.p->biBitCount, 8);
    EXPECT_EQ(dib.p->biClrUsed, 256u);
    EXPECT_EQ(dib.p->biSizeImage, 4u * 16);
    EXPECT_EQ(DibColours(dib.p)[249].rgbRed, 255);
    // White and black are palette colours: the dither carries no error into them.
    const BYTE* bottom = DibBits(dib.p);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(bottom[4 * 15 + x], 255) << x;
        EXPECT_EQ(bottom[x], 0) << x;
    }
}

TEST_F(JpegTest, WidePicturesDecodeAt8Bits) {
    LoadPalette();
    const int w = 700;
    const Bytes jpeg = EncodeJpeg(w, 16, TwoBands(w, {255, 0, 0}, {0, 255, 0}), 3, 100);
    LockedDib dib(DecodeJpegMemory(jpeg, 8));
    ASSERT_NE(dib.dib, nullptr);
    EXPECT_EQ(dib.p->biWidth, w);
    // Column 650 lies near the right end of the row. The top row is red and must map to entry 249;
    // the bottom row, stored first, is green and must map to entry 47.
    EXPECT_EQ(DibBits(dib.p)[DibStride(w, 8) * 15 + 650], 249);
    EXPECT_EQ(DibBits(dib.p)[650], 47);
}

TEST_F(JpegTest, GreyPicturesComeOutAsRgb) {
    Bytes grey(8 * 8, 200);
    LockedDib dib(DecodeJpegMemory(EncodeJpeg(8, 8, grey, 1, 100), 24));
    ASSERT_NE(dib.dib, nullptr);
    EXPECT_TRUE(Near(DibBits(dib.p)[0], 200));
    // One grey sample feeds all three channels, so blue and red must match exactly, whatever the
    // coding lost.
    EXPECT_EQ(DibBits(dib.p)[0], DibBits(dib.p)[2]);
}

TEST_F(JpegTest, RefusesOtherDepthsAndDamagedData) {
    const Bytes jpeg = EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 100));
    EXPECT_EQ(DecodeJpegMemory(jpeg, 4), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("requires 8 or 24-bit target (got 4)"));

    // Clearing the log makes the next count of 1 refer to the next failure alone.
    platform::ClearMessageBoxLog();
    const Bytes notJpeg(100, 'x');
    EXPECT_EQ(DecodeJpegMemory(notJpeg, 24), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Not a JPEG file"));

    // 8-bit output needs the palette: without it the picture is refused, not guessed.
    platform::ClearMessageBoxLog();
    EXPECT_EQ(DecodeJpegMemory(jpeg, 8), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("application palette"));
}

TEST_F(JpegTest, HugeDimensionsAreRefusedBeforeAnythingIsAllocated) {
    Bytes jpeg = EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 100));
    // The frame header (FFC0) holds height and width after its length and precision.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // Both sizes are stored high byte first. At 24 bits such a picture would take 28,672 x
            // 28,672 x 3, about 2.47 billion bytes, more than a signed 32-bit count can hold.
            jpeg[i + 5] = 0x70; // 28,672 x 28,672
            jpeg[i + 6] = 0x00;
            jpeg[i + 7] = 0x70;
            jpeg[i + 8] = 0x00;
            break;
        }
    EXPECT_EQ(DecodeJpegMemory(jpeg, 24), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("larger than can be shown"));
}

// Sets the size in the frame header (FFC0), which holds height and width after its length and precision.
void ClaimSize(Bytes& jpeg, int width, int height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // For 8000 x 4000 the height gives 0x0F, 0xA0 and the width 0x1F, 0x40; the cast keeps
            // the low byte.
            jpeg[i + 5] = static_cast<BYTE>(height >> 8);
            jpeg[i + 6] = static_cast<BYTE>(height);
            jpeg[i + 7] = static_cast<BYTE>(width >> 8);
            jpeg[i + 8] = static_cast<BYTE>(width);
            return;
        }
    // FAIL returns from this helper only, which has to return void for it; the calling test
    // carries on with the failure recorded.
    FAIL() << "no frame header";
}

TEST_F(JpegTest, MorePixelsThanTheBytesCanHoldAreRefusedBeforeDecoding) {
    // A picture of one flat colour, the most a byte can hold, still decodes.
    const Bytes flat = EncodeJpeg(512, 512, Bytes(512 * 512 * 3, 100), 3, 100);
    LockedDib dib(DecodeJpegMemory(flat, 24));
    EXPECT_NE(dib.dib, nullptr);

    Bytes jpeg = EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 100));
    ClaimSize(jpeg, 8000, 4000); // 32 megapixels, under the size limit, from a few hundred bytes
    const std::string path = TempPath("claims.jpg");
    WriteFile(path, jpeg);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        platform::ClearMessageBoxLog();
        EXPECT_EQ(fromFile ? ReadJpegFile(path.c_str(), 24) : DecodeJpegMemory(jpeg, 24), nullptr);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_THAT(Reports()[0], HasSubstr("claims 8000 x 4000 pixels from only"));
    }
}

TEST_F(JpegTest, DataThatEndsBeforeThePictureIsRefused) {
    Bytes pattern(64 * 64 * 3);
    // Varied samples compress poorly, so much of the file is coded picture data and the cut at two
    // thirds falls inside it, after the headers.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<BYTE>(i * 7 % 251);
    const Bytes jpeg = EncodeJpeg(64, 64, pattern, 3, 90);
    const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    EXPECT_EQ(DecodeJpegMemory(cut, 24), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Premature end of JPEG file"));
}

TEST_F(JpegTest, FilesDecodeFromTheirPositionWhichIsPutBack) {
    const Bytes jpeg = EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 100));
    Bytes file(2 + jpeg.size());
    std::copy_n("ab", 2, file.begin());
    std::copy(jpeg.begin(), jpeg.end(), file.begin() + 2);
    const std::string path = TempPath("in.jpg");
    WriteFile(path, file);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Two foreign bytes precede the JPEG, so the decode succeeds only if it starts at the current
    // position and not at the start of the file.
    std::fseek(f, 2, SEEK_SET);
    HDIB dib = ReadJpegFromFile(f, 24);
    EXPECT_NE(dib, nullptr);
    EXPECT_EQ(std::ftell(f), 2);
    GlobalFree(dib);
    std::fseek(f, 0, SEEK_SET);
    EXPECT_EQ(DecodeJpeg(f, 24), nullptr); // "ab" first: not JPEG data
    // The stream stays the caller's after both a good and a failed decode, so closing it here must
    // still succeed.
    EXPECT_EQ(std::fclose(f), 0);

    WriteFile(path, jpeg);
    HDIB whole = ReadJpegFile(path.c_str(), 24);
    EXPECT_NE(whole, nullptr);
    GlobalFree(whole);
    EXPECT_EQ(ReadJpegFile(TempPath("absent.jpg").c_str(), 24), nullptr);
}

} // namespace
