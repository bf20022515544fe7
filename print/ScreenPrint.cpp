// The screen print and the helpers the chart pages share: the page rectangle, packed DIBs
// from bitmaps, and the parts of a packed DIB.
#include "Generic/Utils/ERROR/Error.h"
#include "print/DibPrint.h"
#include "print/Printing.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kSource[] = "PRINT";
constexpr int kCaptureWidth = 632;
constexpr int kCaptureHeight = 472;
constexpr int kSmallScreenCut = 32;
constexpr int kSmallScreenLines = 600;
constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr DWORD kCoreHeaderSize = sizeof(BITMAPCOREHEADER);

// Gives either header kind in the newer form. The size field is read first, as it tells how many
// bytes may be copied. For an old header biSize keeps its small value, by which callers know the
// format, and the fields it lacks stay zero.
BITMAPINFOHEADER InfoHeader(const void* packedDib) {
    BITMAPINFOHEADER header{};
    std::memcpy(&header.biSize, packedDib, sizeof header.biSize);
    if (header.biSize >= kInfoHeaderSize) {
        std::memcpy(&header, packedDib, sizeof header);
        return header;
    }
    BITMAPCOREHEADER core{};
    std::memcpy(&core, packedDib, sizeof core);
    header.biWidth = core.bcWidth;
    header.biHeight = core.bcHeight;
    header.biPlanes = core.bcPlanes;
    header.biBitCount = core.bcBitCount;
    return header;
}

// Deeper formats hold their colours in the pixels, so they count 0 table entries.
DWORD ColourCount(WORD bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// Whether the window's client area shows a capture of `size` whole on the screen.
bool ShowsCapture(HWND window, SIZE size) {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    if (client.right < size.cx || client.bottom < size.cy)
        return false;
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    return corner.x >= 0 && corner.y >= 0 && corner.x + size.cx <= GetSystemMetrics(SM_CXSCREEN) &&
           corner.y + size.cy <= GetSystemMetrics(SM_CYSCREEN);
}

// Restores the window after the capture when it was maximised for it.
struct WindowRestorer {
    HWND window;
    bool maximisedForCapture;
    // Runs on each return from PrintScreen, so the window also comes back when the print dialog is
    // cancelled.
    ~WindowRestorer() {
        if (maximisedForCapture)
            SendMessage(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
};

// The caller owns the bitmap and must delete it; null when it could not be made.
HBITMAP CaptureClient(HWND window, SIZE size) {
    HDC client = GetDC(window);
    HDC memory = CreateCompatibleDC(client);
    HBITMAP bitmap = CreateCompatibleBitmap(client, size.cx, size.cy);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, size.cx, size.cy, client, 0, 0, SRCCOPY);
        // The bitmap must be out of the DC before BitmapToDib, since GetDIBits needs one that is
        // not selected anywhere.
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    ReleaseDC(window, client);
    return bitmap;
}

// Draws the captured picture into the page's rectangle; false when it could not.
bool DrawCapture(HDC hdc, HBITMAP capture, HPALETTE palette, SIZE size) {
    // At 24 bits there is no colour table, so the pixels follow the header directly.
    HGLOBAL dib = BitmapToDib(capture, BI_RGB, 24, palette);
    if (!dib)
        return false;
    const void* packed = GlobalLock(dib);
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    SetStretchBltMode(hdc, COLORONCOLOR);
    RECT rect{};
    ComputePrintRect(hdc, &rect, kPrintRectMargins, DibWidth(packed), DibHeight(packed));
    const int lines =
        StretchDIBits(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, size.cx, size.cy,
                      DibPixels(packed), static_cast<const BITMAPINFO*>(packed), DIB_RGB_COLORS, SRCCOPY);
    SetCursor(oldCursor);
    GlobalUnlock(dib);
    GlobalFree(dib);
    return lines > 0;
}

} // namespace

SIZE ScreenCaptureSize() {
    HDC screen = GetDC(nullptr);
    const int lines = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    return SIZE{kCaptureWidth, kCaptureHeight - (lines >= kSmallScreenLines ? 0 : kSmallScreenCut)};
}

int PrintScreen(HWND window, HPALETTE palette, HGLOBAL* devMode, HGLOBAL* devNames) {
    const SIZE size = ScreenCaptureSize();
    // A window that shows the whole picture stays where it is; only one cut off by the
    // screen's edges or too small is maximised for the capture, and restored after it.
    const bool maximise = !IsZoomed(window) && !ShowsCapture(window, size);
    WindowRestorer restorer{window, maximise};
    if (maximise)
        SendMessage(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // RDW_UPDATENOW paints the window and its children before the call returns; otherwise the copy
    // could catch areas not yet drawn.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Captured before the print dialog opens, which could otherwise cover part of the picture.
    HBITMAP capture = CaptureClient(window, size);
    HDC hdc = GetPrinterDC(window, devMode, devNames);
    TakePrinterOrientation(*devMode);
    if (!hdc) {
        if (capture)
            DeleteObject(capture);
        return 0;
    }
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(window, GWLP_HINSTANCE));
    // On failure InitPrinting has already cleaned up its job, so only the DC and the bitmap are
    // left to free below.
    if (InitPrinting(hdc, window, instance, "Terrox '97")) {
        if (capture && DrawCapture(hdc, capture, palette, size))
            TermPrinting(hdc);
        else {
            ErrorReport(kSource, 1010, "PrintScreen:  could not draw the screen's picture");
            AbandonPrinting(hdc);
        }
    }
    // This DC was made for the one job and is not the kept one; only the set-up blocks live on.
    DeleteDC(hdc);
    if (capture)
        DeleteObject(capture);
    return 1;
}

// The rectangle is both input and output: the inches and scaled options read what the caller put
// in, the other two overwrite it unread. An unknown option leaves it alone.
void ComputePrintRect(HDC hdc, RECT* rect, int option, int dibWidth, int dibHeight) {
    if (!hdc || !rect)
        return;
    const int dpiX = GetDeviceCaps(hdc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
    switch (option) {
    // At 300 dots an inch, 1,1,4,3 becomes 300,300,1200,900.
    case kPrintRectInches:
        *rect = RECT{rect->left * dpiX, rect->top * dpiY, rect->right * dpiX, rect->bottom * dpiY};
        break;
    case kPrintRectPage:
        *rect = RECT{0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
        break;
    // In portrait the height follows from the width, capped by the page. With 2400 dots across, an
    // offset of 75 and 300 dpi, width is 2250 and height 1687, so the rectangle is
    // 150,150,2100,1537. The orientation is the kept one, so it must be read from the DEVMODE
    // beforehand.
    case kPrintRectMargins: {
        const int width = GetDeviceCaps(hdc, HORZRES) - 2 * GetDeviceCaps(hdc, PHYSICALOFFSETX);
        const int height = PrinterOrientation() == kPrinterLandscape
                               ? GetDeviceCaps(hdc, VERTRES) - 2 * GetDeviceCaps(hdc, PHYSICALOFFSETY)
                               : std::min(static_cast<int>(0.75 * width), GetDeviceCaps(hdc, VERTRES));
        *rect = RECT{dpiX / 2, dpiY / 2, width - dpiX / 2, height - dpiY / 2};
        break;
    }
    // Left 2 and top 3 with a 100 x 50 DIB give 0,0,200,150.
    case kPrintRectScaled:
        *rect = RECT{0, 0, rect->left * static_cast<WORD>(dibWidth), rect->top * static_cast<WORD>(dibHeight)};
        break;
    default:
        break;
    }
}

// Works in two passes: GetDIBits without a buffer fills in the header, the block grows to fit the
// image, and a second GetDIBits fetches the pixels. The caller frees the block with GlobalFree.
HGLOBAL BitmapToDib(HBITMAP bitmap, DWORD compression, WORD bitsPerPixel, HPALETTE palette) {
    if (!bitmap)
        return nullptr;
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm))
        return nullptr;
    if (!palette)
        palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    const WORD bits = bitsPerPixel ? bitsPerPixel : static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    // BI_BITFIELDS puts three colour masks, 12 bytes, where the table would be. Otherwise an entry
    // takes 4 bytes: 1024 for 8 bits, none for 24.
    const DWORD table =
        (bits == 16 || bits == 32) && compression == BI_BITFIELDS ? 3 * sizeof(DWORD) : ColourCount(bits) * 4;
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    HDC screen = GetDC(nullptr);
    // GetDIBits translates palette colours through the palette selected in the DC it is given, so
    // this has to precede both calls.
    HPALETTE oldPalette = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
    HGLOBAL dib = GlobalAlloc(GHND, kInfoHeaderSize + table);
    bool ok = false;
    if (auto* info = static_cast<BITMAPINFO*>(dib ? GlobalLock(dib) : nullptr)) {
        std::memcpy(info, &header, sizeof header);
        ok = GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS) != 0;
        // Takes back the header as GetDIBits completed it, for the image size used below.
        std::memcpy(&header, info, sizeof header);
        GlobalUnlock(dib);
    }
    if (ok) {
        DWORD image = header.biSizeImage;
        if (!image) {
            // Rows are padded to 4 bytes. At 24 bits and width 5, (120 + 31) / 32 * 4 is 16 bytes
            // for 15 of pixels; 3 rows take 48. A compressed format gets half as much again, here
            // 72.
            image = static_cast<DWORD>((bits * header.biWidth + 31) / 32 * 4 * std::abs(header.biHeight));
            if (compression != BI_RGB)
                image = image * 3 / 2;
        }
        // A failed GlobalReAlloc leaves the old block alive, so its handle stays in dib to be
        // freed at the end.
        HGLOBAL grown = GlobalReAlloc(dib, kInfoHeaderSize + table + image, GMEM_MOVEABLE);
        ok = grown != nullptr;
        if (ok)
            dib = grown;
    }
    if (ok) {
        auto* bytes = static_cast<BYTE*>(GlobalLock(dib));
        ok = bytes && GetDIBits(screen, bitmap, 0, static_cast<UINT>(bm.bmHeight), bytes + kInfoHeaderSize + table,
                                reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS) != 0;
        GlobalUnlock(dib);
    }
    // The old palette goes back before the DC is released.
    SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(nullptr, screen);
    if (!ok && dib) {
        GlobalFree(dib);
        dib = nullptr;
    }
    return dib;
}

DWORD DibColorTableSize(const void* packedDib) {
    const BITMAPINFOHEADER header = InfoHeader(packedDib);
    if (header.biSize < kInfoHeaderSize)
        return ColourCount(header.biBitCount) * 3;
    // The masks follow the header only in the 40-byte form; longer headers hold them inside.
    if (header.biSize == kInfoHeaderSize && (header.biBitCount == 16 || header.biBitCount == 32) &&
        header.biCompression == BI_BITFIELDS)
        return 3 * sizeof(DWORD);
    // A stated count overrides the depth's full table: 8 bits with 16 colours used takes 64 bytes,
    // not 1024.
    if (header.biClrUsed)
        return header.biClrUsed * 4;
    return ColourCount(header.biBitCount) * 4;
}

const BYTE* DibPixels(const void* packedDib) {
    const BITMAPINFOHEADER header = InfoHeader(packedDib);
    // A size field of 0 is taken as the old header, the same way InfoHeader reads it. For an 8-bit
    // DIB with a 40-byte header and a full table, the pixels start at 40 + 1024 = 1064.
    const DWORD headerSize = header.biSize ? header.biSize : kCoreHeaderSize;
    return static_cast<const BYTE*>(packedDib) + headerSize + DibColorTableSize(packedDib);
}

int DibWidth(const void* packedDib) { return InfoHeader(packedDib).biWidth; }
// A negative height marks rows stored from the top down; callers get just the number of rows.
int DibHeight(const void* packedDib) { return std::abs(InfoHeader(packedDib).biHeight); }
