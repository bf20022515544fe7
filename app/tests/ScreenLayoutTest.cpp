// What a user sees of a few screens' layout, headless on the test data set: the mini icons
// beside the list rows, and screens whose panels, buttons, pop-ups and texts must each keep
// to their own place.
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "app/tests/ScreenChecks.h"
#include "framework/EditListBox.h"
#include "framework/PopList.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/minicons.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kPlaceListId = 2;

class ScreenLayoutTest : public RunningProgramTest {
protected:
    ScreenLayoutTest() : RunningProgramTest("terrox_layout_", "layout") {}
    static void Repaint() {
        InvalidateRect(hMainWindow, nullptr, TRUE);
        UpdateWindow(hMainWindow);
    }
    static void Shot(const std::string& name) {
        Repaint();
        EXPECT_TRUE(platform::SaveScreenshot((TestScreenshotFolder("layout") / (name + ".png")).string())) << name;
    }
    static void Command(int id) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
        Drain();
    }
};

// The icon cells of the place list's shown rows, each against the picture of the row's
// icon, and no magenta anywhere in the list.
std::string PlaceListIconFaults(int kind, const std::string& where) {
    HWND list = GetDlgItem(hMainWindow, kPlaceListId);
    if (!list)
        return where + ": no place list\n";
    std::string faults;
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    int icons = 0;
    for (int row = top; row < count; ++row) {
        RECT r{};
        if (SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) == LB_ERR ||
            r.bottom > client.bottom)
            break;
        const auto data = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        HBITMAP icon = data ? GetPlaceIcon(static_cast<PlaceType>(kind), data) : nullptr;
        if (!icon)
            continue;
        ++icons;
        POINT at{r.left + 4, r.top};
        ClientToScreen(list, &at);
        char text[128] = "";
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        faults += IconCellFaults(icon, at, where + " row \"" + text + "\"");
        DeleteObject(icon);
    }
    if (icons == 0)
        faults += where + ": no row shows an icon\n";
    if (const int key = KeyPixelsIn(list))
        faults += where + ": " + std::to_string(key) + " magenta pixels in the list\n";
    return faults;
}

// The same program on a palette (8-bit) screen.
class PaletteScreenLayoutTest : public ScreenLayoutTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::SetDesktopMode({800, 600, 8}));
        ScreenLayoutTest::SetUp();
    }
};

void ExpectListIconsAreTheirPictures(const char* shots) {
    for (const int mode : {2000, 2001, 2002}) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
        Drain();
        PopList& kinds = theTerroxWin->getCategoryList();
        for (const int kind : {1, 2, 3, 4, 6, 7, 8, 9, 10}) {
            const int at = kinds.findItemData(kind);
            ASSERT_GE(at, 0) << kind;
            SendMessage(kinds.getHwnd(), WM_COMMAND, static_cast<WPARAM>(at), 0);
            Drain();
            const std::string where = "mode " + std::to_string(mode) + " kind " + std::to_string(kind);
            InvalidateRect(hMainWindow, nullptr, TRUE);
            UpdateWindow(hMainWindow);
            EXPECT_EQ(PlaceListIconFaults(kind, where), "");
            EXPECT_EQ(KeyPixelsIn(kinds.getHwnd()), 0) << where << ": the place-kind pop-up";
            if (mode == 2000) {
                EXPECT_TRUE(platform::SaveScreenshot(
                    (TestScreenshotFolder("layout") / (std::string(shots) + std::to_string(kind) + ".png")).string()));
            }
        }
    }
}

// The rows of the place list show their icons' pictures in every kind of place of the
// three main globes, and the place-kind pop-up its chosen kind's icon: no pixel of an icon
// cell comes from anything but its picture, and the transparent key never shows.
TEST_F(ScreenLayoutTest, ListIconsAreTheirPictures) {
    ExpectListIconsAreTheirPictures("list-icons-kind-");
    ExpectNoBoxes();
}

// On a palette screen too: there the key is matched in the application palette that the
// icons' pixels came from.
TEST_F(PaletteScreenLayoutTest, ListIconsAreTheirPictures) {
    ExpectListIconsAreTheirPictures("list-icons-8bit-kind-");
    ExpectNoBoxes();
}

} // namespace
