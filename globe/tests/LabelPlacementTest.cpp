/*
 * Checks how place labels get their text, their position and their slot in the queue. A name is
 * trimmed and measured, then tried at several positions around its symbol against the globe's
 * bounds and the boxes already in an OccupiedList; an accepted label adds its box to that list.
 * The queue holds the labels chosen for display and answers lookups by pointer position, selection
 * or measurement. Both list and queue obey one shared label budget, which the fixture resets
 * around each of its tests.
 */
#include "globe/labels/LabelPlacement.h"

#include "FixedWidthText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testdata::kCharWidth;
using testdata::kLineHeight;

// A square of 312 pixels in window coordinates.
const RECT kBounds{44, 108, 356, 420};

class LabelPlacement : public ::testing::Test {
protected:
    // The budget outlives a test, so it is reset on both sides: a test that lowers it cannot
    // affect the next one.
    void SetUp() override { SetMaxQueuedLabels(kDefaultLabelBudget); }
    void TearDown() override { SetMaxQueuedLabels(kDefaultLabelBudget); }
    // While this member lives, text is measured as a fixed width per character, which lets the
    // tests pass a null DC and predict exact sizes.
    testdata::FixedWidthText fixedWidth;
    OccupiedList list;
};

TEST(TrimPlaceLabel, CutsBeforeParenthesesAndCommas) {
    struct Case {
        const char* name;
        const char* label;
    };
    const Case cases[] = {
        {"Falkland Islands (UK)", "Falkland Islands"},
        {"Longview, TX", "Longview"},
        {"Washington, D.C. (USA)", "Washington"},
        {"Paris", "Paris"},
        {"Bissau(x)", "Bissau(x)"}, // "(" without a blank before it stays
        {"1,000", "1,000"},         // "," without a blank after it stays
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[kLabelTextLength + 1];
        TrimPlaceLabel(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.label) << c.name;
    }
    char out[kLabelTextLength + 1];
    TrimPlaceLabel("A name of far more than thirty-five characters in all", out, sizeof out);
    // The limit counts characters without the terminator, which is why the buffer is one byte
    // larger.
    EXPECT_EQ(std::string(out).size(), 35u);
}

TEST_F(LabelPlacement, ClampMovesBoxesInsideKeepingTheirSize) {
    struct Case {
        RECT box, clamped;
    };
    // The second box is 30 wide and ends at 370. Its right edge moves to 356, so its left edge
    // becomes 326.
    const Case cases[] = {
        {{100, 200, 130, 210}, {100, 200, 130, 210}}, {{340, 200, 370, 210}, {326, 200, 356, 210}}, // past the right
        {{100, 415, 130, 425}, {100, 410, 130, 420}},                                               // past the bottom
        {{30, 100, 60, 110}, {44, 108, 74, 118}}, // past the left and top
        {{0, 0, 400, 400}, {44, 108, 444, 508}},  // larger than the bounds: left and top aligned
    };
    for (const Case& c : cases) {
        RECT box = c.box;
        ClampLabelBox(nullptr, "x", box, kBounds);
        EXPECT_EQ(box.left, c.clamped.left);
        EXPECT_EQ(box.top, c.clamped.top);
        EXPECT_EQ(box.right, c.clamped.right);
        EXPECT_EQ(box.bottom, c.clamped.bottom);
    }
    RECT empty{100, 200, 100, 200}; // no width: the measured text plus 2 each way
    ClampLabelBox(nullptr, "abcd", empty, kBounds);
    // For four characters of 6 pixels this is 26 wide, and 12 high for a line of 10.
    EXPECT_EQ(empty.right - empty.left, 4 * kCharWidth + 2);
    EXPECT_EQ(empty.bottom - empty.top, kLineHeight + 2);
}

TEST_F(LabelPlacement, OverlapCountsTouchingEdgesAndEveryPairOfBoxes) {
    const OccupiedBox a{{0, 0, 10, 10}, {20, 20, 36, 36}};
    EXPECT_TRUE(LabelBoxesOverlap(a, {{10, 10, 20, 12}, {100, 100, 116, 116}})); // corners touch
    // The text starts at 11, one past a's right edge at 10, and that single pixel is enough to
    // separate them.
    EXPECT_FALSE(LabelBoxesOverlap(a, {{11, 0, 19, 10}, {100, 100, 116, 116}}));
    EXPECT_TRUE(LabelBoxesOverlap(a, {{36, 30, 50, 40}, {100, 100, 116, 116}})); // b's text on a's symbol
    EXPECT_TRUE(LabelBoxesOverlap(a, {{200, 200, 210, 210}, {5, 5, 21, 21}}));   // b's symbol on a's text
    EXPECT_TRUE(LabelBoxesOverlap(a, {{200, 200, 210, 210}, {30, 30, 46, 46}})); // symbols
}

TEST_F(LabelPlacement, TextGoesRightThenBelowThenAboveThenLeft) {
    const int x = 200, y = 250, icon = 303; // 16 wide, 8 high
    const int cx = 5 * kCharWidth, cy = kLineHeight;
    POINT p{x, y};
    POINT symbol{};
    // The point goes in as the place's pixel and comes back as the text's top left corner. Here
    // (200, 250) becomes (208, 245), with the symbol square at (192, 242).
    ASSERT_EQ(PlaceLabelFits(&list, "Peaks", nullptr, p, icon, &symbol, kBounds), 1);
    EXPECT_EQ(symbol.x, x - 8);
    EXPECT_EQ(symbol.y, y - 8);
    EXPECT_EQ(p.x, x + 8);
    EXPECT_EQ(p.y, y - cy / 2);
    EXPECT_EQ(list.count, 1);

    // The same place again: right is taken by the first label, so below, then above,
    // then left are each blocked in turn by the symbol square already there.
    POINT again{x, y};
    EXPECT_EQ(PlaceLabelFits(&list, "Peaks", nullptr, again, icon, &symbol, kBounds), 0);

    // Near the right edge the text cannot go right: it goes below, centred.
    OccupiedList fresh;
    POINT nearRight{330, 250};
    ASSERT_EQ(PlaceLabelFits(&fresh, "Peaks", nullptr, nearRight, icon, &symbol, kBounds), 1);
    // Text to the right would run from 338 to 368, past the bound at 356. Centring symbol and text
    // together, 46 wide, gives 338 - 23 = 315, and the row becomes 245 + 9 - 1 = 253.
    EXPECT_EQ(nearRight.x, 330 + 8 - (16 + cx) / 2);
    EXPECT_EQ(nearRight.y, 250 - cy / 2 + (8 + cy) / 2 - 1);

    // Near the bottom as well: above.
    OccupiedList corner;
    POINT bottomRight{330, 410};
    ASSERT_EQ(PlaceLabelFits(&corner, "Peaks", nullptr, bottomRight, icon, &symbol, kBounds), 1);
    // Text below would start at 413 and end at 423, past 420, so it moves up to 405 - 9 = 396.
    EXPECT_EQ(bottomRight.y, 410 - cy / 2 - (8 + cy) / 2);

    // Right at the edge, where the centred positions stick out too: left.
    OccupiedList wide;
    POINT left{346, 240};
    ASSERT_EQ(PlaceLabelFits(&wide, "Peaks", nullptr, left, icon, &symbol, kBounds), 1);
    // Centred text would run from 331 to 361, still too far right. On the left it starts at 354 -
    // 47 = 307 and ends at 337, one pixel before the symbol square.
    EXPECT_EQ(left.x, 346 + 8 - (16 + cx + 1));
}

TEST_F(LabelPlacement, ASymbolAcrossTheGlobeEdgeGetsNoLabel) {
    POINT p{50, 250}; // the symbol square would start at x 42, left of the globe
    EXPECT_EQ(PlaceLabelFits(&list, "Edge", nullptr, p, 303, nullptr, kBounds), 0);
    EXPECT_EQ(list.count, 0);
    POINT q{52, 250}; // square from 44: inside, edges may coincide
    EXPECT_EQ(PlaceLabelFits(&list, "Edge", nullptr, q, 303, nullptr, kBounds), 1);
}

TEST_F(LabelPlacement, AFullListTakesNoMoreLabels) {
    SetMaxQueuedLabels(2);
    POINT a{100, 150}, b{100, 250}, c{100, 350};
    EXPECT_EQ(PlaceLabelFits(&list, "A", nullptr, a, 303, nullptr, kBounds), 1);
    EXPECT_EQ(PlaceLabelFits(&list, "B", nullptr, b, 303, nullptr, kBounds), 1);
    EXPECT_EQ(PlaceLabelFits(&list, "C", nullptr, c, 303, nullptr, kBounds), 1); // budget + 1 boxes
    // This spot is clear of the three labels, so only the full list can refuse it.
    POINT d{250, 150};
    EXPECT_EQ(PlaceLabelFits(&list, "D", nullptr, d, 303, nullptr, kBounds), 0);
    EXPECT_EQ(list.count, 3);
    // The tiny boxes touch nothing in the list either: a full list reports no free space anywhere.
    EXPECT_EQ(LabelBoxesAreFree(&list, {0, 0, 1, 1}, {0, 0, 1, 1}), 0);
}

TEST_F(LabelPlacement, FocusLabelIsCentredTrimmedAndTakesTheFirstBox) {
    PlaceLabelQueue* queue = CreatePlaceLabelQueue();
    // A leftover count shows that setting the focus label also empties the queue, as checked
    // below.
    queue->count = 7;
    SetFocusPlaceLabel(queue, nullptr, "Falkland Islands (UK)", 200, 260, nullptr, 0, 0, kBounds);
    EXPECT_STREQ(queue->focusText, "Falkland Islands");
    const int cx = 16 * kCharWidth;
    // Sixteen characters are 96 wide, so the text starts at 200 - 48 = 152.
    EXPECT_EQ(queue->focusPos.x, 200 - cx / 2);
    EXPECT_EQ(queue->focusPos.y, 260 - kLineHeight / 2);
    ASSERT_TRUE(queue->occupied);
    EXPECT_EQ(queue->occupied->count, 1);
    EXPECT_EQ(queue->occupied->boxes[0].text.right - queue->occupied->boxes[0].text.left, cx + 2);
    // The focus label has no symbol to reserve room for; -1 lies outside the globe's bounds.
    EXPECT_EQ(queue->occupied->boxes[0].symbol.left, -1);
    EXPECT_EQ(queue->count, 0);
    EXPECT_EQ(queue->secondPos.x, 10);
    // Near the edge it is kept inside.
    SetFocusPlaceLabel(queue, nullptr, "Somewhere", 350, 415, "second", 1, 2, kBounds);
    // The box is 56 wide with its margin, so its left edge ends up at 300. The second call
    // replaces the first focus label without a clear in between.
    EXPECT_EQ(queue->focusPos.x, 356 - (9 * kCharWidth + 2));
    EXPECT_EQ(queue->focusPos.y, 420 - (kLineHeight + 2));
    EXPECT_STREQ(queue->secondText, "second");
    FreePlaceLabelQueue(queue);
}

TEST_F(LabelPlacement, QueueKeepsItsBudget) {
    // The setter returns the previous budget and limits the new one to the range from 0 to
    // kMostQueuedLabels.
    EXPECT_EQ(SetMaxQueuedLabels(1000), kDefaultLabelBudget);
    EXPECT_EQ(GetMaxQueuedLabels(), kMostQueuedLabels);
    EXPECT_EQ(SetMaxQueuedLabels(-5), kMostQueuedLabels);
    EXPECT_EQ(GetMaxQueuedLabels(), 0);
    SetMaxQueuedLabels(3);
    PlaceLabelQueue* queue = CreatePlaceLabelQueue();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(AddPlaceToQueue(queue, "x", i + 1, kPlaceCities, 0, 0, 300, 0, 0));
    }
    // A full queue answers with null and keeps its count, so callers must check the pointer before
    // using it.
    EXPECT_EQ(AddPlaceToQueue(queue, "x", 9, kPlaceCities, 0, 0, 300, 0, 0), nullptr);
    EXPECT_EQ(queue->count, 3);
    ClearPlaceLabelQueue(queue);
    EXPECT_EQ(queue->count, 0);
    FreePlaceLabelQueue(queue);
    // Freeing a null queue is allowed.
    FreePlaceLabelQueue(nullptr);
}

TEST_F(LabelPlacement, FindingTheLabelUnderOrNearThePointer) {
    PlaceLabelQueue* queue = CreatePlaceLabelQueue();
    EXPECT_EQ(FindPlaceLabelAt(queue, nullptr, 10, 10, 6), nullptr);
    AddPlaceToQueue(queue, "Alpha", 1, kPlaceCities, 100, 100, 300, 40, 40);
    AddPlaceToQueue(queue, "Beta", 2, kPlaceCities, 200, 200, 300, 180, 196);
    struct Case {
        int x, y, maxDistance, id;
    };
    // An id of 0 means that no label was found. The distance limit is exclusive: a pointer 5
    // pixels away is found with a limit of 6 but not with 5. Alpha's symbol square runs from 40 to
    // 56 in both directions.
    const Case cases[] = {
        {48, 48, 6, 1},   // on a symbol
        {56, 56, 6, 1},   // the symbol's far edge belongs to it
        {130, 110, 6, 1}, // on the text (5 characters: 100..130)
        {95, 105, 6, 1},  // 5 pixels left of the text
        {95, 105, 5, 0},  // not closer than 5
        {190, 205, 6, 2}, // Beta's symbol
        {300, 300, 6, 0},
    };
    for (const Case& c : cases) {
        // A miss passes null on to GetPlaceLabelID, which turns it into 0.
        EXPECT_EQ(GetPlaceLabelID(FindPlaceLabelAt(queue, nullptr, c.x, c.y, c.maxDistance)), c.id)
            << c.x << "," << c.y;
    }
    FreePlaceLabelQueue(queue);
}

TEST_F(LabelPlacement, SelectionAndMeasureHighlightTheirLabels) {
    PlaceLabelQueue* queue = CreatePlaceLabelQueue();
    AddPlaceToQueue(queue, "Alpha", 1, kPlaceCities, 100, 100, 300, 40, 40);
    AddPlaceToQueue(queue, "Beta", 2, kPlaceMountains, 200, 200, 303, 180, 196);
    EXPECT_EQ(FindSelectedPlaceLabel(queue), nullptr);
    SetSelectedPlaceLabel(queue, 1, kPlaceCities);
    EXPECT_EQ(queue->labels[0].highlighted, 1);
    SetSelectedPlaceLabel(queue, 2, kPlaceMountains);
    // Selecting another label takes the highlight off the previous one.
    EXPECT_EQ(queue->labels[0].highlighted, 0);
    EXPECT_EQ(FindSelectedPlaceLabel(queue), &queue->labels[1]);
    // The measured label is looked up separately from the selected one, so both can exist
    // together.
    SetMeasuredPlaceLabel(queue, 1, kPlaceCities);
    EXPECT_EQ(FindMeasuredPlaceLabel(queue), &queue->labels[0]);
    EXPECT_EQ(queue->labels[0].highlighted, 1);
    // Id 2 is queued as a mountain. Ids may repeat across kinds, so a lookup must match both.
    EXPECT_EQ(FindPlaceLabel(queue, 2, kPlaceCities), nullptr); // kind matters
    EXPECT_EQ(GetPlaceLabelType(nullptr), 0);
    FreePlaceLabelQueue(queue);
    EXPECT_EQ(IsPiconCity(1722), 1);
    EXPECT_EQ(IsPiconCity(1723), 0);
}

TEST(LabelIcons, SymbolSizes) {
    struct Case {
        int icon, width, height;
    };
    // Width and height can differ: icon 303 is 16 by 8, the size behind the offsets expected in
    // the placement tests.
    const Case cases[] = {{300, 6, 6},   {301, 6, 8},   {302, 16, 16}, {303, 16, 8},
                          {306, 14, 12}, {308, 10, 10}, {313, 16, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPlaceIconWidth(c.icon), c.width) << c.icon;
        EXPECT_EQ(GetPlaceIconHeight(c.icon), c.height) << c.icon;
    }
}

} // namespace
