/*
 * Fills a label queue, draws it once and inspects the frame's pixels for text, shadow, box and
 * marker colours. Labels are queued in window coordinates, and the drawing call shifts them by
 * kOrigin. Text areas are found by measuring with the same DC, so the checks do not depend on a
 * particular font.
 */
#include "globe/labels/LabelDrawing.h"

#include "globe/labels/LabelPlacement.h"
#include "globe/labels/LabelText.h"

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "TestCanvas.h"
#include "TestReports.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

namespace {

using LabelDrawing = ErrorFixture;

const POINT kOrigin{44, 108};

// Right and bottom are exclusive, as is usual for a RECT.
int PixelsIn(const testdata::Canvas& c, RECT r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            n += GetPixel(c.dc, x, y) == colour;
        }
    }
    return n;
}

TEST_F(LabelDrawing, LabelsTextsAndSymbolsGoIntoTheFrame) {
    testdata::Canvas frame(312, 312, RGB(0, 0, 128));
    PlaceLabelQueue* queue = CreatePlaceLabelQueue();
    SetFocusPlaceLabel(queue, frame.dc, "Atlantis", 200, 160, nullptr, 0, 0, {44, 108, 356, 420});
    AddPlaceToQueue(queue, "Plain", 1, kPlaceCities, 100, 300, 300, 60, 296);
    PlaceLabel* lit = AddPlaceToQueue(queue, "Lit", 2, kPlaceCities, 250, 350, 300, 210, 346);
    // The returned pointer refers to the queued label, so a change made here shows up in the
    // drawing.
    lit->highlighted = 1;
    DrawPlaceLabelQueue(frame.dc, queue, kOrigin);

    const SIZE plainSize = MeasureLabelText(frame.dc, "Plain");
    ASSERT_GT(plainSize.cx, 0);
    // Window (100, 300) becomes frame (56, 192). The extra pixel widens the searched area slightly
    // beyond the measured text.
    const RECT plainText{100 - 44, 300 - 108, 100 - 44 + plainSize.cx + 1, 300 - 108 + plainSize.cy + 1};
    EXPECT_GT(PixelsIn(frame, plainText, RGB(192, 192, 192)), 0); // light grey text
    EXPECT_GT(PixelsIn(frame, plainText, RGB(0, 0, 0)), 0);       // and its shadow
    const SIZE litSize = MeasureLabelText(frame.dc, "Lit");
    const RECT litText{250 - 44, 350 - 108, 250 - 44 + litSize.cx + 1, 350 - 108 + litSize.cy + 1};
    EXPECT_GT(PixelsIn(frame, litText, RGB(255, 255, 255)), 0);
    // The background's blue of 128 is halved to 64 under a highlighted label.
    EXPECT_GT(PixelsIn(frame, litText, RGB(0, 0, 64)), 0); // the darkened box
    // No icon drawer: the five red marker pixels at the symbol's corner.
    EXPECT_EQ(GetPixel(frame.dc, 60 - 44, 296 - 108), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(frame.dc, 60 - 44 + 2, 296 - 108 - 2), RGB(255, 0, 0));
    // The pixel between two marker dots keeps the background, so the marker is not a solid block.
    EXPECT_EQ(GetPixel(frame.dc, 60 - 44 + 1, 296 - 108), RGB(0, 0, 128));
    EXPECT_EQ(GetTextColor(frame.dc), RGB(0, 0, 0)); // the DC's state is back
    FreePlaceLabelQueue(queue);
}

TEST_F(LabelDrawing, ANullQueueIsReported) {
    testdata::Canvas frame(8, 8, RGB(0, 0, 0));
    DrawPlaceLabelQueue(frame.dc, nullptr, kOrigin);
    EXPECT_TRUE(testdata::SomeBoxSays(BoxTexts(), "Request to display queued text with NULL passed!"));
}

} // namespace
