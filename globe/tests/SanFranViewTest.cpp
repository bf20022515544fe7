/*
 * Checks a view that turns a globe through a grid of ready-made frames. Constructing SanFranView
 * puts the globe at its first row and column; a press inside the square sets a flag in the cursor
 * state, and loopStep turns the globe while that flag is set. Releasing clears the flag and may
 * change the cursor.
 */
#include "globe/SanFranView.h"

#include "globe/CursorCalls.h"

#include "TestDescriptions.h"

#include <gtest/gtest.h>

namespace {

// Five whole-grid levels of 5 x 16 views, as the city view's description has.
GlobeDescription CityViewDescription() {
    // Scales are stored times 65536, so 2.0 becomes 131072. Each level has 5 x 16 = 80 frames, so
    // level 2 starts at frame 160. The zoom links form a chain with no neighbour at either end.
    GlobeDescription d;
    d.zoomLevelCount = 5;
    const double scales[] = {1.0, 1.4, 2.0, 2.8, 4.0};
    for (int level = 0; level < 5; ++level) {
        d.zoomTable[level] = static_cast<std::int32_t>(scales[level] * 65536);
        GridRect r = testdata::WholeWorldRect(level, 80 * level);
        r.rows = 5;
        r.zoomIn = level < 4 ? level + 1 : kNoGridRect;
        r.zoomOut = level > 0 ? level - 1 : kNoGridRect;
        d.rects.push_back(r);
    }
    return d;
}

TEST(SanFranView, StartsAtTheTopRowAndTurnsTowardThePointerWhilePressed) {
    auto g = testdata::MakeGlobe(CityViewDescription(), 2505, 0, 0, 2);
    SanFranView view(g.get());
    EXPECT_EQ(g->row, 0);
    EXPECT_EQ(g->col, 0);
    EXPECT_EQ(g->zoomLevel, 2);
    EXPECT_EQ(g->frameIndex, 160);

    GlobeCursorState state;
    view.processLeftDown(state, 0, MAKELPARAM(350, 264));
    EXPECT_TRUE(state.globePressed);
    // A step with false does not turn the globe; the next one, with true, moves it one column.
    EXPECT_FALSE(view.loopStep(state, false));
    EXPECT_TRUE(view.loopStep(state, true));
    EXPECT_EQ(g->col, 1);
    EXPECT_EQ(g->frameIndex, 161);

    view.processLeftDown(state, 0, MAKELPARAM(10, 10)); // outside the square
    EXPECT_FALSE(state.globePressed);
}

TEST(SanFranView, ReleasingOutsideTheViewBringsBackTheDefaultCursor) {
    auto g = testdata::MakeGlobe(CityViewDescription(), 2505, 0, 0, 0);
    SanFranView view(g.get());
    GlobeCursorState state;
    state.defaultCursor = HandleFromIndex<HCURSOR>(7);
    state.globePressed = state.secondPress = true;
    view.processLeftUp(state, 0, MAKELPARAM(200, 264));
    EXPECT_FALSE(state.globePressed);
    EXPECT_FALSE(state.secondPress);
    // A release inside the view leaves the cursor unset.
    EXPECT_EQ(state.currentCursor, nullptr);
    view.processLeftUp(state, 0, MAKELPARAM(400, 264));
    EXPECT_EQ(state.currentCursor, state.defaultCursor);
    EXPECT_EQ(globe::ShownCursor(), state.defaultCursor);
}

} // namespace
