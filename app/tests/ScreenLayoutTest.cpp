// What a user sees of a few screens' layout, headless on the test data set: the mini icons
// beside the list rows, and screens whose panels, buttons, pop-ups and texts must each keep
// to their own place.
#include "app/DataFiles.h"
#include "app/TerroxWin.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/RunningProgram.h"
#include "app/tests/ScreenChecks.h"
#include "framework/AppInstance.h"
#include "framework/widgets/EditListBox.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/PopList.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/DIB.h"
#include "globe/minicons/minicons.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The ozone time lapse's three set buttons stand one under the other, each clear of the
// others and of the picture panel below them.
TEST_F(ScreenLayoutTest, TheOzoneButtonsKeepClearOfThePicturePanel) {
    Command(2404);
    ASSERT_EQ(theTerroxWin->currentMode(), 2404);
    Shot("ozone");
    EXPECT_EQ(OverlappingControls(hMainWindow, {10, 11, 12}), "");
    const int top = 260 - theTerroxWin->screenOffset();
    EXPECT_EQ(ControlsMeeting(hMainWindow, {10, 11, 12}, RECT{450, top, 610, top + 84}, "the picture panel"), "");
    ExpectNoBoxes();
}

// The scatter chart's controls each have their own place: its second category pop-up
// list covers neither statistics list, nor any other control of the statistics view.
TEST_F(ScreenLayoutTest, TheScatterChartsPopUpsCoverNoList) {
    Command(2003);
    Command(3206);
    ASSERT_EQ(theTerroxWin->submode(), 16);
    Shot("scatter");
    EXPECT_EQ(OverlappingControls(hMainWindow, {2, 20, 21, 22, 23, 24, 25, 26, 27, 28}), "");
    ExpectNoBoxes();
}

// The pixels of the main window's client column x, rows top to bottom, that differ from
// its background picture: what the program drew there.
int DrawnInColumn(int x, int top, int bottom) {
    int drawn = 0;
    for (int y = top; y < bottom; ++y) {
        const POINT p = MainWindowPointOnScreen(hMainWindow, x, y);
        drawn += platform::ScreenPixel(p.x, p.y) != MainBackgroundPixel(x, y);
    }
    return drawn;
}

// Every statistics chart keeps its scale's numbers, units and "log scale" note whole:
// nothing is drawn in the window's first column, where a text that starts left of the
// window would be cut.
TEST_F(ScreenLayoutTest, TheChartsLegendTextsAreWhole) {
    Command(2003);
    for (const int kind : {13, 14, 15, 16}) {
        Command(3203 + kind - 13);
        ASSERT_EQ(theTerroxWin->submode(), kind);
        if (!(GetMenuState(GetMenu(hMainWindow), 3202, MF_BYCOMMAND) & MF_CHECKED))
            Command(3202);
        Shot("chart-legend-" + std::to_string(kind));
        EXPECT_EQ(DrawnInColumn(0, 44, 470), 0) << "chart kind " << kind;
    }
    ExpectNoBoxes();
}

// The shown children of the main window whose rectangles meet a client rectangle.
std::vector<HWND> ShownChildrenMeeting(const RECT& area) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(hMainWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && RectsMeet(ChildRect(child), area))
            found.push_back(child);
    return found;
}

// The main window's client pixels over a rectangle, as the screen shows them.
std::vector<COLORREF> ClientPixels(const RECT& r) {
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const POINT p = MainWindowPointOnScreen(hMainWindow, x, y);
            pixels.push_back(platform::ScreenPixel(p.x, p.y));
        }
    return pixels;
}

// The shaded globe's "log scale" note stands whole in sight: no shown control covers any of
// it. The note is measured as what the log scale changes at the foot of the label column
// (below the scale's labels and left of the globe) with the controls there hidden, so that
// its letters under a control count too.
TEST_F(ScreenLayoutTest, TheShadedGlobesLogScaleNoteIsUnderNoControl) {
    Command(2003);
    Command(3203);
    ASSERT_EQ(theTerroxWin->submode(), 13);
    const int o = theTerroxWin->screenOffset();
    const RECT foot{0, 404 - o, 42, 470 - o};
    const std::vector<HWND> covering = ShownChildrenMeeting(foot);
    std::vector<RECT> rects;
    for (HWND child : covering) {
        rects.push_back(ChildRect(child));
        ShowWindow(child, SW_HIDE);
    }
    auto drawn = [&](bool logScale) {
        if (((GetMenuState(GetMenu(hMainWindow), 3202, MF_BYCOMMAND) & MF_CHECKED) != 0) != logScale)
            Command(3202);
        Repaint();
        Drain();
        return ClientPixels(foot);
    };
    const std::vector<COLORREF> linear = drawn(false), logarithmic = drawn(true);
    RECT note{foot.right, foot.bottom, foot.left, foot.top};
    for (int y = foot.top; y < foot.bottom; ++y)
        for (int x = foot.left; x < foot.right; ++x) {
            const std::size_t i = static_cast<std::size_t>((y - foot.top) * (foot.right - foot.left) + (x - foot.left));
            if (linear[i] != logarithmic[i])
                note = {std::min<LONG>(note.left, x), std::min<LONG>(note.top, y), std::max<LONG>(note.right, x + 1),
                        std::max<LONG>(note.bottom, y + 1)};
        }
    for (HWND child : covering)
        ShowWindow(child, SW_SHOW);
    ASSERT_LT(note.left, note.right) << "no log scale note drawn";
    for (std::size_t i = 0; i < covering.size(); ++i)
        EXPECT_FALSE(RectsMeet(note, rects[i])) << "the note at " << RectText(note) << " runs under control "
                                                << GetDlgCtrlID(covering[i]) << " at " << RectText(rects[i]);
    Shot("globe-chart-log-scale");
    ExpectNoBoxes();
}

// How a background picture looks over a rectangle: the largest spread of a colour channel
// across it (a plain panel spreads little) and how many of its pixels are near white (the
// colour of the pictures' captions).
struct BackgroundLook {
    int spread = 0;
    int white = 0;
};
BackgroundLook LookAtPicture(HBITMAP picture, const RECT& r) {
    BackgroundLook look;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, picture);
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = GetPixel(memory, x, y);
            const int channel[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], channel[i]);
                high[i] = std::max(high[i], channel[i]);
                look.spread = std::max(look.spread, high[i] - low[i]);
            }
            look.white += channel[0] > 230 && channel[1] > 230 && channel[2] > 230;
        }
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return look;
}

// The country view keeps each thing to its place: the band at the top is left to the
// country's name (the background writes no caption there), and the pages, the small flag
// of the first page and the big flag of the flag page all lie on the one plain panel the
// background gives them.
TEST_F(ScreenLayoutTest, TheCountryViewsCaptionNameAndFlagKeepToTheirPlaces) {
    int france = 0;
    for (int id = 1; id < 256 && !france; ++id)
        if (const char* n = getPlaceNameFromPlaceID(GetAppInstance(), id, kPlaceCountries); n && std::string(n) == "France")
            france = id;
    ASSERT_NE(france, 0);
    theTerroxWin->showCountry(france);
    Drain();
    ASSERT_EQ(theTerroxWin->currentMode(), 2006);
    Shot("country-view");
    // The country view's background picture as the program reads it (the window's own
    // copy has the page drawn into it).
    HDIB dib = DibFromFile(DataPath("bgpost.bmp").c_str());
    ASSERT_NE(dib, nullptr);
    HBITMAP background = BitmapFromDib(dib, GetAppPalette(), DIB_RGB_COLORS, 0);
    GlobalFree(dib);
    ASSERT_NE(background, nullptr);
    // Stars may be white, a caption's letters are hundreds of pixels.
    EXPECT_LT(LookAtPicture(background, RECT{6, 57, 436, 101}).white, 40) << "a caption in the name's band";
    EXPECT_LE(LookAtPicture(background, RECT{247, 133, 407, 213}).spread, 24) << "under the small flag";
    EXPECT_LE(LookAtPicture(background, RECT{16, 136, 400, 392}).spread, 24) << "under the big flag";
    EXPECT_LE(LookAtPicture(background, RECT{4, 112, 412, 416}).spread, 24) << "under the pages";
    DeleteObject(background);
    ExpectNoBoxes();
}

} // namespace
