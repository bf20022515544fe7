/*
 * Checks keyed blits pixel by pixel on a small off-screen target. Source pictures are written as
 * rows of letters, and the target is read back as letters, so expected results can be laid out as
 * they would appear. The fixture paints the target blue before each test; any letter other than b
 * therefore marks a pixel that a blit has touched. The last test uses the direct blit as the
 * reference for the prepared picture.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/BltTransparent.h"

#include <string>
#include <vector>

namespace {

// The key must differ from the other three colours, or painted pixels would be taken for
// transparent ones.
constexpr COLORREF kKey = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 150, 0);

// A screen-compatible bitmap painted from rows of 'w' (key), 'r' and 'g'.
class Picture {
public:
    // At least one row is required and the first row sets the width, so the others must be no
    // shorter.
    Picture(HDC screen, const std::vector<std::string>& rows)
        : w_(static_cast<int>(rows[0].size())), h_(static_cast<int>(rows.size())) {
        bitmap = CreateCompatibleBitmap(screen, w_, h_);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                SetPixel(dc, x, y, Colour(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
        // Deselected before the context goes, which leaves the bitmap free to be selected by the
        // blit under test and by Pixels.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    ~Picture() { DeleteObject(bitmap); }
    // Any letter other than w and r paints green.
    static COLORREF Colour(char c) { return c == 'w' ? kKey : c == 'r' ? kRed : kGreen; }
    // The bitmap's pixels, read back.
    std::vector<COLORREF> Pixels(HDC screen) const {
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        std::vector<COLORREF> out;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                out.push_back(GetPixel(dc, x, y));
        SelectObject(dc, old);
        DeleteDC(dc);
        return out;
    }
    HBITMAP bitmap;

private:
    int w_;
    int h_;
};

class Transparent : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        screen = GetDC(nullptr);
        target = CreateCompatibleDC(screen);
        // Made compatible with the screen, not with the target: a new memory context holds a
        // one-pixel monochrome bitmap, and a bitmap matching it would have no colours.
        targetBitmap = CreateCompatibleBitmap(screen, 10, 8);
        old = SelectObject(target, targetBitmap);
        HBRUSH blue = CreateSolidBrush(kBlue);
        RECT all{0, 0, 10, 8};
        FillRect(target, &all, blue);
        DeleteObject(blue);
    }
    void TearDown() override {
        // The original bitmap goes back in first, because GDI does not delete a bitmap that is
        // still selected.
        SelectObject(target, old);
        DeleteObject(targetBitmap);
        DeleteDC(target);
        ReleaseDC(nullptr, screen);
        FrameworkTest::TearDown();
    }
    // The target's rows as letters: b blue, r red, g green, ? other.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = 0; y < 8; ++y) {
            std::string row;
            for (int x = 0; x < 10; ++x) {
                const COLORREF c = GetPixel(target, x, y);
                row += c == kBlue ? 'b' : c == kRed ? 'r' : c == kGreen ? 'g' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    HDC screen = nullptr;
    HDC target = nullptr;
    HBITMAP targetBitmap = nullptr;
    HGDIOBJ old = nullptr;
};

TEST_F(Transparent, KeyPixelsLeaveTheTargetAndTheBitmapUnchanged) {
    Picture picture(screen, {"wrrw", "rggr", "wrrw"});
    const std::vector<COLORREF> before = picture.Pixels(screen);
    // The 4 by 3 picture covers columns 3 to 6 and rows 2 to 4. Its corners are key pixels and
    // stay blue, so row 2 reads "bbbbrrbbbb".
    BltTransparent(target, picture.bitmap, 3, 2, kKey);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "bbbbbbbbbb",
                          "bbbbbbbbbb",
                          "bbbbrrbbbb",
                          "bbbrggrbbb",
                          "bbbbrrbbbb",
                          "bbbbbbbbbb",
                          "bbbbbbbbbb",
                          "bbbbbbbbbb",
                      }));
    // Guards against a blit that recolours the source while building its mask.
    EXPECT_EQ(picture.Pixels(screen), before);
}

TEST_F(Transparent, WholeAndEmptyPictures) {
    Picture allKey(screen, {"www", "www"});
    BltTransparent(target, allKey.bitmap, 0, 0, kKey);
    EXPECT_EQ(Rows()[0], "bbbbbbbbbb");
    EXPECT_EQ(Rows()[1], "bbbbbbbbbb");
    Picture solid(screen, {"gg", "gg"});
    // At (8, 6) the 2 by 2 picture exactly fills the bottom right corner of the 10 by 8 target.
    BltTransparent(target, solid.bitmap, 8, 6, kKey);
    EXPECT_EQ(Rows()[6], "bbbbbbbbgg");
    EXPECT_EQ(Rows()[7], "bbbbbbbbgg");
}

TEST_F(Transparent, CoordinatesAreSigned16Bit) {
    Picture solid(screen, {"rrr", "rrr"});
    // 0xFFFF is -1: only the last two columns land on the target.
    BltTransparent(target, solid.bitmap, 0xFFFF, 0x10000, kKey);
    EXPECT_EQ(Rows()[0], "rrbbbbbbbb");
    EXPECT_EQ(Rows()[1], "rrbbbbbbbb");
    EXPECT_EQ(Rows()[2], "bbbbbbbbbb");
}

// Drawn from a prepared picture, a bitmap leaves the same pixels as BltTransparent, at the
// edges and past them too, whatever text and background colours the target has.
TEST_F(Transparent, APreparedPictureDrawsWhatTheKeyedBlitDraws) {
    ASSERT_TRUE(TransparentPicture::Suits(target)) << "a deep screen";
    Picture picture(screen, {"wrrw", "rggr", "wrrw"});
    TransparentPicture prepared(target, picture.bitmap, kKey);
    ASSERT_TRUE(prepared.ok());
    // Blits between monochrome and colour bitmaps take these two colours into account, so odd
    // values would show up in the result if the drawing relied on them.
    SetTextColor(target, RGB(10, 20, 30));
    SetBkColor(target, RGB(90, 80, 70));
    // Covers the inside, both corners, negative positions and the 16-bit wrap, where 0xFFFF stands
    // for -1 in either way of drawing.
    const std::vector<POINT> places = {{3, 2}, {0, 0}, {8, 6}, {-2, -1}, {9, 7}, {0xFFFF, 3}};
    auto pixels = [&] {
        std::vector<COLORREF> out;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                out.push_back(GetPixel(target, x, y));
        return out;
    };
    std::vector<COLORREF> keyed;
    // The direct blit runs first to record the reference. The target is repainted on each pass, so
    // the second starts from the same pixels and not from the first one's result.
    for (bool fast : {false, true}) {
        HBRUSH blue = CreateSolidBrush(kBlue);
        RECT all{0, 0, 10, 8};
        FillRect(target, &all, blue);
        DeleteObject(blue);
        SetPixel(target, 4, 3, kGreen); // not one colour under the picture
        for (const POINT& p : places) {
            if (fast)
                prepared.draw(target, p.x, p.y);
            else
                BltTransparent(target, picture.bitmap, p.x, p.y, kKey);
        }
        if (!fast)
            keyed = pixels();
        else
            EXPECT_EQ(pixels(), keyed);
    }
}

} // namespace
