/*
 * Drives a main window and its menu through real window messages and checks how it creates, routes
 * to and disposes of its controls. The recording controls and the window subclass append to one
 * shared log, so a test can compare the exact order of calls across objects. Most tests open the
 * window, clear the log of creation entries, send messages and then compare both the return values
 * and the log. The last test exercises a window with a menu but no controls.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/Appw.h"
#include "framework/Registry.h"

namespace {

// Logs each request with the control's id and answers it with a value of its own (11, 12, 13 or
// 0x77). A result seen at the main window therefore tells which handler ran. The log belongs to
// the window and must outlive the control's use of it.
class RecControl : public Control {
public:
    explicit RecControl(std::vector<std::string>* log_) : log(log_) {}
    LRESULT ProcessControlCommand(UINT, WPARAM wParam, LPARAM) override {
        log->push_back("command " + std::to_string(getId()) + " " + std::to_string(wParam));
        return 11;
    }
    BOOL drawItem(DRAWITEMSTRUCT*) override {
        log->push_back("draw " + std::to_string(getId()));
        return 12;
    }
    LRESULT measureItem(UINT, WPARAM, LPARAM) override {
        log->push_back("measure " + std::to_string(getId()));
        return 13;
    }
    HBRUSH ctlColour(UINT, HDC, HWND) override {
        log->push_back("colour " + std::to_string(getId()));
        return HandleFromIndex<HBRUSH>(0x77);
    }
    std::vector<std::string>* log;
};

// Main window whose creation hooks write to the log. Tests may change controlIds before opening
// it, since the controls are made from that list during creation.
class MainLike : public Appw {
public:
    std::vector<std::string> log;
    std::vector<int> controlIds = {3, 7};
    std::vector<RecControl*> made;

    BOOL createChildControls() override {
        // The log entry tells whether a menu is already installed, which lets a test see that the
        // controls come first.
        log.push_back(GetMenu(getHwnd()) ? "controls with menu" : "controls");
        for (int id : controlIds) {
            auto* control = new RecControl(&log);
            // The control is registered under its id before its window exists, then created with
            // the id fixing its place: 3 lands at x = 30 and 7 at x = 70.
            addControl(control, id);
            control->CreateW(getHwnd(), nullptr, "SysLike", "", WS_CHILD | WS_VISIBLE, WindowRect(10 * id, 100, 8, 8));
            made.push_back(control);
        }
        return 1;
    }
    BOOL setupMenus() override {
        log.push_back("menus " + std::to_string(GetMenuItemCount(GetMenu(getHwnd()))));
        return 1;
    }
    void setupChildControls() override {}
    LRESULT onCommand(UINT, WPARAM wParam, LPARAM) override {
        log.push_back("onCommand " + std::to_string(wParam));
        return 21;
    }
    // The controls in made are deleted here, so a test that has one deleted earlier must take it
    // out of made first.
    ~MainLike() override {
        for (RecControl* control : made)
            delete control;
    }
};

class Application : public FrameworkTest {
protected:
    void SetUp() override {
        // The base fixture comes first, then the class that the child controls are created from;
        // without that class their CreateW would have nothing to instantiate.
        FrameworkTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "SysLike";
        ASSERT_NE(RegisterClass(&wc), 0);
        brush = CreateSolidBrush(RGB(9, 9, 9));
    }
    void TearDown() override {
        // The brush is handed to the windows but stays the fixture's to delete.
        DeleteObject(brush);
        FrameworkTest::TearDown();
    }
    // A failed assertion here ends this helper but not the calling test.
    void Open(MainLike& app, WindowRect r = WindowRect(0, 0, 640, 480)) {
        app.openDlg(r, brush, HandleFromIndex<HFONT>(0), RGB(1, 1, 1), RGB(2, 2, 2));
        ASSERT_NE(app.getHwnd(), nullptr);
    }
    static std::string MenuText(HMENU menu, int position) {
        // Starts as an empty string, so a position without text yields an empty result.
        char text[64] = "";
        GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        return text;
    }

    HBRUSH brush = nullptr;
};

TEST_F(Application, CreationRunsControlsThenMenuThenDisplayThenSetup) {
    MainLike app;
    Open(app);
    char title[64];
    EXPECT_STREQ(app.getText(title, sizeof title), "Terrox Main Window");
    ASSERT_GE(app.log.size(), 2u);
    // "controls" rather than "controls with menu" shows that the children were made before the
    // menu was attached. The next entry shows that all four top-level items were there when
    // setupMenus ran.
    EXPECT_EQ(app.log[0], "controls");
    EXPECT_EQ(app.log[1], "menus 4");
    HMENU bar = GetMenu(app.getHwnd());
    EXPECT_EQ(bar, app.getMenuHandle());
    EXPECT_STREQ(app.getMenuName(), "MENU_APPW");
    EXPECT_EQ(MenuText(bar, 0), "&File");
    EXPECT_EQ(MenuText(bar, 1), "&Edit");
    EXPECT_EQ(MenuText(bar, 2), "&Display");
    EXPECT_EQ(MenuText(bar, 3), "&Help");
    HMENU display = GetSubMenu(bar, 2);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(GetMenuItemCount(display), 15);
    // Twelve command ids for fifteen items: the remaining three are separators, which the loop
    // leaves out of the comparison but still requires to be owner-drawn.
    const UINT ids[] = {140, 141, 142, 143, 144, 145, 229, 230, 146, 3400, 135, 136};
    std::vector<UINT> commands;
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(GetMenuState(display, static_cast<UINT>(i), MF_BYPOSITION) & MF_OWNERDRAW) << i;
        if (!(GetMenuState(display, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR))
            commands.push_back(GetMenuItemID(display, i));
    }
    EXPECT_EQ(commands, std::vector<UINT>(std::begin(ids), std::end(ids)));
    // Every control shares the window's brush and took its colours.
    for (RecControl* control : app.made) {
        EXPECT_EQ(control->getBackgroundBrush(), app.getBackgroundBrush());
        EXPECT_EQ(control->getTextColour(), RGB(1, 1, 1));
        EXPECT_EQ(control->getBackColour(), RGB(2, 2, 2));
    }
    EXPECT_EQ(app.controlCount(), 2);
}

TEST_F(Application, CommandsOfRegisteredControlsGoToThemOthersToOnCommand) {
    MainLike app;
    Open(app);
    // Drops the creation entries, so the final comparison covers just the three commands below.
    app.log.clear();
    // BN_CLICKED is 0, so the packed wParam is plain 7 and the log reads "command 7 7". With
    // EN_CHANGE the low word is still 7 but the notification differs, and the message goes to
    // onCommand with the whole packed value.
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0), 11);
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_COMMAND, MAKEWPARAM(7, EN_CHANGE), 0), 21);
    // No control has id 9, so this one falls through to onCommand too.
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_COMMAND, 9, 0), 21);
    EXPECT_EQ(app.log, (std::vector<std::string>{"command 7 7", "onCommand " + std::to_string(MAKEWPARAM(7, EN_CHANGE)),
                                                 "onCommand 9"}));
}

TEST_F(Application, DrawMeasureAndColourRequestsAreReflected) {
    MainLike app;
    // Id 500 is included to show that a control whose own id equals the offset is still found
    // under that id.
    app.controlIds = {3, 7, 500};
    Open(app);
    RecControl* three = app.made[0];
    app.log.clear();
    DRAWITEMSTRUCT item{};
    // A draw request is matched by its item window. Naming the main window itself finds no
    // control, and the answer is 0.
    item.hwndItem = three->getHwnd();
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_DRAWITEM, 3, reinterpret_cast<LPARAM>(&item)), 12);
    item.hwndItem = app.getHwnd();
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // A measure request carries the control id in wParam; 7 is registered and 8 is not.
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_MEASUREITEM, 7, 0), 13);
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_MEASUREITEM, 8, 0), 0);

    // The second window of a two-window control carries the control's id + 500.
    HWND inner = CreateWindowEx(0, "SysLike", "", WS_CHILD, 0, 0, 5, 5, app.getHwnd(),
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(503)), Instance(), nullptr);
    // 503 is no registered id, but 503 - 500 = 3 is, so control 3 answers and the log gets "colour
    // 3".
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(inner)), 0x77);
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(app.made[2]->getHwnd())), 0x77);
    HWND stray = CreateWindowEx(0, "SysLike", "", WS_CHILD, 0, 0, 5, 5, app.getHwnd(),
                                reinterpret_cast<HMENU>(static_cast<std::intptr_t>(44)), Instance(), nullptr);
    // 44 matches no control, so the answer is 0 and nothing is logged.
    EXPECT_EQ(SendMessage(app.getHwnd(), WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(stray)), 0);
    EXPECT_EQ(app.log, (std::vector<std::string>{"draw 3", "measure 7", "colour 3", "colour 500"}));
}

TEST_F(Application, AttributeChangesFollowOnlyControlsThatHadTheOldValue) {
    MainLike app;
    Open(app);
    RecControl* three = app.made[0];
    RecControl* seven = app.made[1];
    // Control 7 now differs from the window's RGB(2, 2, 2), so the window's change reaches control
    // 3 alone.
    seven->setBackColour(RGB(5, 5, 5));
    app.setBackColour(RGB(100, 0, 0));
    EXPECT_EQ(three->getBackColour(), RGB(100, 0, 0));
    EXPECT_EQ(seven->getBackColour(), RGB(5, 5, 5));
    EXPECT_EQ(app.getBackColour(), RGB(100, 0, 0));
    app.setTextColour(RGB(0, 100, 0));
    EXPECT_EQ(three->getTextColour(), RGB(0, 100, 0));

    // A brush that paints differently gives each control a copy of its own.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    app.setBackgroundBrush(red);
    LOGBRUSH lb{};
    for (RecControl* control : app.made) {
        // Neither the caller's brush nor the window's own is shared with the controls any more, so
        // the check compares what the brushes paint, not their handles.
        EXPECT_NE(control->getBackgroundBrush(), red);
        EXPECT_NE(control->getBackgroundBrush(), app.getBackgroundBrush());
        ASSERT_TRUE(ReadLogBrush(control->getBackgroundBrush(), lb));
        EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
    }
    ASSERT_TRUE(ReadLogBrush(app.getBackgroundBrush(), lb));
    EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
    // The same colour again changes nothing.
    HBRUSH before = app.made[0]->getBackgroundBrush();
    app.setBackgroundBrush(red);
    EXPECT_EQ(app.made[0]->getBackgroundBrush(), before);
    app.destroyControls();
    DeleteObject(red);
}

// Each colour change replaces the controls' copies: the replaced copies are deleted once no
// control selects them, and a brush the window did not make is left to its owner.
TEST_F(Application, ReplacedControlBrushesAreDeleted) {
    MainLike app;
    Open(app);
    // GetObjectType gives 0 for a deleted handle, so this tells a live brush from a dead one.
    auto live = [](HBRUSH b) { return GetObjectType(b) == OBJ_BRUSH; };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    app.setBackgroundBrush(red);
    // Handles are saved before each change; afterwards the controls return their new brushes and
    // the old ones could not be checked.
    const HBRUSH redThree = app.made[0]->getBackgroundBrush();
    const HBRUSH redSeven = app.made[1]->getBackgroundBrush();
    app.setBackgroundBrush(green);
    EXPECT_FALSE(live(redThree));
    EXPECT_FALSE(live(redSeven));
    EXPECT_TRUE(live(app.made[0]->getBackgroundBrush()));

    // Control 7 takes a brush of its owner's that paints like the window's.
    const HBRUSH greenSeven = app.made[1]->getBackgroundBrush();
    HBRUSH owners = CreateSolidBrush(RGB(0, 255, 0));
    // The swap is accepted because both brushes paint the same green. The window's copy in
    // greenSeven is now selected by no control, yet the window still has to delete it at the next
    // change.
    app.made[1]->inheritBrush(greenSeven, owners);
    ASSERT_EQ(app.made[1]->getBackgroundBrush(), owners);
    const HBRUSH greenThree = app.made[0]->getBackgroundBrush();
    app.setBackgroundBrush(blue);
    EXPECT_FALSE(live(greenThree));
    EXPECT_FALSE(live(greenSeven)); // no control selected it any more
    EXPECT_TRUE(live(owners));
    for (RecControl* control : app.made)
        EXPECT_TRUE(live(control->getBackgroundBrush()));

    const HBRUSH blueThree = app.made[0]->getBackgroundBrush();
    // Destroying the controls deletes the window's current copies too. The change to red that
    // follows has no control left to serve and must leave the owner's brush alone.
    app.destroyControls();
    EXPECT_FALSE(live(blueThree));
    app.setBackgroundBrush(red); // nothing deleted twice
    EXPECT_TRUE(live(owners));
    for (HBRUSH b : {red, green, blue, owners})
        DeleteObject(b);
}

TEST_F(Application, TheWindowIsKeptOnTheScreen) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    MainLike app;
    // Starting 100 pixels before the right edge with a width of 640 would overrun the screen by
    // 540.
    Open(app, WindowRect(screenWidth - 100, 10, 640, 480));
    const WindowRect r = app.getRect();
    EXPECT_EQ(r.x + r.width, screenWidth);
    // Placement off the left edge is left alone.
    MainLike left;
    Open(left, WindowRect(-30, 0, 200, 100));
    EXPECT_EQ(left.getRect().x, -30);
}

TEST_F(Application, RemovingControlsAndDestroyingTheWindow) {
    MainLike app;
    Open(app);
    RecControl* three = app.made[0];
    // The window handle is kept in a local, since the control object is gone after removeControl.
    const HWND threeWindow = three->getHwnd();
    app.made.erase(app.made.begin()); // removeControl deletes it
    EXPECT_TRUE(app.removeControl(3));
    EXPECT_FALSE(IsWindow(threeWindow));
    EXPECT_EQ(FindWindowObject(threeWindow), nilObject);
    EXPECT_EQ(app.controlCount(), 1);
    testing::internal::CaptureStderr();
    // A second removal of the same id fails and writes to the error stream, which is captured so
    // the exact text can be compared.
    EXPECT_FALSE(app.removeControl(3));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to delete control in BOOL Appw:removeControl\n");

    // The main window and control 7 are still registered; destroying the main window takes the
    // child with it, leaving none.
    EXPECT_EQ(registeredWindowCount, 2);
    EXPECT_TRUE(app.DestroyW());
    EXPECT_EQ(app.getMenuHandle(), nullptr);
    EXPECT_EQ(registeredWindowCount, 0);
    // Closing the main window posts exactly one quit message, with exit code 0.
    EXPECT_EQ(DrainQuits(), std::vector<int>{0});
}

TEST_F(Application, AFailedCreationIsReportedOnTheErrorStream) {
    // With the window class gone, creation has to fail; the empty log further down shows that no
    // creation hook ran.
    ASSERT_TRUE(UnregisterClass("WOBJClass", Instance()));
    testing::internal::CaptureStderr();
    MainLike orphan;
    orphan.openDlg(WindowRect(0, 0, 10, 10), brush, nullptr, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: couldn't create Appw in Appw::openDlg()\n");
    EXPECT_EQ(orphan.getHwnd(), nullptr);
    EXPECT_TRUE(orphan.log.empty());
}

} // namespace

namespace {

class MenuWindows : public FrameworkTest {};

// Follows one window through four menu states: loaded before the window exists, replaced, missing,
// and set directly from a handle.
TEST_F(MenuWindows, TheMenuIsLoadedInstalledReplacedAndDestroyed) {
    WindowObject_withMenu w("MENU_APPW", nullptr);
    HMENU first = w.getMenuHandle();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(w.CreateW(nullptr, WS_VISIBLE, 10, 10, 200, 150, nullptr));
    // Creating the window installs the menu loaded earlier instead of loading another.
    EXPECT_EQ(w.getMenuHandle(), first);
    char title[16];
    EXPECT_STREQ(w.getText(title, sizeof title), "WOBJClass");
    // Loading again replaces and destroys the old menu.
    w.loadMenu("MENU_APPW", nullptr);
    EXPECT_NE(w.getMenuHandle(), first);
    EXPECT_EQ(GetMenu(w.getHwnd()), w.getMenuHandle());
    // GetMenuItemCount returns -1 for a handle that is no longer a menu, which is how this test
    // detects destruction.
    EXPECT_EQ(GetMenuItemCount(first), -1);
    // A missing menu leaves none.
    w.loadMenu("NO_SUCH_MENU", nullptr);
    EXPECT_EQ(w.getMenuHandle(), nullptr);
    // The requested name is kept even though loading failed and the handle is null.
    EXPECT_STREQ(w.getMenuName(), "NO_SUCH_MENU");
    // A menu passed to setMenu belongs to the window from then on: DestroyW destroys it, as the -1
    // at the end shows.
    w.setMenu(LoadMenu(Instance(), "MENU_APPW"));
    HMENU last = w.getMenuHandle();
    EXPECT_EQ(SendMessage(w.getHwnd(), WM_SIZE, 0, 0), 0);
    EXPECT_TRUE(w.DestroyW());
    EXPECT_EQ(w.getMenuHandle(), nullptr);
    EXPECT_EQ(GetMenuItemCount(last), -1);
}

} // namespace
