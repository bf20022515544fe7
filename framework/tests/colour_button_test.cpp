/*
 * Checks how an ordinary button window is turned into a coloured one: the shades worked out from
 * its colour, its state, its entry in a shared table and the pixels it paints. The fixture creates
 * a parent window and initialises the table before each test. Buttons are then made as children,
 * turned with MakeColourButton and driven by window messages. The table is looked up by window
 * handle, so a test reads a button's state there after each message.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/ColourButton.h"

namespace {

class ColourButtons : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        EnsureSystemClass("Button");
        ASSERT_TRUE(parent.Create());
        InitColourButtonTable();
    }
    HWND Button(DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = "Button") {
        return CreateWindowEx(0, cls, "OK", style, 10, 10, 60, 24, parent.getHwnd(), nullptr, Instance(), nullptr);
    }
    static ColourButtonEntry& Entry(HWND w) { return TheColourButtonTable().findEntry(w); }
    Probe parent;
};

TEST_F(ColourButtons, ShadesOfTheColour) {
    struct Case {
        COLORREF colour, light, face, dark;
    };
    // Light lies halfway to white and dark is two thirds, worked out per channel and rounded down:
    // 100 gives (100 + 255) / 2 = 177 and 100 * 2 / 3 = 66, while 1 gives 128 and 0. The results
    // are PALETTERGB values, which differ from RGB in the high byte.
    const Case cases[] = {
        {RGB(0, 0, 0), PALETTERGB(127, 127, 127), PALETTERGB(0, 0, 0), PALETTERGB(0, 0, 0)},
        {RGB(255, 255, 255), PALETTERGB(255, 255, 255), PALETTERGB(255, 255, 255), PALETTERGB(170, 170, 170)},
        {RGB(100, 50, 1), PALETTERGB(177, 152, 128), PALETTERGB(100, 50, 1), PALETTERGB(66, 33, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourButtonLight(c.colour), c.light);
        EXPECT_EQ(ColourButtonFace(c.colour), c.face);
        EXPECT_EQ(ColourButtonDark(c.colour), c.dark);
    }
}

TEST_F(ColourButtons, OnlyButtonsAreTurned) {
    HWND other = Button(WS_CHILD, "WOBJClass");
    const LONG_PTR before = GetWindowLong(other, GWL_WNDPROC);
    // A window of another class gets a nonzero answer and keeps its procedure, while a null window
    // gets 0.
    EXPECT_NE(MakeColourButton(other, RGB(1, 2, 3), nullptr), 0);
    EXPECT_EQ(GetWindowLong(other, GWL_WNDPROC), before);
    EXPECT_EQ(MakeColourButton(nullptr, RGB(1, 2, 3), nullptr), 0);
}

TEST_F(ColourButtons, StateFollowsEnablingReturnAndThePressMessage) {
    HWND b = Button();
    MakeColourButton(b, RGB(0, 0, 200), nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLong(b, GWL_WNDPROC)), &ColourButtonProc);
    EXPECT_EQ(Entry(b).state, 1);
    // Asking for the dialog code with Return as the key also presses the button: the state goes
    // from 1 to 2 until the key is released.
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, VK_RETURN, 0), DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(Entry(b).state, 2);
    SendMessage(b, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(Entry(b).state, 1);
    SendMessage(b, WM_USER + 3, 1, 0);
    EXPECT_EQ(Entry(b).state, 2);
    // Sent while the button is pressed, so that a value other than 0 or 1 being taken for a
    // release would show.
    SendMessage(b, WM_USER + 3, 7, 0);
    EXPECT_EQ(Entry(b).state, 2);
    SendMessage(b, WM_USER + 3, 0, 0);
    EXPECT_EQ(Entry(b).state, 1);
    EnableWindow(b, FALSE);
    EXPECT_EQ(Entry(b).state, 3);
    EnableWindow(b, TRUE);
    EXPECT_EQ(Entry(b).state, 1);
    // A button disabled when it is turned starts disabled, its caption in the dark shade.
    HWND off = Button(WS_CHILD | WS_VISIBLE | WS_DISABLED);
    MakeColourButton(off, RGB(90, 90, 90), nullptr);
    EXPECT_EQ(Entry(off).state, 3);
    EXPECT_EQ(Entry(off).disabledTextColour, ColourButtonDark(RGB(90, 90, 90)));
}

TEST_F(ColourButtons, TheTableGrowsByOneAndReusesFreedEntries) {
    std::vector<HWND> buttons;
    for (int i = 0; i < 11; ++i) {
        buttons.push_back(Button());
        MakeColourButton(buttons.back(), RGB(10 * i, 0, 0), nullptr);
    }
    EXPECT_EQ(TheColourButtonTable().entries.size(), 11u);
    // Saved before the window goes: the button that takes over entry 3 must chain to the same
    // class procedure.
    const LONG_PTR buttonProc = reinterpret_cast<LONG_PTR>(TheColourButtonTable().entries[3].previousProc);
    DestroyWindow(buttons[3]);
    EXPECT_EQ(TheColourButtonTable().entries[3].window, nullptr);
    HWND next = Button();
    MakeColourButton(next, RGB(0, 0, 0), nullptr);
    EXPECT_EQ(TheColourButtonTable().entries.size(), 11u);
    EXPECT_EQ(TheColourButtonTable().entries[3].window, next);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(TheColourButtonTable().entries[3].previousProc), buttonProc);
}

TEST_F(ColourButtons, RaisedAndPressedBevels) {
    HWND b = Button();
    const COLORREF colour = RGB(0, 100, 200);
    MakeColourButton(b, colour, nullptr);
    const auto paint = [&] {
        // UpdateWindow paints at once, without a message loop, so the pixels can be read straight
        // afterwards.
        InvalidateRect(b, nullptr, FALSE);
        UpdateWindow(b);
    };
    paint();
    HDC dc = GetDC(b);
    // GetPixel gives plain RGB, without the palette flag of the shade functions. For the channel
    // of 200, light is 227 and dark is 133.
    EXPECT_EQ(GetPixel(dc, 2, 10), RGB(127, 177, 227)); // upper-left bevel, light
    EXPECT_EQ(GetPixel(dc, 58, 12), RGB(0, 66, 133));   // lower-right bevel, dark
    EXPECT_EQ(GetPixel(dc, 8, 5), colour);              // face
    EXPECT_EQ(GetPixel(dc, 0, 10), RGB(0, 0, 0));       // outline
    ReleaseDC(b, dc);
    SendMessage(b, WM_USER + 3, 1, 0);
    paint();
    dc = GetDC(b);
    EXPECT_EQ(GetPixel(dc, 2, 10), RGB(0, 66, 133)); // pressed: the upper-left bevel is dark
    EXPECT_EQ(GetPixel(dc, 58, 12), colour);         // and the face reaches the lower right
    ReleaseDC(b, dc);
}

} // namespace
