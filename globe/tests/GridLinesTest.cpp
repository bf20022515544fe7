/*
 * Draws the map's line overlays into a fake window's frame and checks the result by counting
 * palette values or probing single pixels. Each test builds a globe looking at a chosen point,
 * wraps it in a FakeMainWindow and passes that window's frame cursor to the drawing call. Expected
 * positions come from GlobeLatLongToPixel in window coordinates, so the frame origin is subtracted
 * before a pixel is read.
 */
#include "globe/GridLines.h"
#include "globe/labels/LabelPlotter.h"

#include "FakeMainWindow.h"
#include "TestDescriptions.h"
#include "globe/PinLines.h"
#include "globe/distance/DistanceDrawing.h"
#include "mappins/table/MapPinTable.h"

#include <gtest/gtest.h>

namespace {

using testdata::FakeMainWindow;

TEST(GridLines, NothingUnlessTheGridIsOnAndFeaturesAreShown) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    FakeMainWindow win(globe.get());
    EXPECT_EQ(DrawGridLines(win.frameCursor, 0, 1), 0);
    EXPECT_EQ(DrawGridLines(win.frameCursor, kFeatureGrid, 0), 0);
    // If all 97344 pixels still hold 7, neither call has changed the frame.
    EXPECT_EQ(win.countPixels(7), 312 * 312);
}

TEST(GridLines, TheSpecialLinesGetTheirColours) {
    // Looking at latitude 0, longitude 0: the equator and the prime meridian cross at
    // the centre of the frame, the tropics lie above and below it.
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    FakeMainWindow win(globe.get());
    ASSERT_EQ(DrawGridLines(win.frameCursor, kFeatureGrid, 1), 1);
    EXPECT_GT(win.countPixels(249), 100); // equator, red
    EXPECT_GT(win.countPixels(251), 100); // tropics, yellow
    EXPECT_GT(win.countPixels(255), 100); // polar circles and prime meridian, white
    EXPECT_GT(win.countPixels(0), 500);   // the 10-degree grid, black

    // The equator crosses the frame's centre row.
    const POINT c = GlobeLatLongToPixel(globe.get(), 0, DegreesToAngle(20));
    const POINT origin = GlobeFrameOrigin();
    bool red = false;
    // One row of slack on each side absorbs rounding between the projected point and the drawn
    // line.
    for (int dy = -1; dy <= 1; ++dy)
        red = red || win.pixel(c.x - origin.x, c.y - origin.y + dy) == 249;
    EXPECT_TRUE(red);
}

TEST(GridLines, AViewAcrossTheDateLineGetsMeridiansOnBothSides) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, DegreesToAngle(180), 2);
    FakeMainWindow win(globe.get());
    ASSERT_EQ(DrawGridLines(win.frameCursor, kFeatureGrid, 1), 1);
    const POINT origin = GlobeFrameOrigin();
    for (double lon : {170.0, -170.0}) {
        // Latitude 5 lies midway between the parallels at 0 and 10, so black found here comes from
        // the meridian.
        const POINT p = GlobeLatLongToPixel(globe.get(), DegreesToAngle(5), DegreesToAngle(lon));
        // A hidden point has no usable pixel, so this must hold before the probe below.
        ASSERT_NE(p.x, kHiddenPixel) << lon;
        bool black = false;
        for (int dx = -2; dx <= 2; ++dx)
            black = black || win.pixel(p.x - origin.x + dx, p.y - origin.y) == 0;
        EXPECT_TRUE(black) << "meridian " << lon;
    }
}

TEST(GridLines, LinesOnTheFarSideAreNotDrawn) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    FakeMainWindow win(globe.get());
    // The values 200 and 201 keep the two lines apart in the counts.
    DrawLongitudeLine(win.frameCursor, DegreesToAngle(180), 200, 1); // behind the globe
    EXPECT_EQ(win.countPixels(200), 0);
    DrawLatitudeLine(win.frameCursor, DegreesToAngle(45), 201, 1);
    EXPECT_GT(win.countPixels(201), 50);
}

TEST(DistanceDrawing, ThePathIsDrawnIntoTheFrame) {
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    FakeMainWindow win(globe.get());
    PointLine* line = nullptr;
    // The ends mirror each other through latitude 0, longitude 0, so the arc's midpoint is the
    // centre of the view. The path belongs to the test until it is freed.
    BuildGreatCirclePath(DegreesToAngle(-30), DegreesToAngle(-30), DegreesToAngle(30), DegreesToAngle(30), &line);
    DrawPointLine(win.frameCursor, globe.get(), line, 255);
    FreePointLine(line);
    EXPECT_GT(win.countPixels(255), 100);
    // The path runs through the centre of the view.
    const POINT c = GlobeLatLongToPixel(globe.get(), 0, 0);
    const POINT origin = GlobeFrameOrigin();
    bool hit = false;
    for (int d = -2; d <= 2; ++d)
        hit = hit || win.pixel(c.x - origin.x + d, c.y - origin.y) == 255;
    EXPECT_TRUE(hit);
}

} // namespace
