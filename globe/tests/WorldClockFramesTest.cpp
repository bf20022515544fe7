/*
 * Runs the world clock from panel settings to shaded pixels in a fake main window. Each test
 * writes or removes the night movie in the temporary folder, and two of them fill the frame with a
 * flat day value and draw one clock frame over it. Because day and night are flat and different, a
 * single pixel tells which one was used. The failure tests check that the clock stays unready and
 * that the first report names the cause.
 */
#include "globe/clock/WorldClockFrames.h"

#include "FakeMainWindow.h"
#include "TestDescriptions.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "platform/media/avi_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace imgtest;
using testdata::FakeMainWindow;

// Writes two identical frames with every colour byte set to the value, in the size the clock
// expects.
void WriteNightMovie(BYTE value) {
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = v.height = kClockFrameSize;
    v.bitsPerPixel = 24;
    ASSERT_TRUE(writer.open(TempPath("gnight.avi"), v)) << writer.error();
    const Bytes frame(static_cast<std::size_t>(kClockFrameSize) * kClockFrameSize * 3, value);
    for (int f = 0; f < 2; ++f)
        writer.addFrame(frame.data());
    ASSERT_TRUE(writer.close()) << writer.error();
}

class WorldClockFramesTest : public ImagingFixture {
protected:
    void SetUp() override {
        ImagingFixture::SetUp();
        AVIFileInit();
    }
    void TearDown() override {
        // The clock is freed while the AVI library is still initialised, since it may hold the
        // movie open.
        FreeWorldClock();
        AVIFileExit();
        ImagingFixture::TearDown();
    }
};

TEST_F(WorldClockFramesTest, NoonIsDayAndMidnightIsNightUnderTheCamera) {
    WriteNightMovie(40);
    auto globe = testdata::MakeGlobe(testdata::MainDescription(), 2000, 0, 0, 0);
    FakeMainWindow win(globe.get(), 24);
    ClockSettings s = ClockSettingsFromTime(12, 0, 21, 3, 0); // 21 March, noon, GMT
    UpdateClockFromPanel(s);
    win.clearFrame(200);
    DrawWorldClockFrame(win.frameCursor, 1, 0);
    EXPECT_TRUE(WorldClockReady());
    // The day value 200 is 0xC8 in each channel; the night value 40 appears below as 0x28.
    EXPECT_EQ(win.pixel(156, 156), 0xC8C8C8); // day kept
    EXPECT_EQ(win.pixel(2, 2), 0xC8C8C8);     // off the globe: untouched

    s = ClockSettingsFromTime(0, 0, 21, 3, 0); // 12 AM: the start of the day
    UpdateClockFromPanel(s);
    win.clearFrame(200);
    DrawWorldClockFrame(win.frameCursor, 1, 0);
    EXPECT_EQ(win.pixel(156, 156), 0x282828); // night
    // 21 March follows 31 + 28 + 20 = 79 whole days, and 12 AM adds no hours.
    EXPECT_EQ(ClockTime(), (31 + 28 + 20) * 86400);

    // Six hours west of Greenwich the same clock time is six hours later in UTC.
    s.zone = -6;
    UpdateClockFromPanel(s);
    // The offset is what must be added to local time to reach UTC, so six hours west is +6 x 3600.
    EXPECT_EQ(ClockTimeZoneOffset(), 21600);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(WorldClockFramesTest, AMissingNightMovieIsReported) {
    std::filesystem::remove(TempPath("gnight.avi"));
    auto globe = testdata::MakeGlobe(testdata::MainDescription());
    FakeMainWindow win(globe.get(), 24);
    win.clearFrame(200);
    DrawWorldClockFrame(win.frameCursor, 1, 0);
    EXPECT_FALSE(WorldClockReady());
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().front().find("World clock cannot find movie file"), std::string::npos);
    // Without a night movie the frame keeps its day pixels.
    EXPECT_EQ(win.pixel(156, 156), 0xC8C8C8);
}

} // namespace

namespace {

TEST_F(WorldClockFramesTest, ANightMovieOfAnotherSizeIsRefused) {
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = v.height = 100;
    v.bitsPerPixel = 24;
    ASSERT_TRUE(writer.open(TempPath("gnight.avi"), v));
    const Bytes frame(100 * 100 * 3, 40);
    writer.addFrame(frame.data());
    ASSERT_TRUE(writer.close());
    // Called directly, since the size check needs neither a globe nor a window.
    EXPECT_EQ(InitWorldClock(), 0);
    EXPECT_FALSE(WorldClockReady());
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().front().find("World clock cannot access movie file"), std::string::npos);
}

} // namespace
