// Restoring parts of windows and bitmaps through clip regions.
#include "imaging/DibCopies.h"

#include "Generic/Utils/ERROR/Error.h"

namespace {

// The program's main window client area, the part a window restore covers.
constexpr int kRestoreWidth = 640;
// With kRestoreWidth this fixes the copied area whatever the window's real size; parts of a region
// beyond it are not restored.
constexpr int kRestoreHeight = 480;

} // namespace

void CopyBmpRegionOntoWindow(HRGN region, HWND hwnd, HBITMAP hbitmap) {
    if (!region) {
        Error(3005, 0, "CopyBmpRegionOntoWindow - passed NULL region.");
        return;
    }
    if (!hwnd) {
        Error(3005, 0, "CopyBmpRegionOntoWindow - passed NULL hwnd.");
        return;
    }
    if (!hbitmap) {
        Error(3005, 0, "CopyBmpRegionOntoWindow - passed NULL bmp.");
        return;
    }
    HDC dest = GetDC(hwnd);
    if (!dest) {
        Error(3005, 0, "CopyBmpRegionOntoWindow retrieved NULL destDC.");
        return;
    }
    HDC mem = CreateCompatibleDC(dest);
    if (!mem) {
        ReleaseDC(hwnd, dest);
        Error(3005, 0, "CopyBmpRegionOntoWindow created NULL mem DC.");
        return;
    }
    // The previous bitmap is kept because it must be selected back before the DC is deleted, which
    // also releases the caller's bitmap for use in another DC.
    HGDIOBJ old = SelectObject(mem, hbitmap);
    // Window and bitmap share one coordinate origin, so the same region fits both. GDI clips with
    // a copy, and the region stays the caller's.
    SelectClipRgn(dest, region);
    SelectClipRgn(mem, region);
    BitBlt(dest, 0, 0, kRestoreWidth, kRestoreHeight, mem, 0, 0, SRCCOPY);
    SelectClipRgn(mem, nullptr);
    SelectClipRgn(dest, nullptr);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(hwnd, dest);
}

// Here a null region simply means nothing to restore, so it never reaches the error report.
void RestoreRegionOnWindow(HRGN region, HWND hwnd, HBITMAP hbitmap) {
    if (region)
        CopyBmpRegionOntoWindow(region, hwnd, hbitmap);
}

void RestoreRegionFromBackgroundFile(HRGN region, HWND hwnd, HBITMAP hbitmap, HPALETTE palette, const char* path) {
    if (!region)
        return;
    // Runs before the copy so that the window shows the bitmap as this call leaves it.
    ClearRegionOfBackgroundFromDIBFile(region, hwnd, hbitmap, palette, path);
    CopyBmpRegionOntoWindow(region, hwnd, hbitmap);
}
