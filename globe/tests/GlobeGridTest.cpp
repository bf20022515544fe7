/*
 * Places globes at known positions and checks which rectangle, column, row and frame the grid
 * search settles on. Frame numbers follow one sum throughout: the rectangle's offset, plus column
 * + columns * row times the frames per cell, plus the sub-frame. Bad rectangles and zero steps go
 * to a replaceable report handler, which the fixture points at a global list so that tests can
 * count the reports. Many expected values rest on the whole-world grid, 16 columns and 9 rows
 * spaced 22.5 degrees apart.
 */
#include "globe/geometry/GeometryReport.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/GlobeRecord.h"

#include "TestDescriptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<GeometryProblem> gProblems;
// The handler is a plain function with no context argument, so the list it fills has to be global.
void RecordProblem(GeometryProblem p) { gProblems.push_back(p); }

// Swaps the report handler for the length of one test and puts the earlier one back afterwards.
// Clearing the list first matters because it outlives the fixture object.
class GlobeGrid : public ::testing::Test {
protected:
    void SetUp() override {
        gProblems.clear();
        previous_ = SetGeometryReportHandler(RecordProblem);
    }
    void TearDown() override { SetGeometryReportHandler(previous_); }
    GeometryReportHandler previous_ = nullptr;
};

TEST_F(GlobeGrid, NearestCellOnTheWholeWorldGrid) {
    struct Case {
        double lat, lon;
        int col, row;
    };
    // Column 0 is at -157.5 and column 15 at 180; row 0 is the north pole and row 8 the south
    // pole. Longitude -170 is 12.5 degrees from column 0 but 10 from column 15, so it wraps.
    // Latitude 10 is 3.56 rows below the pole and rounds to 4, while 12 is 3.47 rows below and
    // rounds to 3.
    const Case cases[] = {
        {0, -170, 15, 4},                     // more than half a column west of -157.5 wraps to +180
        {0, -168, 0, 4},                      // less than half a column stays at -157.5
        {-89, 0, 7, 8},                       // the southernmost row
        {90, 180, 15, 0},  {10, 11.24, 7, 4}, // 11.24 lies nearer 0 than 22.5
        {12, 11.26, 8, 3}, {0, -180, 15, 4},
    };
    for (const Case& c : cases) {
        auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, DegreesToAngle(c.lat), DegreesToAngle(c.lon));
        EXPECT_EQ(g->col, c.col) << c.lat << "," << c.lon;
        EXPECT_EQ(g->row, c.row) << c.lat << "," << c.lon;
        EXPECT_EQ(g->frameIndex, c.col + 16 * c.row);
    }
    EXPECT_TRUE(gProblems.empty());
}

TEST_F(GlobeGrid, RectanglesWithNeighbourWordsClampInsteadOfWrapping) {
    // The same -170 degrees that wraps to column 15 on the main grid has to stay in column 0 here.
    auto g = testdata::MakeGlobe(testdata::LocatorDescription(), kLocatorGlobeMode, 0, DegreesToAngle(-170));
    EXPECT_EQ(g->col, 0);
    EXPECT_EQ(g->framesPerCell, 1);
}

TEST_F(GlobeGrid, SettingAPositionClampsAndSnaps) {
    auto g = testdata::MakeGlobe(testdata::MainDescription());
    // 0x50000000 is 112.5 degrees, past the pole, and is held at 0x40000000, which is 90.
    SetGlobeLatLong(g.get(), 0x50000000, DegreesToAngle(40.5));
    EXPECT_EQ(g->centreLat, 0x40000000);
    EXPECT_EQ(g->centreLong, DegreesToAngle(40.5));
    EXPECT_EQ(g->snappedLat, 0x40000000);
    // The snapped value is 57 steps of 360/512 degree. 40.5 degrees is 57.6 steps, so snapping
    // goes down and not to the nearest step.
    EXPECT_DOUBLE_EQ(AngleToDegrees(g->snappedLong), 40.078125);
    EXPECT_EQ(g->cameraDirty, 1);
}

TEST_F(GlobeGrid, FrameIndexWrapsColumnsAndClampsRows) {
    auto g = testdata::MakeGlobe(testdata::MainDescription());
    struct Case {
        int col, row, frame;
    };
    // Columns run round the globe, so 35 becomes 35 - 32 = 3. Rows end at the poles, so 12 is held
    // at 8, giving 2 + 16 * 8 = 130.
    const Case cases[] = {{-1, 0, 15}, {16, 0, 0}, {35, 0, 3}, {0, -5, 0}, {2, 12, 2 + 16 * 8}, {5, 3, 53}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetGlobeFrameIndex(g.get(), c.col, c.row), c.frame) << c.col << "," << c.row;
    }
    std::int32_t col, row;
    GetGlobeCellFromFrame(g.get(), 53, col, row);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 3);
}

TEST_F(GlobeGrid, FramesPerCellByMode) {
    GlobeDescription d;
    d.zoomLevelCount = 1;
    d.zoomTable[0] = testdata::ZoomWord(0);
    GridRect r = testdata::WholeWorldRect(0, 0);
    r.rows = 5;
    r.cols = 8;
    r.longOrigin = DegreesToAngle(-135);
    // 315 degrees is seven steps of 45 between eight columns. It exceeds half a turn, so the
    // signed angle is cast to the unsigned extent.
    r.longExtent = static_cast<std::uint32_t>(DegreesToAngle(315));
    d.rects.push_back(r);
    auto g = testdata::MakeGlobe(d, 2102, 0x40000000, DegreesToAngle(-135));
    EXPECT_EQ(g->framesPerCell, 41);
    EXPECT_EQ(g->subFrame, 40);
    EXPECT_EQ(GetGlobeFrameIndex(g.get(), 0, 0), 40);
    // With 41 frames to a cell and sub-frame 40, cell 1 gives 1 * 41 + 40 = 81.
    EXPECT_EQ(GetGlobeFrameIndex(g.get(), 1, 0), 81);
    EXPECT_EQ(g->frameIndex, 40);
    struct Case {
        int mode, frames, sub;
    };
    const Case cases[] = {{2101, 182, 0}, {2701, 26, 0}, {2702, 12, 0}, {2704, 12, 0},
                          {2705, 4, 0},   {2706, 4, 0},  {2707, 24, 0}, {2000, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(FramesPerCellForMode(c.mode).framesPerCell, c.frames) << c.mode;
        EXPECT_EQ(FramesPerCellForMode(c.mode).subFrame, c.sub) << c.mode;
    }
}

TEST_F(GlobeGrid, ARectangleOutsideTheDescriptionIsReportedAndChangesNothing) {
    auto g = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 2);
    const std::int32_t before = g->rectIndex;
    SetGlobeRect(g.get(), -1);
    // The five rectangles have indices 0 to 4, so -1 and 5 test just beyond both ends.
    SetGlobeRect(g.get(), 5);
    EXPECT_EQ(g->rectIndex, before);
    ASSERT_EQ(gProblems.size(), 2u);
    EXPECT_EQ(gProblems[0], GeometryProblem::MissingRectangle);
}

// Zooming along a link to a rectangle the description does not have is reported and
// leaves the globe where it was.
TEST_F(GlobeGrid, AZoomLinkToAMissingRectangleIsReportedAndChangesNothing) {
    for (const bool in : {true, false}) {
        SCOPED_TRACE(in ? "in" : "out");
        // The fixture clears the list once per test, but this loop needs a clean count for each
        // direction.
        gProblems.clear();
        GlobeDescription one;
        one.zoomLevelCount = 1;
        one.eyeDistance = 51022000;
        one.zoomTable[0] = testdata::ZoomWord(0);
        one.rects = {testdata::WholeWorldRect(0, 0)};
        (in ? one.rects[0].zoomIn : one.rects[0].zoomOut) = in ? 1 : -2;
        auto g = testdata::MakeGlobe(one, 2000, 0, 0, 0);
        ASSERT_TRUE(gProblems.empty());
        // The flag tells that a link is set, not that its target exists; the missing target comes
        // to light when the step follows the link.
        EXPECT_TRUE(in ? g->canZoomIn : g->canZoomOut);
        const std::int32_t frame = g->frameIndex;
        ZoomGlobeOneStep(g.get(), in ? 1 : 0);
        EXPECT_EQ(g->rectIndex, 0);
        EXPECT_EQ(g->zoomLevel, 0);
        EXPECT_EQ(g->frameIndex, frame);
        ASSERT_EQ(gProblems.size(), 1u);
        EXPECT_EQ(gProblems[0], GeometryProblem::MissingRectangle);
    }
}

TEST_F(GlobeGrid, ZeroStepsAreReportedAndTheSearchGoesOn) {
    GlobeDescription d;
    d.zoomLevelCount = 1;
    d.zoomTable[0] = testdata::ZoomWord(0);
    GridRect single;
    single.latOrigin = 0x40000000; // 1 x 1 at the north pole with no extent
    single.longOrigin = DegreesToAngle(135);
    d.rects.push_back(single);
    d.rects.push_back(testdata::WholeWorldRect(0, 1));
    auto g = testdata::MakeGlobe(d, 2000, DegreesToAngle(-40), DegreesToAngle(20));
    EXPECT_EQ(g->rectIndex, 1);
    // The search passes over the 1 x 1 rectangle and uses the second, whose frames start at 1. 20
    // E is nearest column 8 and 40 S nearest row 6, giving 1 + 8 + 96 = 105.
    EXPECT_EQ(g->frameIndex, 1 + 8 + 16 * 6);
    ASSERT_EQ(gProblems.size(), 1u);
    EXPECT_EQ(gProblems[0], GeometryProblem::SillyValues);
    // Once the user let the report go on, the same rectangle is not reported again
    // however often the globe moves; a record set up afresh reports it once more.
    for (int turn = 0; turn < 50; ++turn)
        SetGlobeLatLong(g.get(), DegreesToAngle(-40 + turn), DegreesToAngle(20));
    EXPECT_EQ(gProblems.size(), 1u);
    InitGlobeRecordFromDescription(*g, std::make_unique<GlobeDescription>(d), g->globeRect, 2000, 0, 0, 0);
    EXPECT_EQ(gProblems.size(), 2u);
}

TEST_F(GlobeGrid, SearchPicksTheNearestRectangleOfTheLevelAndTiesKeepTheFirst) {
    GlobeDescription d;
    d.zoomLevelCount = 1;
    d.zoomTable[0] = testdata::ZoomWord(0);
    d.rects.push_back(testdata::WholeWorldRect(0, 0));
    d.rects.push_back(testdata::WholeWorldRect(0, 144)); // the same cells again
    GridRect shifted = testdata::WholeWorldRect(0, 288);
    shifted.longOrigin = AngleAdd(shifted.longOrigin, DegreesToAngle(11.25)); // half a column east
    // With these two words at 0 the shifted grid no longer wraps round the globe.
    shifted.east = shifted.west = 0;
    d.rects.push_back(shifted);
    auto g = testdata::MakeGlobe(d, 2000, 0, DegreesToAngle(0.5));
    EXPECT_EQ(g->rectIndex, 0);
    EXPECT_EQ(g->frameIndex, 7 + 16 * 4);
    // 10.5 E is 10.5 degrees from the nearest column of the first two grids, but 0.75 from the
    // shifted grid's column at 11.25, so the third rectangle wins.
    SetGlobeLatLong(g.get(), 0, DegreesToAngle(10.5));
    EXPECT_EQ(g->rectIndex, 2);
    EXPECT_EQ(g->frameIndex, 288 + 7 + 16 * 4);
}

TEST_F(GlobeGrid, InitialisationClampsTheZoomLevel) {
    auto high = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 40);
    EXPECT_EQ(high->zoomLevel, 4);
    auto low = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, -3);
    EXPECT_EQ(low->zoomLevel, 0);
    EXPECT_EQ(low->frameIndex, 7 + 16 * 4); // a real cell, not whatever memory held
}

TEST_F(GlobeGrid, ScreenRectangleZones) {
    auto g = testdata::MakeGlobe(testdata::MainDescription());
    // The zones fit a square from 44,108 to 356,420. Its side of 312 splits into thirds of 104,
    // giving 148 and 252 across and 212 and 316 down; the edge strips are 16 deep, so the top one
    // ends at 108 + 16 = 124.
    EXPECT_EQ(g->edgeTop.left, 148);
    EXPECT_EQ(g->edgeTop.right, 252);
    EXPECT_EQ(g->edgeTop.bottom, 124);
    EXPECT_EQ(g->edgeRight.left, 340);
    EXPECT_EQ(g->edgeRight.top, 212);
    EXPECT_EQ(g->edgeRight.bottom, 316);
    EXPECT_EQ(g->cornerBottomLeft.top, 316);
    EXPECT_EQ(g->cornerBottomLeft.right, 148);
    EXPECT_EQ(g->innerRect.left, 60);
    EXPECT_EQ(g->innerRect.bottom, 404);
}

} // namespace
