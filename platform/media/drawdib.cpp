// DrawDib over the GDI's StretchDIBits.
#include "platform/gdi.h"
#include "platform/vfw.h"

#include <memory>
#include <vector>

namespace {

// The palette is borrowed: closing the handle forgets it without deleting the GDI object.
struct DrawDibState {
    HPALETTE palette = nullptr;
    bool begun = false;
};

std::vector<std::unique_ptr<DrawDibState>>& Table() {
    static auto* table =
        new std::vector<std::unique_ptr<DrawDibState>>; // never destroyed: static objects call in at exit
    return *table;
}

// Handles carry the slot number plus one, so index 0 is never valid. A closed slot holds null and
// is refused the same way as a number out of range.
DrawDibState* Find(HDRAWDIB h) {
    const std::uintptr_t i = HandleIndex(h);
    auto& t = Table();
    return i >= 1 && i <= t.size() ? t[i - 1].get() : nullptr;
}

// Bytes of colour table after a header: biClrUsed, or the whole table up to 8 bits.
std::size_t ColourTableBytes(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed != 0)
        return 4 * static_cast<std::size_t>(h.biClrUsed);
    if (h.biBitCount <= 8)
        return 4 * (std::size_t{1} << h.biBitCount);
    // Three DWORD colour masks.
    return h.biCompression == BI_BITFIELDS ? 12 : 0;
}

} // namespace

HDRAWDIB DrawDibOpen() {
    auto& t = Table();
    // Takes the lowest free slot, so the value of a closed handle can be given out again.
    std::size_t slot = 0;
    while (slot < t.size() && t[slot])
        ++slot;
    if (slot == t.size())
        t.emplace_back();
    t[slot] = std::make_unique<DrawDibState>();
    return HandleFromIndex<HDRAWDIB>(slot + 1);
}

BOOL DrawDibClose(HDRAWDIB hdd) {
    if (Find(hdd) == nullptr)
        return FALSE;
    // The slot is emptied, not erased, because erasing would shift the indices behind other open
    // handles.
    Table()[HandleIndex(hdd) - 1].reset();
    return TRUE;
}

BOOL DrawDibBegin(HDRAWDIB hdd, HDC, int, int, LPBITMAPINFOHEADER lpbi, int, int, UINT) {
    DrawDibState* s = Find(hdd);
    if (s == nullptr || lpbi == nullptr)
        return FALSE;
    s->begun = true;
    return TRUE;
}

BOOL DrawDibEnd(HDRAWDIB hdd) {
    DrawDibState* s = Find(hdd);
    if (s == nullptr)
        return FALSE;
    s->begun = false;
    return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags) {
    DrawDibState* s = Find(hdd);
    if (s == nullptr || lpbi == nullptr || hdc == nullptr)
        return FALSE;
    if (wFlags & DDF_DONTDRAW)
        return TRUE;
    const LONG height = lpbi->biHeight < 0 ? -lpbi->biHeight : lpbi->biHeight;
    // Negative sizes mean the default. The source is settled first because the destination falls
    // back on it: a 312 x 200 picture with all four sizes at -1 is drawn 312 x 200.
    if (dxSrc < 0)
        dxSrc = lpbi->biWidth;
    if (dySrc < 0)
        dySrc = height;
    if (dxDst < 0)
        dxDst = dxSrc;
    if (dyDst < 0)
        dyDst = dySrc;
    // Without separate bits the picture is a packed DIB, its pixels right after the colour table:
    // at 40 + 1024 = 1064 bytes for a 40-byte header and a full 8-bit table.
    if (lpBits == nullptr)
        lpBits = reinterpret_cast<BYTE*>(lpbi) + lpbi->biSize + ColourTableBytes(*lpbi);
    // The source rectangle is counted from the top; StretchDIBits counts a bottom-up
    // picture's rows from its bottom.
    const int srcY = lpbi->biHeight < 0 ? ySrc : height - ySrc - dySrc;

    HPALETTE oldPalette = nullptr;
    if (s->palette != nullptr && lpbi->biBitCount == 8)
        oldPalette = SelectPalette(hdc, s->palette, (wFlags & DDF_BACKGROUNDPAL) != 0);
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their pixel
    // values. The caller's mode is put back below.
    const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    const int lines = StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, srcY, dxSrc, dySrc, lpBits,
                                    reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, oldMode);
    if (oldPalette != nullptr)
        SelectPalette(hdc, oldPalette, TRUE);
    // Zero lines count as failure unless a source of zero height was asked for.
    return lines != 0 || dySrc == 0 ? TRUE : FALSE;
}

BOOL DrawDibSetPalette(HDRAWDIB hdd, HPALETTE hpal) {
    DrawDibState* s = Find(hdd);
    if (s == nullptr)
        return FALSE;
    // Null is accepted and makes later draws use whatever palette hdc has.
    s->palette = hpal;
    return TRUE;
}

HPALETTE DrawDibGetPalette(HDRAWDIB hdd) {
    const DrawDibState* s = Find(hdd);
    return s != nullptr ? s->palette : nullptr;
}

UINT DrawDibRealize(HDRAWDIB hdd, HDC hdc, BOOL fBackground) {
    const DrawDibState* s = Find(hdd);
    if (s == nullptr || s->palette == nullptr || hdc == nullptr)
        return 0;
    // The palette stays selected in hdc afterwards, unlike in DrawDibDraw(), which puts the old
    // one back.
    SelectPalette(hdc, s->palette, fBackground);
    return RealizePalette(hdc);
}
