// Fixture of the control tests: the framework fixture with a parent window for the
// controls, bitmaps to draw into and the slider thumb resources.
#pragma once

#include "framework/tests/FrameworkFixture.h"

class WidgetTest : public FrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A solid bitmap compatible with the screen.
    static HBITMAP SolidBitmap(int width, int height, COLORREF colour);
    // A pixel of a bitmap (selected into a memory DC for the read).
    static COLORREF PixelOf(HBITMAP bitmap, int x, int y);
    // The WM_COMMAND messages queued for hwnd, removed; other messages are dispatched.
    static std::vector<MSG> TakeCommands(HWND hwnd);

    // "DIB" resources 288, 289 and 290: the 32 x 32, 16 x 32 and 16 x 16 slider thumbs,
    // white with a black pixel at the centre.
    static void RegisterThumbs();

    Probe parent;
};
