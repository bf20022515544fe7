// The record of the text on the screen: where each run's ink shows, in which window, and
// what of it was cut off, through painting over it and copies from bitmaps.
#include "recorder.h"

namespace {

using usertest::DesktopTest;

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

class DrawnTextTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        window = Top(100, 50, 300, 200);
        Drain();
        platform::RecordDrawnText(true);
        dc = GetDC(window);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
    }
    void TearDown() override {
        ReleaseDC(window, dc);
        platform::RecordDrawnText(false);
        DesktopTest::TearDown();
    }
    std::vector<platform::DrawnText> Texts() const { return platform::DrawnTextOnScreen(); }

    HWND window = nullptr;
    HDC dc = nullptr;
};

TEST_F(DrawnTextTest, ARunShowsInItsWindowUntilPaintedOver) {
    TextOut(dc, 10, 20, "Hello", 5);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    const platform::DrawnText t = texts[0];
    EXPECT_EQ(t.window, window);
    EXPECT_EQ(t.text, "Hello");
    // The ink starts at the pen (client (10, 20) is screen (110, 70)) and keeps inside the
    // text's cell.
    EXPECT_GE(t.box.left, 110);
    EXPECT_LE(t.box.left, 112);
    EXPECT_GE(t.box.top, 70);
    EXPECT_GT(t.box.right, t.box.left + 20);
    EXPECT_EQ(t.box.left, t.ink.left);
    EXPECT_EQ(t.box.right, t.ink.right);
    EXPECT_EQ(t.room.left, 100);
    EXPECT_EQ(t.room.top, 50);
    EXPECT_EQ(t.room.right, 400);
    EXPECT_EQ(t.room.bottom, 250);

    // Painting over its left half leaves the right half showing; over a band in the middle
    // it still shows at both sides; over all of it, it is gone.
    const RECT leftHalf{0, 0, 10 + (t.box.right - t.box.left) / 2 + 2, 100};
    FillRect(dc, &leftHalf, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].box.left, 100 + leftHalf.right);
    EXPECT_EQ(texts[0].box.right, t.box.right);
    const RECT band{0, t.box.top - 50 + 2, 300, t.box.top - 50 + 4};
    FillRect(dc, &band, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Texts().size(), 1u);
    // Inverting the pixels hides nothing.
    const RECT all{0, 0, 300, 200};
    InvertRect(dc, &all);
    EXPECT_EQ(Texts().size(), 1u);
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(Texts().empty());

    // An opaque run hides the text under its cell; a transparent one shows over it.
    TextOut(dc, 10, 20, "Hello", 5);
    TextOut(dc, 12, 20, "World", 5);
    EXPECT_EQ(Texts().size(), 2u);
    SetBkMode(dc, OPAQUE);
    TextOut(dc, 10, 20, "Opaque words", 12);
    texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Opaque words");

    // Nothing is recorded once recording is off.
    platform::RecordDrawnText(false);
    TextOut(dc, 10, 20, "Hello", 5);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DrawnTextTest, TextCutByItsRectangleOrItsWindowLeavesItsRoom) {
    RECT narrow{10, 10, 30, 40};
    DrawText(dc, "A long line of words", -1, &narrow, DT_SINGLELINE);
    TextOut(dc, 280, 100, "Beyond the edge", 15);
    TextOut(dc, 10, 150, "Fits", 4);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].room.right, 130); // the rectangle's right
    EXPECT_EQ(texts[0].box.right, 130);
    EXPECT_GT(texts[0].ink.right, 130);
    EXPECT_FALSE(Inside(texts[0].ink, texts[0].room));
    EXPECT_EQ(texts[1].box.right, 400); // the window's right
    EXPECT_FALSE(Inside(texts[1].ink, texts[1].room));
    EXPECT_TRUE(Inside(texts[2].ink, texts[2].room));
}

TEST_F(DrawnTextTest, ABitmapsTextFollowsItsCopiesOntoTheScreen) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 40);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SelectObject(memory, GetStockObject(SYSTEM_FONT));
    SetBkMode(memory, TRANSPARENT);
    TextOut(memory, 4, 4, "Inside", 6);
    TextOut(memory, 80, 20, "Outside", 7); // runs off the bitmap's right
    EXPECT_TRUE(Texts().empty()) << "a bitmap is not the screen";

    BitBlt(dc, 20, 30, 100, 40, memory, 0, 0, SRCCOPY);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].window, window);
    EXPECT_GE(texts[0].box.left, 100 + 20 + 4);
    EXPECT_LE(texts[0].box.left, 100 + 20 + 6);
    EXPECT_TRUE(Inside(texts[0].ink, texts[0].room));
    EXPECT_EQ(texts[1].box.right, 100 + 20 + 100);
    EXPECT_FALSE(Inside(texts[1].ink, texts[1].room)) << "cut at the bitmap's edge";
    const RECT inkOnce = texts[0].ink;

    // A copy over the first hides it; a copy twice the size doubles the boxes.
    BitBlt(dc, 0, 0, 300, 200, nullptr, 0, 0, WHITENESS);
    EXPECT_TRUE(Texts().empty());
    StretchBlt(dc, 20, 30, 200, 80, memory, 0, 0, 100, 40, SRCCOPY);
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].ink.right - texts[0].ink.left, 2 * (inkOnce.right - inkOnce.left));

    // The screen scrolled: the text moves with its pixels.
    BitBlt(dc, 0, 0, 300, 200, nullptr, 0, 0, WHITENESS);
    BitBlt(dc, 20, 30, 100, 40, memory, 0, 0, SRCCOPY);
    BitBlt(dc, 20, 10, 280, 190, dc, 20, 30, SRCCOPY);
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].ink.top, inkOnce.top - 20);

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

} // namespace
