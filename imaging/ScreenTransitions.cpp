/*
 * Draws picture changes with GDI: blocks copied in scattered order, staged fades between two
 * bitmaps, and a moving outline with a shadow. Each effect runs to its end before it returns.
 * Off-screen work goes through memory DCs, and a bitmap must be deselected from its DC before it
 * is deleted, so the scopes around those DCs matter. The fades build each stage from the two
 * original bitmaps, not from the stage before.
 */
#include "imaging/ScreenTransitions.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

// Taps of maximal-length registers of 2 to 32 bits, each moved up so that its highest
// bit is the register's top bit.
constexpr BYTE kTaps[33] = {0, 0,   3,  3, 3, 5, 3,  3,  23, 17,  9,  5, 101, 27,  53, 3,  45,
                            9, 129, 57, 9, 5, 3, 33, 27, 9,  113, 57, 9, 5,   101, 9,  163};

// A memory DC with a bitmap selected, released in reverse.
class SelectedBitmap {
public:
    // old_ stays null when either the DC or the selection fails, so callers need test only dc() to
    // learn that both worked. The bitmap itself remains the caller's to delete.
    SelectedBitmap(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)) {
        if (dc_ && bitmap)
            old_ = SelectObject(dc_, bitmap);
    }
    ~SelectedBitmap() {
        if (dc_) {
            if (old_)
                SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    HDC dc() const { return old_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

int SignificantBits(int v) { return v > 0 ? std::bit_width(static_cast<unsigned>(v)) : 0; }

std::uint32_t PatternMask(const BYTE (&bytes)[4]) {
    // bytes[0] becomes the low byte, so on a little-endian machine it lines up with the first byte
    // of each 4-byte group: {0xFF, 0, 0, 0} gives 0x000000FF.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

int StagedFade(HDC hdc, HBITMAP newBitmap, HBITMAP oldBitmap, const BYTE (*stages)[4], int stageCount) {
    if (!hdc || !newBitmap)
        return 0;
    BITMAP bm{};
    if (!GetObject(newBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return 0;
    HBITMAP captured = nullptr;
    if (!oldBitmap) {
        captured = CaptureDCBitmap(hdc, bm.bmWidth, bm.bmHeight);
        if (!captured)
            return 0;
        oldBitmap = captured;
    }
    int result = 0;
    BITMAP oldBm{};
    const std::size_t bytes = static_cast<std::size_t>(bm.bmWidthBytes) * bm.bmHeight * bm.bmPlanes;
    HBITMAP work = nullptr;
    // The bitmaps are merged as raw bytes, so size and depth must agree; otherwise nothing is
    // drawn and the result is 0.
    if (GetObject(oldBitmap, sizeof oldBm, &oldBm) && oldBm.bmWidth == bm.bmWidth && oldBm.bmHeight == bm.bmHeight &&
        oldBm.bmBitsPixel == bm.bmBitsPixel &&
        (work = CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, nullptr))) {
        std::vector<BYTE> oldBits(bytes), newBits(bytes), out(bytes);
        if (GetBitmapBits(oldBitmap, static_cast<LONG>(bytes), oldBits.data()) &&
            GetBitmapBits(newBitmap, static_cast<LONG>(bytes), newBits.data())) {
            const int rowBytes = bm.bmWidthBytes;
            for (int s = 0; s < stageCount; ++s) {
                const std::uint32_t mask = PatternMask(stages[s]);
                const std::uint32_t masks[2] = {mask, mask};
                MergeRowsMasked(oldBits.data(), newBits.data(), out.data(), rowBytes / 4, rowBytes % 4 != 0,
                                bm.bmHeight * bm.bmPlanes, masks);
                SetBitmapBits(work, static_cast<DWORD>(bytes), out.data());
                // Lives for one pass only, so the bitmap is deselected before the next
                // SetBitmapBits changes it.
                SelectedBitmap mem(hdc, work);
                if (!mem.dc())
                    break;
                BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, mem.dc(), 0, 0, SRCCOPY);
                // Only the last stage yields 1; a break before it leaves 0.
                result = s == stageCount - 1 ? 1 : 0;
            }
        }
    }
    if (work)
        DeleteObject(work);
    if (captured)
        DeleteObject(captured);
    return result;
}

// The first stage is the old picture and the last the new one. Each step between adds one byte
// position of every four, in the order 0, 2, 1, 3; at 8 bits a pixel that is a quarter of the
// pixels.
constexpr BYTE kFiveStages[5][4] = {{0x00, 0x00, 0x00, 0x00},
                                    {0xFF, 0x00, 0x00, 0x00},
                                    {0xFF, 0x00, 0xFF, 0x00},
                                    {0xFF, 0xFF, 0xFF, 0x00},
                                    {0xFF, 0xFF, 0xFF, 0xFF}};
constexpr BYTE kFourStages[4][4] = {
    {0x00, 0x00, 0x00, 0x00}, {0x00, 0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF}};

} // namespace

namespace imaging {
std::uint32_t DissolveMask(int n) {
    if (n < 2 || n > 32)
        return 0;
    const std::uint32_t taps = kTaps[n];
    // For n = 13 the taps are 27, binary 11011 and 5 bits wide, so they move up 8 places to
    // 0x1B00, whose top bit is bit 12.
    return taps << (n - std::bit_width(taps));
}
} // namespace imaging

int DissolveBlt(HDC hdc, HBITMAP hbitmap, int shift) {
    if (!hdc || !hbitmap || shift < 0 || shift > 15)
        return 0;
    BITMAP bm{};
    if (!GetObject(hbitmap, sizeof bm, &bm))
        return 0;
    SelectedBitmap mem(hdc, hbitmap);
    if (!mem.dc())
        return 0;
    const int size = 1 << shift;
    // The extra column and row take in a partial block at the edge: 100 pixels in blocks of 8 make
    // 12 whole blocks and a part, 13 columns.
    const int cols = (bm.bmWidth >> shift) + 1;
    const int rows = (bm.bmHeight >> shift) + 1;
    // Adding the two bit counts gives a register long enough for every cell: 13 columns and 11
    // rows need 4 + 4 = 8 bits, so the values run from 1 to 255 while the last cell is 142.
    const std::uint32_t mask = imaging::DissolveMask(SignificantBits(cols) + SignificantBits(rows));
    if (!mask)
        return 0;
    std::uint32_t seq = 1;
    do {
        // A maximal-length register takes each nonzero value once before it returns to 1, so no
        // block repeats and block 1 comes last in the loop. With 13 columns, value 30 is column 4
        // of row 2.
        seq = (seq & 1) ? (seq >> 1) ^ mask : seq >> 1;
        const int x = static_cast<int>(seq % static_cast<std::uint32_t>(cols)) * size;
        const int y = static_cast<int>(seq / static_cast<std::uint32_t>(cols)) * size;
        // The register also walks positions past the grid's last row: those blocks lie
        // outside the picture and are left out.
        if (x < bm.bmWidth && y < bm.bmHeight)
            BitBlt(hdc, x, y, size, size, mem.dc(), x, y, SRCCOPY);
    } while (seq != 1);
    // The register never holds 0, so the first block has to be copied separately.
    BitBlt(hdc, 0, 0, size, size, mem.dc(), 0, 0, SRCCOPY);
    return 1;
}

int StagedFadeBlt(HDC hdc, HBITMAP newBitmap, HBITMAP oldBitmap) {
    return StagedFade(hdc, newBitmap, oldBitmap, kFiveStages, 5);
}

int StagedFadeBlt4(HDC hdc, HBITMAP newBitmap, HBITMAP oldBitmap) {
    return StagedFade(hdc, newBitmap, oldBitmap, kFourStages, 4);
}

void MergeRowsMasked(const BYTE* oldBits, const BYTE* newBits, BYTE* out, int groups, int oddWord, int rows,
                     const std::uint32_t* masks) {
    for (int r = 0; r < rows; ++r) {
        int m = 0;
        for (int g = 0; g < groups; ++g, m ^= 1, oldBits += 4, newBits += 4, out += 4) {
            std::uint32_t o, n;
            std::memcpy(&o, oldBits, 4);
            std::memcpy(&n, newBits, 4);
            // A set mask bit takes the new bit and a clear one keeps the old: old 0xF0, new 0x3C
            // and mask 0x0F give 0xFC.
            const std::uint32_t v = o ^ ((o ^ n) & masks[m]);
            std::memcpy(out, &v, 4);
        }
        // Device bitmap rows are padded to 2 bytes, so a row of 10 bytes makes two groups and one
        // word, which uses the low half of the next mask.
        if (oddWord) {
            std::uint16_t o, n;
            std::memcpy(&o, oldBits, 2);
            std::memcpy(&n, newBits, 2);
            const auto v = static_cast<std::uint16_t>(o ^ ((o ^ n) & static_cast<std::uint16_t>(masks[m])));
            std::memcpy(out, &v, 2);
            oldBits += 2;
            newBits += 2;
            out += 2;
        }
    }
}

HBITMAP CaptureDCBitmap(HDC hdc, int w, int h) {
    if (!hdc || w <= 0 || h <= 0)
        return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, w, h);
    if (!bitmap)
        return nullptr;
    bool copied = false;
    {
        // The inner scope deselects the bitmap before it is deleted or handed to the caller, who
        // then owns it.
        SelectedBitmap mem(hdc, bitmap);
        copied = mem.dc() && BitBlt(mem.dc(), 0, 0, w, h, hdc, 0, 0, SRCCOPY);
    }
    if (!copied) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

void DrawRectOutline(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush leaves the inside untouched. Rectangle excludes its right and bottom
    // coordinates, so 0 to 10 outlines pixels 0 to 9.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

int ExpandRectangle(HWND target, int x, int y, int w, int h, RECT from, RECT to, int steps, int ms) {
    steps = steps < 0 ? -steps : steps;
    if (!target || steps == 0 || w <= 0 || h <= 0)
        return 0;
    const auto step = [steps](LONG a, LONG b) {
        // The cast drops the fraction: going from 0 to 100 in 8 steps moves 12 pixels a step, not
        // 12.5.
        return static_cast<int>(static_cast<double>(b - a) / static_cast<double>(steps));
    };
    const int dl = step(from.left, to.left), dt = step(from.top, to.top);
    const int dr = step(from.right, to.right), db = step(from.bottom, to.bottom);
    HDC dc = GetDC(target);
    if (!dc)
        return 0;
    HBITMAP saved = CreateCompatibleBitmap(dc, w, h);
    HBITMAP drawing = CreateCompatibleBitmap(dc, w, h);
    int done = 0;
    {
        SelectedBitmap save(dc, saved);
        SelectedBitmap draw(dc, drawing);
        // A bitmap that could not be created also gives a null dc() here, so both failures skip
        // the drawing and still reach the clean-up below.
        if (save.dc() && draw.dc()) {
            BitBlt(save.dc(), 0, 0, w, h, dc, x, y, SRCCOPY);
            HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
            HGDIOBJ oldPen = SelectObject(draw.dc(), black);
            HGDIOBJ oldBrush = SelectObject(draw.dc(), GetStockObject(NULL_BRUSH));
            RECT r = from;
            for (int i = 0; i < steps; ++i) {
                const DWORD start = GetTickCount();
                // Starting each frame from the saved background wipes the previous outline, and
                // composing it off screen keeps the wiping out of sight.
                BitBlt(draw.dc(), 0, 0, w, h, save.dc(), 0, 0, SRCCOPY);
                Rectangle(draw.dc(), r.left, r.top, r.right, r.bottom);
                // The shadow: four lines down the right side and back along the bottom.
                for (int s = 2; s <= 8; s += 2) {
                    // With right at 50 and top at 10, the lines start at (52, 10), (54, 12), (56,
                    // 14) and (58, 16).
                    MoveToEx(draw.dc(), r.right + s, r.top + s - 2, nullptr);
                    LineTo(draw.dc(), r.right + s, r.bottom + s - 2);
                    LineTo(draw.dc(), r.left + s, r.bottom + s - 2);
                }
                BitBlt(dc, x, y, w, h, draw.dc(), 0, 0, SRCCOPY);
                // Each step lasts its time from its start; the wait gives the time back.
                const DWORD spent = GetTickCount() - start;
                if (spent < static_cast<DWORD>(ms))
                    Sleep(static_cast<DWORD>(ms) - spent);
                r.left += dl;
                r.top += dt;
                r.right += dr;
                r.bottom += db;
            }
            SelectObject(draw.dc(), oldBrush);
            SelectObject(draw.dc(), oldPen);
            DeleteObject(black);
            // Puts the window's own pixels back, so no outline remains after the last step.
            BitBlt(dc, x, y, w, h, save.dc(), 0, 0, SRCCOPY);
            done = 1;
        }
    }
    if (saved)
        DeleteObject(saved);
    if (drawing)
        DeleteObject(drawing);
    ReleaseDC(target, dc);
    return done;
}
