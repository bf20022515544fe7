/*
 * Draws label boxes on a small canvas and reads single pixels back, once with a 24-bit host and
 * once with an 8-bit one. The host installed last decides how the background is darkened, so it is
 * set before each drawing call.
 */
#include "globe/labels/LabelBox.h"
#include "imaging/ImagingHost.h"

#include "FixedWidthText.h"
#include "TestCanvas.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelBox, DarkensUnderTheTextAndFramesHighlightedLabels) {
    testdata::FixedWidthText fixedWidth;
    imaging::Host deep;
    deep.screenBitsPerPixel = [] { return 24; };
    imaging::SetHost(deep);
    testdata::Canvas frame(100, 60, RGB(200, 100, 50));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(frame.dc, white);
    // Text "abcd" (24 x 10) at window (154, 118) over a frame shown at (144, 108): the
    // box spans frame x 9..35, y 10..20.
    DrawLabelBox(frame.dc, {154, 118}, "abcd", 1, {144, 108});
    // Each channel is halved: 200, 100, 50 become 100, 50, 25.
    EXPECT_EQ(GetPixel(frame.dc, 20, 15), RGB(100, 50, 25));
    EXPECT_EQ(GetPixel(frame.dc, 34, 19), RGB(100, 50, 25));
    EXPECT_EQ(GetPixel(frame.dc, 9, 15), RGB(255, 255, 255)); // the frame
    EXPECT_EQ(GetPixel(frame.dc, 20, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(frame.dc, 40, 15), RGB(200, 100, 50)); // outside
    EXPECT_EQ(GetPixel(frame.dc, 20, 25), RGB(200, 100, 50));

    imaging::Host eightBit;
    eightBit.screenBitsPerPixel = [] { return 8; };
    imaging::SetHost(eightBit);
    DrawLabelBox(frame.dc, {154, 148}, "ab", 0, {144, 108});
    // At 8 bits the box is a flat grey, whatever lay beneath.
    EXPECT_EQ(GetPixel(frame.dc, 15, 45), RGB(63, 63, 63));
    EXPECT_EQ(GetPixel(frame.dc, 9, 45), RGB(200, 100, 50)); // unframed
    // The host is shared state, so the default goes back for later tests.
    imaging::SetHost(imaging::Host{});
    // GDI cannot properly delete a pen that is still selected.
    SelectObject(frame.dc, oldPen);
    DeleteObject(white);
}

} // namespace
