/*
 * Draws the outline of a master globe's view on its locator and counts white pixels on a small
 * canvas. The locator's square is set before the move, because the move works out the outline.
 */
#include "globe/GlobeOutline.h"

#include "globe/geometry/GlobeMovement.h"

#include "TestCanvas.h"
#include "TestDescriptions.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobeOutline, TheMastersViewIsOutlinedOnTheLocator) {
    auto master = testdata::MakeGlobeWithSlave(0, 0, 3);
    master->slave->globeRect = {0, 0, 64, 64};
    SetGlobeScreenRect(master->slave.get(), {0, 0, 64, 64});
    master->slave->cameraDirty = 1;
    MoveGlobeToLatLong(master.get(), DegreesToAngle(20), DegreesToAngle(10));
    ASSERT_EQ(master->slave->outlineValid, 1);
    testdata::Canvas canvas(64, 64, RGB(0, 0, 0));
    HGDIOBJ penBefore = GetCurrentObject(canvas.dc, OBJ_PEN);
    DrawSlaveGlobeOutline(canvas.dc, master->slave.get());
    EXPECT_GT(canvas.PixelsOf(RGB(255, 255, 255)), 8);
    // The canvas has 4096 pixels, so a filled area would soon pass 200.
    EXPECT_LT(canvas.PixelsOf(RGB(255, 255, 255)), 200); // a thin outline, not a filled area
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), penBefore);
}

} // namespace
