// DIBs to device bitmaps and back, "DIB" resources, and drawing DIBs and bitmaps.
#include "imaging/DIB.h"

#include "Generic/Utils/ERROR/Error.h"
#include "imaging/AppPalette.h"
#include "imaging/DibRows.h"
#include "imaging/ImagingHost.h"
#include "imaging/ScreenDC.h"

#include <cstring>
#include <vector>

namespace {

bool EightBitScreen() { return imaging::ScreenBitsPerPixel() == 8; }

// Header and colour table of a DIB in a buffer of their own, for calls that need a
// changed header without touching the picture's.
std::vector<BYTE> InfoCopy(const BITMAPINFOHEADER* lpbi) {
    const std::size_t bytes = kDibHeaderSize + 4 * static_cast<std::size_t>(DibColourCount(lpbi));
    std::vector<BYTE> info(bytes < sizeof(BITMAPINFO) ? sizeof(BITMAPINFO) : bytes);
    std::memcpy(info.data(), lpbi, bytes);
    return info;
}

} // namespace

HBITMAP BitmapFromLockedDib(const BITMAPINFOHEADER* lpbi, HPALETTE palette, UINT usage, int skipRows) {
    if (!lpbi)
        return nullptr;
    ScreenDCLock screen;
    HDC dc = screen.get();
    if (!dc)
        return nullptr;
    HPALETTE old = nullptr;
    if (EightBitScreen() && palette) {
        old = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    std::vector<BYTE> info = InfoCopy(lpbi);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    if (skipRows > 0 && skipRows < header->biHeight)
        header->biHeight -= skipRows;
    HBITMAP bitmap =
        CreateDIBitmap(dc, header, CBM_INIT, DibBits(lpbi), reinterpret_cast<BITMAPINFO*>(info.data()), usage);
    if (old)
        SelectPalette(dc, old, FALSE);
    return bitmap;
}

HBITMAP BitmapFromDib(HDIB hdib, HPALETTE palette, UINT usage, int skipRows) {
    DibLock lock(hdib);
    return lock ? BitmapFromLockedDib(lock.get(), palette, usage, skipRows) : nullptr;
}

HDIB DibFromDibResource(HINSTANCE instance, LPCSTR name) {
    HRSRC info = FindResource(instance, name, "DIB");
    if (!info)
        return nullptr;
    HGLOBAL loaded = LoadResource(instance, info);
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    HDIB dib = data ? DibFromMemory(std::span<const BYTE>(data, SizeofResource(instance, info))) : nullptr;
    if (loaded)
        FreeResource(loaded);
    return dib;
}

HBITMAP BitmapFromDibResource(HINSTANCE instance, int id, HPALETTE palette, UINT usage, int skipRows) {
    // The resource is read through the checked reader into a copy of its own: resource
    // files come from the data folder, and the loaded data is never written.
    HDIB dib = DibFromDibResource(instance, MAKEINTRESOURCE(id));
    if (!dib)
        return nullptr;
    HBITMAP bitmap = BitmapFromDib(dib, palette, usage, skipRows);
    GlobalFree(dib);
    return bitmap;
}

HBITMAP BitmapFromDibResourceData(HGLOBAL resource, HPALETTE palette, UINT usage, int skipRows) {
    const auto* data = resource ? static_cast<const BYTE*>(LockResource(resource)) : nullptr;
    if (!data)
        return nullptr;
    const SIZE_T size = GlobalSize(resource);
    HDIB dib = size ? DibFromMemory(std::span<const BYTE>(data, size)) : nullptr;
    if (!dib)
        return nullptr;
    HBITMAP bitmap = BitmapFromDib(dib, palette, usage, skipRows);
    GlobalFree(dib);
    return bitmap;
}

HDIB DibFromBitmap(HBITMAP hbitmap, DWORD compression, int depth, HPALETTE palette, UINT usage) {
    BITMAP bm{};
    if (!hbitmap || !GetObject(hbitmap, sizeof bm, &bm))
        return nullptr;
    if (depth == 0)
        depth = bm.bmPlanes * bm.bmBitsPixel;
    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderSize;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth);
    header.biCompression = compression;

    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    const bool eight = EightBitScreen();
    HPALETTE use = palette ? palette : reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    HPALETTE old = nullptr;
    if (eight) {
        old = SelectPalette(dc, use, FALSE);
        RealizePalette(dc);
    }
    const int colours = depth <= 8 ? 1 << depth : 0;
    std::vector<BYTE> info(kDibHeaderSize + 4 * static_cast<std::size_t>(colours) + sizeof(RGBQUAD));
    std::memcpy(info.data(), &header, sizeof header);
    GetDIBits(dc, hbitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
              usage);
    std::memcpy(&header, info.data(), sizeof header);
    std::size_t image = header.biSizeImage ? header.biSizeImage : DibStride(bm.bmWidth, depth) * bm.bmHeight;
    if (compression != BI_RGB)
        image = image * 3 / 2;
    const int count = header.biClrUsed ? static_cast<int>(header.biClrUsed) : colours;

    HDIB dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDibHeaderSize + 4 * static_cast<std::size_t>(count) + image);
    if (dib) {
        auto* p = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
        std::memcpy(p, &header, sizeof header);
        p->biBitCount = static_cast<WORD>(depth);
        if (p->biClrUsed == 0)
            p->biClrUsed = static_cast<DWORD>(count);
        if (p->biSizeImage == 0)
            p->biSizeImage = static_cast<DWORD>(image);
        const int got = GetDIBits(dc, hbitmap, 0, static_cast<UINT>(bm.bmHeight), DibBits(p),
                                  reinterpret_cast<BITMAPINFO*>(p), usage);
        p->biClrUsed = static_cast<DWORD>(count);
        GlobalUnlock(dib);
        if (got == 0) {
            GlobalFree(dib);
            dib = nullptr;
        }
    }
    if (eight)
        SelectPalette(dc, old, FALSE);
    DeleteDC(dc);
    return dib;
}

HPALETTE PaletteFromDib(const BITMAPINFOHEADER* lpbi) {
    if (!lpbi)
        return nullptr;
    const int n = DibColourCount(lpbi);
    if (n == 0)
        return nullptr;
    std::vector<BYTE> buffer(4 + 4 * static_cast<std::size_t>(n));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    const RGBQUAD* table = DibColours(lpbi);
    for (int i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return CreatePalette(lp);
}

int SetDibColorsFromPalette(HDIB hdib, HPALETTE palette, UINT usage) {
    DibLock lock(hdib);
    if (!lock)
        return 0;
    const int n = std::min(DibColourCount(lock.get()), 256);
    RGBQUAD* table = DibColours(lock.get());
    if (usage == DIB_PAL_COLORS) {
        auto* indices = reinterpret_cast<WORD*>(table);
        for (int i = 0; i < n; ++i)
            indices[i] = static_cast<WORD>(i);
        return 1;
    }
    HPALETTE use = palette ? palette : reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(n));
    const UINT got = GetPaletteEntries(use, 0, static_cast<UINT>(n), entries.data());
    for (UINT i = 0; i < got; ++i)
        table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return 1;
}

void StretchDibOntoBitmap(HDC hdcRef, HBITMAP hbitmap, const BITMAPINFOHEADER* lpbi, int x, int y, int w, int h,
                          HPALETTE palette) {
    if (!hbitmap || !lpbi)
        return;
    HDC dc = CreateCompatibleDC(hdcRef);
    if (!dc)
        return;
    HGDIOBJ oldBitmap = SelectObject(dc, hbitmap);
    HPALETTE oldPalette = nullptr;
    const bool eight = EightBitScreen() && palette;
    if (eight) {
        oldPalette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    StretchDIBits(dc, x, y, w, h, 0, 0, lpbi->biWidth, lpbi->biHeight, DibBits(lpbi),
                  reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS, SRCCOPY);
    if (eight)
        SelectPalette(dc, oldPalette, FALSE);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
}

int StretchDibOntoDC(HDC hdc, int x, int y, int w, int h, HDIB hdib, HPALETTE palette, int srcX, int srcY, int srcW,
                     int srcH, DWORD rop, UINT usage) {
    if (!hdib)
        return PatBlt(hdc, x, y, w, h, rop) ? 1 : 0;
    DibLock lock(hdib);
    if (!lock)
        return 0;
    HPALETTE old = nullptr;
    if (palette) {
        old = SelectPalette(hdc, palette, FALSE);
        RealizePalette(hdc);
    }
    if (srcW == -1 && srcH == -1) {
        srcX = srcY = 0;
        srcW = lock->biWidth;
        srcH = lock->biHeight;
    }
    if (w < 0 && h < 0) {
        w = -w * srcW;
        h = -h * srcH;
    }
    const int lines = StretchDIBits(hdc, x, y, w, h, srcX, srcY, srcW, srcH, DibBits(lock.get()),
                                    reinterpret_cast<const BITMAPINFO*>(lock.get()), usage, rop);
    if (palette)
        SelectPalette(hdc, old, FALSE);
    return lines > 0 ? 1 : 0;
}

void DibFastSlapUpOnTheScreen(const BITMAPINFOHEADER* lpbi) {
    if (!lpbi) {
        Error(3005, 0, "NULL lpbi in DibFastSlapUpOnTheScreen()");
        return;
    }
    ScreenDCLock screen;
    if (!screen.get())
        return;
    HPALETTE old = nullptr;
    const bool eight = EightBitScreen() && AppPaletteHandle();
    if (eight) {
        old = SelectPalette(screen.get(), AppPaletteHandle(), FALSE);
        RealizePalette(screen.get());
    }
    SetDIBitsToDevice(screen.get(), 0, 0, static_cast<DWORD>(lpbi->biWidth), static_cast<DWORD>(lpbi->biHeight), 0, 0,
                      0, static_cast<UINT>(lpbi->biHeight), DibBits(lpbi), reinterpret_cast<const BITMAPINFO*>(lpbi),
                      DIB_RGB_COLORS);
    if (eight)
        SelectPalette(screen.get(), old, FALSE);
}

HBITMAP CopyBitmapRect(HBITMAP hbitmap, int x, int y, int w, int h) {
    if (!hbitmap || w <= 0 || h <= 0)
        return nullptr;
    ScreenDCLock screen;
    HBITMAP copy = CreateCompatibleBitmap(screen.get(), w, h);
    if (!copy)
        return nullptr;
    HDC src = CreateCompatibleDC(screen.get());
    HDC dst = CreateCompatibleDC(screen.get());
    HGDIOBJ oldSrc = SelectObject(src, hbitmap);
    HGDIOBJ oldDst = SelectObject(dst, copy);
    BitBlt(dst, 0, 0, w, h, src, x, y, SRCCOPY);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    return copy;
}

HBITMAP CopyBitmap(HBITMAP hbitmap) {
    BITMAP bm{};
    if (!hbitmap || !GetObject(hbitmap, sizeof bm, &bm))
        return nullptr;
    return CopyBitmapRect(hbitmap, 0, 0, bm.bmWidth, bm.bmHeight);
}

int BltBitmapOntoBitmap(HBITMAP hbmDst, HBITMAP hbmSrc, int x, int y) {
    BITMAP bm{};
    if (!hbmDst || !hbmSrc || !GetObject(hbmSrc, sizeof bm, &bm))
        return 1;
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, hbmSrc);
    HGDIOBJ oldDst = SelectObject(dst, hbmDst);
    BitBlt(dst, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, oldSrc);
    SelectObject(dst, oldDst);
    DeleteDC(src);
    DeleteDC(dst);
    return 1;
}
