/*
 * Checks the bitmap, toggle and auto-repeat buttons by creating them under the fixture's parent
 * window and sending them window messages or draw requests. Each button face is a bitmap of one
 * solid colour, so a single pixel read back after a draw tells which face was used. Commands are
 * seen in two ways: parent.hook watches them being handled, or TakeCommands fetches them from the
 * queue for a look at their parameters. A button needs CreateW before it has a handle to send to
 * or to compare with a draw request.
 */
#include "framework/widgets/Buttons.h"
#include "framework/widgets/tests/WidgetFixture.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The four colours differ from each other and from the RGB(1, 2, 3) fill used by Drawn, so a
// missing draw can't be mistaken for a face.
constexpr COLORREF kUp = RGB(10, 20, 30);
constexpr COLORREF kDown = RGB(200, 0, 0);
constexpr COLORREF kDisabled = RGB(0, 200, 0);
constexpr COLORREF kFocus = RGB(0, 0, 200);

class ButtonsTest : public WidgetTest {
protected:
    // The caller owns the returned button and deletes it at the end of the test. The bitmaps go in
    // the order up, down, disabled, focus.
    BitmapButton* NewFourFaceButton(int id) {
        return new BitmapButton(id, SolidBitmap(8, 8, kUp), SolidBitmap(8, 8, kDown), SolidBitmap(8, 8, kDisabled),
                                SolidBitmap(8, 8, kFocus), 0);
    }

    // Draws the button's face for the request into a fresh 8 x 8 bitmap and gives the
    // colour at (2, 2), or the fill colour when nothing was drawn.
    COLORREF Drawn(Control& button, UINT action, UINT state, BOOL* result = nullptr) {
        HBITMAP target = SolidBitmap(8, 8, RGB(1, 2, 3));
        HDC mem = CreateCompatibleDC(nullptr);
        // The DC's first bitmap is kept because it has to be selected back before the DC is
        // deleted.
        HGDIOBJ old = SelectObject(mem, target);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button.getHwnd();
        item.itemAction = action;
        item.itemState = state;
        item.hDC = mem;
        item.rcItem = {0, 0, 8, 8};
        BOOL drawn = button.drawItem(&item);
        if (result)
            *result = drawn;
        // A bitmap can be in only one DC at a time and can't be deleted while selected, so the
        // target leaves this DC before PixelOf reads it and DeleteObject frees it.
        SelectObject(mem, old);
        DeleteDC(mem);
        COLORREF colour = PixelOf(target, 2, 2);
        DeleteObject(target);
        return colour;
    }
};

TEST_F(ButtonsTest, FaceChosenForEachDrawRequest) {
    BitmapButton* button = NewFourFaceButton(5);
    ASSERT_TRUE(button->CreateW(parent.getHwnd(), 0, WindowRect(0, 0, 8, 8)));
    // The cases fix the precedence: disabled beats down, and down beats focus. The down face needs
    // both the ODA_SELECT action and the ODS_SELECTED state, so ODA_SELECT with state 0 goes back
    // to the up face.
    struct Case {
        UINT action;
        UINT state;
        COLORREF face;
    } cases[] = {
        {ODA_DRAWENTIRE, 0, kUp},
        {ODA_DRAWENTIRE, ODS_FOCUS, kFocus},
        {ODA_DRAWENTIRE, ODS_DISABLED, kDisabled},
        {ODA_DRAWENTIRE, ODS_SELECTED, kUp}, // a full draw alone never shows the down face
        {ODA_FOCUS, ODS_FOCUS, kFocus},
        {ODA_FOCUS, 0, kUp},
        {ODA_SELECT, ODS_SELECTED, kDown},
        {ODA_SELECT, ODS_SELECTED | ODS_FOCUS, kDown},
        {ODA_SELECT, 0, kUp},
        {ODA_SELECT, ODS_SELECTED | ODS_DISABLED, kDisabled},
        {ODA_DRAWENTIRE | ODA_SELECT, ODS_FOCUS | ODS_SELECTED, kDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Drawn(*button, c.action, c.state), c.face) << "action " << c.action << " state " << c.state;
    delete button;
}

TEST_F(ButtonsTest, NullFaceOrForeignRequestDrawsNothing) {
    HBITMAP up = SolidBitmap(8, 8, kUp);
    // Only the focus face falls back to the up face here. The disabled face stays null, so the
    // disabled draw below leaves the fill colour and returns 0.
    auto* button = new BitmapButton(6, up, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(button->focusFace(), up); // a null focus face is the up face
    ASSERT_TRUE(button->CreateW(parent.getHwnd(), 0, WindowRect(0, 0, 8, 8)));
    // Starts at 1 so that the 0 checked later must have come from drawItem.
    BOOL drawn = 1;
    EXPECT_EQ(Drawn(*button, ODA_DRAWENTIRE, ODS_DISABLED, &drawn), RGB(1, 2, 3));
    EXPECT_EQ(drawn, 0);

    // Each half breaks one condition alone: first the right window with the wrong control type,
    // then the right type with another window's handle.
    DRAWITEMSTRUCT foreign{};
    foreign.CtlType = ODT_LISTBOX;
    foreign.hwndItem = button->getHwnd();
    EXPECT_EQ(button->drawItem(&foreign), 0);
    foreign.CtlType = ODT_BUTTON;
    foreign.hwndItem = parent.getHwnd();
    EXPECT_EQ(button->drawItem(&foreign), 0);
    delete button;
}

// A packed 24-bit DIB of one colour as a "BITMAP" resource.
void RegisterBitmap(const char* name, BYTE r, BYTE g, BYTE b) {
    // A row of four 24-bit pixels takes 12 bytes, already a multiple of four, so the rows need no
    // padding and the loop can step through all 48 bytes three at a time. DIB pixels are stored
    // blue first.
    imgtest::Bytes bits(static_cast<std::size_t>(12 * 4), 0);
    for (std::size_t i = 0; i < bits.size(); i += 3) {
        bits[i] = b;
        bits[i + 1] = g;
        bits[i + 2] = r;
    }
    HDIB dib = imgtest::NewDib(24, 4, 4, bits);
    const auto* header = static_cast<const BYTE*>(GlobalLock(dib));
    // Copies header and pixels as one block, while the memory is still locked, so the handle can
    // be freed before the resource is registered.
    std::vector<BYTE> packed(header, header + GlobalSize(dib));
    GlobalUnlock(dib);
    GlobalFree(dib);
    platform::RegisterResource(RT_BITMAP, name, packed);
}

TEST_F(ButtonsTest, NamedFacesShareTheUpFaceWhereNoNameIsGiven) {
    RegisterBitmap("IDB_TESTUP", 255, 0, 0);
    RegisterBitmap("IDB_TESTDOWN", 0, 0, 255);
    BitmapButton one(3, String("IDB_TESTUP"), String(""), String(""), String(""), 0);
    ASSERT_NE(one.upFace(), nullptr);
    EXPECT_EQ(one.downFace(), one.upFace());
    EXPECT_EQ(one.disabledFace(), one.upFace());
    EXPECT_EQ(one.focusFace(), one.upFace());

    BitmapButton two(4, String("IDB_TESTUP"), String("IDB_TESTDOWN"), String("IDB_TESTDOWN"), String(""), 0);
    ASSERT_NE(two.downFace(), nullptr);
    EXPECT_NE(two.downFace(), two.disabledFace()); // equal names load two handles
    EXPECT_EQ(two.focusFace(), two.upFace());
    EXPECT_EQ(PixelOf(two.downFace(), 1, 1), RGB(0, 0, 255));
}

TEST_F(ButtonsTest, CreateRefusesASecondWindowAndAnswersDialogCodeZero) {
    BitmapButton* button = NewFourFaceButton(7);
    ASSERT_TRUE(button->CreateW(parent.getHwnd(), 0, WindowRect(0, 0, 8, 8)));
    // The second call must fail while the first window exists, and the id check below shows the
    // first window still answers.
    EXPECT_FALSE(button->CreateW(parent.getHwnd(), 0, WindowRect(0, 0, 8, 8)));
    EXPECT_EQ(GetDlgCtrlID(button->getHwnd()), 7);
    EXPECT_EQ(SendMessage(button->getHwnd(), WM_GETDLGCODE, 0, 0), 0);
    EXPECT_EQ(SendMessage(button->getHwnd(), WM_LBUTTONDBLCLK, 0, 0), 0);
    EXPECT_EQ(button->classId()->name(), std::string("BitmapButton"));
    delete button;
}

TEST_F(ButtonsTest, ToggleClicksFlipStateAndPostOneCommandEach) {
    DibToggleButton toggle(0, 9, 1, 2);
    ASSERT_TRUE(toggle.CreateW(parent.getHwnd(), 0, WindowRect(0, 0, 8, 8)));
    EXPECT_EQ(toggle.getState(), 0);

    // -1 is neither toggle state, so a later 1 proves that the hook ran.
    int stateSeen = -1;
    parent.hook = [&](const std::string& name, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        if (name == "ProcessCommand" && LOWORD(wParam) == 9)
            stateSeen = toggle.getState();
        return 0;
    };
    EXPECT_EQ(SendMessage(toggle.getHwnd(), WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(toggle.getState(), 1);
    EXPECT_EQ(GetFocus(), parent.getHwnd());
    DrainQuits();
    EXPECT_EQ(stateSeen, 1); // the posted command is handled after the flip

    // This press flips the state from 1 back to 0. The command is taken from the queue this time
    // instead of being handled, so its id, zero notification code and sender handle can be
    // checked.
    SendMessage(toggle.getHwnd(), WM_LBUTTONDOWN, 0, 0);
    auto commands = TakeCommands(parent.getHwnd());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 9);
    EXPECT_EQ(HIWORD(commands[0].wParam), 0);
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(toggle.getHwnd()));
    EXPECT_EQ(toggle.getState(), 0);

    // State changes from outside post nothing.
    SendMessage(toggle.getHwnd(), BM_SETSTATE, 1, 0);
    EXPECT_EQ(toggle.getState(), 1);
    SendMessage(toggle.getHwnd(), BM_SETSTATE, 0, 0);
    EXPECT_EQ(toggle.getState(), 0);
    EXPECT_TRUE(TakeCommands(parent.getHwnd()).empty());
}

// The press doesn't return until the button is released: the count is already 3 straight after
// SendMessage, with no draining of the queue. The hook therefore has to post the release itself,
// or the test would never end.
TEST_F(ButtonsTest, AutoRepeatSendsCommandsUntilItsRelease) {
    AutoRepeatButton button(11, String(""), String(""), String(""), String(""));
    ASSERT_TRUE(button.CreateW(parent.getHwnd(), 0, WindowRect(0, 0, 8, 8)));
    int commands = 0;
    parent.hook = [&](const std::string& name, UINT, WPARAM wParam, LPARAM) -> LRESULT {
        // The increment comes last in the condition, so only commands with id 11 are counted.
        if (name == "ProcessCommand" && LOWORD(wParam) == 11 && ++commands == 3)
            PostMessage(button.getHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(500, 500)); // released outside
        return 0;
    };
    EXPECT_EQ(SendMessage(button.getHwnd(), WM_LBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(commands, 3);
    // The release at (500, 500) lies far outside the 8 x 8 button, yet it must still end the
    // repeat and give up the mouse capture.
    EXPECT_EQ(button.isRepeating(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // A release without a press is swallowed.
    EXPECT_EQ(SendMessage(button.getHwnd(), WM_LBUTTONUP, 0, 0), 0);
}

} // namespace
