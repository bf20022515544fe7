#include "app/InfoText.h"
#include "app/StartupGlobals.h"

#include "app/tests/AppTestFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Every character 10 pixels wide, lines 12 high; the drawn lines in top-down order.
class RecordingSurface : public TextSurface {
public:
    struct Line {
        int x;
        int y;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    SIZE measure(std::string_view text) override { return {static_cast<LONG>(10 * text.size()), 12}; }
    void draw(int x, int y, std::string_view text) override { lines_.push_back({x, y, std::string(text)}); }
    std::vector<Line> lines() const {
        auto sorted = lines_;
        std::ranges::stable_sort(sorted, {}, &Line::y);
        return sorted;
    }

private:
    std::vector<Line> lines_;
};

using Line = RecordingSurface::Line;

std::vector<Line> Wrap(std::string_view text, int right, int bottom = 100, int inset = 0, int firstGap = 0,
                       int lineGap = 0, int first = 1) {
    RecordingSurface surface;
    WrapTextOut(surface, 0, 0, right, bottom, inset, firstGap, lineGap, text, first);
    return surface.lines();
}

TEST(WrapTextOutTest, BreaksAtTheLastBlankThatFits) {
    // Exactly as wide as the room: one line.
    EXPECT_THAT(Wrap("aaaaaaaaaa", 100), ElementsAre(Line{0, 0, "aaaaaaaaaa"}));
    EXPECT_THAT(Wrap("aaaa bbbb cccc", 100), ElementsAre(Line{0, 0, "aaaa bbbb"}, Line{0, 12, "cccc"}));
    // A no-break space is a break too.
    EXPECT_THAT(Wrap("aaaa\xA0"
                     "bbbb",
                     50),
                ElementsAre(Line{0, 0, "aaaa"}, Line{0, 12, "bbbb"}));
    // Of several blanks the last that fits breaks; the next line keeps the others.
    EXPECT_THAT(Wrap("aaa   bbb", 40), ElementsAre(Line{0, 0, "aaa "}, Line{0, 12, " bbb"}));
    EXPECT_THAT(Wrap("", 100), IsEmpty());
}

TEST(WrapTextOutTest, NeverBreaksAtTheFirstCharacterNorInsideAWord) {
    EXPECT_THAT(Wrap(" aaaaaaaaaaaa", 100), IsEmpty());
    // A first word wider than the room ends the text, before or after other lines.
    EXPECT_THAT(Wrap("aaaaaaaaaaaa bb", 100), IsEmpty());
    EXPECT_THAT(Wrap("aa bbbbbbbbbbbb cc", 100), ElementsAre(Line{0, 0, "aa"}));
}

TEST(WrapTextOutTest, LinesKeepTheGapsInsetsAndBottomMargin) {
    // Lines at firstGap, then every line height plus lineGap, while firstGap stays free
    // above the bottom: 2 and 15 fit in 30, 28 does not.
    EXPECT_THAT(Wrap("aa bb cc", 30, 30, 5, 2, 1), ElementsAre(Line{5, 2, "aa"}, Line{5, 15, "bb"}));
    // Not the first line: lineGap above it instead.
    EXPECT_THAT(Wrap("aa", 100, 100, 0, 7, 3, 0), ElementsAre(Line{0, 3, "aa"}));
    // No room for even one line.
    EXPECT_THAT(Wrap("aa", 100, 11), IsEmpty());
}

class InfoTextTest : public ErrorFixture {
protected:
    void TearDown() override {
        smallScreen = 0;
        smallScreenOffset = 0;
        DeleteInfoTextFont();
        ErrorFixture::TearDown();
    }
};

TEST_F(InfoTextTest, LayoutsOfTheModes) {
    CreateInfoTextFont();
    ASSERT_NE(gInfoTextFont, nullptr);
    InfoTextLayout layout;
    for (int mode : {2000, 2108, 2612, 2619, 2706}) {
        GetInfoTextLayout(&layout, mode);
        EXPECT_EQ(layout.x, 276) << mode;
        EXPECT_EQ(layout.y, 426) << mode;
        EXPECT_EQ(layout.width, 236);
        EXPECT_EQ(layout.height, 14);
        EXPECT_EQ(layout.colour, RGB(255, 255, 255));
        EXPECT_EQ(layout.font, gInfoTextFont);
        EXPECT_EQ(layout.inset, 2);
        EXPECT_EQ(layout.lineGap, 1);
    }
    GetInfoTextLayout(&layout, 2006);
    EXPECT_EQ(layout.x, 466);
    EXPECT_EQ(layout.y, 240);
    EXPECT_EQ(layout.height, 120);
    for (int mode : {2003, 2617, 2707, 2201}) {
        GetInfoTextLayout(&layout, mode);
        EXPECT_EQ(layout.width, 0) << mode;
        EXPECT_EQ(layout.font, nullptr) << mode;
    }
    // The offset moves the boxes up on small screens only.
    smallScreenOffset = 43;
    EXPECT_EQ(GetInfoTextLayout(&layout, 2000)->y, 426);
    smallScreen = 1;
    EXPECT_EQ(GetInfoTextLayout(&layout, 2000)->y, 383);
    EXPECT_EQ(GetInfoTextLayout(&layout, 2006)->y, 197);
}

TEST_F(InfoTextTest, BltTextInfoDrawsTheTextOverTheBackgroundPart) {
    constexpr COLORREF kSky = RGB(10, 20, 200);
    const HDC screen = GetDC(nullptr);
    const HDC target = CreateCompatibleDC(screen);
    const HBITMAP targetBitmap = CreateCompatibleBitmap(screen, 64, 32);
    const HGDIOBJ oldTarget = SelectObject(target, targetBitmap);
    const HBITMAP background = CreateCompatibleBitmap(screen, 64, 32);
    {
        const HDC fill = CreateCompatibleDC(screen);
        const HGDIOBJ old = SelectObject(fill, background);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                SetPixel(fill, x, y, kSky);
        SelectObject(fill, old);
        DeleteDC(fill);
    }
    CreateInfoTextFont();
    InfoTextLayout layout{8, 4, 48, 20, RGB(255, 255, 255), gInfoTextFont, 2, 0, 1};
    EXPECT_EQ(BltTextInfo(target, background, "Fiji", &layout), 1);
    int text = 0;
    int sky = 0;
    for (int y = layout.y; y < layout.y + layout.height; ++y) {
        for (int x = layout.x; x < layout.x + layout.width; ++x) {
            const COLORREF c = GetPixel(target, x, y);
            // The text is smoothed: its pixels are lighter than the sky, not all white.
            text += c != kSky && GetRValue(c) > GetRValue(kSky);
            sky += c == kSky;
        }
    }
    EXPECT_GT(text, 0);
    EXPECT_GT(sky, layout.width * layout.height / 2);
    // Outside the box nothing was drawn.
    EXPECT_NE(GetPixel(target, 2, 2), kSky);

    // An empty box (a mode without one) draws nothing and does not fail.
    InfoTextLayout none;
    EXPECT_EQ(BltTextInfo(target, background, "Fiji", &none), 1);
    EXPECT_THAT(BoxTexts(), IsEmpty());

    EXPECT_EQ(BltTextInfo(nullptr, background, "Fiji", &layout), 0);
    EXPECT_THAT(Boxes(), ShownBox("BltTextInfo passed NULL destDC.", "Fatal Error"));
    EXPECT_EQ(BltTextInfo(target, background, "Fiji", nullptr), 0);
    EXPECT_THAT(Boxes(), ShownBox("BltTextInfo passed NULL itl*.", "Fatal Error"));

    SelectObject(target, oldTarget);
    DeleteObject(targetBitmap);
    DeleteObject(background);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
}

} // namespace
