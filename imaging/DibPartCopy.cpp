// Part copies of 8-bit DIBs and copies through clip regions.
#include "imaging/DibCopies.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/DIB.h"
#include "imaging/DibRows.h"

#include <cstdlib>
#include <cstring>

namespace {
// 256 colours of 4 bytes each; the copy has a full table even when the source has fewer colours.
constexpr std::size_t kTableBytes = 1024;
}

BITMAPINFOHEADER* CreatePartDIBCopy(const BITMAPINFOHEADER* lpbi, int left, int top, int right, int bottom) {
    if (!lpbi) {
        Error(3005, 0, "MakePartDIBCopy - passed a NULL lpbi.");
        return nullptr;
    }
    const int w = right - left, h = bottom - top;
    // A rectangle with neither width nor height gives null silently; one where just a single side
    // is zero goes on to the checks below and is reported.
    if (w == 0 && h == 0)
        return nullptr;
    // left and top name a pixel and must be below the size, while right and bottom are exclusive
    // and may equal it. On a 640-wide source, left may be 639 at most and right 640.
    if (left < 0 || left >= lpbi->biWidth || top < 0 || top >= lpbi->biHeight) {
        Error(3005, 0, "CreatePartDIBCopy - required rect (left,top) not on source DIB.");
        return nullptr;
    }
    if (right > lpbi->biWidth || bottom > lpbi->biHeight) {
        Error(3005, 0, "CreatePartDIBCopy - required rect (right,bottom) not on source DIB.");
        return nullptr;
    }
    // A rectangle turned inside out would make a negative stride.
    if (w <= 0 || h <= 0) {
        Error(3005, 0, "CreatePartDIBCopy - required rect is empty.");
        return nullptr;
    }
    if (lpbi->biBitCount != 8) {
        Error(3005, 0, "CreatePartDIBCopy - the source DIB is not 8-bit.");
        return nullptr;
    }
    const std::size_t stride = DibStride(w, 8);
    // Header, table and pixels share one block, so a single free releases them. A 101 x 50 part
    // has rows padded to 104 bytes and needs 5200 bytes of pixels after the header and table. Zero
    // filling leaves the padding and the colours the source lacks at 0.
    auto* copy = static_cast<BITMAPINFOHEADER*>(std::calloc(kDibHeaderSize + kTableBytes + stride * h, 1));
    if (!copy) {
        Error(3001, 0);
        return nullptr;
    }
    *copy = BITMAPINFOHEADER{};
    copy->biSize = kDibHeaderSize;
    copy->biWidth = w;
    copy->biHeight = h;
    copy->biPlanes = 1;
    copy->biBitCount = 8;
    copy->biCompression = BI_RGB;
    copy->biSizeImage = static_cast<DWORD>(stride * h);
    copy->biClrUsed = 256;
    copy->biClrImportant = 256;
    const int colours = DibColourCount(lpbi);
    std::memcpy(DibColours(copy), DibColours(lpbi), 4 * static_cast<std::size_t>(colours < 256 ? colours : 256));
    LinePtrs src = GetLinePtrs(lpbi);
    LinePtrs dst = GetLinePtrs(copy);
    if (src && dst)
        CopyRowBlock(dst, src, left, top, w, h, 0, 0);
    FreeLinePtrs(src);
    FreeLinePtrs(dst);
    return copy;
}

// Only for copies from CreatePartDIBCopy, which come from calloc. Pictures owned by the cache are
// global memory handles and must not be passed here.
void FreeDIBCopy(BITMAPINFOHEADER* copy) { std::free(copy); }

BITMAPINFOHEADER* DIBRectLineStartsFromDibFile(const char* path, int left, int top, int right, int bottom) {
    HDIB dib = DibFromFile(path);
    if (!dib) {
        Error(3005, 0, "DIBRectLineStartsFromDibFile failed to open : %s", path ? path : "");
        return nullptr;
    }
    BITMAPINFOHEADER* copy = nullptr;
    {
        DibLock lock(dib);
        // The copy has its own memory, so it outlives the file's DIB. The inner block ends the
        // lock before GlobalFree releases the handle.
        copy = CreatePartDIBCopy(lock.get(), left, top, right, bottom);
    }
    GlobalFree(dib);
    return copy;
}

void CopyBmpRegionOntoBmp(HRGN region, HWND, HBITMAP srcBitmap, HBITMAP dstBitmap) {
    if (!region) {
        Error(3005, 0, "CopyBmpRegionOntoBmp - passed NULL region.");
        return;
    }
    if (!srcBitmap) {
        Error(3005, 0, "CopyBmpRegionOntoBmp - passed NULL sauceBmp.");
        return;
    }
    if (!dstBitmap) {
        Error(3005, 0, "CopyBmpRegionOntoBmp - passed NULL destBmp.");
        return;
    }
    RECT box{};
    GetRgnBox(region, &box);
    if (box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0)
        return;
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    if (!src || !dst) {
        Error(3005, 0,
              !src ? "CopyBmpRegionOntoBmp created NULL sauceDC DC." : "CopyBmpRegionOntoBmp created NULL destDC DC.");
        if (src)
            DeleteDC(src);
        if (dst)
            DeleteDC(dst);
        return;
    }
    HGDIOBJ oldSrc = SelectObject(src, srcBitmap);
    HGDIOBJ oldDst = SelectObject(dst, dstBitmap);
    SelectClipRgn(dst, region);
    // The source is read from its own top left corner, not from the box position: for a box from
    // (100, 50) to (200, 90), source pixels (0, 0) to (99, 39) land at (100, 50), and those
    // outside the region are clipped away.
    BitBlt(dst, box.left, box.top, box.right - box.left, box.bottom - box.top, src, 0, 0, SRCCOPY);
    SelectClipRgn(dst, nullptr);
    // The caller's bitmaps are selected out before the DCs are deleted, as a bitmap can be
    // selected into only one memory DC at a time.
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
}

// The region only supplies its bounding box: the whole box is restored, including parts outside an
// irregular region. The same coordinates are used in the file and on the bitmap, so the background
// must line up with it.
void ClearRegionOfBackgroundFromDIBFile(HRGN region, HWND hwnd, HBITMAP dstBitmap, HPALETTE palette, const char* path) {
    if (!region)
        return;
    RECT box{};
    GetRgnBox(region, &box);
    if (box.left >= box.right || box.top >= box.bottom)
        return;
    BITMAPINFOHEADER* part = DIBRectLineStartsFromDibFile(path, box.left, box.top, box.right, box.bottom);
    if (!part) {
        Error(3005, 0, "ClearRegionOfBackgroundFromDIBFile - returned NULL lpbi by DIBRectBitsFromDibFile.");
        return;
    }
    CopyDIBOntoBmp(box.left, box.top, hwnd, dstBitmap, palette, part);
    FreeDIBCopy(part);
}
