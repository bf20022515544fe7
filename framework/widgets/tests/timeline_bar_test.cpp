/*
 * Runs a time line bar against a fake movie and two real toggle buttons, covering its cells, mouse
 * selection, playback and handling of odd values. The bar asks the movie for its frame count and
 * rate and hands it each frame to draw; the movie records the frame and may then run a test's
 * callback. Because play() does not return until a message stops it, that callback has to post the
 * stopping message from inside the drawing.
 */
#include "framework/widgets/Buttons.h"
#include "framework/widgets/TimeLineBar.h"
#include "framework/widgets/tests/WidgetFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct FakeMovie : TimeLineMovie {
    int frames = 4;
    int fps = 10;
    int narration = 0;
    int toggles = 0;
    std::vector<int> shown;
    std::function<void(int)> onFrame;

    int frameCount() const override { return frames; }
    int framesPerSecond() const override { return fps; }
    int narrationPlaying() const override { return narration; }
    void drawFrame(int frame, const RECT*) override {
        shown.push_back(frame);
        if (onFrame)
            onFrame(frame);
    }
    // Flipping the narration flag lets the bar see the effect of its own toggle, so a second
    // request for the same state can be recognised as already met.
    void toggleSound() override {
        ++toggles;
        narration = !narration;
    }
};

const char* const kLabels[] = {"1900", "1950", "2000", "2050", nullptr};

class TimeLineBarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        RegisterThumbs();
        ASSERT_TRUE(playButton.CreateW(parent.getHwnd(), 0, WindowRect(0, 60, 8, 8)));
        ASSERT_TRUE(narrationButton.CreateW(parent.getHwnd(), 0, WindowRect(10, 60, 8, 8)));
        // The bar finds its buttons by id through this link, 17 for play and 16 for narration. The
        // link is set anew for each test because its lookup captures the current fixture.
        framework::MainWindowLink link;
        link.control = [this](int id) -> Base_WObj* {
            return id == 17 ? static_cast<Base_WObj*>(&playButton) : id == 16 ? &narrationButton : nullptr;
        };
        link.isModeCommand = [](int id) { return id >= 2000 && id <= 3000; };
        framework::SetMainWindowLink(link);
    }
    // A bar of four cells over a 216-pixel strip: the track runs from 8 to 208, 50 a cell.
    void Create(TimeLineBar& bar) {
        ASSERT_TRUE(bar.CreateW(parent.getHwnd(), 0, 0, 0, 0, 0, 0, 216, 40));
        // The last position comes from the movie's frame count, so a test that wants another count
        // must set it before calling this.
        bar.movie = &movie;
        bar.first = 0;
        bar.last = movie.frames - 1;
        ShowWindow(bar.getHwnd(), SW_SHOW);
    }

    FakeMovie movie;
    DibToggleButton playButton{0, 17, 1, 2};
    DibToggleButton narrationButton{0, 16, 1, 2};
};

TEST_F(TimeLineBarTest, CellsDivideTheTrack) {
    TimeLineBar bar(kLabels, 1, 20);
    Create(bar);
    EXPECT_EQ(bar.labelCount(), 4);
    EXPECT_EQ(bar.trackRect().left, 8);
    EXPECT_EQ(bar.trackRect().right, 208);
    const int lefts[4] = {8, 58, 108, 158};
    for (int i = 0; i < 4; ++i) {
        // Each cell is one pixel short of its 50-pixel share, which leaves a gap before the next:
        // cell 0 ends at 57 and cell 1 starts at 58.
        EXPECT_EQ(bar.cell(i).left, lefts[i]);
        EXPECT_EQ(bar.cell(i).right, lefts[i] + 49);
    }
    // Cell 0 starts at 8, half of its 49 pixels is 24, and half the thumb is 8, which puts the
    // thumb's left edge at 24.
    EXPECT_EQ(bar.thumbLeft(), 8 + 24 - 8);
    EXPECT_STREQ(bar.getLabel(3), "2050");
    EXPECT_EQ(bar.getLabel(4), nullptr);
}

TEST_F(TimeLineBarTest, PressesSelectCellsWithinTheRangeAndShowTheirFrames) {
    TimeLineBar bar(kLabels, 0, 20);
    Create(bar);
    bar.last = 2;
    // With last at 2, x 120 hits cell 2 and x 60 hits cell 1. x 57 falls in the gap after cell 0,
    // x 170 in cell 3 beyond last, and x 2 before the track, so those three keep the selection and
    // draw no frame.
    struct Case {
        int x;
        int current;
    } cases[] = {{120, 2}, {57, 2}, {170, 2}, {60, 1}, {2, 1}};
    for (const Case& c : cases) {
        SendMessage(bar.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 5));
        EXPECT_EQ(bar.getCurrent(), c.current) << "x " << c.x; // between cells, after last, or outside: no change
    }
    EXPECT_EQ(movie.shown, (std::vector<int>{2, 1}));

    // A press on the thumb starts a drag; moves over other cells select them.
    SendMessage(bar.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.thumbLeft() + 2, 5));
    ASSERT_TRUE(bar.isDragging());
    SendMessage(bar.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 5));
    SendMessage(bar.getHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 5)); // beyond last: stays
    EXPECT_EQ(bar.getCurrent(), 0);
    SendMessage(bar.getHwnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(bar.isDragging());
}

TEST_F(TimeLineBarTest, PlayLoopsFromFirstUntilThePlayButtonIsPressedAgain) {
    TimeLineBar bar(kLabels, 0, 20);
    Create(bar);
    // The sixth frame posts the press that ends playback; without it play() would keep looping and
    // the test would hang.
    movie.onFrame = [&](int) {
        if (movie.shown.size() == 6)
            PostMessage(playButton.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    };
    bar.play();
    // From current + 1 to last, then again from first.
    EXPECT_EQ(movie.shown, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    EXPECT_EQ(bar.getPlayMode(), 0);
    EXPECT_EQ(bar.isPlaying(), 0);
    EXPECT_EQ(playButton.getState(), 0); // turned on while playing, off at the end
    EXPECT_TRUE(TakeQueue().empty());    // the press that stopped it was dropped
}

TEST_F(TimeLineBarTest, ModeCommandsAndNarrationClicksAreHandedBack) {
    TimeLineBar bar(kLabels, 0, 20);
    Create(bar);
    movie.onFrame = [&](int) {
        if (movie.shown.size() == 2)
            PostMessage(parent.getHwnd(), WM_COMMAND, 2005, 0);
    };
    bar.play();
    EXPECT_EQ(movie.shown.size(), 2u);
    EXPECT_EQ(playButton.getState(), 1); // no tidy-up after a mode command
    // Taking the queue also empties it, so the mode command cannot stop the second play() below as
    // well.
    auto queued = TakeQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(queued[0].wParam, 2005u);

    movie.shown.clear();
    movie.onFrame = [&](int) {
        if (movie.shown.size() == 1)
            PostMessage(narrationButton.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    };
    bar.play();
    EXPECT_EQ(bar.getPlayMode(), 1); // the main window plays on after switching the narration
    queued = TakeQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].hwnd, narrationButton.getHwnd());

    // The first call toggles the sound on; the second finds it on already and leaves it alone.
    bar.setNarration(1);
    bar.setNarration(1);
    EXPECT_EQ(movie.toggles, 1);
}

TEST_F(TimeLineBarTest, OutOfRangeValuesAreGuarded) {
    // More frames than labels, a frame rate of 0 and a bar without labels.
    movie.frames = 9;
    movie.fps = 0;
    TimeLineBar bar(kLabels, 1, 20);
    Create(bar);
    // A rate of 0 must not be divided by; the delay becomes 1000 instead.
    EXPECT_EQ(bar.frameDelay(), 1000);
    movie.onFrame = [&](int frame) {
        if (frame == 8)
            PostMessage(playButton.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    };
    bar.play(); // positions 1 to 8 paint the thumb on the last cell
    EXPECT_EQ(movie.shown.back(), 8);
    EXPECT_EQ(bar.thumbLeft(), 158 + 24 - 8);

    TimeLineBar empty(nullptr, 1, 21);
    Create(empty);
    EXPECT_EQ(empty.labelCount(), 0);
    SendMessage(empty.getHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    UpdateWindow(empty.getHwnd());
    EXPECT_EQ(empty.getCurrent(), 0);
    empty.setLabel(3, "x");
    EXPECT_EQ(empty.getPositionValue(2), nullptr);
    // The leading 2 is the number of texts that follow, so they fill positions 0 and 1 and
    // position 2 stays null.
    empty.setPositionValues(2, " ", "12 PM");
    EXPECT_STREQ(empty.getPositionValue(1), "12 PM");
    EXPECT_EQ(empty.getPositionValue(2), nullptr);
}

} // namespace
