/*
 * Checks how a button breaks its caption into lines and how it paints it. The wrapping test needs
 * no window. The drawing test paints a grey face and a caption into a memory bitmap on a headless
 * desktop, once released and once pressed, and scans the pixels for the ink colour to find where
 * the text landed.
 */
#include "game/GameButton.h"

#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

TEST(GameButtonTest, CaptionsWrapAtBlanksUpToEightyCharacters) {
    const std::string eighty = "Which river flows through the most capital cities of Europe on its way to sea?!!";
    // Guards the case below: one character more turns the caption into "Text too long".
    ASSERT_EQ(eighty.size(), 80u);
    // "New 3-Player Game" has 17 characters, one more than a line takes, so its last word wraps.
    struct Case {
        std::string caption;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"New Game", {"New Game"}},
        {"New 3-Player Game", {"New 3-Player", "Game"}},
        {eighty + "x", {"Text too long"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameButton::CaptionLines(c.caption), c.lines) << c.caption;
    const std::vector<std::string> lines = GameButton::CaptionLines(eighty);
    // The exact breaks are left open; what counts is that no line passes 16 characters.
    EXPECT_GT(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 16u) << line;
}

// The caption is black on the face, white while the button is pressed, and centred.
TEST(GameButtonTest, DrawsTheCaptionCentredInTheStateColour) {
    platform::UseHeadlessDesktop();
    HDC screen = GetDC(nullptr);
    HDC faceDC = CreateCompatibleDC(screen);
    HDC targetDC = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, kGameButtonWidth, kGameButtonHeight);
    HGDIOBJ oldTarget = SelectObject(targetDC, target);
    HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, "Arial");
    for (const UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
        HBITMAP face = CreateCompatibleBitmap(screen, kGameButtonWidth, kGameButtonHeight);
        {
            HGDIOBJ old = SelectObject(faceDC, face);
            RECT all{0, 0, kGameButtonWidth, kGameButtonHeight};
            HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
            FillRect(faceDC, &all, grey);
            DeleteObject(grey);
            // A bitmap can be selected into one device context at a time, so the face is released
            // before the button gets it.
            SelectObject(faceDC, old);
        }
        GameButton button(40, 300);
        button.setCaption("Go");
        // The font is stored by CreateW; without a window the test gives it this way.
        HWND parent = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(button.CreateW(parent, font, "Go", 0, WindowRect(0, 0, kGameButtonWidth, kGameButtonHeight)));
        EXPECT_FALSE(IsWindowVisible(button.getHwnd())) << "made hidden";
        button.DrawBitmapAndText(targetDC, faceDC, state, face);
        // Neither ink colour is the face's grey, so a matching pixel belongs to the caption.
        const COLORREF ink = state ? RGB(255, 255, 255) : RGB(0, 0, 0);
        // The bounds start inside out, so the first ink pixel sets all four and inkRight stays -1
        // if none is found.
        int inkLeft = kGameButtonWidth, inkRight = -1, inkTop = kGameButtonHeight, inkBottom = -1;
        for (int y = 0; y < kGameButtonHeight; ++y)
            for (int x = 0; x < kGameButtonWidth; ++x)
                if (GetPixel(targetDC, x, y) == ink) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
        ASSERT_GE(inkRight, 0) << "caption drawn, state " << state;
        EXPECT_NEAR((inkLeft + inkRight) / 2, kGameButtonWidth / 2, 4);
        EXPECT_NEAR((inkTop + inkBottom) / 2, kGameButtonHeight / 2, 6);
        EXPECT_EQ(GetPixel(targetDC, 1, 1), RGB(128, 128, 128)) << "the face shows round the caption";
        button.DestroyW();
        DestroyWindow(parent);
        DeleteObject(face);
    }
    DeleteObject(font);
    // GDI does not delete a bitmap that is still selected, so the old one goes back first.
    SelectObject(targetDC, oldTarget);
    DeleteObject(target);
    DeleteDC(faceDC);
    DeleteDC(targetDC);
    ReleaseDC(nullptr, screen);
    platform::ResetDesktop();
}

} // namespace
