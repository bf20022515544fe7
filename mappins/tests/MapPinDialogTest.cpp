// The pin dialog driven headless: a new pin placed by the cross-hair, named, given a text
// and a dropped picture; an existing pin edited and cancelled, then its picture deleted.
#include "mappins/ui/MapPinDialog.h"
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"
#include "mappins/ui/PinTextEdit.h"

#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "framework/AppInstance.h"
#include "globe/minicons/minicons.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using chunktest::Bytes;

void Drain() {
    MSG msg{};
    while (platform::PendingScriptedInput() > 0 || PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (GetMessage(&msg, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// A 2 x 2 24-bit .bmp file.
Bytes SmallBmp() {
    Bytes b = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    b.resize(54, 0);
    b.resize(70, 0x80);
    return b;
}

int gSelected = 0;
int gRedraws = 0;
bool gPlacing = false;

class MapPinDialogTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        platform::ResetDesktop();
        platform::UseHeadlessDesktop();
        platform::UseVirtualClock(true);
        appInstance = HandleFromIndex<HINSTANCE>(1);
        FreeMapPinData();
        gSelected = gRedraws = 0;
        MapPinDialogHost host;
        host.selectPin = [](int id) { gSelected = id; };
        host.redrawGlobe = [] { ++gRedraws; };
        host.setPinPlacing = [](bool on) { gPlacing = on; };
        host.pointerCursor = [](int id) { return HandleFromIndex<HCURSOR>(static_cast<std::size_t>(id)); };
        SetMapPinDialogHost(host);
    }
    void TearDown() override {
        CloseMapPinDialog();
        FreeMapPinData();
        platform::ResetDesktop();
        ErrorFixture::TearDown();
    }
    static void Type(int id, const char* text) { SetDlgItemText(GetMapPinDialog(), id, text); }
    static void Press(int id) { SendMessage(GetMapPinDialog(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    chunktest::TempDir dir;
};

TEST_F(MapPinDialogTest, ANewPinIsPlacedNamedGivenATextAndADroppedPictureAndKept) {
    SetupMapPinDialogForNewPin("Untitled", 0, 0, 308, 1, 0, kNullPinFileName, kNullPinFileName);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    EXPECT_TRUE(gPlacing);
    const int id = MapPinDialogPinId();
    ASSERT_EQ(1, GetMapPinCount());
    EXPECT_EQ(nullptr, CreateMapPinDialog(nullptr)); // one at a time

    // The cross-hair moves the pin; typing renames it; neither uses up an id.
    SetMapPinDialogPosition(DegreesToAngle(10.0), DegreesToAngle(20.0));
    Type(1003, "Camp");
    EXPECT_EQ(id, MapPinDialogPinId());
    EXPECT_STREQ("Camp", GetMapPinName(id));
    EXPECT_EQ(DegreesToAngle(10.0), FindMapPin(id)->place.latitude);
    EXPECT_EQ(id, gSelected);

    Press(1052); // More
    EXPECT_TRUE(MapPinDialogCanEdit());
    Type(1048, "Warm tea\r\nand a view");
    SendDlgItemMessage(GetMapPinDialog(), 1048, EM_SETMODIFY, TRUE, 0);

    chunktest::WriteBytes(dir.path() / "view.bmp", SmallBmp());
    chunktest::WriteBytes(dir.path() / "notes.txt", Bytes{'x'});
    RECT r{};
    GetWindowRect(GetMapPinDialog(), &r);
    POINT picture{300, 100};
    ClientToScreen(GetMapPinDialog(), &picture);
    platform::ScriptFileDrop({(dir.path() / "notes.txt").string()}, picture.x, picture.y); // not a picture
    platform::ScriptFileDrop({(dir.path() / "view.bmp").string(), (dir.path() / "notes.txt").string()}, picture.x,
                             picture.y); // two at once
    Drain();
    Press(IDOK);
    ASSERT_EQ(nullptr, GetMapPinDialog());
    EXPECT_TRUE(FindMapPin(id)->picture().empty()) << "neither drop was taken";

    SetupMapPinDialogForPin(id, 1);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    GetWindowRect(GetMapPinDialog(), &r);
    picture = {300, 100};
    ClientToScreen(GetMapPinDialog(), &picture);
    platform::ScriptFileDrop({(dir.path() / "view.bmp").string()}, picture.x, picture.y);
    Drain();
    Press(IDOK);

    const MapPinEntry* pin = FindMapPin(id);
    ASSERT_NE(nullptr, pin);
    EXPECT_EQ("Warm tea\r\nand a view", PinTextFromStored(pin->text().bytes, pin->textForm));
    EXPECT_EQ("WBMP", pin->picture().type);
    EXPECT_EQ(SmallBmp(), pin->picture().bytes);
    EXPECT_EQ(1, GetMapPinCount());
    EXPECT_TRUE(GetMapPinsAltered());
    EXPECT_FALSE(gPlacing);
}

// The pin dialog can be the first to need the pin icons (New Map Pin before any pin file
// was read): its icon list reads their table itself and names real icons, without a report.
TEST_F(MapPinDialogTest, TheIconListReadsThePinIconTableItself) {
    FreeMapPinIcons();
    SetupMapPinDialogForNewPin("Untitled", 0, 0, 308, 1, 0, kNullPinFileName, kNullPinFileName);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    HWND list = GetDlgItem(GetMapPinDialog(), 1001);
    ASSERT_NE(nullptr, list);
    EXPECT_GT(SendMessage(list, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(309, MapPinIconToIconID(1)) << "the table was read by the dialog";
    EXPECT_EQ(368, MapPinIconToIconID(60));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(MapPinDialogTest, CancelPutsTheEditedPinBackAndOkOnADeletedPictureDropsIt) {
    const int id = AddMapPin(5, 6, "Harbour", 308, nullptr, nullptr, nullptr);
    FindMapPin(id)->setPicture({"WBMP", "HarbourWBMP", 0, 0, SmallBmp()});
    const MapPinEntry before = *FindMapPin(id);

    SetupMapPinDialogForPin(id, 1);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    Type(1004, "200");
    EXPECT_EQ(DegreesToAngle(-160.0), FindMapPin(id)->place.longitude);
    Type(1003, "Moved");
    RemoveMapPinDialogPicture();
    Press(IDCANCEL);
    const MapPinEntry* pin = FindMapPin(id);
    ASSERT_NE(nullptr, pin);
    EXPECT_STREQ("Harbour", pin->name);
    EXPECT_EQ(before.place.longitude, pin->place.longitude);
    EXPECT_EQ(before.picture(), pin->picture());

    SetupMapPinDialogForPin(id, 1);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    RemoveMapPinDialogPicture();
    Press(IDOK);
    EXPECT_TRUE(FindMapPin(id)->picture().empty());
    EXPECT_EQ(id, gSelected) << "the pin keeps its id";

    EXPECT_TRUE(RemoveMapPin(id));
    EXPECT_EQ(0, GetMapPinCount());
}

std::string gEmptyText;

TEST_F(MapPinDialogTest, APinWithoutTextShowsTheDefaultTextButKeepsNone) {
    chunktest::WriteBytes(dir.path() / "emptypin.sts", Bytes{'N', 'o', 't', 'e', 's', '\n'});
    gEmptyText = platform::WindowsPathOf((dir.path() / "emptypin.sts").string());
    MapPinDialogHost host;
    host.emptyPinTextPath = [] { return gEmptyText; };
    SetMapPinDialogHost(host);
    SetupMapPinDialogForNewPin("Untitled", 0, 0, 308, 1, 0, kNullPinFileName, kNullPinFileName);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    char text[100] = {};
    GetDlgItemText(GetMapPinDialog(), 1048, text, sizeof text);
    EXPECT_STREQ("Notes\r\n", text);
    const int id = MapPinDialogPinId();
    Press(IDOK);
    EXPECT_TRUE(FindMapPin(id)->text().empty());
}

TEST_F(MapPinDialogTest, ABuiltInPinOpensReadOnly) {
    const int id = AddMapPin(5, 6, "Volcano", 0x8000 | 308, nullptr, nullptr, nullptr);
    SetupMapPinDialogForPin(id, 0);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(GetMapPinDialog(), IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(GetMapPinDialog(), 1052))) << "nothing more to show";
    EXPECT_FALSE(gPlacing);
    Press(IDOK);
    EXPECT_NE(nullptr, GetMapPinDialog());
    EXPECT_EQ(1, CloseMapPinDialog());
    EXPECT_STREQ("Volcano", GetMapPinName(id));
}

// The icon chooser: each group an entry with its name, its icons unnamed entries under it
// (flat indices run through both); the pin's icon is current, and a choice gives the pin
// its icon. Built-in pins cannot change theirs.
TEST_F(MapPinDialogTest, TheIconChooserListsTheGroupsWithTheirIconsUnderThem) {
    // Icon numbers 819 to 868 name icon ids 1001 to 1050 directly.
    SetupMapPinDialogForNewPin("Untitled", 0, 0, 1013, 1, 0, kNullPinFileName, kNullPinFileName);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    HWND chooser = GetDlgItem(GetMapPinDialog(), 1001);
    ASSERT_NE(nullptr, chooser);
    EXPECT_TRUE(IsWindowEnabled(chooser));
    const struct {
        const char* text;
        int icon;
    } entries[] = {{"Markers", 1002}, {"", 1003}, {"", 1004}, {"Pins", 1012}, {"", 1013}, {"", 1014}, {"", 1015}};
    EXPECT_EQ(2, SendMessage(chooser, CB_GETCOUNT, 0, 0)) << "the groups";
    EXPECT_EQ(CB_ERR, SendMessage(chooser, CB_GETITEMDATA, std::size(entries), 0));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        char text[32] = {};
        SendMessage(chooser, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(entries[i].text, text) << i;
        EXPECT_EQ(entries[i].icon, SendMessage(chooser, CB_GETITEMDATA, i, 0)) << i;
    }
    EXPECT_EQ(4, SendMessage(chooser, CB_GETCURSEL, 0, 0)) << "the pin's own icon, under its group";

    // The user picks the second icon of "Markers" from its sub-menu.
    SendMessage(chooser, WM_COMMAND, 2, 0);
    Drain();
    const int id = MapPinDialogPinId();
    EXPECT_EQ(1004, MapPinIconID(FindMapPin(id)->place.extra));
    Press(IDOK);
    EXPECT_EQ(1004, MapPinIconID(FindMapPin(id)->place.extra));

    const int builtIn = AddMapPin(5, 6, "Volcano", 0x8000 | 1013, nullptr, nullptr, nullptr);
    SetupMapPinDialogForPin(builtIn, 0);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(GetMapPinDialog(), 1001)));
}

TEST(PinPositionText, LongitudesWrapAndLatitudesAreHeld) {
    const struct {
        const char* text;
        double longitude;
        double latitude;
    } cases[] = {
        {"200", -160, 90}, {"-200", 160, -90},  {"45.5", 45.5, 45.5}, {"abc", 0, 0},
        {"540", -180, 90}, {"-180", -180, -90}, {"1e300", -53, 90},   {"nan", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.longitude, PinLongitudeFromText(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(c.latitude, PinLatitudeFromText(c.text)) << c.text;
    }
}

// The pin text's word breaks: words are moved over by spaces and line feeds, lines wrap
// after any of the delimiters, so a long hyphenated word wraps after its hyphen.
TEST_F(MapPinDialogTest, ThePinTextWrapsByItsOwnWordBreakRule) {
    char text[] = "ab cd\nef-gh";
    const int length = static_cast<int>(std::strlen(text));
    EXPECT_EQ(2, EditWordBreakProc(text, 0, length, WB_RIGHT));
    EXPECT_EQ(5, EditWordBreakProc(text, 3, length, WB_RIGHT));
    EXPECT_EQ(length, EditWordBreakProc(text, 6, length, WB_RIGHT)); // a hyphen is no word move
    EXPECT_EQ(5, EditWordBreakProc(text, 8, length, WB_LEFT));
    EXPECT_EQ(2, EditWordBreakProc(text, 4, length, WB_LEFT));
    for (char c : std::string(" `;\t=+-\n\r|><"))
        EXPECT_EQ(1, EditWordBreakProc(&c, 0, 1, WB_ISDELIMITER)) << int(c);
    char zero[] = {'a', '\0'};
    EXPECT_EQ(1, EditWordBreakProc(zero, 1, 2, WB_ISDELIMITER));
    for (char c : std::string("a.,_/"))
        EXPECT_EQ(0, EditWordBreakProc(&c, 0, 1, WB_ISDELIMITER)) << c;

    SetupMapPinDialogForNewPin("Untitled", 0, 0, 308, 1, 0, kNullPinFileName, kNullPinFileName);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    Press(1052); // More
    HWND edit = GetDlgItem(GetMapPinDialog(), 1048);
    const std::string first(20, 'a');
    SetWindowText(edit, (first + "-" + std::string(60, 'b')).c_str());
    ASSERT_GT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(static_cast<LRESULT>(first.size() + 1), SendMessage(edit, EM_LINEINDEX, 1, 0));
    EXPECT_TRUE(BoxTexts().empty());
}

// A 24-bit .bmp file of one colour.
Bytes PlainBmp(int w, int h, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    const int stride = (w * 3 + 3) & ~3;
    const int size = 54 + stride * h;
    Bytes b(static_cast<std::size_t>(size), 0);
    auto put32 = [&](int at, int v) {
        for (int i = 0; i < 4; ++i)
            b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto at = static_cast<std::size_t>(54 + y * stride + x * 3);
            b[at] = blue;
            b[at + 1] = green;
            b[at + 2] = red;
        }
    return b;
}

COLORREF DialogPixel(int x, int y) {
    POINT p{x, y};
    ClientToScreen(GetMapPinDialog(), &p);
    return platform::ScreenPixel(p.x, p.y);
}

// The cursor the dialog shows after the pointer moved to a point of its client area.
HCURSOR CursorAt(int x, int y) {
    HWND dialog = GetMapPinDialog();
    SendMessage(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessage(dialog, WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

// The picture is drawn framed beside the text; a click on it makes it fill the dialog,
// growing there on the clock, with the fields out of the way, and a second click brings
// it back. Over the picture the pointer shows which way a click zooms.
TEST_F(MapPinDialogTest, ThePictureZoomsToFillTheDialogAndBack) {
    const int id = AddMapPin(5, 6, "Harbour", 308, nullptr, nullptr, nullptr);
    FindMapPin(id)->setPicture({"WBMP", "HarbourWBMP", 0, 0, PlainBmp(100, 50, 0, 0, 255)});
    SetupMapPinDialogForPin(id, 1);
    HWND dialog = CreateMapPinDialog(nullptr);
    ASSERT_NE(nullptr, dialog);
    UpdateWindow(dialog);

    // 100 x 50 fits beside the text: centred across the area, at its top, framed in black.
    RECT r = MapPinDialogPictureRect();
    EXPECT_EQ(292, r.left);
    EXPECT_EQ(21, r.top);
    EXPECT_EQ(100, r.right - r.left);
    EXPECT_EQ(50, r.bottom - r.top);
    EXPECT_EQ(RGB(0, 0, 0), DialogPixel(r.left, r.top));
    EXPECT_EQ(RGB(0, 0, 0), DialogPixel(r.right + 1, r.bottom + 1));
    EXPECT_EQ(RGB(255, 0, 0), DialogPixel(r.left + 1, r.top + 1));
    EXPECT_EQ(RGB(255, 0, 0), DialogPixel(r.left + 50, r.top + 25));

    const HCURSOR zoomIn = HandleFromIndex<HCURSOR>(158), zoomOut = HandleFromIndex<HCURSOR>(159);
    EXPECT_EQ(zoomIn, CursorAt(r.left + 10, r.top + 10));
    EXPECT_NE(zoomIn, CursorAt(10, 300));

    const DWORD before = GetTickCount();
    SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 10, r.top + 10));
    EXPECT_GE(GetTickCount() - before, 15u * 50u) << "the zoom grows in 15 steps of 50 ms";
    EXPECT_EQ(2, MapPinDialogPictureZoom());
    r = MapPinDialogPictureRect();
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(59, r.top);
    EXPECT_EQ(472, r.right);
    EXPECT_EQ(295, r.bottom);
    for (int hidden : {1003, 1004, 1005, 1048, IDOK, IDCANCEL, 1052, 1056, 1001})
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, hidden))) << hidden;
    UpdateWindow(dialog);
    EXPECT_EQ(RGB(255, 0, 0), DialogPixel(236, 177));
    EXPECT_EQ(RGB(0, 0, 0), DialogPixel(0, 59));
    EXPECT_EQ(zoomOut, CursorAt(236, 177));

    SendMessage(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(236, 177));
    EXPECT_EQ(0, MapPinDialogPictureZoom());
    EXPECT_EQ(292, MapPinDialogPictureRect().left);
    for (int shown : {1003, 1048, IDOK, IDCANCEL})
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, shown))) << shown;
    EXPECT_EQ(zoomIn, CursorAt(300, 40));

    // A wide picture is fitted to the area's width.
    Press(IDCANCEL);
    FindMapPin(id)->setPicture({"WBMP", "HarbourWBMP", 0, 0, PlainBmp(1000, 100, 0, 0, 255)});
    SetupMapPinDialogForPin(id, 1);
    ASSERT_NE(nullptr, CreateMapPinDialog(nullptr));
    r = MapPinDialogPictureRect();
    EXPECT_EQ(235, r.right - r.left);
    EXPECT_EQ(23, r.bottom - r.top);
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace
