// DIB printing: colour tables, the page rectangle, band drawing over a small DIB, the
// DIB printer's error word and texts, and the screen print on a page.
#include "print/DibPrint.h"
#include "print/PrintIds.h"
#include "print/Printing.h"
#include "print/tests/PrintFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class DibPrintTest : public PrintFixture {
protected:
    // The orientation is set without any object to hold it and so outlives a test. Portrait is put
    // back here to keep the landscape case from affecting later tests.
    void TearDown() override {
        SetPrinterOrientation(kPrinterPortrait);
        PrintFixture::TearDown();
    }
};

// Builds just the header of a 4x4 DIB in a zeroed buffer. A size of 12 selects the core header,
// which has no compression or used-colours field, so those two arguments then have no effect.
std::vector<BYTE> Header(DWORD size, WORD bits, DWORD compression = BI_RGB, DWORD used = 0) {
    std::vector<BYTE> bytes(64, 0);
    if (size == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core{size, 4, 4, 1, bits};
        std::memcpy(bytes.data(), &core, sizeof core);
    } else {
        BITMAPINFOHEADER info{};
        info.biSize = size;
        info.biWidth = info.biHeight = 4;
        info.biPlanes = 1;
        info.biBitCount = bits;
        info.biCompression = compression;
        info.biClrUsed = used;
        std::memcpy(bytes.data(), &info, sizeof info);
    }
    return bytes;
}

// A table has 2 to the power of the bit count entries, of 4 bytes after an info header and 3 after
// a core header: 8 bits give 256 * 4 = 1024 or 256 * 3 = 768. A used count of 16 shortens the
// first to 64. Bit fields store three 4-byte masks, 12 bytes, and plain 24 and 32 bits need no
// table.
TEST_F(DibPrintTest, ColourTableSizes) {
    const struct {
        std::vector<BYTE> header;
        DWORD size;
    } cases[] = {
        {Header(40, 1), 8},
        {Header(40, 4), 64},
        {Header(40, 8), 1024},
        {Header(40, 8, 0, 16), 64},
        {Header(40, 24), 0},
        {Header(40, 16, BI_BITFIELDS), 12},
        {Header(40, 32, BI_BITFIELDS), 12},
        {Header(40, 32), 0},
        {Header(12, 1), 6},
        {Header(12, 4), 48},
        {Header(12, 8), 768},
    };
    // The failure message reads the bit count straight from the header bytes: it lies at offset 10
    // in a core header and at 14 in an info header.
    for (const auto& c : cases)
        EXPECT_EQ(DibColorTableSize(c.header.data()), c.size)
            << "header " << int(c.header[0]) << " bits " << int(c.header[c.header[0] == 12 ? 10 : 14]);
    // The pixels follow the colour table directly, here 12 + 768 = 780 bytes from the start.
    const auto core = Header(12, 8);
    EXPECT_EQ(DibPixels(core.data()), core.data() + 12 + 768);
}

TEST_F(DibPrintTest, PrintRectangles) {
    DEVMODE mode{};
    HDC dc = platform::CreatePdfPrinterDC(mode);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    const int width = GetDeviceCaps(dc, HORZRES);
    const int height = GetDeviceCaps(dc, VERTRES);
    // Width without the unprintable border taken off once more on each side; the margin cases
    // measure from this.
    const int g = width - 2 * GetDeviceCaps(dc, PHYSICALOFFSETX);
    // With 150 dots per inch and g at 1200, the portrait margins case expects left and top 75,
    // right 1200 - 75 = 1125 and bottom 900 - 75 = 825. Landscape takes its bottom from the page
    // height instead. In the scaled case the input's left and top are factors, 3 and 2, applied to
    // the 632 by 472 picture.
    const struct {
        int option;
        int orientation;
        RECT in;
        RECT out;
    } cases[] = {
        {kPrintRectInches, kPrinterPortrait, {1, 2, 3, 4}, {dpi, 2 * dpi, 3 * dpi, 4 * dpi}},
        {kPrintRectPage, kPrinterPortrait, {}, {0, 0, width, height}},
        {kPrintRectMargins, kPrinterPortrait, {}, {dpi / 2, dpi / 2, g - dpi / 2, int(0.75 * g) - dpi / 2}},
        {kPrintRectMargins,
         kPrinterLandscape,
         {},
         {dpi / 2, dpi / 2, g - dpi / 2, height - 2 * GetDeviceCaps(dc, PHYSICALOFFSETY) - dpi / 2}},
        {kPrintRectScaled, kPrinterPortrait, {3, 2, 0, 0}, {0, 0, 3 * 632, 2 * 472}},
    };
    for (const auto& c : cases) {
        // ComputePrintRect has no orientation argument, so it has to be set beforehand.
        SetPrinterOrientation(c.orientation);
        // The rectangle is both input and output, so each case works on a copy.
        RECT r = c.in;
        ComputePrintRect(dc, &r, c.option, 632, 472);
        EXPECT_TRUE(EqualRect(&r, &c.out))
            << c.option << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    DeleteDC(dc);
}

// A 4x4 24-bit DIB, bottom-up: its top two rows red, its bottom two green.
std::vector<BYTE> SmallDib() {
    // A row is 4 pixels of 3 bytes, 12 in all. DIB rows are padded to a multiple of 4 bytes, so
    // none is needed here.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 4 * 12, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = h.biHeight = 4;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::memcpy(dib.data(), &h, sizeof h);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            // The bytes of a pixel are blue, green, red, which makes p[2] red and p[1] green. Row
            // 2, x 1 lies 24 + 3 = 27 bytes behind the header.
            BYTE* p = dib.data() + sizeof h + row * 12 + x * 3;
            if (row >= 2)
                p[2] = 255; // memory rows 2 and 3 are the picture's top
            else
                p[1] = 255;
        }
    return dib;
}

TEST_F(DibPrintTest, BandsDrawTheirPartOfTheDib) {
    const std::vector<BYTE> dib = SmallDib();
    const struct {
        RECT rect;
        RECT band;
        std::vector<std::pair<POINT, COLORREF>> expect; // white: untouched
    } cases[] = {
        // 1:1, the band holding the top half only.
        {{10, 10, 14, 14},
         {0, 0, 100, 12},
         {{{10, 10}, RGB(255, 0, 0)}, {{13, 11}, RGB(255, 0, 0)}, {{10, 12}, RGB(255, 255, 255)}}},
        // 1:1, the band holding the bottom half: the green rows land in place.
        {{10, 10, 14, 14},
         {0, 12, 100, 100},
         {{{10, 11}, RGB(255, 255, 255)}, {{10, 12}, RGB(0, 255, 0)}, {{13, 13}, RGB(0, 255, 0)}}},
        // Twice the size, stretched, the band cutting through the middle.
        {{0, 0, 8, 8},
         {0, 2, 8, 6},
         {{{0, 1}, RGB(255, 255, 255)},
          {{0, 2}, RGB(255, 0, 0)},
          {{7, 3}, RGB(255, 0, 0)},
          {{0, 4}, RGB(0, 255, 0)},
          {{7, 5}, RGB(0, 255, 0)},
          {{0, 6}, RGB(255, 255, 255)}}},
        // A band outside the rectangle draws nothing.
        {{0, 0, 8, 8}, {20, 20, 30, 30}, {{{0, 0}, RGB(255, 255, 255)}}},
    };
    for (const auto& c : cases) {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen DC because a new memory DC starts out monochrome, and a bitmap
        // compatible with that would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 32, 32};
        // Each case gets a fresh white surface, so a pixel that reads white was not drawn on.
        FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The result is 0 for the band that misses the picture as well: drawing nothing is no
        // error.
        EXPECT_EQ(DrawDibBand(dc, dib.data(), c.rect, c.band), 0);
        for (const auto& [at, colour] : c.expect)
            EXPECT_EQ(GetPixel(dc, at.x, at.y), colour) << at.x << "," << at.y;
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

// Movable memory has no fixed address and must be locked for the copy. The caller frees the
// handle; the tests go on using it after DIBPrint returns, so printing must not free it.
HGLOBAL GlobalCopy(const std::vector<BYTE>& bytes) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(mem), bytes.data(), bytes.size());
    GlobalUnlock(mem);
    return mem;
}

TEST_F(DibPrintTest, TheDibPrinterPrintsAPageAndReportsItsErrors) {
    // No dialog answer is queued, since a missing DIB is to be noticed before the user is asked
    // anything.
    EXPECT_EQ(DIBPrint(owner, nullptr, RECT{}, kPrintRectPage, false, "Dib", PrinterDevMode(), PrinterDevNames()),
              kDibErrorNoDib);
    HGLOBAL dib = GlobalCopy(SmallDib());
    // A refused dialog leaves no printer DC, and the error word reports it as such.
    platform::QueuePrintDialogAnswer(false);
    EXPECT_EQ(DIBPrint(owner, dib, RECT{}, kPrintRectPage, false, "Dib", PrinterDevMode(), PrinterDevNames()),
              kDibErrorNoPrinterDC);
    // One PrintTo serves one print, so it is repeated before each print that should get through
    // the dialogs.
    PrintTo("whole.pdf");
    EXPECT_EQ(DIBPrint(owner, dib, RECT{}, kPrintRectPage, false, "Dib", PrinterDevMode(), PrinterDevNames()), 0);
    EXPECT_EQ(PdfPages("whole.pdf"), 1);
    // This printer does not band: the picture still prints, and the word says why bands
    // were not used.
    PrintTo("banded.pdf");
    EXPECT_EQ(DIBPrint(owner, dib, RECT{}, kPrintRectPage, true, "Dib", PrinterDevMode(), PrinterDevNames()),
              kDibErrorNoNextBand);
    EXPECT_EQ(PdfPages("banded.pdf"), 1);
    PrintTo("fail.pdf");
    platform::FailPrintStep(platform::PrintStep::StartPage);
    EXPECT_EQ(DIBPrint(owner, dib, RECT{}, kPrintRectPage, false, "Dib", PrinterDevMode(), PrinterDevNames()),
              kPrintErrorStartPage);
    // A failed page must leave no half-written output file behind.
    EXPECT_FALSE(Exists("fail.pdf"));
    GlobalFree(dib);

    platform::ClearMessageBoxLog();
    // Two bits are set, so two boxes are expected, followed by the one for 0, which is reported
    // too. The log was cleared above to keep earlier boxes out of the list.
    ReportPrintErrors(owner, kDibErrorNoNextBand | kPrintErrorStartDoc);
    ReportPrintErrors(owner, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Driver Bug!  NEXTBAND not implemented.", "Error during STARTDOC.",
                                                    "No error while printing."}));
}

// The owner's paint while the DIB printer's box is up reports a percentage to the box
// (the box captioned "Terrox") and keeps what the box then shows.
WNDPROC gOwnerProc = nullptr;
// Reports are appended, not replaced, so the comparison in the test also fails if more than one
// arrives.
std::string gProgressShown;

LRESULT CALLBACK ReportingOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        DibPrintProgress(42);
        char text[32] = {};
        GetDlgItemText(FindWindow(nullptr, "Terrox"), IDC_PRINT_PROGRESS, text, sizeof text);
        gProgressShown += text;
    }
    // The old procedure must still run: its BeginPaint validates the window, and without that
    // WM_PAINT would keep coming.
    return CallWindowProc(gOwnerProc, window, message, wParam, lParam);
}

TEST_F(DibPrintTest, TheProgressGoesToTheBoxWhileItIsUp) {
    DibPrintProgress(42); // no box: nothing to tell
    HGLOBAL dib = GlobalCopy(SmallDib());
    gOwnerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReportingOwnerProc)));
    // Leaves a paint pending, to be delivered once messages are handled during the print, while
    // the box is up.
    InvalidateRect(owner, nullptr, FALSE);
    gProgressShown.clear();
    PrintTo("progress.pdf");
    EXPECT_EQ(DIBPrint(owner, dib, RECT{}, kPrintRectPage, false, "Dib", PrinterDevMode(), PrinterDevNames()), 0);
    EXPECT_EQ(gProgressShown, " 42% done");
    // The window gets its own procedure back before the fixture destroys it.
    SetWindowLongPtr(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOwnerProc));
    GlobalFree(dib);
}

TEST_F(DibPrintTest, EveryErrorBitHasItsText) {
    // The order is that of the error bits: entry n belongs to 1 << n. A new bit needs its text at
    // the matching place, as the loop below indexes this table up to kDibErrorBits.
    const char* texts[] = {"No DIB passed to DIBPrint().",
                           "Couldn't get a printer DC.",
                           "Driver Bug!  NEXTBAND not implemented.",
                           "Error during BANDINFO.",
                           "Error during SetDIBitsToDevice().",
                           "Error during StretchDIBits().",
                           "Error during STARTDOC.",
                           "Error during SETABORTPROC.",
                           "Error during StartPage().",
                           "Error during NEWFRAME.",
                           "Error during ENDOC.",
                           "Error during NEXTBAND.",
                           "Couldn't find StartDoc() in GDI.",
                           "Couldn't find SetAbortProc() in GDI.",
                           "Couldn't find StartPage() in GDI.",
                           "Couldn't find EndPage() in GDI.",
                           "Couldn't find EndDoc() in GDI."};
    EXPECT_EQ(PrintErrorText(instance, 0), "No error while printing.");
    for (int bit = 0; bit < kDibErrorBits; ++bit)
        EXPECT_EQ(PrintErrorText(instance, 1 << bit), texts[bit]) << bit;
    // 6 has bits 1 and 2 set, so the text of bit 1 is expected.
    EXPECT_EQ(PrintErrorText(instance, 6), texts[1]) << "the lowest bit's text";
}

TEST_F(DibPrintTest, TheScreenPrintPutsTheWindowOnAPage) {
    // The rectangle computed further down uses this height together with a width of 632.
    EXPECT_EQ(ScreenCaptureSize().cy, 472) << "the test screen has 600 lines";
    platform::QueuePrintDialogAnswer(false);
    EXPECT_EQ(PrintScreen(owner, nullptr, PrinterDevMode(), PrinterDevNames()), 0);
    // PrintScreen maximises the window for the picture, so every way out, a cancelled dialog
    // included, has to undo that.
    EXPECT_FALSE(IsZoomed(owner)) << "restored after a cancelled dialog";

    PrintTo("screen.pdf");
    EXPECT_EQ(PrintScreen(owner, nullptr, PrinterDevMode(), PrinterDevNames()), 1);
    EXPECT_FALSE(IsZoomed(owner));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(PdfPages("screen.pdf"), 1);
    // A window maximised before stays so.
    ShowWindow(owner, SW_MAXIMIZE);
    // A second file name keeps screen.pdf as it was for the pixel checks below.
    PrintTo("again.pdf");
    EXPECT_EQ(PrintScreen(owner, nullptr, PrinterDevMode(), PrinterDevNames()), 1);
    EXPECT_TRUE(IsZoomed(owner));

    // Only the pixel checks depend on the external renderer; everything above has already been
    // checked when the test is skipped here.
    PagePixels page;
    if (!RenderPage("screen.pdf", 1, page))
        GTEST_SKIP() << "pdftoppm is not installed";
    // The picture fills the half-inch margins 4:3, left red and right blue as the
    // maximised window painted itself; the paper outside it stays white.
    DEVMODE mode{};
    HDC dc = platform::CreatePdfPrinterDC(mode);
    RECT rect{};
    ComputePrintRect(dc, &rect, kPrintRectMargins, 632, 472);
    const int offset = GetDeviceCaps(dc, PHYSICALOFFSETX);
    DeleteDC(dc);
    // The print rectangle counts from the printable area, the rendered page from the paper's edge,
    // hence the shift. It is used as pixel positions without scaling, which needs a printer
    // resolution equal to the 150 dots per inch of RenderPage.
    OffsetRect(&rect, offset, offset);
    const int midY = (rect.top + rect.bottom) / 2;
    // The samples lie 5 pixels inside or outside an edge, so slight blending at the edge itself
    // does not matter.
    EXPECT_TRUE(Near(page.At(rect.left + 5, midY), kOwnerLeft));
    EXPECT_TRUE(Near(page.At(rect.right - 5, midY), kOwnerRight));
    EXPECT_TRUE(Near(page.At(rect.left + 5, rect.top + 5), kOwnerLeft));
    EXPECT_TRUE(Near(page.At(rect.left - 5, midY), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(page.At(rect.right + 5, midY), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(page.At(rect.left + 5, rect.bottom + 5), RGB(255, 255, 255)));
    EXPECT_TRUE(Near(page.At(rect.left + 5, rect.bottom - 5), kOwnerLeft));
}

} // namespace
