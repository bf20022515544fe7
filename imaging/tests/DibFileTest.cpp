// Writing .bmp files, making empty DIBs and copying rectangles of DIBs.
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Writes DIBs to disk, creates and cuts them, and unpacks run-length data, comparing sizes and
// bytes with figures worked out from the .bmp format. DibToFile takes a path or an open FILE*, and
// a file it writes must read back through DibFromFile unchanged. Handles are owned by the tests:
// they are locked to look inside and freed at the end, except where DecompressDib takes over its
// input. Failures return 0 or null, with the message read from Reports().
class DibFileTest : public ImagingFixture {};

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
    // not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST_F(DibFileTest, WritesAFileThatReadsBackTheSame) {
    Bytes bits(DibStride(100, 8) * 10);
    // The pattern moves by 100 * 7 mod 256 = 188 from one row to the next, so swapped or shifted
    // rows would show.
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<BYTE>(i * 7);
    HDIB dib = NewDib(8, 100, 10, bits);
    const std::string path = TempPath("written.bmp");
    ASSERT_EQ(DibToFile(path.c_str(), dib), 1);
    const Bytes file = ReadFile(path);
    // File header 14, info header 40, 256 colours of 4 bytes, and 10 rows of 100 bytes, which need
    // no padding.
    EXPECT_EQ(file.size(), 14u + 40 + 1024 + 1000);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), file.size());
    // The pixels start after the headers and colours: 14 + 40 + 1024 = 1078.
    EXPECT_EQ(Le32(file, 10), 1078u);

    HDIB back = DibFromFile(path.c_str());
    ASSERT_NE(back, nullptr);
    {
        // The inner scope ends both DibLocks before the handles are freed.
        DibLock a(dib), b(back);
        EXPECT_EQ(std::memcmp(DibBits(a.get()), DibBits(b.get()), 1000), 0);
        EXPECT_EQ(std::memcmp(DibColours(a.get()), DibColours(b.get()), 1024), 0);
    }
    GlobalFree(back);
    GlobalFree(dib);
}

TEST_F(DibFileTest, AFailedWriteIsReportedAndLeavesNoFile) {
    HDIB dib = NewDib(8, 4, 4);
    // The folder does not exist, so the file cannot be opened for writing.
    const std::string path = TempPath("no-such-folder/out.bmp");
    EXPECT_EQ(DibToFile(path.c_str(), dib), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("out.bmp"));
    EXPECT_EQ(DibToFile(path.c_str(), nullptr), 0);
    GlobalFree(dib);
}

TEST_F(DibFileTest, WritesAtTheOpenFilesPosition) {
    HDIB dib = NewDib(24, 2, 2);
    const std::string path = TempPath("open.bin");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Four bytes go in first, so the picture must start at offset 4 and leave them alone. The
    // caller still closes the file.
    std::fputs("head", f);
    EXPECT_EQ(DibToFile(f, dib), 1);
    std::fclose(f);
    const Bytes file = ReadFile(path);
    // A 24-bit row of 2 pixels is 6 bytes padded to 8, so two rows take 16, and there is no colour
    // table.
    ASSERT_EQ(file.size(), 4u + 14 + 40 + 16);
    EXPECT_EQ(file[4], 'B');
    GlobalFree(dib);
}

TEST_F(DibFileTest, CreateDibRepeatsTheVgaColours) {
    HDIB dib = CreateDib(8, 3, 2);
    ASSERT_NE(dib, nullptr);
    DibLock p(dib);
    EXPECT_EQ(p->biClrUsed, 256u);
    // Three 8-bit pixels pad to 4 bytes, times 2 rows.
    EXPECT_EQ(p->biSizeImage, 8u);
    const RGBQUAD* c = DibColours(p.get());
    EXPECT_EQ(c[9].rgbRed, 0xFF);
    EXPECT_EQ(c[9].rgbBlue, 0);
    EXPECT_EQ(c[25].rgbRed, 0xFF); // 25 mod 16 = 9
    EXPECT_EQ(c[12].rgbBlue, 0xFF);
    EXPECT_EQ(c[7].rgbGreen, 0xC0);
    GlobalUnlock(dib);
    GlobalFree(dib);

    HDIB mono = CreateDib(1, 8, 1);
    DibLock m(mono);
    EXPECT_EQ(m->biClrUsed, 2u);
    EXPECT_EQ(DibColours(m.get())[1].rgbGreen, 0xFF);
    GlobalUnlock(mono);
    GlobalFree(mono);
    // A zero width and a depth of 7 are both refused with null.
    EXPECT_EQ(CreateDib(8, 0, 5), nullptr);
    EXPECT_EQ(CreateDib(7, 5, 5), nullptr);
}

TEST_F(DibFileTest, CopyDibRectCopiesTheRectangleFromTheTop) {
    // 24-bit 3 x 2: top row pixels 10, 11, 12; bottom row 20, 21, 22 (blue byte).
    Bytes bits(DibStride(3, 24) * 2);
    for (int x = 0; x < 3; ++x) {
        bits[3 * x] = static_cast<BYTE>(20 + x);
        // Rows are stored bottom first, so the top row lies one stride (9 bytes padded to 12) into
        // the buffer.
        bits[DibStride(3, 24) + 3 * x] = static_cast<BYTE>(10 + x);
    }
    HDIB dib = NewDib(24, 3, 2, bits);
    // The arguments are left, top, width and height: two pixels from column 1 of the top row, 11
    // and 12.
    HDIB copy = CopyDibRect(dib, 1, 0, 2, 1);
    ASSERT_NE(copy, nullptr);
    {
        DibLock c(copy);
        EXPECT_EQ(c->biWidth, 2);
        EXPECT_EQ(c->biHeight, 1);
        EXPECT_EQ(DibBits(c.get())[0], 11);
        EXPECT_EQ(DibBits(c.get())[3], 12);
    }
    GlobalFree(copy);

    // Column 1 plus width 3 is 4, past the picture's width of 3.
    EXPECT_EQ(CopyDibRect(dib, 1, 0, 3, 1), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("CopyDibRect cannot copy rect (1,0,3,1) from DIB size (3x2)"));
    EXPECT_EQ(CopyDibRect(dib, 0, 0, 0, 1), nullptr);
    GlobalFree(dib);
}

TEST_F(DibFileTest, DecompressDibUnpacksRunLengthPictures) {
    // 3 x 1 RLE8: three pixels of 5, end of picture.
    const Bytes rle = {3, 5, 0, 1};
    HDIB packed = NewDib(8, 3, 1);
    {
        DibLock p(packed);
        p->biCompression = BI_RLE8;
        // The codes overwrite the single row, whose padded stride is also 4 bytes, and the size
        // now counts codes instead of pixels.
        p->biSizeImage = static_cast<DWORD>(rle.size());
        std::memcpy(DibBits(p.get()), rle.data(), rle.size());
    }
    HDIB plain = DecompressDib(packed); // frees the packed one
    ASSERT_NE(plain, nullptr);
    {
        DibLock p(plain);
        EXPECT_EQ(p->biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(DibBits(p.get())[2], 5);
        EXPECT_EQ(DibColours(p.get())[249].rgbRed, 255);
    }
    // The same handle comes back, so it is freed once.
    EXPECT_EQ(DecompressDib(plain), plain); // already uncompressed: unchanged
    GlobalFree(plain);
    EXPECT_EQ(DecompressDib(nullptr), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Unexpected NULL HDIB in DecompressDib()"));
}

} // namespace
