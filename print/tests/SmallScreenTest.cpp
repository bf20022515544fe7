// The screen print on a screen of 480 lines: the capture loses its bottom 32 lines and
// the picture on the page keeps the 632 x 440 proportions inside the margins' width.
#include "print/DibPrint.h"
#include "print/PrintCommands.h"
#include "print/tests/PrintFixture.h"

#include <gtest/gtest.h>

namespace {

class SmallScreenTest : public PrintFixture {
protected:
    void ChooseDesktop() override { platform::SetDesktopMode(platform::DesktopMode{640, 480, 24}); }
};

TEST_F(SmallScreenTest, TheCaptureIsCutOnA480LineScreen) {
    EXPECT_EQ(ScreenCaptureSize().cx, 632);
    EXPECT_EQ(ScreenCaptureSize().cy, 440);
    PrintTo("small.pdf");
    EXPECT_EQ(PrintScreen(owner, nullptr), 1);
    EXPECT_EQ(PdfPages("small.pdf"), 1);
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
