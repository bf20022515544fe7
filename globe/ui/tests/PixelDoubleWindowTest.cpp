/*
 * Runs the doubled view against a fake main window and checks the globe's place, the toggle
 * buttons and the missing bitmap case. Because run() blocks until the view closes, the tests act
 * from inside it, through a callback that the view's loop calls on each turn. The fixture supplies
 * the button images and the stripe bitmap that the view loads.
 */
#include "globe/ui/PixelDoubleWindow.h"

#include "globe/tests/FakeMainWindow.h"
#include "globe/tests/TestDescriptions.h"
#include "framework/tests/FrameworkFixture.h"
#include "globe/labels/LabelPlotter.h"
#include "imaging/DIB.h"
#include "imaging/ImagingHost.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands in for the main window: LoopFunction gives a test its entry into the running loop, and
// feature redraws are recorded by id instead of being carried out.
class LoopingWindow : public testdata::FakeMainWindow {
public:
    using FakeMainWindow::FakeMainWindow;
    void LoopFunction() override {
        if (onLoop)
            onLoop();
    }
    void redrawGlobeFeatures(int id) override { redraws.push_back(id); }
    std::function<void()> onLoop;
    std::vector<int> redraws;
};

class PixelDoubleWindowTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        imaging::Host host;
        host.fileName = [](const char* name) { return imgtest::TempPath(name); };
        // With 24 bits the view loads pdstri24.bmp, the file written below.
        host.screenBitsPerPixel = [] { return 24; };
        imaging::SetHost(std::move(host));
        // This range covers the up and down images of all the buttons, 250 to 275.
        for (int id = 250; id <= 275; ++id)
            RegisterDib(id, 16, 16);
        HDIB stripe = imgtest::NewDib(24, 40, 480);
        {
            // The inner block ends the lock before the memory is freed.
            DibLock lock(stripe);
            imgtest::WriteFile(imgtest::TempPath("pdstri24.bmp"), DibFileBytes(lock.get()));
        }
        GlobalFree(stripe);
    }
    void TearDown() override {
        imaging::SetHost(imaging::Host{});
        FrameworkTest::TearDown();
    }
    static void RegisterDib(int id, int w, int h) {
        HDIB dib = imgtest::NewDib(8, w, h);
        std::vector<BYTE> bytes;
        {
            DibLock lock(dib);
            // The bytes are copied out while the DIB is locked, so they outlive it.
            bytes = DibFileBytes(lock.get());
        }
        GlobalFree(dib);
        platform::RegisterResource("DIB", MAKEINTRESOURCE(id), bytes);
    }
};

TEST_F(PixelDoubleWindowTest, RunsUntilClosedAndPutsTheGlobeBack) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    LoopingWindow win(globe.get(), 24);
    PixelDoubleWindow view(Instance(), &win, 0);
    ASSERT_TRUE(view.stripeLoaded());

    RECT during{};
    bool zoomButtons = false;
    int loops = 0;
    win.onLoop = [&] {
        // Acts on the first turn alone; later turns just let the posted messages run.
        if (++loops == 1) {
            during = globe->globeRect;
            zoomButtons = view.hasZoomButtons();
            // Takes two steps: the command makes the view post WM_CLOSE to itself, and that
            // message ends the loop.
            PostMessage(view.getHwnd(), WM_COMMAND, 14, 0); // the close button
        }
    };
    view.run();
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const PixelDoubleLayout expected = PixelDoubleLayout::ForScreen(w, h, SIZE{40, 480});
    EXPECT_EQ(during.left, expected.square.left);
    // Read during the run, because run() has put the old rectangle back by now.
    EXPECT_EQ(during.right - during.left, kDoubledSize);
    EXPECT_TRUE(zoomButtons); // level 0 links to level 1
    EXPECT_EQ(globe->globeRect.left, 44);
    // 108 less a screen offset of 0; the right edge is 44 + 312 = 356.
    EXPECT_EQ(globe->globeRect.top, 108);
    EXPECT_EQ(globe->globeRect.right, 356);
    EXPECT_EQ(win.globePosition.x, 44);
    EXPECT_FALSE(win.fetched.empty()); // the frame was fetched for the doubled view
}

TEST_F(PixelDoubleWindowTest, TogglesFollowAndChangeTheViewFlags) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    LoopingWindow win(globe.get(), 24);
    win.featureBits = kFeatureGrid;
    PixelDoubleWindow view(Instance(), &win, 0);
    bool gridOnAtStart = false, citiesOn = false, justGlobe = false;
    std::size_t fetchesBefore = 0;
    int loops = 0;
    // The buttons exist only while run() is active, so toggle() has to be asked from in here.
    win.onLoop = [&] {
        if (++loops != 1)
            return;
        gridOnAtStart = view.toggle(141)->getState() == 1;
        view.ProcessCommand(WM_COMMAND, 142, 0); // cities on
        citiesOn = (win.featureBits & kFeatureCities) != 0 && view.toggle(142)->getState() == 1;
        fetchesBefore = win.fetched.size();
        // This is the one command of the three that fetches a frame, hence the expected count of
        // one more.
        view.ProcessCommand(WM_COMMAND, 141, 0); // grid off: the frame is fetched clean
        // The second press clears the flag again, which leaves no feature flag set.
        view.ProcessCommand(WM_COMMAND, 142, 0);
        justGlobe = view.toggle(140)->getState() == 1;
        PostMessage(view.getHwnd(), WM_CLOSE, 0, 0);
    };
    view.run();
    EXPECT_TRUE(gridOnAtStart);
    EXPECT_TRUE(citiesOn);
    EXPECT_EQ(win.fetched.size(), fetchesBefore + 1);
    EXPECT_TRUE(justGlobe); // no flag left: "Just Globe" is on
    // One redraw per command, in the order in which they were given.
    EXPECT_EQ(win.redraws, (std::vector<int>{142, 141, 142}));
}

TEST_F(PixelDoubleWindowTest, AMissingStripeIsReported) {
    // The fixture has just written this file, so it is removed before the constructor looks for
    // it.
    std::filesystem::remove(imgtest::TempPath("pdstri24.bmp"));
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    LoopingWindow win(globe.get(), 24);
    PixelDoubleWindow view(Instance(), &win, 0);
    EXPECT_FALSE(view.stripeLoaded());
    EXPECT_FALSE(BoxTexts().empty());
    view.run(); // does nothing
    // The globe keeps its place in the main window because run() returns before any layout is
    // applied.
    EXPECT_EQ(globe->globeRect.left, 44);
}

} // namespace
