// The program as a user meets it, headless on the test data set: start-up through the
// splash, the main window's layout, every display mode of the mode table by its command,
// screenshots checked against the background and globe pictures, and a clean close.
#include "Generic/Utils/ERROR/Error.h"
#include "app/Backdrop.h"
#include "app/GameLink.h"
#include "app/GroupListDialog.h"
#include "app/ModeAnimation.h"
#include "app/ModeTables.h"
#include "app/PinSaveHooks.h"
#include "app/Startup.h"
#include "app/StartupGlobals.h"
#include "app/TerroxWin.h"
#include "app/TrailMenu.h"
#include "app/tests/MainLoopTurns.h"
#include "app/tests/ProgramFolder.h"
#include "framework/AppInstance.h"
#include "framework/widgets/EditListBox.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/TIMEBAR.h"
#include "framework/widgets/TimeLineBar.h"
#include "game/GameObject.h"
#include "globe/GridLines.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/PanZones.h"
#include "globe/distance/DistMeasure.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/labels/PlaceLabelQueue.h"
#include "globe/places/PlaceDatabase.h"
#include "imaging/AppPalette.h"
#include "media/player/OzoneMovie.h"
#include "media/player/SoundPlayer.h"
#include "platform/gdi.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

struct TerroxWinTestAccess {
    static void setPointer(TerroxWin& win, int x, int y) {
        win.lastPointerX = x;
        win.lastPointerY = y;
    }
    static GlobeCursorState& cursors(TerroxWin& win) { return win.cursorState; }
};

namespace {

fs::path ScreenshotFolder() {
#ifdef TERROX_SCREENSHOT_DIR
    return TERROX_SCREENSHOT_DIR;
#else
    return fs::temp_directory_path();
#endif
}

HINSTANCE ProgramInstance() { return HandleFromIndex<HINSTANCE>(1); }

// The user's pins as the close sees them: whether they need saving, and how a save ends.
struct ScriptedPins : PinSaveHooks {
    bool altered = true;
    bool saveSucceeds = false;
    int saves = 0;
    int restores = 0;
    bool needsSaving() override { return altered; }
    bool saveAs() override {
        ++saves;
        return saveSucceeds;
    }
    void clearAltered() override { altered = false; }
    void restoreUserPins() override { ++restores; }
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = TestDataFolder();
        if (data_.empty() || !fs::exists(data_ / ".stamp"))
            GTEST_SKIP() << "no test data set (TERROX_TEST_DATA)";
        platform::UseHeadlessDesktop();
        folder_ = std::make_unique<ProgramFolder>(data_);
    }
    void TearDown() override {
        StartupCleanup();
        platform::ResetDesktop();
        folder_.reset();
    }

    // Client point of the main window to screen.
    static POINT OnScreen(int x, int y) { return MainWindowPointOnScreen(hMainWindow, x, y); }
    static void Screenshot(const std::string& name) {
        fs::create_directories(ScreenshotFolder());
        EXPECT_TRUE(platform::SaveScreenshot((ScreenshotFolder() / (name + ".png")).string()));
    }
    // Starts the program and chooses a display mode as its menu command does.
    static void StartInMode(int mode) {
        int exitCode = -1;
        ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        Drain();
    }
    // The background picture's colour at a client point, as the screen shows it.
    static COLORREF BackgroundPixel(int x, int y) { return MainBackgroundPixel(x, y); }

    // For a death test's child, which ends by exit(): its folder goes with the exit handlers.
    void removeFolderAtExit() {
        static std::unique_ptr<ProgramFolder>* folder = nullptr;
        folder = &folder_;
        std::atexit([] { folder->reset(); });
    }

    fs::path data_;
    std::unique_ptr<ProgramFolder> folder_;
};

TEST_F(ProgramTest, StartsOnTheSpinningGlobeAndVisitsEveryMode) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    ASSERT_NE(theTerroxWin, nullptr);
    ASSERT_TRUE(IsWindowVisible(hMainWindow));
    EXPECT_EQ(hSplashWindow, nullptr);
    EXPECT_EQ(theTerroxWin->currentMode(), 2000);
    // The data has everything start-up reads: no box was needed.
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << box.caption << ": " << box.text;

    // A 640x480 client area centred on the 800x600 desktop.
    RECT client;
    GetClientRect(hMainWindow, &client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    RECT outer;
    GetWindowRect(hMainWindow, &outer);
    EXPECT_EQ(outer.left, 400 - (outer.right - outer.left) / 2);
    EXPECT_EQ(outer.top, 300 - (outer.bottom - outer.top) / 2);

    UpdateWindow(hMainWindow);
    Screenshot("mode-2000");
    // The background shows outside the globe, the globe movie inside its box.
    const POINT corner = OnScreen(10, 10);
    EXPECT_EQ(platform::ScreenPixel(corner.x, corner.y), BackgroundPixel(10, 10));
    const POINT centre = OnScreen(44 + 156, 108 + 156);
    EXPECT_NE(platform::ScreenPixel(centre.x, centre.y), BackgroundPixel(44 + 156, 108 + 156));

    // Choosing the mode that is shown does nothing at all, not even a trail entry.
    const std::size_t trailBefore = theTerroxWin->getTrailMenu().size();
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    EXPECT_EQ(theTerroxWin->getTrailMenu().size(), trailBefore);

    std::set<int> opened;
    for (const ModeName& mode : ModeNameTable()) {
        // The quiz needs its game object, which the quiz itself makes.
        if (mode.id == 2004)
            continue;
        // 2005 lies among the mode ids but opens the picture-panel browser.
        if (mode.id == 2005)
            continue;
        platform::ClearMessageBoxLog();
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
        if (FindModeSetup(mode.id)) {
            EXPECT_EQ(theTerroxWin->currentMode(), mode.id) << mode.text;
            EXPECT_TRUE(theTerroxWin->isModeReady()) << mode.text;
            opened.insert(mode.id);
        } else {
            // A mode without parameters says so and leaves the mode that was shown, and
            // its trail, as they were.
            const std::size_t trail = theTerroxWin->getTrailMenu().size();
            const int shown = theTerroxWin->currentMode();
            SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
            EXPECT_EQ(theTerroxWin->getTrailMenu().size(), trail) << mode.id;
            EXPECT_EQ(theTerroxWin->currentMode(), shown) << mode.id;
            ASSERT_FALSE(platform::MessageBoxLog().empty()) << mode.id;
            EXPECT_EQ(platform::MessageBoxLog().back().caption, "Changing Mode");
            EXPECT_EQ(platform::MessageBoxLog().back().text,
                      "Mode : " + std::to_string(mode.id) + " not yet implemented.");
            EXPECT_TRUE(theTerroxWin->isModeReady());
        }
        if (mode.id == 2001 || mode.id == 2002 || mode.id == 2003 || mode.id == 2108 || mode.id == 2402 ||
            mode.id == 2502 || mode.id == 2701) {
            UpdateWindow(hMainWindow);
            Screenshot("mode-" + std::to_string(mode.id));
            EXPECT_EQ(platform::ScreenPixel(corner.x, corner.y), BackgroundPixel(10, 10)) << mode.id;
        }
    }
    EXPECT_GE(opened.size(), 40u);

    CloseProgram();
    EXPECT_FALSE(IsWindow(hMainWindow));
}

TEST_F(ProgramTest, TheFontsComeWithTheMainWindowAndTheStockFontStandsInWithoutIt) {
    const auto stock = reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    using Getter = HFONT (*)();
    const std::pair<Getter, const char*> fonts[] = {{&GetTerrox10Font, "Terrox 10"},
                                                    {&GetTerroxB11Font, "TerroxB 11"},
                                                    {&GetTerrox11Font, "Terrox 11"},
                                                    {&GetTerroxXB11Font, "TerroxXB 11"}};
    for (const auto& [font, face] : fonts)
        EXPECT_EQ(font(), stock) << face;
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    for (const auto& [font, face] : fonts) {
        LOGFONT made{};
        ASSERT_NE(font(), stock) << face;
        ASSERT_EQ(GetObject(font(), sizeof made, &made), static_cast<int>(sizeof made)) << face;
        EXPECT_STREQ(made.lfFaceName, face);
    }
    StartupCleanup();
    for (const auto& [font, face] : fonts)
        EXPECT_EQ(font(), stock) << face;
}

TEST_F(ProgramTest, AHeldButtonOffTheGlobeTurnsItOneCellPerStepEveryHundredMilliseconds) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    Drain();
    ASSERT_NE(gCurrentGlobe, nullptr);
    // Off the sphere at the left edge of the globe square, half way down: the globe
    // turns west, one column a step.
    const POINT press = OnScreen(44 + 3, 108 + 156);
    platform::ScriptMouseMove(press.x, press.y);
    platform::ScriptMouseButton(0, true, press.x, press.y);
    ASSERT_TRUE(LoopUntil([] { return theTerroxWin->isButtonHeld(); }));

    const int cols = gCurrentGlobe->cols;
    int col = gCurrentGlobe->col;
    const int row = gCurrentGlobe->row;
    std::int32_t frame = theTerroxWin->currentFrame;
    DWORD tick = GetTickCount();
    for (int step = 0; step < 5; ++step) {
        ASSERT_TRUE(LoopUntil([&] { return theTerroxWin->currentFrame != frame; }, 2000)) << step;
        EXPECT_EQ(gCurrentGlobe->col, (col + cols - 1) % cols) << step;
        EXPECT_EQ(gCurrentGlobe->row, row) << step;
        // Paced: the next cell comes no sooner than 100 ms after the previous one.
        if (step > 0) {
            EXPECT_GE(GetTickCount() - tick, 100u) << step;
        }
        EXPECT_LT(GetTickCount() - tick, 200u) << step;
        tick = GetTickCount();
        col = gCurrentGlobe->col;
        frame = theTerroxWin->currentFrame;
    }

    // Between two steps the loop waits, and the window still paints meanwhile.
    InvalidateRect(hMainWindow, nullptr, FALSE);
    RECT pending{};
    ASSERT_TRUE(LoopUntil([&] { return !GetUpdateRect(hMainWindow, &pending, FALSE); }, 50));
    EXPECT_EQ(theTerroxWin->currentFrame, frame);

    // Onto the inner globe the spin stops, however long the button stays down.
    const POINT centre = OnScreen(44 + 156, 108 + 156);
    platform::ScriptMouseMove(centre.x, centre.y);
    ASSERT_TRUE(LoopUntil([] { return theTerroxWin->lastPointX() == 44 + 156; }));
    frame = theTerroxWin->currentFrame;
    const DWORD still = GetTickCount();
    ASSERT_TRUE(LoopUntil([&] { return GetTickCount() - still >= 500; }));
    EXPECT_EQ(theTerroxWin->currentFrame, frame);
    EXPECT_TRUE(theTerroxWin->isButtonHeld());

    platform::ScriptMouseButton(0, false, press.x, press.y);
    ASSERT_TRUE(LoopUntil([] { return !theTerroxWin->isButtonHeld(); }));
    frame = theTerroxWin->currentFrame;
    for (int i = 0; i < 50; ++i)
        LoopTurn();
    EXPECT_EQ(theTerroxWin->currentFrame, frame);
    EXPECT_EQ(theTerroxWin->getAppDrawAction(), 0);

    CloseProgram();
}

TEST_F(ProgramTest, AClickOnTheGlobeSelectsTheCountryAndTheLocatorAndKeysZoom) {
    ASSERT_NO_FATAL_FAILURE(StartInMode(2002));
    EXPECT_EQ(theTerroxWin->getSelectedCountry(), 0);

    // Some point near the middle of the globe lies on land.
    int picked = 0;
    POINT at{};
    for (int dy : {0, -40, 40, -80, 80}) {
        for (int dx : {0, -40, 40, -80, 80}) {
            at = POINT{44 + 156 + dx, 108 + 156 + dy};
            const POINT p = OnScreen(at.x, at.y);
            platform::ScriptClick(p.x, p.y);
            Drain();
            picked = theTerroxWin->getSelectedCountry();
            if (picked)
                break;
        }
        if (picked)
            break;
    }
    ASSERT_NE(picked, 0) << "no country under any of the points";
    EXPECT_NE(getPlaceNameFromPlaceID(GetAppInstance(), picked, 3), nullptr);
    EXPECT_NE(gCurrentGlobe->hoverId, 0);
    // Its name labels it on the globe.
    ASSERT_NE(theTerroxWin->getLabelQueue(), nullptr);
    EXPECT_STRNE(theTerroxWin->getLabelQueue()->focusText, "");
    // A point off the country frame reads as no country, never outside the frame.
    TerroxWinTestAccess::setPointer(*theTerroxWin, -3000, 30000);
    EXPECT_EQ(theTerroxWin->pickCountryAtPointer(gCurrentGlobe), 1);
    EXPECT_EQ(theTerroxWin->getSelectedCountry(), 0);
    TerroxWinTestAccess::setPointer(*theTerroxWin, at.x, at.y);
    EXPECT_EQ(theTerroxWin->pickCountryAtPointer(gCurrentGlobe), 1);
    EXPECT_EQ(theTerroxWin->getSelectedCountry(), picked);
    // A second click on the same country, later than a double click, changes nothing.
    const POINT again = OnScreen(at.x, at.y);
    platform::ScriptClick(again.x, again.y, 1000);
    Drain();
    EXPECT_EQ(theTerroxWin->getSelectedCountry(), picked);

    // Zoom in by the command, back to the whole Earth by a click on the locator globe,
    // fully in by a right click on it, and out again by Ctrl and minus.
    ASSERT_EQ(gCurrentGlobe->zoomLevel, 0);
    EXPECT_EQ(theTerroxWin->currentMode(), 2002);
    SendMessage(hMainWindow, WM_COMMAND, 135, 0);
    EXPECT_EQ(gCurrentGlobe->zoomLevel, 1);
    const POINT locator = OnScreen(541, 396);
    platform::ScriptClick(locator.x, locator.y);
    Drain();
    EXPECT_EQ(gCurrentGlobe->zoomLevel, 0);
    platform::ScriptMouseButton(1, true, locator.x, locator.y);
    platform::ScriptMouseButton(1, false, locator.x, locator.y);
    Drain();
    const int deepest = gCurrentGlobe->zoomLevel;
    EXPECT_GT(deepest, 0);
    platform::ScriptKey(VK_CONTROL, true);
    platform::ScriptKeyPress(VK_SUBTRACT);
    platform::ScriptKey(VK_CONTROL, false);
    Drain();
    EXPECT_EQ(gCurrentGlobe->zoomLevel, deepest - 1);

    CloseProgram();
}

TEST_F(ProgramTest, TheCloseAsksAboutAlteredPinsAndAFailedSaveKeepsTheProgram) {
    ScriptedPins pins;
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    // The program's pins are its own; this test answers for them.
    SetPinSaveHooks(&pins);
    Drain();
    // The star backdrop fills the screen around the main window.
    ASSERT_NE(theTerroxWin->getBackdrop(), nullptr);
    HWND backdrop = theTerroxWin->getBackdrop()->getHwnd();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(IsWindowVisible(backdrop));
    EXPECT_FALSE(IsWindowEnabled(backdrop));
    UpdateWindow(backdrop);
    Screenshot("backdrop");
    RECT cover;
    GetWindowRect(backdrop, &cover);
    EXPECT_EQ(cover.right - cover.left, 800);
    EXPECT_EQ(cover.bottom - cover.top, 600);
    // Outside the main window the screen shows the stars tile, from the screen's corner.
    if (HBITMAP stars = theTerroxWin->getBackdrop()->starsPicture()) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(memory, stars);
        const COLORREF tile = GetPixel(memory, 3, 3);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(platform::ScreenPixel(3, 3), tile);
    }
    EXPECT_EQ(platform::ScreenPixel(OnScreen(10, 10).x, OnScreen(10, 10).y), BackgroundPixel(10, 10));

    platform::ClearMessageBoxLog();
    platform::QueueMessageBoxAnswer(IDCANCEL);
    SendMessage(hMainWindow, WM_CLOSE, 0, 0);
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].text, "Do you want to save the map pin file?");
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, "You have made changes to the map pins.");
    EXPECT_TRUE(IsWindow(hMainWindow));
    EXPECT_TRUE(pins.altered);

    // Yes with a save that fails (or is cancelled) is a Cancel: pins and program stay.
    platform::QueueMessageBoxAnswer(IDYES);
    SendMessage(hMainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(pins.saves, 1);
    EXPECT_TRUE(IsWindow(hMainWindow));
    EXPECT_TRUE(pins.altered);
    // The desktop's log-out asks the same; a save that works lets it go on.
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(SendMessage(hMainWindow, WM_QUERYENDSESSION, 0, 0), 0);
    EXPECT_EQ(pins.saves, 2);
    pins.saveSucceeds = true;
    platform::QueueMessageBoxAnswer(IDYES);
    SendMessage(hMainWindow, WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(pins.saves, 3);
    EXPECT_FALSE(pins.altered);

    // No drops the changes and closes; the user's pins came back before each question.
    pins.altered = true;
    platform::QueueMessageBoxAnswer(IDNO);
    SendMessage(hMainWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(pins.altered);
    EXPECT_EQ(pins.saves, 3);
    EXPECT_GE(pins.restores, 5);
    EXPECT_FALSE(IsWindow(hMainWindow));
    RunMessageLoop(theTerroxWin);
    FinishProgram();
    SetPinSaveHooks(nullptr);
}

TEST_F(ProgramTest, ThePiconTimerRunsInThePiconModesAcrossModeChanges) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    Drain();
    EXPECT_TRUE(IsPiconTimerRunning());
    // Leaving for a mode without picons stops it; coming back starts it again, so the
    // flag and the timer never disagree.
    SendMessage(hMainWindow, WM_COMMAND, 2108, 0);
    EXPECT_FALSE(IsPiconTimerRunning());
    SendMessage(hMainWindow, WM_COMMAND, 2001, 0);
    EXPECT_TRUE(IsPiconTimerRunning());
    // Leaving the program stops it; coming back starts it.
    SendMessage(hMainWindow, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(IsPiconTimerRunning());
    SendMessage(hMainWindow, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(IsPiconTimerRunning());
    SendMessage(hMainWindow, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsPiconTimerRunning());
    SendMessage(hMainWindow, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsPiconTimerRunning());

    CloseProgram();
    EXPECT_FALSE(IsPiconTimerRunning());
}

TEST_F(ProgramTest, ADragFromACityLabelMeasuresTheDistance) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    Drain();
    // Cities on, then a press on the first city's symbol starts a measure from it.
    SendMessage(hMainWindow, WM_COMMAND, 142, 0);
    ASSERT_NE(theTerroxWin->featureBits & 0x2, 0u);
    PlaceLabelQueue* queue = theTerroxWin->getLabelQueue();
    ASSERT_NE(queue, nullptr);
    const PlaceLabel* city = nullptr;
    for (int i = 0; i < queue->count && !city; ++i) {
        if (queue->labels[i].kind == 1 &&
            IsInnerGlobePoint(gCurrentGlobe, queue->labels[i].symbolPos.x, queue->labels[i].symbolPos.y))
            city = &queue->labels[i];
    }
    if (!city)
        GTEST_SKIP() << "no city labelled on the inner globe";
    const int cityId = city->id;
    const POINT from = city->symbolPos;
    const POINT press = OnScreen(from.x, from.y);
    platform::ScriptMouseMove(press.x, press.y);
    platform::ScriptMouseButton(0, true, press.x, press.y);
    ASSERT_TRUE(LoopUntil([] { return theTerroxWin->isButtonHeld(); }));
    ASSERT_NE(theTerroxWin->distanceMeasure, nullptr);
    EXPECT_EQ(theTerroxWin->distanceMeasure->originID, cityId);
    EXPECT_EQ(theTerroxWin->getAppDrawAction(), 2);

    // Dragging along the inner globe sets the end under the pointer.
    const POINT to = OnScreen(from.x + (from.x < 200 ? 40 : -40), from.y + (from.y < 264 ? 30 : -30));
    platform::ScriptMouseMove(to.x, to.y, 50);
    ASSERT_TRUE(LoopUntil([] { return platform::PendingScriptedInput() == 0; }));
    for (int i = 0; i < 20; ++i)
        LoopTurn();
    ASSERT_NE(theTerroxWin->distanceMeasure, nullptr);
    EXPECT_TRUE(theTerroxWin->distanceMeasure->hasEnd());
    EXPECT_GT(theTerroxWin->distanceMeasure->computeDistance(), 0.0);

    platform::ScriptMouseButton(0, false, to.x, to.y);
    ASSERT_TRUE(LoopUntil([] { return !theTerroxWin->isButtonHeld(); }));
    EXPECT_EQ(theTerroxWin->getAppDrawAction(), 0);
    EXPECT_NE(theTerroxWin->distanceMeasure, nullptr);

    CloseProgram();
}

TEST_F(ProgramTest, SoundAndDisplayCommandsSetTheirChecksAndTheGlobeFeatures) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    Drain();
    HMENU menu = GetMenu(hMainWindow);
    ASSERT_NE(menu, nullptr);
    auto checked = [menu](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };

    // One volume item is checked at a time.
    SendMessage(hMainWindow, WM_COMMAND, 156, 0);
    EXPECT_TRUE(checked(156));
    EXPECT_FALSE(checked(123));
    SendMessage(hMainWindow, WM_COMMAND, 121, 0);
    EXPECT_TRUE(checked(121));
    EXPECT_FALSE(checked(156));
    // Music and narration flip their checks.
    const bool music = checked(120);
    SendMessage(hMainWindow, WM_COMMAND, 120, 0);
    EXPECT_NE(checked(120), music);
    const bool narration = checked(206);
    SendMessage(hMainWindow, WM_COMMAND, 206, 0);
    EXPECT_NE(checked(206), narration);

    // Grid and cities on, each with its check; Just Globe takes every feature off.
    const std::uint32_t before = theTerroxWin->featureBits;
    SendMessage(hMainWindow, WM_COMMAND, 141, 0);
    EXPECT_NE(theTerroxWin->featureBits & 0x1000u, before & 0x1000u);
    EXPECT_EQ(checked(141), (theTerroxWin->featureBits & 0x1000u) != 0);
    SendMessage(hMainWindow, WM_COMMAND, 142, 0);
    EXPECT_EQ(checked(142), (theTerroxWin->featureBits & 0x2u) != 0);
    SendMessage(hMainWindow, WM_COMMAND, 140, 0);
    EXPECT_EQ(theTerroxWin->featureBits, 0u);
    EXPECT_TRUE(checked(140));
    EXPECT_FALSE(checked(141));
    EXPECT_FALSE(checked(142));
    EXPECT_EQ(theTerroxWin->getSelectedCountry(), 0);

    // Exit closes through the close handler.
    SendMessage(hMainWindow, WM_COMMAND, 108, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
    EXPECT_FALSE(IsWindow(hMainWindow));
}

// A date bar of twelve months.
class MonthBar : public TimeBar {
public:
    MonthBar() : TimeBar(12, 0, 0) {}
    int labelText(int index, char* buffer, int size) override {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%d", index + 1);
        return 1;
    }
};

TEST_F(ProgramTest, TheAnimationStepsThroughTheDatesUntilAClickOnTheGlobe) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    SendMessage(hMainWindow, WM_COMMAND, 2702, 0);
    ASSERT_EQ(theTerroxWin->currentMode(), 2702);
    Drain();
    MonthBar bar;
    ASSERT_TRUE(bar.CreateW(hMainWindow, 100, 440, 300, 30));
    {
        ModeAnimation animation(nullptr, &bar, 12);
        const std::int32_t position = theTerroxWin->currentFrame - theTerroxWin->currentFrame % 12;
        // The same globe position at another date; an index past the run is ignored.
        animation.showFrame(5);
        EXPECT_EQ(theTerroxWin->currentFrame, position + 5);
        EXPECT_EQ(gCurrentGlobe->subFrame, 5);
        animation.showFrame(12);
        EXPECT_EQ(theTerroxWin->currentFrame, position + 5);

        // A click on the background goes unheeded; one on the globe ends the play and is
        // handled after it.
        bar.setIndex(0);
        const POINT background = OnScreen(10, 10);
        const POINT globe = OnScreen(44 + 156, 108 + 156);
        platform::ScriptClick(background.x, background.y, 200);
        platform::ScriptClick(globe.x, globe.y, 500);
        const DWORD start = GetTickCount();
        animation.play();
        const DWORD elapsed = GetTickCount() - start;
        EXPECT_GE(elapsed, 700u);
        EXPECT_LT(elapsed, 1000u);
        EXPECT_FALSE(animation.isPlaying());
        EXPECT_FALSE(animation.resumesPlay());
        EXPECT_EQ(bar.getIndex(), static_cast<int>(elapsed / 83) % 12);
        EXPECT_EQ(theTerroxWin->currentFrame, position + bar.getIndex());

        // A mode command ends the play and then runs.
        PostMessage(hMainWindow, WM_COMMAND, 2000, 0);
        animation.play();
        EXPECT_EQ(theTerroxWin->currentMode(), 2702);
        Drain();
        EXPECT_EQ(theTerroxWin->currentMode(), 2000);
    }
    bar.DestroyW();

    CloseProgram();
}

// Every country's view, the last one's too, leaves a trail entry that names the country and
// brings the view back.
TEST_F(ProgramTest, TheLastCountryHasItsViewAndTrailEntry) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    const int count = GetPlaceCount(kPlaceCountries);
    ASSERT_GT(count, 1);
    for (int id : {1, count}) {
        SCOPED_TRACE(id);
        const char* name = getPlaceNameFromPlaceID(GetAppInstance(), id, kPlaceCountries);
        ASSERT_NE(name, nullptr);
        theTerroxWin->showCountry(id);
        Drain();
        EXPECT_EQ(theTerroxWin->currentMode(), 2006);
        EXPECT_EQ(theTerroxWin->getSelectedCountry(), id);
        SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
        Drain();
        // The view's entry holds the country and its name, and brings the view back.
        TrailMenu& trail = theTerroxWin->getTrailMenu();
        int entry = -1;
        for (std::size_t i = 0; i < trail.size(); ++i) {
            EXPECT_NE(trail.valueAt(i), 0) << i;
            if (trail.valueAt(i) == id)
                entry = static_cast<int>(i);
        }
        ASSERT_GE(entry, 0);
        char text[256] = {};
        GetMenuString(trail.popup(), static_cast<UINT>(entry), text, sizeof text, MF_BYPOSITION);
        EXPECT_STRNE(text, "");
        EXPECT_EQ(trail.selectByID(theTerroxWin, TrailMenu::kFirstCommandId + entry), 1);
        Drain();
        EXPECT_EQ(theTerroxWin->currentMode(), 2006);
        EXPECT_EQ(theTerroxWin->getSelectedCountry(), id);
        SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
        Drain();
    }
    CloseProgram();
}

// The 3-D city view opens looking straight down on the city (the grid's top row, its first
// column), and the frame shown is the globe record's.
TEST_F(ProgramTest, TheCityViewOpensLookingDownOnTheCity) {
    ASSERT_NO_FATAL_FAILURE(StartInMode(2505));
    ASSERT_NE(gCurrentGlobe, nullptr);
    EXPECT_EQ(gCurrentGlobe->row, 0);
    EXPECT_EQ(gCurrentGlobe->col, 0);
    EXPECT_EQ(theTerroxWin->currentFrame, gCurrentGlobe->frameIndex);
    CloseProgram();
}

// The controls and the globe code below the main window follow what the mode change tells
// them: the statistics lists show country icons and its year slider its labels, and the
// locator stays still while the 3-D city zooms.
TEST_F(ProgramTest, TheModeChangeSetsWhatTheControlsFollow) {
    ASSERT_NO_FATAL_FAILURE(StartInMode(2003));
    EXPECT_TRUE(theTerroxWin->getPlaceList().showsCountryIcons());
    EXPECT_EQ(theTerroxWin->locatorFollowsZoom, 1);
    auto* years = dynamic_cast<TimeBar*>(theTerroxWin->controlAt(21));
    ASSERT_NE(years, nullptr);
    EXPECT_TRUE(years->isLabelled());
    for (const auto& [mode, countryIcons, locator] : {std::tuple{2505, false, 0}, {2000, false, 1}}) {
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
        Drain();
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        EXPECT_EQ(theTerroxWin->getPlaceList().showsCountryIcons(), countryIcons) << mode;
        EXPECT_EQ(theTerroxWin->locatorFollowsZoom, locator) << mode;
    }
    CloseProgram();
}

// The 3-D city pans with its own set of pan cursors; the globes keep the normal set.
TEST_F(ProgramTest, TheCityViewPansWithItsOwnCursors) {
    ASSERT_NO_FATAL_FAILURE(StartInMode(2505));
    GlobeCursorState& state = TerroxWinTestAccess::cursors(*theTerroxWin);
    ASSERT_NE(state.cityPanCursors[kPanNorthWest], state.panCursors[kPanNorthWest]);
    EXPECT_EQ(GetGlobePanCursor(state, nullptr, 10, 10), state.cityPanCursors[kPanNorthWest]);
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    Drain();
    EXPECT_EQ(GetGlobePanCursor(state, nullptr, 10, 10), state.panCursors[kPanNorthWest]);
    CloseProgram();
}

// On the statistics globe a release ends the press as on the other globes, so that the
// next press is a new one.
TEST_F(ProgramTest, TheStatisticsGlobeTakesItsReleases) {
    ASSERT_NO_FATAL_FAILURE(StartInMode(2003));
    ASSERT_EQ(theTerroxWin->submode(), 13);
    const LPARAM centre = MAKELPARAM(44 + 156, 108 + 156);
    for (int click = 0; click < 2; ++click) {
        SendMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        ASSERT_EQ(theTerroxWin->getAppDrawAction(), 1) << click; // the globe took the press
        SendMessage(hMainWindow, WM_LBUTTONUP, 0, centre);
        EXPECT_EQ(theTerroxWin->getAppDrawAction(), 0) << click;
        Drain();
    }
    CloseProgram();
}

// Each animated mode has its player over its date bar: moving the bar shows that date at
// the globe position, the play button runs through the dates on the clock until a click on
// the globe, and leaving the mode ends the player.
TEST_F(ProgramTest, TheAnimatedModesPlayTheirDates) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    for (const auto& [mode, frames] : {std::pair{2702, 12}, {2703, 12}, {2704, 12}, {2705, 4}, {2706, 4}}) {
        SCOPED_TRACE(mode);
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
        ASSERT_EQ(theTerroxWin->currentMode(), mode);
        Drain();
        ModeAnimation* animation = theTerroxWin->getModeAnimation();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getFrameCount(), frames);
        auto* bar = dynamic_cast<TimeBar*>(theTerroxWin->controlAt(20));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->listener, animation);
        const std::int32_t position = theTerroxWin->currentFrame - theTerroxWin->currentFrame % frames;

        // The user moves the bar to the fourth date.
        bar->setIndex(3);
        bar->notifyListener();
        EXPECT_EQ(theTerroxWin->currentFrame, position + 3);

        // Play runs through the dates until the click on the globe.
        bar->setIndex(0);
        const POINT globe = OnScreen(44 + 156, 108 + 156);
        platform::ScriptClick(globe.x, globe.y, 5 * 83 + 40);
        const DWORD start = GetTickCount();
        SendMessage(hMainWindow, WM_COMMAND, 17, 0);
        const DWORD elapsed = GetTickCount() - start;
        EXPECT_GE(elapsed, 5u * 83);
        EXPECT_LT(elapsed, 1000u);
        EXPECT_FALSE(animation->isPlaying());
        EXPECT_EQ(bar->getIndex(), static_cast<int>(elapsed / 83) % frames);
        EXPECT_EQ(theTerroxWin->currentFrame, position + bar->getIndex());
        Drain();
    }
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    EXPECT_EQ(theTerroxWin->getModeAnimation(), nullptr);
    CloseProgram();
}

// The Group List: all countries under a search field; choosing one turns the globe to it,
// Cancel closes it, and opening it again replaces the one that is open.
TEST_F(ProgramTest, TheGroupListTurnsTheGlobeToTheChosenCountry) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    SendMessage(hMainWindow, WM_COMMAND, 2002, 0);
    SendMessage(hMainWindow, WM_COMMAND, 3007, 0);
    HWND dialog = GetGroupListDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(GetGroupListBox(), nullptr);
    HWND list = GetGroupListBox()->getHwnd();
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    // The list of all countries comes from the place picture-panel table.
    if (!FindResource(GetAppInstance(), MAKEINTRESOURCE(27001), RT_RCDATA))
        GTEST_SKIP() << "the data has no place picture-panel table";
    EXPECT_GT(count, 150);
    // A country far from the home location (the last in the list's order).
    const BinaryAngle before = gCurrentGlobe->centreLong;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(count / 2), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1001, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    const int chosen = theTerroxWin->getSelectedCountry();
    EXPECT_GT(chosen, 0);
    EXPECT_NE(gCurrentGlobe->centreLong, before);
    // Opening it again gives a fresh one; Cancel closes it.
    SendMessage(hMainWindow, WM_COMMAND, 3007, 0);
    ASSERT_NE(GetGroupListDialog(), nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    SendMessage(GetGroupListDialog(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(GetGroupListDialog(), nullptr);
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// Every picture a mode names is in the data set the builders make.
TEST_F(ProgramTest, TheDataHasTheBackgroundOfEveryMode) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    for (const ModeName& mode : ModeNameTable()) {
        const ModeSetup* setup = FindModeSetup(mode.id);
        if (!setup)
            continue;
        const std::string stem = BackgroundStem(setup->backgroundIndex);
        EXPECT_TRUE(fs::exists(data_ / "dibs" / (stem + ".jpg")) || fs::exists(data_ / "dibs" / (stem + ".bmp")))
            << mode.id << " " << stem;
        if (setup->globeMovie) {
            EXPECT_TRUE(fs::exists(data_ / "avi" / setup->globeMovie)) << mode.id << " " << setup->globeMovie;
        }
    }
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// A 480-line screen: the window covers it from the top, and every fixed y position moves
// up by the caption, menu and edge; the globe keeps its place in the picture.
TEST_F(ProgramTest, ASmallScreenGetsTheCompactLayout) {
    platform::ResetDesktop();
    platform::SetDesktopMode({640, 480, 24});
    platform::UseHeadlessDesktop();
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    EXPECT_EQ(smallScreen, 1);
    // The caption, the menu and the larger of the border and the edge.
    EXPECT_EQ(smallScreenOffset, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) +
                                     std::max(GetSystemMetrics(SM_CYBORDER), GetSystemMetrics(SM_CYEDGE)));
    EXPECT_EQ(smallScreenOffset, 40);
    RECT outer;
    GetWindowRect(hMainWindow, &outer);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.bottom - outer.top, 480);
    UpdateWindow(hMainWindow);
    Screenshot("small-screen-2000");
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// An 8-bit screen takes every palette path: the 8-bit pictures, the palette's frames.
TEST_F(ProgramTest, AnEightBitScreenShowsTheGlobeThroughThePalette) {
    platform::ResetDesktop();
    platform::SetDesktopMode({800, 600, 8});
    platform::UseHeadlessDesktop();
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    EXPECT_EQ(screenBitsPerPixel, 8);
    for (int mode : {2001, 2002, 2104})
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode), 0);
    EXPECT_EQ(theTerroxWin->currentMode(), 2104);
    UpdateWindow(hMainWindow);
    Screenshot("eight-bit-2104");
    const POINT centre = OnScreen(44 + 156, 108 + 156);
    const POINT corner = OnScreen(10, 10);
    EXPECT_NE(platform::ScreenPixel(centre.x, centre.y), platform::ScreenPixel(corner.x, corner.y));
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
}

// A fatal report ends the process with its status while the start-up music plays: the
// player's last commands at exit reach a platform that is still there, so nothing else
// (no sanitizer report) comes out.
TEST_F(ProgramTest, AFatalReportWhileMusicPlaysExitsWithStatus255AndNoMemoryError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            removeFolderAtExit();
            int exitCode = -1;
            if (!StartProgram(ProgramInstance(), nullptr, &exitCode) || soundPlayer.device() == 0)
                std::_Exit(3);
            Error(3005, ErrorSeverityFatal, "A report the program cannot go on from.");
        },
        ::testing::ExitedWithCode(255), ::testing::Not(::testing::HasSubstr("Sanitizer")));
}

TEST_F(ProgramTest, AClosedWindowEndsTheProgramWithExitCodeZero) {
    platform::ScriptCloseRequest(20000);
    EXPECT_EQ(WinMain(ProgramInstance(), nullptr, nullptr, SW_SHOWNORMAL), 0);
}

} // namespace

namespace {

std::set<int> RegisteredControls() {
    std::set<int> ids;
    for (int id = 1; id <= 40; ++id) {
        if (theTerroxWin->controlAt(id))
            ids.insert(id);
    }
    return ids;
}

bool Between(int mode, int first, int last) { return mode >= first && mode <= last; }

// The controls a mode's row names, besides the two place lists and the zoom buttons of
// the globe modes (which follow the globe's zoom links).
std::set<int> ModeRowControls(int mode) {
    std::set<int> ids{1, 2, 6, 13};
    if (IsGlobeMode(mode) && mode != 2003)
        ids.insert(14);
    if (Between(mode, 2000, 2002))
        ids.insert(3);
    if (mode == 2003)
        ids.insert({4, 5, 20, 21, 22, 23, 24, 25, 26}); // with the chart-kind buttons
    if (mode == 2101 || mode == 2102 || Between(mode, 2701, 2707))
        ids.insert({16, 20});
    if (mode == 2102 || Between(mode, 2701, 2707))
        ids.insert(17);
    if (Between(mode, 2103, 2108) || Between(mode, 2501, 2506))
        ids.insert(16);
    if (mode == 2108)
        ids.insert({25, 26, 27, 28, 29, 30}); // the clock panel
    if (Between(mode, 2501, 2506))
        ids.insert({4, 5});
    if (Between(mode, 2201, 2204) || Between(mode, 2301, 2309) || Between(mode, 2601, 2611))
        ids.insert(18);
    if (Between(mode, 2401, 2407))
        ids.insert({16, 17});
    if (Between(mode, 2401, 2407) && mode != 2404)
        ids.insert(20);
    if (mode == 2404)
        ids.insert({10, 11, 12}); // the set buttons
    if (Between(mode, 2612, 2619))
        ids.erase(14);
    if (mode == 2707)
        ids.erase(6);
    return ids;
}

// Every mode opens with the controls of its row and leaves none behind: after visiting a
// mode and coming back to the globe, the window holds what it held before.
TEST_F(ProgramTest, EachModeBuildsItsControlsAndTakesThemDownAgain) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    // The bar as built at start: the run-time menus sit among the resource's.
    HMENU bar = GetMenu(hMainWindow);
    std::vector<std::string> entries;
    for (int p = 0; p < GetMenuItemCount(bar); ++p) {
        char text[80] = {};
        GetMenuString(bar, static_cast<UINT>(p), text, sizeof text, MF_BYPOSITION);
        entries.emplace_back(text);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"&File", "&Edit", "&Contents", "&Display", "&Sound", "&Trail",
                                                 "&Zantrop", "&Help"}));
    HMENU contents = GetSubMenu(bar, 2);
    ASSERT_EQ(GetMenuItemCount(contents), 15);
    HMENU earth = GetSubMenu(contents, 4);
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(GetMenuItemCount(earth), 6);
    EXPECT_EQ(GetMenuItemID(earth, 2), 2107u);
    EXPECT_EQ(GetMenuItemID(contents, 13), 2003u);
    char issue[80] = {};
    GetMenuString(GetSubMenu(contents, 9), 0, issue, sizeof issue, MF_BYPOSITION);
    EXPECT_STREQ(issue, "&Extinction");
    // Contents entries are measured by their band, Display items and separators alike.
    for (const auto& [id, data, height] :
         {std::tuple{2000u, ULONG_PTR{0}, 25u}, std::tuple{0u, ULONG_PTR{6}, 16u},
          std::tuple{142u, ULONG_PTR{99999}, 16u}, std::tuple{0u, static_cast<ULONG_PTR>(-1), 16u}}) {
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, id, 0, 0, data};
        SendMessage(hMainWindow, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        EXPECT_EQ(measure.itemHeight, height) << id << " " << data;
        EXPECT_GT(measure.itemWidth, 100u);
    }

    const std::set<int> globe = RegisteredControls();
    EXPECT_TRUE(globe.contains(3) && globe.contains(13) && globe.contains(14) && globe.contains(6));
    for (const ModeName& mode : ModeNameTable()) {
        if (mode.id == 2004 || !FindModeSetup(mode.id))
            continue;
        SCOPED_TRACE(mode.id);
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(mode.id), 0);
        std::set<int> shown = RegisteredControls();
        const bool cityOrStatistics = mode.id == 2003 || Between(mode.id, 2501, 2506);
        if (IsGlobeMode(mode.id) && !cityOrStatistics) {
            EXPECT_EQ(shown.contains(4), shown.contains(5)) << "the zoom buttons come as a pair";
            shown.erase(4);
            shown.erase(5);
        }
        EXPECT_EQ(shown, ModeRowControls(mode.id));
        EXPECT_EQ(theTerroxWin->getEarButton() != nullptr, shown.contains(16));
        SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
        EXPECT_EQ(RegisteredControls(), globe);
        EXPECT_EQ(theTerroxWin->getEarButton(), nullptr);
    }
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
}

// The ozone time lapse shows its three set buttons beside the globe, and a press on each
// chooses its set of the movie's frames.
TEST_F(ProgramTest, TheOzoneSetButtonsShowAndChooseTheirSets) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    platform::ClearMessageBoxLog();
    SendMessage(hMainWindow, WM_COMMAND, 2404, 0);
    ASSERT_EQ(theTerroxWin->currentMode(), 2404);
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog())
        ADD_FAILURE() << box.caption << ": " << box.text;
    UpdateWindow(hMainWindow);
    Screenshot("ozone-buttons");
    const struct { int id, top, offset; } kButtons[] = {{10, 91, 150}, {11, 151, 0}, {12, 212, 299}};
    for (const auto& button : kButtons) {
        SCOPED_TRACE(button.id);
        ASSERT_NE(theTerroxWin->controlAt(button.id), nullptr);
        HWND face = theTerroxWin->controlAt(button.id)->getHwnd();
        ASSERT_TRUE(IsWindowVisible(face));
        // The face covers the background: many of its points show another colour.
        int covered = 0;
        for (int x = 452; x < 632; x += 6) {
            const POINT p = OnScreen(x, button.top + 24);
            covered += platform::ScreenPixel(p.x, p.y) != BackgroundPixel(x, button.top + 24);
        }
        EXPECT_GT(covered, 15);
        const POINT centre = OnScreen(447 + 95, button.top + 24);
        platform::ScriptClick(centre.x, centre.y);
        Drain();
        EXPECT_EQ(OzoneSetOffset(), button.offset);
    }
    CloseProgram();
}

// The place lists at start and as the place-kind list changes them, and the bars each
// animated and time-line mode builds.
TEST_F(ProgramTest, PlaceListsFollowThePlaceKindAndTheBarsTheirMode) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    TerroxWin& win = *theTerroxWin;
    PopList& kinds = win.getCategoryList();
    HWND list = win.getPlaceList().getHwnd();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(kinds.itemCount(), 10);
    EXPECT_EQ(kinds.getCurSel(), 2);
    EXPECT_EQ(win.submode(), 3);
    const auto rows = [list] { return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); };
    const int countries = rows();
    EXPECT_GT(countries, 100);
    EXPECT_GT(SendMessage(list, LB_GETITEMDATA, 0, 0), 0) << "rows carry their place numbers";

    const auto choose = [&](int index) {
        kinds.setCurSel(index);
        win.ProcessPlaceKindCommand(WM_COMMAND, MAKEWPARAM(1, CBN_SELCHANGE), 0);
    };
    SetWindowText(win.getPlaceList().searchField().getHwnd(), "Fra");
    choose(0);
    EXPECT_EQ(win.submode(), 1);
    EXPECT_GT(rows(), 0);
    EXPECT_NE(rows(), countries);
    char field[16] = {};
    GetWindowText(win.getPlaceList().searchField().getHwnd(), field, sizeof field);
    EXPECT_STREQ(field, "") << "a new kind empties the search field";
    choose(4);
    EXPECT_EQ(win.submode(), 5);
    EXPECT_EQ(rows(), 0) << "no map pins yet";
    choose(2);
    EXPECT_EQ(win.submode(), 3);
    EXPECT_EQ(rows(), countries);
    choose(2);
    EXPECT_EQ(rows(), countries) << "choosing the kind shown refills the same list";

    const struct {
        int mode;
        int positions;
        const char* firstLabel;
    } bars[] = {{2701, 26, nullptr}, {2702, 12, nullptr}, {2705, 4, nullptr}, {2707, 24, nullptr},
                {2102, 41, nullptr}, {2402, 4, "1965"},   {2403, 24, " "},    {2406, 26, "0"}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.mode);
        if (!FindModeSetup(bar.mode))
            continue;
        SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(bar.mode), 0);
        ASSERT_EQ(win.currentMode(), bar.mode);
        Control* control = win.controlAt(20);
        ASSERT_NE(control, nullptr);
        if (bar.firstLabel) {
            auto* timeLine = dynamic_cast<TimeLineBar*>(control);
            ASSERT_NE(timeLine, nullptr);
            EXPECT_EQ(timeLine, win.getTimeLineBar());
            EXPECT_EQ(timeLine->labelCount(), bar.positions);
            EXPECT_STREQ(timeLine->getLabel(0), bar.firstLabel);
        } else {
            auto* timeBar = dynamic_cast<TimeBar*>(control);
            ASSERT_NE(timeBar, nullptr);
            EXPECT_EQ(timeBar->getCount(), bar.positions);
            if (bar.mode == 2102) {
                EXPECT_EQ(timeBar->getIndex(), 40) << "the drift starts at today's continents";
                auto* years = dynamic_cast<YearBar*>(timeBar);
                ASSERT_NE(years, nullptr);
                EXPECT_EQ(years->getYears()[0], 600);
                EXPECT_EQ(years->getYears()[40], 0);
            }
        }
        EXPECT_NE(win.getEarButton(), nullptr);
    }
    // A movie mode swallows every command its controls send; the globe modes leave them.
    SendMessage(hMainWindow, WM_COMMAND, 2201, 0);
    if (win.currentMode() == 2201) {
        EXPECT_EQ(win.DynamicControlFunctions(WM_COMMAND, MAKEWPARAM(77, 0), 0), 1);
    }
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    EXPECT_EQ(win.DynamicControlFunctions(WM_COMMAND, MAKEWPARAM(22, 0), 0), 0);
    EXPECT_EQ(win.getTimeLineBar(), nullptr);

    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
}

} // namespace

TEST_F(ProgramTest, TheQuizPlaysAOnePlayerGameAndAnswersByKey) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    SendMessage(hMainWindow, WM_COMMAND, 2004, 0);
    ASSERT_EQ(theTerroxWin->currentMode(), 2004);
    game::GameObject* quiz = CurrentGameObject();
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(quiz->currentState(), game::kIntro);
    HMENU bar = GetMenu(hMainWindow);
    EXPECT_EQ(GetMenuState(bar, 3300, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kChoosingPlayers; }));
    platform::ScriptKeyPress(VK_RETURN);        // OK in the name dialog with the name proposed
    SendMessage(hMainWindow, WM_KEYUP, '1', 0); // "New 1-Player Game"
    EXPECT_EQ(quiz->players(), 1);
    EXPECT_EQ(quiz->playerAt(0).name, "Player 1");
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kAnswering; }));
    EXPECT_FALSE(quiz->question().text.empty());
    const int before = quiz->value();
    SendMessage(hMainWindow, WM_KEYUP, static_cast<WPARAM>('1' + quiz->question().correctSlot), 0);
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->questionNumber() == 1; }));
    EXPECT_EQ(quiz->playerAt(0).roundMiles, before);
    // "&Pause Game" is enabled in a turn, and pauses and resumes it.
    EXPECT_EQ(GetMenuState(bar, 3300, MF_BYCOMMAND) & MF_GRAYED, 0u);
    SendMessage(hMainWindow, WM_COMMAND, 3300, 0);
    EXPECT_TRUE(quiz->isPaused());
    SendMessage(hMainWindow, WM_COMMAND, 3300, 0);
    EXPECT_FALSE(quiz->isPaused());
    UpdateWindow(hMainWindow);
    Screenshot("mode-2004");

    // Leaving the mode ends the game and writes its high-score table.
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    EXPECT_EQ(CurrentGameObject(), nullptr);
    EXPECT_EQ(GetMenuState(GetMenu(hMainWindow), 3300, MF_BYCOMMAND), static_cast<UINT>(-1)) << "the Game menu goes";
    CloseProgram();
}

namespace {

// The globe box as the screen shows it.
std::vector<COLORREF> GlobeBoxPixels() {
    std::vector<COLORREF> pixels;
    pixels.reserve(312 * 312);
    for (int y = 0; y < 312; ++y)
        for (int x = 0; x < 312; ++x) {
            const POINT p = MainWindowPointOnScreen(hMainWindow, 44 + x, 108 + y);
            pixels.push_back(platform::ScreenPixel(p.x, p.y));
        }
    return pixels;
}

// The Display menu's cities and grid shown.
void ShowCitiesAndGrid() {
    if (!(theTerroxWin->featureBits & kFeatureGrid))
        SendMessage(hMainWindow, WM_COMMAND, 141, 0);
    if (!(theTerroxWin->featureBits & kFeatureCities))
        SendMessage(hMainWindow, WM_COMMAND, 142, 0);
}

} // namespace

// Sounds start with every mode change and music repeats, and each sets the volume again:
// the settings file is written only when a setting changes.
TEST_F(ProgramTest, AModeChangeASpinAndAnIdleMinuteWriteNoSetting) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    Drain();
    const fs::path settings = fs::current_path() / "tx97_95.log";
    ASSERT_TRUE(fs::exists(settings));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(settings, old);

    SendMessage(hMainWindow, WM_COMMAND, 2001, 0);
    Drain();
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    Drain();
    ASSERT_EQ(theTerroxWin->currentMode(), 2000);
    // A few cells of spin toward the pointer held off the globe's left edge.
    const POINT press = OnScreen(44 + 3, 108 + 156);
    platform::ScriptMouseMove(press.x, press.y);
    platform::ScriptMouseButton(0, true, press.x, press.y);
    ASSERT_TRUE(LoopUntil([] { return theTerroxWin->isButtonHeld(); }));
    const std::int32_t frame = theTerroxWin->currentFrame;
    ASSERT_TRUE(LoopUntil([&] { return theTerroxWin->currentFrame != frame; }, 2000));
    platform::ScriptMouseButton(0, false, press.x, press.y);
    ASSERT_TRUE(LoopUntil([] { return !theTerroxWin->isButtonHeld(); }));
    // A minute of the main loop with nothing to do.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000) {
        for (int i = 0; i < 50 && LoopTurn(); ++i) {
        }
        Sleep(100);
    }
    EXPECT_EQ(fs::last_write_time(settings), old) << "the settings file was written";
    CloseProgram();
}

// With the grid left out while the globe moves (the default), a click still draws the
// globe once, with the grid, just as the release's redraw would.
TEST_F(ProgramTest, AClickOnACountryDrawsTheGlobeOnce) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    SendMessage(hMainWindow, WM_COMMAND, 2002, 0);
    Drain();
    ShowCitiesAndGrid();
    Drain();
    int picked = 0;
    for (int dx : {0, -40, 40, -80, 80}) {
        const POINT p = OnScreen(44 + 156 + dx, 108 + 156);
        const int before = theTerroxWin->globeDrawCount();
        platform::ScriptClick(p.x, p.y, 1000);
        Drain();
        picked = theTerroxWin->getSelectedCountry();
        if (picked) {
            EXPECT_EQ(theTerroxWin->globeDrawCount() - before, 1);
            break;
        }
    }
    ASSERT_NE(picked, 0) << "no country under any of the points";
    const std::vector<COLORREF> clicked = GlobeBoxPixels();
    theTerroxWin->redrawGlobeFeatures(141);
    EXPECT_TRUE(GlobeBoxPixels() == clicked) << "the click's picture is not the full redraw's";
    CloseProgram();
}

// The grid and the labels of a view are worked out once and kept: a view drawn from what
// was kept shows the same pixels as when it was first worked out.
TEST_F(ProgramTest, AViewDrawnAgainFromWhatWasKeptLooksTheSame) {
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(ProgramInstance(), nullptr, &exitCode));
    Drain();
    ShowCitiesAndGrid();
    Drain();
    HDC dc = GetDC(hMainWindow);
    auto redraw = [&] {
        TerroxWin& win = *theTerroxWin;
        win.currentFrame = gCurrentGlobe->frameIndex;
        win.getModeSpecificAVIFrame(win.frameCursor, win.currentFrame);
        win.updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
        DrawGridLines(win.frameCursor, win.featureBits, win.globeFeaturesShown);
        win.drawGlobe(dc);
    };
    std::vector<std::vector<COLORREF>> first;
    for (int zoom : {0, 1}) {
        if (zoom)
            SendMessage(hMainWindow, WM_COMMAND, 135, 0);
        for (int cell = 0; cell < 3; ++cell) {
            MoveGlobeByCells(gCurrentGlobe, 1, 0);
            redraw();
            first.push_back(GlobeBoxPixels());
        }
        MoveGlobeByCells(gCurrentGlobe, -3, 0);
        SendMessage(hMainWindow, WM_COMMAND, zoom ? 136 : 135, 0);
        SendMessage(hMainWindow, WM_COMMAND, zoom ? 135 : 136, 0);
        for (int cell = 0; cell < 3; ++cell) {
            MoveGlobeByCells(gCurrentGlobe, 1, 0);
            redraw();
            EXPECT_TRUE(GlobeBoxPixels() == first[static_cast<std::size_t>(zoom * 3 + cell)])
                << "zoom " << zoom << " cell " << cell;
        }
    }
    ReleaseDC(hMainWindow, dc);
    CloseProgram();
}
