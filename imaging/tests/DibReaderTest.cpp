// The .bmp reader on good pictures of every header kind and on hostile headers: a good
// picture comes back as a 40-byte-header DIB, bottom row first, with its colour count and
// image size filled in; a hostile one is refused with a report and never read past.
#include "imaging/DibReader.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

// Builds .bmp bytes from a BmpLayout, decodes them from memory or from a file, and compares the
// result with hand-written rows. Plain gives a valid base picture, With changes a copy of it,
// BuildBmp turns it into bytes, and Read copies the decoded parts out before freeing the DIB.
// Failures come in two kinds, told apart by the shared Reports() log: contradictory headers add a
// report, while data that ends early gives null or Truncated silently. Checks on the log therefore
// need it empty at the start of a case.
class DibReaderTest : public ImagingFixture {};

// Entry i has grey level i, so a table that is shifted or cut shows at once in an entry such as
// 200.
std::vector<RGBQUAD> Grey(int n) {
    std::vector<RGBQUAD> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        c[static_cast<std::size_t>(i)] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return c;
}

// The pixels of an 8-bit 3 x 2 picture: bottom row 1 2 3, top row 4 5 6.
Bytes Pixels8() { return {1, 2, 3, 0, 4, 5, 6, 0}; }

struct Decoded {
    // Read has already freed this handle when it returns, so it serves just as a null test. The
    // other members are copies and stay valid.
    HDIB dib;
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colours;
    Bytes bits;
};

// An 8-bit 3 x 2 picture with a grey colour table.
BmpLayout Plain() {
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    s.colours = Grey(256);
    s.pixels = Pixels8();
    return s;
}

// The layout is taken by value, so the base picture passed in stays unchanged and can be used for
// further cases.
template <typename Change> BmpLayout With(BmpLayout s, Change change) {
    change(s);
    return s;
}

Decoded Read(const Bytes& bytes) {
    Decoded d;
    d.dib = DibFromMemory(bytes);
    // On a failed read the header stays zeroed and the vectors empty.
    if (!d.dib)
        return d;
    DibLock lock(d.dib);
    d.header = *lock.get();
    // The colours and pixels are copied while the DIB is locked, with lengths taken from the
    // decoded header and not from the layout that was written.
    d.colours.assign(DibColours(lock.get()), DibColours(lock.get()) + DibColourCount(lock.get()));
    d.bits.assign(DibBits(lock.get()), DibBits(lock.get()) + DibImageSize(lock.get()));
    GlobalUnlock(d.dib);
    GlobalFree(d.dib);
    return d;
}

TEST_F(DibReaderTest, GoodHeadersOfEveryKindReadAsFortyByteDibs) {
    struct Case {
        const char* name;
        BmpLayout layout;
        int bits;
        int colours;
        int important;
        Bytes expect; // bottom row first
    };
    const BmpLayout plain = Plain();
    const BmpLayout core = With(plain, [](BmpLayout& s) { s.headerSize = 12; });
    const BmpLayout noFileHeader = With(plain, [](BmpLayout& s) { s.fileHeader = false; });
    // A negative height means the rows are stored top first. The bytes stay the same, so 1 2 3 is
    // now the top row and has to come out second.
    const BmpLayout topDown = With(plain, [](BmpLayout& s) { s.height = -2; });
    const BmpLayout fourBit = With(plain, [](BmpLayout& s) {
        s.height = 1;
        s.bits = 4;
        s.colours = Grey(16);
        // Two pixels share a byte, high half first: 1, 2, 3 pack as 0x12 0x30, then two bytes pad
        // the row to 4.
        s.pixels = {0x12, 0x30, 0, 0};
    });
    const BmpLayout v5 = With(plain, [](BmpLayout& s) { s.headerSize = 124; });
    // The pixels would normally start at 14 + 40 + 1024 = 1078. Ten more bytes make a reader that
    // ignores the stored offset pick up the wrong data.
    const BmpLayout gapBeforeBits = With(plain, [](BmpLayout& s) { s.offBits = 14 + 40 + 1024 + 10; });
    // RLE8: row 0 "1 2 3", end of line, row 1 "4 5 6", end of picture.
    const BmpLayout rle = With(plain, [](BmpLayout& s) {
        s.compression = BI_RLE8;
        s.sizeImage = 16;
        // Each pair is a run of length 1, so 1,4 is one pixel of value 4. The codes hold no
        // padding; the decoder has to supply the zero that ends each 3-pixel row.
        s.pixels = {1, 1, 1, 2, 1, 3, 0, 0, 1, 4, 1, 5, 1, 6, 0, 1};
    });
    // 16-bit 5-5-5 pure red and pure blue.
    const BmpLayout sixteen = With(plain, [](BmpLayout& s) {
        s.width = 2;
        s.height = 1;
        s.bits = 16;
        s.colours.clear();
        // Little-endian 0x7C00 has its five red bits set and 0x001F its five blue bits. Widened to
        // eight bits, 31 becomes 255, and the blue-green-red order gives 0 0 255, then 255 0 0,
        // then two bytes of padding.
        s.pixels = {0x00, 0x7C, 0x1F, 0x00};
    });
    const Case cases[] = {
        {"info header", plain, 8, 256, 0, Pixels8()},
        {"core header: every colour is important", core, 8, 256, 256, Pixels8()},
        {"no file header", noFileHeader, 8, 256, 0, Pixels8()},
        {"top-down rows are turned bottom first", topDown, 8, 256, 0, {4, 5, 6, 0, 1, 2, 3, 0}},
        {"4-bit with no colour count", fourBit, 4, 16, 0, {0x12, 0x30, 0, 0}},
        {"V5 header", v5, 8, 256, 0, Pixels8()},
        {"bits after a gap", gapBeforeBits, 8, 256, 0, Pixels8()},
        {"RLE8", rle, 8, 256, 0, Pixels8()},
        {"16-bit becomes 24-bit", sixteen, 24, 0, 0, {0, 0, 255, 255, 0, 0, 0, 0}},
    };
    // One set of checks covers every header kind, because the reader brings them to one form: a
    // 40-byte header, no compression, positive height and a filled-in image size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = Read(BuildBmp(c.layout));
        ASSERT_NE(d.dib, nullptr);
        EXPECT_EQ(d.header.biSize, 40u);
        EXPECT_EQ(d.header.biBitCount, c.bits);
        EXPECT_EQ(d.header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_GT(d.header.biHeight, 0);
        EXPECT_EQ(static_cast<int>(d.header.biClrUsed), c.colours);
        EXPECT_EQ(static_cast<int>(d.header.biClrImportant), c.important);
        EXPECT_EQ(d.header.biSizeImage, DibStride(d.header.biWidth, c.bits) * d.header.biHeight);
        EXPECT_EQ(d.bits, c.expect);
        // Entry 200 exists just in the 256-colour results; the 4-bit case has 16 entries and the
        // 24-bit one has none.
        if (c.colours == 256) {
            EXPECT_EQ(d.colours[200].rgbRed, 200);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DibReaderTest, HostileHeadersAreRefusedWithAReport) {
    struct Case {
        const char* name;
        BmpLayout layout;
        const char* why;
    };
    auto with = [](auto change) { return With(Plain(), change); };
    // Each case spoils one thing in the valid picture, and the last column is a word the report
    // must contain. A colour count of 0x40000000 at 4 bytes an entry is 2^32 bytes, which a 32-bit
    // size would wrap to 0.
    const Case cases[] = {
        {"colour count beyond the depth", with([](BmpLayout& s) { s.clrUsed = 0x40000000; }), "colour count"},
        {"zero width", with([](BmpLayout& s) { s.width = 0; }), "width"},
        {"negative width", with([](BmpLayout& s) { s.width = -3; }), "width"},
        {"zero height", with([](BmpLayout& s) { s.height = 0; }), "height"},
        {"huge picture", with([](BmpLayout& s) {
             // 900 million pixels, refused for their number and not for missing data, although the
             // layout holds just 8 bytes of pixels.
             s.width = 30000;
             s.height = 30000;
         }),
         "pixels"},
        {"odd depth", with([](BmpLayout& s) { s.bits = 7; }), "depth"},
        {"two planes", with([](BmpLayout& s) { s.planes = 2; }), "planes"},
        {"unknown header size", with([](BmpLayout& s) { s.headerSize = 20; }), "header size"},
        {"unknown compression", with([](BmpLayout& s) { s.compression = 9; }), "compression"},
        {"RLE8 at 24 bits", with([](BmpLayout& s) {
             // RLE8 codes stand for 8-bit indices, so the compression contradicts a depth of 24.
             s.compression = BI_RLE8;
             s.bits = 24;
         }),
         "RLE8"},
        {"bits inside the headers", with([](BmpLayout& s) { s.offBits = 20; }), "offset"},
        {"RLE data that overruns", with([](BmpLayout& s) {
             s.compression = BI_RLE8;
             s.sizeImage = 4;
             // A run of 200 pixels does not fit a row of 3. The headers are valid here, so the
             // refusal comes from the decoder.
             s.pixels = {200, 1, 0, 1};
         }),
         "decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied so that exactly one report can be demanded of this case.
        platform::ClearMessageBoxLog();
        EXPECT_EQ(DibFromMemory(BuildBmp(c.layout)), nullptr);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_THAT(Reports()[0], HasSubstr(c.why));
    }
}

TEST_F(DibReaderTest, DataCutShortGivesNullWithoutAReport) {
    const Bytes whole = BuildBmp(Plain());
    // The cuts fall before any data, in the 14-byte file header, in the info header, in the colour
    // table (bytes 54 to 1077), and one byte before the end.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{30}, std::size_t{500}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(DibFromMemory(std::span<const BYTE>(whole.data(), cut)), nullptr);
    }
    EXPECT_TRUE(Reports().empty());
}

// Bytes in memory that remember the largest read asked of them.
class RecordingSource final : public imaging::DibSource {
public:
    // The span does not own its bytes, so the buffer must outlive the source.
    explicit RecordingSource(std::span<const BYTE> bytes) : inner_(bytes) {}
    std::size_t read(void* out, std::size_t n) override {
        // The size asked for is noted before the inner source can shorten it, so a request larger
        // than the data shows even when fewer bytes are delivered.
        largest = std::max(largest, n);
        return inner_.read(out, n);
    }
    bool seek(std::uint64_t offset) override { return inner_.seek(offset); }
    std::uint64_t tell() const override { return inner_.tell(); }
    std::uint64_t available() const override { return inner_.available(); }
    std::size_t largest = 0;

private:
    imaging::MemoryDibSource inner_;
};

TEST_F(DibReaderTest, ClaimedSizesMeetTheBytesThereBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        BmpLayout layout;
    } cases[] = {
        {"8192 x 8192 at 32 bits", With(Plain(),
                                        [](BmpLayout& s) {
                                            // 8192 * 8192 * 4 is 256 MB of claimed pixels, against
                                            // the 8 bytes that Plain supplies.
                                            s.width = 8192;
                                            s.height = 8192;
                                            s.bits = 32;
                                            s.colours.clear();
                                        })},
        {"RLE8 claiming 16 MB of codes", With(Plain(),
                                              [](BmpLayout& s) {
                                                  s.compression = BI_RLE8;
                                                  // The header promises 16 MB of codes, but two bytes
                                                  // follow.
                                                  s.sizeImage = 16 * 1024 * 1024;
                                                  s.pixels = {0, 1};
                                              })},
        {"a colour table of 256 entries cut to 2", With(Plain(),
                                                        [](BmpLayout& s) {
                                                            s.colours.resize(2);
                                                            s.offBits = 0;
                                                            s.pixels.clear();
                                                        })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = BuildBmp(c.layout);
        RecordingSource memory(bytes);
        const imaging::DibReadResult result = imaging::ReadDib(memory);
        EXPECT_EQ(result.dib, nullptr);
        EXPECT_EQ(result.status, imaging::DibReadStatus::Truncated);
        // A reader that trusted the claimed size would ask for it in one read. Staying within the
        // bytes present shows that the claim was compared with available() first.
        EXPECT_LE(memory.largest, bytes.size());

        // A file says how much of it there is, whatever limit its reader is given.
        const std::string path = TempPath("claims.bmp");
        WriteFile(path, bytes);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // With the largest possible limit, the limit itself cannot hold the reader back, so
        // available() has to come from the file's real length.
        imaging::FileDibSource file(f, std::numeric_limits<std::uint64_t>::max());
        EXPECT_EQ(file.available(), bytes.size());
        EXPECT_EQ(imaging::ReadDib(file).status, imaging::DibReadStatus::Truncated);
        std::fclose(f);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DibReaderTest, FileReaderStaysWithinItsLimitAndReadsFromThePosition) {
    const Bytes bmp = BuildBmp(Plain());
    // Three foreign bytes stand in front of the picture, so a reader that went back to the start
    // of the file would meet "xyz" instead of a header.
    Bytes file(3 + bmp.size());
    std::copy_n("xyz", 3, file.begin());
    std::copy(bmp.begin(), bmp.end(), file.begin() + 3);
    const std::string path = TempPath("limited.bmp");
    WriteFile(path, file);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 3, SEEK_SET);
    // The limit counts from the current position; one byte less than the picture needs makes it
    // incomplete, though the file holds the rest.
    EXPECT_EQ(DibFromFilePtrLimited(f, bmp.size() - 1), nullptr);
    // The failed attempt may have moved the position, so it is set again before the read without a
    // limit.
    std::fseek(f, 3, SEEK_SET);
    HDIB dib = DibFromFilePtr(f);
    ASSERT_NE(dib, nullptr);
    GlobalFree(dib);
    std::fclose(f);
}

TEST_F(DibReaderTest, ReadDibHeaderGivesHeaderAndColoursOnly) {
    const std::string path = TempPath("header.bmp");
    WriteFile(path, BuildBmp(Plain()));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    HDIB header = ReadDibHeader(f);
    std::fclose(f);
    ASSERT_NE(header, nullptr);
    // 40 bytes of header and 256 colours of 4 bytes, with no room for the 8 bytes of pixels.
    EXPECT_EQ(GlobalSize(header), 40u + 1024u);
    GlobalFree(header);
}

} // namespace
