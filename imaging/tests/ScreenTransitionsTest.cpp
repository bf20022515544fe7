// The dissolve and the staged fades, run on memory DCs and checked frame by frame.
#include "imaging/ScreenTransitions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 8-bit w x h device bitmap filled with `value`.
HBITMAP Filled(int w, int h, BYTE value) {
    // Created without bits, the bitmap has undefined contents until SetBitmapBits fills it. The
    // caller owns it and must delete it.
    HBITMAP bm = CreateBitmap(w, h, 1, 8, nullptr);
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    // Rows of a device bitmap are padded to an even number of bytes, so the size comes from
    // bmWidthBytes: 37 x 21 pixels take 38 * 21 = 798 bytes.
    std::vector<BYTE> bits(static_cast<std::size_t>(info.bmWidthBytes) * h, value);
    SetBitmapBits(bm, static_cast<DWORD>(bits.size()), bits.data());
    return bm;
}

// The pixels of an 8-bit bitmap, without the padding at the end of its rows.
std::vector<BYTE> BitsOf(HBITMAP bm) {
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    std::vector<BYTE> bits(static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight);
    GetBitmapBits(bm, static_cast<LONG>(bits.size()), bits.data());
    std::vector<BYTE> pixels;
    for (int y = 0; y < info.bmHeight; ++y)
        pixels.insert(pixels.end(), bits.begin() + y * info.bmWidthBytes,
                      bits.begin() + y * info.bmWidthBytes + info.bmWidth);
    return pixels;
}

// A memory DC over an 8-bit target bitmap.
struct Target {
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
    Target(int w, int h, BYTE value) : bitmap(Filled(w, h, value)), dc(CreateCompatibleDC(nullptr)) {
        old = SelectObject(dc, bitmap);
    }
    // The DC's first bitmap goes back in before anything is deleted, because GDI does not delete a
    // bitmap that is still selected into a DC.
    ~Target() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The bitmap is out of the DC while its bits are read and goes back in afterwards, so the
    // target can be drawn on again.
    std::vector<BYTE> bits() {
        SelectObject(dc, old);
        std::vector<BYTE> b = BitsOf(bitmap);
        SelectObject(dc, bitmap);
        return b;
    }
};

TEST(ScreenTransitions, MaskTableGivesMaximalLengthRegisters) {
    EXPECT_EQ(imaging::DissolveMask(8), 0xB8u);
    EXPECT_EQ(imaging::DissolveMask(13), 0x1B00u);
    EXPECT_EQ(imaging::DissolveMask(16), 0xB400u);
    EXPECT_EQ(imaging::DissolveMask(1), 0u);
    // Every n-bit register walks all 2^n - 1 non-zero values before it repeats.
    for (int n = 2; n <= 16; ++n) {
        const std::uint32_t mask = imaging::DissolveMask(n);
        std::uint32_t seq = 1, steps = 0;
        // One step shifts right and applies the mask when a 1 drops out; with n = 2 and mask 3 the
        // walk is 1, 3, 2, 1, three steps. The limit of 2^n steps ends the loop for a mask that
        // never leads back to 1, and the count is then one too high.
        do {
            seq = (seq & 1) ? (seq >> 1) ^ mask : seq >> 1;
            ++steps;
        } while (seq != 1 && steps < (1u << n));
        EXPECT_EQ(steps, (1u << n) - 1) << n;
    }
}

TEST(ScreenTransitions, DissolveEndsWithTheWholePicture) {
    Target screen(640, 480, 1);
    HBITMAP picture = Filled(640, 480, 2);
    EXPECT_EQ(DissolveBlt(screen.dc, picture, 3), 1);
    // ASSERT leaves the test at the first wrong pixel; EXPECT could report 307200 of them.
    for (BYTE v : screen.bits())
        ASSERT_EQ(v, 2);
    EXPECT_EQ(DissolveBlt(screen.dc, nullptr, 3), 0);
    EXPECT_EQ(DissolveBlt(nullptr, picture, 3), 0);
    DeleteObject(picture);

    // A picture whose size is no multiple of the block.
    Target odd(37, 21, 1);
    HBITMAP small = Filled(37, 21, 5);
    EXPECT_EQ(DissolveBlt(odd.dc, small, 2), 1);
    for (BYTE v : odd.bits())
        ASSERT_EQ(v, 5);
    DeleteObject(small);
}

TEST(ScreenTransitions, MergeTakesNewBitsWhereTheMaskIsSet) {
    const BYTE oldBits[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const BYTE newBits[10] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    BYTE out[10] = {};
    const std::uint32_t masks[2] = {0, 0xFFFFFFFF};
    // Two 32-bit groups, no odd 16-bit group, one row: bytes 8 and 9 are not part of the merge and
    // are not compared.
    MergeRowsMasked(oldBits, newBits, out, 2, 0, 1, masks);
    const BYTE want[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], want[i]) << i;
    const std::uint32_t firstByte[2] = {0x000000FF, 0x0000FF00};
    MergeRowsMasked(oldBits, newBits, out, 2, 1, 1, firstByte);
    // The low byte of a mask governs the first byte in memory, so the masks pick bytes 0 and 5.
    // The odd 16-bit group starts the masks over: the low half of masks[0], 0x00FF, picks byte 8
    // and leaves byte 9 old.
    const BYTE wantOdd[10] = {2, 1, 1, 1, 1, 2, 1, 1, 2, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], wantOdd[i]) << i;
}

TEST(ScreenTransitions, StagedFadesEndOnTheNewPicture) {
    for (int four = 0; four < 2; ++four) {
        SCOPED_TRACE(four);
        Target screen(16, 4, 1);
        HBITMAP newer = Filled(16, 4, 2);
        EXPECT_EQ(four ? StagedFadeBlt4(screen.dc, newer, nullptr) : StagedFadeBlt(screen.dc, newer, nullptr), 1);
        for (BYTE v : screen.bits())
            ASSERT_EQ(v, 2);
        DeleteObject(newer);
    }
    Target screen(8, 2, 1);
    EXPECT_EQ(StagedFadeBlt(screen.dc, nullptr, nullptr), 0);
    // The third argument may be null, as above, but a bitmap given there must match the new
    // picture's size: 9 x 2 against 8 x 2 is refused.
    HBITMAP newer = Filled(8, 2, 2), other = Filled(9, 2, 1);
    EXPECT_EQ(StagedFadeBlt(screen.dc, newer, other), 0); // sizes differ
    DeleteObject(newer);
    DeleteObject(other);
}

TEST(ScreenTransitions, CaptureCopiesTheDcArea) {
    Target screen(6, 3, 4);
    HBITMAP copy = CaptureDCBitmap(screen.dc, 6, 3);
    // Stops here on null, since BitsOf needs a real bitmap to size its buffers.
    ASSERT_NE(copy, nullptr);
    for (BYTE v : BitsOf(copy))
        ASSERT_EQ(v, 4);
    DeleteObject(copy);
    EXPECT_EQ(CaptureDCBitmap(screen.dc, 0, 3), nullptr);
    EXPECT_EQ(CaptureDCBitmap(nullptr, 3, 3), nullptr);
}

} // namespace
