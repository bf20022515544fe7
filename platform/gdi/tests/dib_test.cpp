/*
 * Checks bitmap objects and the device-independent bitmap calls by feeding them small hand-made
 * pixel rows and comparing what comes back, as bytes or as GetPixel colours. DibDc supplies a
 * memory DC with a bitmap already selected, while PackedDib lays header, colour table and rows in
 * one block that the calls read through its pointers. Pixels typically go from such a block into a
 * bitmap or DC, where single ones are read back. A bitmap has to leave its DC before it can be
 * deleted, so the tests keep what SelectObject returned and select it again first.
 */
#include "platform/gdi/tests/gdi_fixture.h"

#include "platform/kernel.h"

#include <cstring>

using gdi_test::DibDc;

namespace {

// A packed 8-bit DIB: header, colour table, bottom-up rows.
struct PackedDib {
    std::vector<std::uint8_t> bytes;
    // Rows are copied as given, so the caller supplies them bottom row first and padded to four
    // bytes. The zeroed header leaves biCompression at BI_RGB.
    PackedDib(int w, int h, int bpp, const std::vector<RGBQUAD>& table, const std::vector<std::uint8_t>& rows) {
        BITMAPINFOHEADER hdr{};
        hdr.biSize = sizeof hdr;
        hdr.biWidth = w;
        hdr.biHeight = h;
        hdr.biPlanes = 1;
        hdr.biBitCount = static_cast<WORD>(bpp);
        hdr.biClrUsed = static_cast<DWORD>(table.size());
        // A 2x2 picture with four colours takes 40 + 16 + 8 = 64 bytes.
        bytes.resize(sizeof hdr + table.size() * 4 + rows.size());
        std::memcpy(bytes.data(), &hdr, sizeof hdr);
        // An empty vector may return a null data(), which memcpy must not receive even for a count
        // of zero.
        if (!table.empty())
            std::memcpy(bytes.data() + sizeof hdr, table.data(), table.size() * 4);
        if (!rows.empty())
            std::memcpy(bytes.data() + sizeof hdr + table.size() * 4, rows.data(), rows.size());
    }
    // Points into the vector's storage, so the pointer is good only until bytes is resized or
    // destroyed.
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(bytes.data()); }
    BITMAPINFOHEADER* Header() { return &Info()->bmiHeader; }
    // Worked out from the header's own fields: with biSize 40 and four colours the rows start at
    // byte 56. Changing biSize or biClrUsed moves the result.
    void* Bits() { return bytes.data() + Header()->biSize + Header()->biClrUsed * 4; }
};

// RGBQUAD stores blue, green, red, so index 0 is black, 1 red, 2 green and 3 blue.
const std::vector<RGBQUAD> kFour = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};

TEST(Bitmaps, FreshMemoryDcHoldsAMonochromeBitmapAndSelectReturnsThePrevious) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The format comes from the bitmap the DC holds, and a new memory DC holds a monochrome one,
    // hence 1 bit per pixel below.
    HBITMAP compatible = CreateCompatibleBitmap(dc, 5, 3);
    BITMAP bm{};
    ASSERT_EQ(GetObject(compatible, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidth, 5);
    // Five 1-bit pixels fit in one byte, rounded up to two.
    EXPECT_EQ(bm.bmWidthBytes, 2); // rows are word-aligned
    HBITMAP colour = CreateBitmap(3, 2, 1, 24, nullptr);
    HGDIOBJ original = SelectObject(dc, colour);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(SelectObject(dc, compatible), platform::gdi::ToObject(colour));
    // Putting the original back frees both test bitmaps, so the deletions below can succeed.
    EXPECT_EQ(SelectObject(dc, original), platform::gdi::ToObject(compatible));
    EXPECT_FALSE(SelectObject(dc, HGDIOBJ{}));
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteObject(compatible));
    EXPECT_FALSE(DeleteObject(colour)); // already gone
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Bitmaps, BitmapSelectedIntoADcCannotBeDeletedOrSelectedTwice) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(2, 2, 1, 24, nullptr);
    HGDIOBJ old = SelectObject(a, bmp);
    // A bitmap can be in one DC at a time; the second selection returns null and leaves it in the
    // first.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    EXPECT_FALSE(DeleteObject(bmp));
    // Deletion is refused while the bitmap is selected, so it is swapped out before the second
    // attempt.
    SelectObject(a, old);
    EXPECT_TRUE(DeleteObject(bmp));
    DeleteDC(a);
    DeleteDC(b);
}

TEST(Bitmaps, DibSectionsDescribeTheirLayout) {
    DibDc dc(3, 2, 8, gdi_test::GreyTable(16));
    BITMAP bm{};
    // The size passed decides the answer: the same handle fills a BITMAP here and the larger
    // DIBSECTION below.
    ASSERT_EQ(GetObject(dc.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBits, dc.bits);
    EXPECT_EQ(bm.bmWidthBytes, 4); // DIB rows are padded to 32 bits
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(dc.bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBmih.biHeight, -2); // top-down
    EXPECT_EQ(ds.dsBmih.biBitCount, 8);
    // The table passed in had 16 colours, yet the section reports the full 256 that 8 bits can
    // index.
    EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);
    // Three bytes padded to 4, times two rows.
    EXPECT_EQ(ds.dsBmih.biSizeImage, 8u);
}

TEST(Bitmaps, BitmapBitsAreTopDownWordAlignedRows) {
    const std::uint8_t rows[] = {1, 2, 3, 0xAA, 4, 5, 6, 0xBB}; // 1x2 at 24 bits: 3 bytes + pad
    HBITMAP bmp = CreateBitmap(1, 2, 1, 24, rows);
    std::uint8_t back[8] = {};
    EXPECT_EQ(GetBitmapBits(bmp, sizeof back, back), 8);
    EXPECT_EQ(back[0], 1);
    // The second row starts at byte 4, after three colour bytes and one of padding.
    EXPECT_EQ(back[4], 4);
    EXPECT_EQ(back[6], 6);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(3, 2, 1)); // bytes are blue, green, red
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(6, 5, 4));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST(DibCalls, GetDIBitsTwoPassFillsTheHeaderThenTheBits) {
    DibDc src(3, 2, 24);
    SetPixel(src.dc, 0, 0, RGB(0, 0, 255)); // top row
    SetPixel(src.dc, 0, 1, RGB(255, 0, 0)); // bottom row
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(3, 2, 1, 24, nullptr);
    HGDIOBJ old = SelectObject(screen, bmp);
    BitBlt(screen, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY);
    // GetDIBits expects a bitmap that is not selected into a DC, so it is taken out first.
    SelectObject(screen, old);

    // Leaves room for 256 colours, which the 24-bit passes don't need but the 8-bit pass below
    // fills in.
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biBitCount = 24;
    // With a null bits pointer the call only completes the header; biSizeImage then gives the
    // buffer size for the second call.
    ASSERT_NE(GetDIBits(screen, bmp, 0, 2, nullptr, bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bi->bmiHeader.biWidth, 3);
    EXPECT_EQ(bi->bmiHeader.biHeight, 2);
    EXPECT_EQ(bi->bmiHeader.biSizeImage, 24u); // 2 rows of 9 bytes padded to 12
    std::vector<std::uint8_t> bits(bi->bmiHeader.biSizeImage);
    ASSERT_EQ(GetDIBits(screen, bmp, 0, 2, bits.data(), bi, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row in memory is the bottom (red) one.
    EXPECT_EQ(bits[2], 255);
    // Byte 12 starts the top row. Its first pixel is blue, so the blue byte is 255 and the red
    // byte at 14 is 0.
    EXPECT_EQ(bits[12], 255);
    EXPECT_EQ(bits[14], 0);

    // At 8 bits the first pass reports the colour table size too.
    bi->bmiHeader.biBitCount = 8;
    // Only the depth was changed in the reused header. Three one-byte pixels pad to 4, so two rows
    // now need 8 bytes.
    ASSERT_NE(GetDIBits(screen, bmp, 0, 2, nullptr, bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bi->bmiHeader.biClrUsed, 256u);
    EXPECT_EQ(bi->bmiHeader.biSizeImage, 8u);
    bits.assign(8, 0);
    ASSERT_EQ(GetDIBits(screen, bmp, 0, 2, bits.data(), bi, DIB_RGB_COLORS), 2);
    // The index chosen for red is left open; looking it up in the returned table is what has to
    // give red.
    const RGBQUAD red = bi->bmiColors[bits[0]];
    EXPECT_EQ(red.rgbRed, 255);
    EXPECT_EQ(red.rgbBlue, 0);
    DeleteObject(bmp);
    DeleteDC(screen);
}

TEST(DibCalls, CreateDIBitmapAndStretchDIBitsPlaceTheBottomRowAtTheBottom) {
    // 2x2, 8 bits: bottom row (first in memory) 1 2, top row 3 0.
    PackedDib dib(2, 2, 8, kFour, {1, 2, 0, 0, 3, 0, 0, 0});
    DibDc screen(2, 2, 24);
    // CBM_INIT fills the new bitmap from the rows, translating each index through the colour
    // table.
    HBITMAP bmp = CreateDIBitmap(screen.dc, dib.Header(), CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
    ASSERT_NE(bmp, nullptr);
    DibDc out(2, 2, 24);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(out.dc, 0, 0, 2, 2, mem, 0, 0, SRCCOPY);
    // The first row in memory, 1 2, shows up at y = 1 as red and green; the 3 of the second row is
    // blue at the top left.
    EXPECT_EQ(GetPixel(out.dc, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(out.dc, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(out.dc, 0, 0), RGB(0, 0, 255));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);

    DibDc big(4, 4, 24);
    // Returns the source rows read, 2, not the 4 rows drawn. Each source pixel covers a 2x2 block,
    // so (1, 0) still belongs to the blue one.
    EXPECT_EQ(StretchDIBits(big.dc, 0, 0, 4, 4, 0, 0, 2, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(GetPixel(big.dc, 0, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(big.dc, 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(big.dc, 1, 0), RGB(0, 0, 255));
    // The source rectangle counts rows from the bottom: row 1 is the top row.
    EXPECT_EQ(StretchDIBits(big.dc, 0, 0, 1, 1, 0, 1, 1, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(GetPixel(big.dc, 0, 0), RGB(0, 0, 255));
    // Copies unscaled to x = 2, so the red bottom-left pixel lands at (2, 1) and the blue one
    // above it.
    EXPECT_EQ(SetDIBitsToDevice(big.dc, 2, 0, 2, 2, 0, 0, 0, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(big.dc, 2, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(big.dc, 2, 0), RGB(0, 0, 255));
}

TEST(DibCalls, OldCoreHeadersDrawWithThreeByteColours) {
    // The 12-byte core header has 16-bit width, height, planes and depth, and no colour count, so
    // at 8 bits the table has the full 256 entries.
    std::vector<std::uint8_t> packed = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0}; // 2x1, 8 bits
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t entry[3] = {static_cast<std::uint8_t>(i == 1 ? 255 : 0), 0,
                                       static_cast<std::uint8_t>(i == 2 ? 255 : 0)}; // blue, green, red
        packed.insert(packed.end(), entry, entry + 3);
    }
    packed.insert(packed.end(), {1, 2, 0, 0});
    DibDc dst(2, 1, 24);
    // The rows start at 12 + 768 = 780.
    const void* bits = packed.data() + 12 + 256 * 3;
    ASSERT_EQ(StretchDIBits(dst.dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, reinterpret_cast<BITMAPINFO*>(packed.data()),
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(255, 0, 0));
}

TEST(DibCalls, SetDIBitsWritesIntoABitmapThroughTheColourTable) {
    PackedDib dib(2, 1, 8, kFour, {3, 1, 0, 0});
    HBITMAP bmp = CreateBitmap(2, 1, 1, 24, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // Done before the bitmap is selected, since SetDIBits expects it outside a DC. Pixels 3 and 1
    // become blue and red.
    EXPECT_EQ(SetDIBits(dc, bmp, 0, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS), 1);
    HGDIOBJ old = SelectObject(dc, bmp);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

// Headers the DIB calls refuse instead of reading past the caller's memory.
TEST(DibCalls, BadHeadersAreRefused) {
    // Each entry spoils one field of a good header, so a refusal can be traced to that field.
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    } cases[] = {
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"odd depth", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 257; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 20; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 0x7FFFFFFF; }},
        {"RLE", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
    };
    DibDc dst(2, 2, 24);
    for (const Case& c : cases) {
        // Built anew for each case so that one change doesn't carry over into the next.
        PackedDib dib(2, 1, 8, kFour, {1, 2, 0, 0});
        c.spoil(*dib.Header());
        EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0)
            << c.what;
        EXPECT_EQ(CreateDIBSection(dst.dc, dib.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr) << c.what;
    }
}

// Bitmap resources are packed DIBs; LoadBitmap makes a screen-format bitmap of them and
// refuses damaged data instead of reading past the resource.
TEST(DibCalls, LoadBitmapReadsPackedDibResourcesAndRefusesDamagedOnes) {
    PackedDib dib(2, 2, 8, kFour, {1, 2, 0, 0, 3, 0, 0, 0});
    platform::RegisterResource(RT_BITMAP, MAKEINTRESOURCE(7), dib.bytes);
    platform::RegisterResource(RT_BITMAP, "FLAG", dib.bytes);
    // The second lookup is in lower case although the name was registered as FLAG: resource names
    // ignore case.
    for (LPCSTR name : {MAKEINTRESOURCE(7), static_cast<LPCSTR>("flag")}) {
        HBITMAP bmp = LoadBitmap(nullptr, name);
        ASSERT_NE(bmp, nullptr);
        BITMAP bm{};
        GetObject(bmp, sizeof bm, &bm);
        // Relies on the screen being at 24 bits while this test runs.
        EXPECT_EQ(bm.bmBitsPixel, 24); // the screen's depth
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bmp);
        EXPECT_EQ(GetPixel(mem, 0, 1), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 255, 0));
        EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 255));
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    // No resource was registered under 8, so there is nothing to load.
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(8)), nullptr);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The good block is 64 bytes: header to 40, table to 56, rows to 64. Cutting at 20 splits the
    // header, at 44 leaves one colour of four, and dropping the last byte loses only padding,
    // which is refused too. The core header has one of its 256 colours.
    std::vector<Case> cases = {
        {"empty", {}},
        {"cut in the header", std::vector<std::uint8_t>(dib.bytes.begin(), dib.bytes.begin() + 20)},
        {"cut in the colour table", std::vector<std::uint8_t>(dib.bytes.begin(), dib.bytes.begin() + 44)},
        {"cut in the rows", std::vector<std::uint8_t>(dib.bytes.begin(), dib.bytes.end() - 1)},
        {"header larger than the data", dib.bytes},
        {"colour count past the table", dib.bytes},
        {"core header cut in its table", {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0, 0, 0, 255}},
    };
    // Raises the low byte of biSize from 40 to 240, past the 64 bytes present.
    cases[4].bytes[0] = 0xF0;
    // Bytes 32 to 35 are biClrUsed, which becomes 65535.
    cases[5].bytes[32] = 0xFF;
    cases[5].bytes[33] = 0xFF;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Numbering from 100 keeps these apart from resource 7 above, so a leftover good bitmap
        // can't be found instead.
        const LPCSTR name = MAKEINTRESOURCE(100 + i);
        platform::RegisterResource(RT_BITMAP, name, cases[i].bytes);
        EXPECT_EQ(LoadBitmap(nullptr, name), nullptr) << cases[i].what;
    }
}

} // namespace
