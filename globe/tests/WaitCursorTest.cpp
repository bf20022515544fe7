/*
 * Exercises two nesting counters: one keeps the hourglass up until the outermost wait ends, the
 * other keeps the mouse captured until the last release. Both depths are global and outlast a
 * test, so the fixture unwinds them before each one. The tests then open and close levels and read
 * back the cursor or the capture window.
 */
#include "globe/WaitCursor.h"

#include "globe/CursorCalls.h"

#include <gtest/gtest.h>

namespace {

const HCURSOR kArrow = HandleFromIndex<HCURSOR>(32512);
const HCURSOR kHand = HandleFromIndex<HCURSOR>(32649);
const HWND kMainWindow = HandleFromIndex<HWND>(5);

class WaitCursor : public ::testing::Test {
protected:
    void SetUp() override {
        // EndWait changes the cursor itself, so the arrow is set only after the waits are unwound.
        while (GetWaitDepth() > 0) {
            EndWait();
        }
        while (GetCaptureDepth() > 0) {
            ReleaseCaptureNested();
        }
        globe::ShowCursorNow(kArrow);
    }
};

TEST_F(WaitCursor, NestedWaitsShowTheHourglassUntilTheOutermostEnds) {
    BeginWait();
    EXPECT_EQ(globe::ShownCursor(), globe::SystemWaitCursor());
    BeginWait();
    EndWait();
    EXPECT_EQ(globe::ShownCursor(), globe::SystemWaitCursor());
    EndWait();
    EXPECT_EQ(globe::ShownCursor(), kArrow);
}

TEST_F(WaitCursor, ACursorAskedForWhileWaitingShowsWhenTheWaitEnds) {
    BeginWait();
    // Returns the cursor last asked for, not the hourglass on the screen.
    EXPECT_EQ(SetCursorUnlessWaiting(kHand), kArrow);
    EXPECT_EQ(globe::ShownCursor(), globe::SystemWaitCursor());
    EndWait();
    EXPECT_EQ(globe::ShownCursor(), kHand);
    EXPECT_EQ(SetCursorUnlessWaiting(kArrow), kHand); // not waiting: at once
    EXPECT_EQ(globe::ShownCursor(), kArrow);
}

TEST_F(WaitCursor, AnUnbalancedEndWaitDoesNotSpoilTheNextWait) {
    // If these calls took the depth to -2, the BeginWait below would not bring up the hourglass.
    EndWait();
    EndWait();
    EXPECT_EQ(GetWaitDepth(), 0);
    BeginWait();
    EXPECT_EQ(globe::ShownCursor(), globe::SystemWaitCursor());
    EndWait();
    EXPECT_EQ(globe::ShownCursor(), kArrow);
}

TEST_F(WaitCursor, NestedCapture) {
    SetCaptureNestedWindow(nullptr);
    SetCaptureNested(); // no main window yet: ignored
    EXPECT_EQ(GetCaptureDepth(), 0);
    SetCaptureNestedWindow(kMainWindow);
    SetCaptureNested();
    SetCaptureNested();
    ReleaseCaptureNested();
    EXPECT_EQ(globe::MouseCaptureWindow(), kMainWindow);
    ReleaseCaptureNested();
    EXPECT_EQ(globe::MouseCaptureWindow(), nullptr);
    ReleaseCaptureNested(); // at depth 0: ignored
    EXPECT_EQ(GetCaptureDepth(), 0);
    SetCaptureNested();
    EXPECT_EQ(globe::MouseCaptureWindow(), kMainWindow);
    ReleaseCaptureNested();
    SetCaptureNestedWindow(nullptr);
}

} // namespace
