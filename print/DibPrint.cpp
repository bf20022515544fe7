// The general DIB printer: one page, or band by band on printers that band, with a
// progress box and an error word of one bit per failure.
#include "print/DibPrint.h"

#include "print/PrintIds.h"
#include "print/Printing.h"

#include <cstdio>
#include <cstring>

namespace {

// Shared by DIBPrint, which owns the box, and its dialog procedure, which has no other way to hand
// back a cancel. There is one instance, so it serves one job at a time.
struct DibPrinterState {
    bool cancelled = false;
    HWND progress = nullptr;
};

DibPrinterState& DibState() {
    static DibPrinterState state;
    return state;
}

bool Supports(HDC hdc, int escape) {
    return Escape(hdc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
}

// What BANDINFO asks and answers.
struct BandInfo {
    BOOL graphics;
    BOOL text;
    RECT rect;
};

// Asks the printer for band after band and draws the DIB's share of each, gathering error bits on
// the way. Without NEXTBAND it draws nothing and returns the bit that sends DIBPrint to
// PrintOnePage.
int PrintBands(HDC hdc, const void* dib, const RECT& rect) {
    if (!Supports(hdc, NEXTBAND))
        return kDibErrorNoNextBand;
    const bool bandInfo = Supports(hdc, BANDINFO);
    int errors = 0;
    for (;;) {
        RECT band{};
        const int next = Escape(hdc, NEXTBAND, 0, nullptr, &band);
        // A failed NEXTBAND must leave the loop, because no empty band would follow to end it.
        if (next <= 0) {
            errors |= kDibErrorNextBand;
            break;
        }
        // An empty band is the printer's sign that the page is complete.
        if (IsRectEmpty(&band))
            break;
        // The same structure carries the question out and the answer back, so the size passed must
        // cover all of it.
        BandInfo info{TRUE, TRUE, rect};
        if (bandInfo && Escape(hdc, BANDINFO, sizeof info, reinterpret_cast<LPCSTR>(&info), &info) <= 0)
            errors |= kDibErrorBandInfo;
        // With BANDINFO, bands meant for text alone are skipped; without it there is no telling,
        // so each band gets the picture.
        if (!bandInfo || info.graphics)
            errors |= DrawDibBand(hdc, dib, rect, band);
    }
    return errors;
}

// When the page does not start, nothing is drawn and no EndPage follows. After a failed draw the
// page is still ended, and both results are joined.
int PrintOnePage(HDC hdc, const void* dib, const RECT& rect) {
    if (int error = PrintStartPage(hdc))
        return error;
    const int errors = DrawDibBand(hdc, dib, rect, rect);
    return errors | PrintEndPage(hdc);
}

} // namespace

int DrawDibBand(HDC hdc, const void* packedDib, const RECT& rect, const RECT& band) {
    const int dibWidth = DibWidth(packedDib);
    const int dibHeight = DibHeight(packedDib);
    RECT dest{};
    // No overlap is not an error: the band just holds none of the picture. The test also rejects
    // an empty rect, which would make a scale below zero and break the divisions.
    if (dibWidth <= 0 || dibHeight <= 0 || !IntersectRect(&dest, &rect, &band))
        return 0;
    const double scaleX = static_cast<double>(rect.right - rect.left) / dibWidth;
    const double scaleY = static_cast<double>(rect.bottom - rect.top) / dibHeight;
    const int destWidth = dest.right - dest.left;
    const int destHeight = dest.bottom - dest.top;
    // Maps the band back to DIB pixels, rounding to the nearest. A 100 x 100 DIB in a 200 x 200
    // rect at 0,0 has scale 2; the band 0,0,200,50 gives x 0 to 100 and y 0 to 25. DIB rows are
    // counted from the bottom, so the source starts at row 100 - 25 = 75.
    const int x0 = static_cast<int>((dest.left - rect.left) / scaleX + 0.5);
    const int x1 = static_cast<int>(destWidth / scaleX + x0 + 0.5);
    const int y0 = static_cast<int>((dest.top - rect.top) / scaleY + 0.5);
    const int y1 = static_cast<int>(destHeight / scaleY + y0 + 0.5);
    const auto* info = static_cast<const BITMAPINFO*>(packedDib);
    const BYTE* pixels = DibPixels(packedDib);
    if (x1 - x0 == destWidth && y1 - y0 == destHeight)
        return SetDIBitsToDevice(hdc, dest.left, dest.top, destWidth, destHeight, x0, dibHeight - y1, 0,
                                 static_cast<UINT>(dibHeight), pixels, info, DIB_RGB_COLORS) > 0
                   ? 0
                   : kDibErrorSetDIBitsToDevice;
    return StretchDIBits(hdc, dest.left, dest.top, destWidth, destHeight, x0, dibHeight - y1, x1 - x0, y1 - y0, pixels,
                         info, DIB_RGB_COLORS, SRCCOPY) > 0
               ? 0
               : kDibErrorStretchDIBits;
}

// Locks the caller's DIB for the whole job and unlocks it on each way out, but does not free it.
// The printer DC is made and deleted here.
int DIBPrint(HWND window, HGLOBAL dib, const RECT& rect, int option, bool banding, const char* documentName,
             HGLOBAL* devMode, HGLOBAL* devNames) {
    if (!dib)
        return kDibErrorNoDib;
    const void* packed = GlobalLock(dib);
    if (!packed)
        return kDibErrorNoDib;
    HDC hdc = GetPrinterDC(window, devMode, devNames);
    // Must come before ComputePrintRect, whose margins option depends on the orientation.
    TakePrinterOrientation(*devMode);
    if (!hdc) {
        GlobalUnlock(dib);
        return kDibErrorNoPrinterDC;
    }
    SetStretchBltMode(hdc, COLORONCOLOR);
    RECT target = rect;
    ComputePrintRect(hdc, &target, option, DibWidth(packed), DibHeight(packed));
    // Either failure here skips the whole job block, so no document is ended or aborted that never
    // began.
    int errors = PrintSetAbortProc(hdc, &PrintAbortProc);
    if (!errors)
        errors = PrintStartDoc(hdc, documentName);
    if (!errors) {
        DibPrinterState& s = DibState();
        s.cancelled = false;
        const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(window, GWLP_HINSTANCE));
        s.progress = CreateDialog(instance, MAKEINTRESOURCE(IDD_PRINTING), window, &DibPrintProgressProc);
        if (window)
            UpdateWindow(window);
        // A printer that draws whole pages prints the picture on one page all the same.
        const int bandErrors = banding ? PrintBands(hdc, packed, target) : kDibErrorNoNextBand;
        // When banding was not asked for, the bit serves only to choose the single page and stays
        // out of the error word.
        errors |= banding ? bandErrors : 0;
        if (bandErrors & kDibErrorNoNextBand)
            errors |= PrintOnePage(hdc, packed, target);
        // A cancel or a page that failed to start or end throws the document away; drawing errors
        // alone still let it go out.
        if (s.cancelled || (errors & (kPrintErrorStartPage | kPrintErrorEndPage)))
            AbortDoc(hdc);
        else
            errors |= PrintEndDoc(hdc);
        if (s.progress)
            DestroyWindow(s.progress);
        // With the handle cleared, later calls of DibPrintProgress do nothing.
        s.progress = nullptr;
    }
    DeleteDC(hdc);
    GlobalUnlock(dib);
    return errors;
}

INT_PTR CALLBACK DibPrintProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(dialog);
        return TRUE;
    case WM_COMMAND:
        DibState().cancelled = true;
        return TRUE;
    case kProgressMessage: {
        char text[32];
        std::snprintf(text, sizeof text, "%3d%% done", static_cast<int>(wParam));
        SetDlgItemText(dialog, IDC_PRINT_PROGRESS, text);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void DibPrintProgress(int percent) {
    if (DibState().progress)
        SendMessage(DibState().progress, kProgressMessage, static_cast<WPARAM>(percent), 0);
}

std::string PrintErrorText(HINSTANCE instance, int errorWord) {
    int id = IDS_PRINT_NO_ERROR;
    // Stops at the lowest set bit: 12 is 4 + 8, so bit 2 wins and the string is 800 + 1 + 2 = 803.
    for (int bit = 0; bit < kDibErrorBits; ++bit)
        if (errorWord & (1 << bit)) {
            id = IDS_PRINT_NO_ERROR + 1 + bit;
            break;
        }
    char text[256] = {};
    return LoadString(instance, static_cast<UINT>(id), text, sizeof text) > 0 ? std::string(text) : std::string();
}

void ReportPrintErrors(HWND window, int errorWord) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(window, GWLP_HINSTANCE));
    auto show = [&](int word) {
        const std::string text = PrintErrorText(instance, word);
        if (text.empty())
            MessageBeep(MB_ICONEXCLAMATION);
        else
            MessageBox(window, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
    };
    // The mask covers bits 0 to 16; a word with nothing set there gets the "no error" text.
    if (!(errorWord & ((1 << kDibErrorBits) - 1))) {
        show(0);
        return;
    }
    // Passing one bit at a time makes PrintErrorText pick that bit's own text.
    for (int bit = 0; bit < kDibErrorBits; ++bit)
        if (errorWord & (1 << bit))
            show(1 << bit);
}
