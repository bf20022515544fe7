/*
 * Drives a list box with an attached search field, and a plain text list, through window messages
 * and draw requests. Text typed in the field moves the list's selection, while a choice made in
 * the list comes back as the field's text and as a command to the parent. The place fills read
 * their tables from registered resources and ask the application through a MainWindowLink, so
 * those tests set up what they need before calling FillPlaceListBox. Drawing is judged by single
 * pixels on an off-screen canvas.
 */
#include "framework/widgets/EditListBox.h"
#include "framework/widgets/ListBoxes.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/tests/WidgetFixture.h"
#include "globe/tests/TestCanvas.h"
#include "globe/tests/TestPlaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The pointer is passed as it is, so the string has to live until the message is handled.
// SendMessage returns only after that, which makes literals fine here.
LPARAM Text(const char* text) { return reinterpret_cast<LPARAM>(text); }

// The draw-item data of a row of a list drawn on a canvas.
DRAWITEMSTRUCT RowOn(const testdata::Canvas& canvas, HWND list, RECT rect, UINT action) {
    // Zeroing the structure leaves itemID and itemState at 0, which means the first row,
    // unselected. Tests that need something else set it afterwards.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.hwndItem = list;
    item.hDC = canvas.dc;
    item.rcItem = rect;
    item.itemAction = action;
    return item;
}

class EditListBoxTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base class goes first because the list is created as a child of the parent's window.
        // A failed assertion in SetUp keeps the test body from running.
        WidgetTest::SetUp();
        ASSERT_TRUE(list.CreateW(parent.getHwnd(), WindowRect(16, 16, 180, 208)));
        field = list.searchField().getHwnd();
    }
    LRESULT Lb(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessage(list.getHwnd(), msg, wParam, lParam);
    }
    void Fill() {
        // The items keep this order, unsorted, at indices 0 to 3. The selection numbers expected
        // in the tests depend on it.
        for (const char* name : {"London", "Lima", "paris", "Lyon"})
            Lb(LB_ADDSTRING, 0, Text(name));
    }
    std::string FieldText() {
        char text[128] = {};
        GetWindowText(field, text, sizeof text);
        return text;
    }
    // Sets the whole text at once and then reports one key release, which is the message that
    // makes the list react to the text.
    void Type(const char* text, WPARAM key) {
        SetWindowText(field, text);
        SendMessage(field, WM_KEYUP, key, 0);
    }

    EditListBox list{7};
    HWND field = nullptr;
};

TEST_F(EditListBoxTest, AnEmptyListAnswersAsEmptyAndTheFirstItemReplacesThePlaceholder) {
    // The placeholder is visible but must not show through the messages: the count is 0, row 0 has
    // no text length, and a search finds nothing.
    EXPECT_EQ(list.showsPlaceholder(), 1);
    EXPECT_EQ(Lb(LB_GETCOUNT), 0);
    EXPECT_EQ(Lb(LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(Lb(LB_GETTEXTLEN, 0), LB_ERR);
    EXPECT_EQ(Lb(LB_FINDSTRING, static_cast<WPARAM>(-1), Text("^")), LB_ERR);
    EXPECT_TRUE(IsWindowEnabled(list.getHwnd())); // right after creation it stays enabled
    // The list has id 7 and its field id 507, so a command's id tells which of the two sent it.
    EXPECT_EQ(GetDlgCtrlID(field), 507);

    // The count becomes 1 and not 2, and index 0 is the new text, so the placeholder has gone and
    // doesn't merely move down.
    Lb(LB_ADDSTRING, 0, Text("Oslo"));
    EXPECT_EQ(list.showsPlaceholder(), 0);
    EXPECT_EQ(Lb(LB_GETCOUNT), 1);
    char text[80] = {};
    Lb(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Oslo");

    // Deleting the only item brings the placeholder back and disables the list.
    Lb(LB_DELETESTRING, 0);
    EXPECT_EQ(list.showsPlaceholder(), 1);
    EXPECT_EQ(Lb(LB_GETCOUNT), 0);
    EXPECT_FALSE(IsWindowEnabled(list.getHwnd()));
    // Inserting must lift the placeholder and enable the list just as adding does, and clear must
    // end in the same state as deleting the last item.
    Lb(LB_INSERTSTRING, 0, Text("Bern"));
    EXPECT_EQ(Lb(LB_GETCOUNT), 1);
    EXPECT_TRUE(IsWindowEnabled(list.getHwnd()));
    list.clear();
    EXPECT_EQ(Lb(LB_GETCOUNT), 0);
    EXPECT_FALSE(IsWindowEnabled(list.getHwnd()));
}

TEST_F(EditListBoxTest, TypingSelectsTheFirstItemBeginningWithTheText) {
    Fill();
    // The cases share one list, so their order matters. "lyx" and "zz" match nothing and keep the
    // selection of the case before them, 3 and 1. Case is ignored, so "PA" finds "paris" at 2, and
    // "l" stops at London, the first of three matches.
    struct Case {
        const char* typed;
        int selection;
    } cases[] = {{"PA", 2}, {"l", 0}, {"ly", 3}, {"lyx", 3}, {"LI", 1}, {"zz", 1}};
    for (const Case& c : cases) {
        Type(c.typed, c.typed[std::strlen(c.typed) - 1]);
        EXPECT_EQ(Lb(LB_GETCURSEL), c.selection) << c.typed;
    }
}

TEST_F(EditListBoxTest, ArrowAndPageKeysMoveTheSelectionWithinTheList) {
    Fill();
    // Moves stop at the ends: Down from 3 stays at 3, and with only four items a page from 1
    // reaches 0 or 3. With nothing selected, both Up and Down choose item 0.
    struct Case {
        int from;
        WPARAM key;
        int to;
    } cases[] = {{-1, VK_DOWN, 0}, {-1, VK_UP, 0}, {1, VK_PRIOR, 0}, {1, VK_NEXT, 3}, {2, VK_UP, 1}, {3, VK_DOWN, 3}};
    for (const Case& c : cases) {
        // A start of -1 clears the selection.
        Lb(LB_SETCURSEL, static_cast<WPARAM>(c.from));
        EXPECT_EQ(SendMessage(list.getHwnd(), WM_KEYDOWN, c.key, 0), 0);
        EXPECT_EQ(Lb(LB_GETCURSEL), c.to) << c.from << " key " << c.key;
    }
    // A letter typed in the list goes to the field.
    SendMessage(list.getHwnd(), WM_KEYDOWN, 'L', 0);
    EXPECT_EQ(GetFocus(), field);
    // Keys pressed in the field reach the list later, posted.
    Lb(LB_SETCURSEL, 0);
    SendMessage(field, WM_KEYDOWN, VK_DOWN, 0);
    DrainQuits();
    EXPECT_EQ(Lb(LB_GETCURSEL), 1);
}

TEST_F(EditListBoxTest, EnterReportsTheChoiceAndFillsTheField) {
    Fill();
    std::vector<WPARAM> commands;
    // The list's own commands; the field's notifications are not counted.
    parent.hook = [&](const std::string& name, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (name == "ProcessCommand" && lParam == reinterpret_cast<LPARAM>(list.getHwnd()))
            commands.push_back(wParam);
        return 0;
    };
    // Enter in an empty field with nothing selected still sends one command, and the field stays
    // empty.
    Type("", VK_RETURN);
    DrainQuits();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], MAKEWPARAM(7, LBN_SELCHANGE));
    EXPECT_EQ(FieldText(), "");

    Type("lyo", VK_RETURN); // no selection: the typed text stays and the list follows it
    EXPECT_EQ(FieldText(), "lyo");
    EXPECT_EQ(Lb(LB_GETCURSEL), 3);
    // Once an item is selected, Enter takes that item over the typed text: "whatever" is replaced
    // by "Lima", the item at index 1.
    Lb(LB_SETCURSEL, 1);
    Type("whatever", VK_RETURN);
    EXPECT_EQ(FieldText(), "Lima");
    EXPECT_EQ(SendMessage(field, WM_CHAR, '\r', 0), 0);
    // A dialog passes the message it is about to handle in lParam. DLGC_WANTALLKEYS in the answer
    // keeps the dialog from taking keys such as Enter for itself.
    MSG charMessage{};
    charMessage.message = WM_CHAR;
    EXPECT_EQ(SendMessage(field, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&charMessage)),
              DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTALLKEYS);
}

TEST_F(EditListBoxTest, TheFieldTakesItsColoursFromTheComposite) {
    HDC dc = GetDC(field);
    // Neither has a brush: the stock white one.
    EXPECT_EQ(list.ctlColour(WM_CTLCOLOREDIT, dc, field), reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The composite's brush, as the application window hands it down.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    list.replaceBrush(nullptr, brush);
    EXPECT_EQ(list.ctlColour(WM_CTLCOLOREDIT, dc, field), brush);
    // The same brush answers for the list itself, not just for the field.
    EXPECT_EQ(list.ctlColour(WM_CTLCOLORLISTBOX, dc, list.getHwnd()), brush);
    ReleaseDC(field, dc);
    list.destroyKeepBrush(nullptr);
}

TEST_F(EditListBoxTest, AReleaseOnTheListCopiesTheSelectedName) {
    Fill();
    // Index 2 is "paris", which must arrive in the field with its lower-case first letter as
    // stored.
    Lb(LB_SETCURSEL, 2);
    SendMessage(list.getHwnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(FieldText(), "paris");
}

TEST_F(EditListBoxTest, DrawingTheSelectedItemCopiesItsNameUnlessSwitchedOff) {
    Fill();
    const testdata::Canvas canvas(180, 16, RGB(9, 9, 9));
    DRAWITEMSTRUCT item = RowOn(canvas, list.getHwnd(), {0, 0, 180, 16}, ODA_SELECT);
    item.itemState = ODS_SELECTED;
    item.itemID = 3;
    // The same request is drawn with copying off and then on, so the switch alone accounts for the
    // change from an empty field to "Lyon".
    list.setCopySelection(0);
    list.drawItem(&item);
    EXPECT_EQ(FieldText(), "");
    list.setCopySelection(1);
    list.drawItem(&item);
    EXPECT_EQ(FieldText(), "Lyon");
    // x = 170 is near the end of the 180-pixel row, well past a short name like "Lyon", so the
    // pixel shows the background and no letter.
    EXPECT_EQ(GetPixel(canvas.dc, 170, 2), RGB(244, 147, 70)); // the selection colour
}

// Picon records: kind at 10, place id at 12; the end record closes the table.
std::vector<BYTE> PiconTable(const std::vector<std::pair<int, int>>& kindAndId) {
    std::vector<BYTE> bytes;
    for (auto [kind, id] : kindAndId) {
        // A record is 26 bytes, with the id stored low byte first: 300 would become 0x2C at 12 and
        // 0x01 at 13.
        std::vector<BYTE> record(26, 0);
        record[10] = static_cast<BYTE>(kind);
        record[12] = static_cast<BYTE>(id & 0xFF);
        record[13] = static_cast<BYTE>(id >> 8);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // The end record has its first 8 bytes at 0 and the other 18 at 0xFF.
    std::vector<BYTE> end(26, 0xFF);
    std::fill(end.begin(), end.begin() + 8, 0);
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

TEST_F(EditListBoxTest, TheCountryFillEndsForAnIdWithoutARecord) {
    // An empty table consists of the end record alone, so its first record is already the end.
    // With one place in front, it isn't.
    EXPECT_EQ(framework::IsEndPiconRecord(PiconTable({}).data()), 1);
    EXPECT_EQ(framework::IsEndPiconRecord(PiconTable({{4, 7}}).data()), 0);
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(27001), PiconTable({{4, 7}, {2, 9}, {4, 8}}));
    // The id list ends with 0. Here 7 and 8 have records of kind 4, 9 has one of kind 2, and 99
    // has none, so a search for 99 must stop at the end record.
    const std::int16_t order[] = {7, 99, 9, 8, 0};
    platform::RegisterResource(
        RT_RCDATA, MAKEINTRESOURCE(16007),
        std::vector<BYTE>(reinterpret_cast<const BYTE*>(order), reinterpret_cast<const BYTE*>(order) + sizeof order));
    TextListBox plain(3);
    ASSERT_TRUE(plain.CreateW(parent.getHwnd(), WindowRect(0, 0, 100, 100)));
    FillPlaceListBox(&plain, -2);     // 99 has no record: one pass over the table, then on
    EXPECT_FALSE(BoxTexts().empty()); // no main window: reported, and the fill went on

    int fills = 0;
    framework::MainWindowLink link;
    link.window = [this] { return parent.getHwnd(); };
    // Takes the place of the application's fill and adds one item, so the count of 1 below shows
    // that the list holds nothing else.
    link.fillCountryListBox = [&](Control* box, int, int type) {
        ++fills;
        SendMessage(box->getHwnd(), LB_ADDSTRING, 0, Text(type == 3 ? "Chad" : "?"));
        return 1;
    };
    framework::SetMainWindowLink(link);
    // The value -1 hands the fill to the link's fillCountryListBox, whereas -2 above worked
    // through the id list.
    FillPlaceListBox(&plain, -1);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(SendMessage(plain.getHwnd(), LB_GETCOUNT, 0, 0), 1);
}

std::vector<std::pair<std::string, LRESULT>> Items(HWND list) {
    std::vector<std::pair<std::string, LRESULT>> items;
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer size, so the buffer has to be longer than the longest item
        // read.
        char text[128] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text, SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    return items;
}

TEST_F(EditListBoxTest, PlaceFillsTakeTheCountryOrderOrAGroupSortedByName) {
    testdata::PutPlaceTables();
    // Countries 1, 2 and 92 have country picons; 54 has one of another kind; the other
    // ids of the country order have none.
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(27001), PiconTable({{4, 92}, {4, 1}, {2, 54}, {4, 2}}));
    framework::MainWindowLink link;
    link.window = [this] { return parent.getHwnd(); };
    link.selectedPlace = [] { return 2; };
    framework::SetMainWindowLink(link);
    TextListBox plain(3);
    ASSERT_TRUE(plain.CreateW(parent.getHwnd(), WindowRect(0, 0, 100, 100)));
    FillPlaceListBox(&plain, -2);
    using Items_ = std::vector<std::pair<std::string, LRESULT>>;
    // The picon table names 92 first, but the items follow the country order. Place 54 is left out
    // because its record isn't of kind 4.
    EXPECT_EQ(Items(plain.getHwnd()), (Items_{{"Argentina", 1}, {"Denmark", 2}, {"England", 92}}));
    // The selection is read only after the queued messages have been handled. Place 2 is Denmark,
    // at index 1.
    DrainQuits();
    EXPECT_EQ(SendMessage(plain.getHwnd(), LB_GETCURSEL, 0, 0), 1); // the selected place

    // Group 321 replaces the earlier items and is sorted by name, not id, which puts 96 ahead of
    // 93.
    FillPlaceListBox(&plain, 321, 0);
    EXPECT_EQ(Items(plain.getHwnd()),
              (Items_{{"England", 92}, {"Northern Ireland", 96}, {"Scotland", 93}, {"Wales", 95}}));
    EXPECT_TRUE(BoxTexts().empty());
    FreePlaceNameTables();
}

TEST_F(EditListBoxTest, TextListItemsDrawTheirTextOrUnknown) {
    TextListBox plain(3);
    ASSERT_TRUE(plain.CreateW(parent.getHwnd(), WindowRect(0, 0, 100, 100)));
    const testdata::Canvas canvas(100, 16, RGB(9, 9, 9));
    DRAWITEMSTRUCT item = RowOn(canvas, plain.getHwnd(), {0, 0, 100, 16}, ODA_DRAWENTIRE);
    // Windows uses itemID -1 when an empty list box has the focus, so there is no item to read.
    item.itemID = static_cast<UINT>(-1);
    EXPECT_EQ(plain.drawItem(&item), 1); // the focus of an empty list draws nothing
    EXPECT_EQ(GetPixel(canvas.dc, 50, 8), RGB(9, 9, 9));
    item.itemID = 5; // no such item: "Unknown" over the grey fill
    item.itemState = 0;
    plain.drawItem(&item);
    // The bottom right corner of the row lies away from the text, so it shows the fill: grey for a
    // normal row and black for a selected one.
    EXPECT_EQ(GetPixel(canvas.dc, 99, 15), RGB(192, 192, 192));
    item.itemState = ODS_SELECTED;
    plain.drawItem(&item);
    EXPECT_EQ(GetPixel(canvas.dc, 99, 15), RGB(0, 0, 0));
}

// A text too long for its row is cut with an ellipsis that ends inside the row, although
// the text starts a little in from the row's left edge.
TEST_F(EditListBoxTest, TextListItemsCutALongTextInsideTheRow) {
    TextListBox plain(3);
    ASSERT_TRUE(plain.CreateW(parent.getHwnd(), WindowRect(0, 0, 100, 100)));
    SendMessage(plain.getHwnd(), LB_ADDSTRING, 0, Text("Maritime claims - territorial sea and contiguous zone"));
    // The row is drawn on a wider picture, so that ink past its right edge would show.
    constexpr COLORREF kOutside = RGB(9, 9, 9);
    const testdata::Canvas canvas(140, 16, kOutside);
    DRAWITEMSTRUCT item = RowOn(canvas, plain.getHwnd(), {0, 0, 100, 16}, ODA_DRAWENTIRE);
    for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
        item.itemState = state;
        plain.drawItem(&item);
        // Counts the pixels in the row that differ from the fill of the current state. Without
        // this count, a row with no text at all would pass the check for ink outside.
        int inkInside = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 100; ++x)
                inkInside += GetPixel(canvas.dc, x, y) != (state ? RGB(0, 0, 0) : RGB(192, 192, 192)) ? 1 : 0;
            for (int x = 100; x < 140; ++x)
                EXPECT_EQ(GetPixel(canvas.dc, x, y), kOutside) << "ink at " << x << "," << y << " state " << state;
        }
        EXPECT_GT(inkInside, 20) << state;
    }
}

} // namespace
