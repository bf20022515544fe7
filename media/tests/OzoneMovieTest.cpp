// The ozone time line: its dates, the frames of the three sets drawn over the globe, the
// date bar stepping them, and the play loop ended by clicks and commands.
#include "media/player/OzoneMovie.h"
#include "framework/widgets/tests/WidgetFixture.h"
#include "imaging/ImagingHost.h"
#include "media/tests/MediaFixture.h"

#include <gtest/gtest.h>

namespace {

// The frame's own palette index: frames 0..446 tell apart through (f mod 223) + 1.
BYTE FrameIndex(int f) { return static_cast<BYTE>(f % 223 + 1); }

// Writes one movie holding the three sets one after another, from frames 0, 150 and 299, and gives
// the ozone code a link to it. The colour at one point of the globe then tells which movie frame
// is showing.
class OzoneMovieTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        startFramework();
        // The slider thumbs the date bar draws, as the control tests make them.
        struct Thumbs : WidgetTest {
            using WidgetTest::RegisterThumbs;
        };
        // Thumbs exists only to make the helper callable from here; no object of it is made.
        Thumbs::RegisterThumbs();
        imaging::Host host;
        // Sends file names to the test's folder, so it must be in place before CreateOzoneMovie()
        // looks for the movie.
        host.fileName = [this](const char* name) { return path(name); };
        imaging::SetHost(std::move(host));
        ASSERT_FALSE(writeMovie("tlpozone.avi", 447, 8, 8, 10, FrameIndex).empty());
        // The chosen set is not part of the fixture, so each test starts by choosing the first.
        OzoneShowFirstSet();
    }
    void TearDown() override {
        // The movie and its date bar go while the main window still exists.
        DeleteOzoneMovie();
        SetOzoneMovieLink({});
        imaging::SetHost({});
        MediaFixture::TearDown();
    }
    COLORREF globePixel() const {
        HDC dc = GetDC(main);
        const COLORREF c = GetPixel(dc, 47, 111);
        ReleaseDC(main, dc);
        return c;
    }
    // Takes a frame of the whole file, that is the set's offset plus the frame within the set.
    static COLORREF FrameColour(int movieFrame) { return IndexColour(FrameIndex(movieFrame)); }
};

TEST(OzoneDateTable, OneRealDayPerFrameFromJuneFirst) {
    const std::vector<DayMonth> dates = OzoneDates();
    ASSERT_EQ(dates.size(), 148u);
    // The samples sit on both sides of each month's end: June's 30 days are 0 to 29, so July
    // starts at 30 and August at 61. The total is 30 + 31 + 31 + 30 + 26 = 148.
    const std::tuple<int, int, int> samples[] = {{0, 1, 6},   {29, 30, 6}, {30, 1, 7},   {60, 31, 7},  {61, 1, 8},
                                                 {91, 31, 8}, {92, 1, 9},  {121, 30, 9}, {122, 1, 10}, {147, 26, 10}};
    for (const auto& [i, day, month] : samples) {
        EXPECT_EQ(dates[static_cast<std::size_t>(i)].day(), day) << i;
        EXPECT_EQ(dates[static_cast<std::size_t>(i)].month(), month) << i;
    }
    // Indexed by month number, so entry 0 is only a filler.
    const int daysIn[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (const DayMonth& d : dates)
        EXPECT_LE(d.day(), daysIn[d.month()]) << d.day() << "/" << d.month();
}

TEST_F(OzoneMovieTest, EachSetShowsItsFramesAndTheDateBarStepsThem) {
    CreateOzoneMovie();
    ASSERT_NE(ozoneMovie, nullptr);
    ASSERT_NE(ozoneMovie->bar.getHwnd(), nullptr);
    EXPECT_EQ(GetDlgItem(main, kOzoneDateBarId), ozoneMovie->bar.getHwnd());
    EXPECT_EQ(ozoneMovie->bar.getCount(), 148);
    ozoneMovie->setFrame(5);
    EXPECT_EQ(globePixel(), FrameColour(5));
    OzoneShowSecondSet();
    EXPECT_EQ(OzoneSetOffset(), 150);
    // Changing the set keeps the frame within it: 150 + 5 here, 299 + 5 for the third.
    EXPECT_EQ(globePixel(), FrameColour(155));
    OzoneShowThirdSet();
    EXPECT_EQ(globePixel(), FrameColour(304));
    ozoneMovie->bar.setIndex(40);
    // The listener is called by hand, as setting the index alone stands for no user action.
    ozoneMovie->bar.notifyListener();
    EXPECT_EQ(ozoneMovie->currentFrame, 40);
    EXPECT_EQ(globePixel(), FrameColour(339));
    // The paint redraws only within its rectangle.
    OzoneShowFirstSet();
    // Set directly, without drawing, so the globe goes on showing frame 40 until a paint reaches
    // it.
    ozoneMovie->currentFrame = 7;
    const RECT away{200, 200, 210, 210};
    DrawOzoneMovieFrame(&away);
    EXPECT_EQ(globePixel(), FrameColour(40));
    DrawOzoneMovieFrame(nullptr);
    EXPECT_EQ(globePixel(), FrameColour(7));
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(OzoneMovieTest, AClickOnTheGlobeStopsThePlayAndIsPassedOn) {
    CreateOzoneMovie();
    // At 100 ms a frame, 450 ms is within frame 4, and the play ends at the press itself.
    platform::ScriptClick(100, 150, 450);
    const std::uint64_t start = platform::ClockMilliseconds();
    PlayOzoneMovie();
    EXPECT_NEAR(static_cast<double>(platform::ClockMilliseconds() - start), 450.0, 2.0);
    EXPECT_EQ(ozoneMovie->currentFrame, 4);
    EXPECT_EQ(OzoneMovieIsRunning(), 0);
    EXPECT_EQ(OzonePlaying(), 0);
    MSG msg{};
    // The press is on the queue again, so the main window can still act on it.
    ASSERT_TRUE(PeekMessage(&msg, main, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
}

TEST_F(OzoneMovieTest, PressesOffTheGlobeAreDroppedAndAModeCommandEndsThePlay) {
    OzoneMovieLink link;
    // No point counts as the globe, so the click at 250 ms must not end the play.
    link.pressCounts = [](POINT) { return false; };
    SetOzoneMovieLink(link);
    CreateOzoneMovie();
    platform::ScriptClick(100, 150, 250);
    static HWND target = nullptr;
    // Static because a lambda used as a timer procedure cannot capture anything.
    target = main;
    SetTimer(main, 9, 620, [](HWND, UINT, UINT_PTR id, DWORD) {
        // The timer runs once: it stops itself, then posts a command from the fixture's mode
        // range. At 620 ms the play is in frame 6.
        KillTimer(target, id);
        PostMessage(target, WM_COMMAND, 2001, 0);
    });
    PlayOzoneMovie();
    EXPECT_EQ(ozoneMovie->currentFrame, 6);
    EXPECT_EQ(OzoneMovieIsRunning(), 1); // a command leaves the movie set to run
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, main, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(msg.wParam), 2001);
}

TEST_F(OzoneMovieTest, TheThirdSetWrapsAfterItsFrame147) {
    CreateOzoneMovie();
    OzoneShowThirdSet();
    // Frame 147 follows after 100 ms and frame 0 after 200, so the click at 250 ms finds the play
    // just past the wrap.
    ozoneMovie->currentFrame = 146;
    platform::ScriptClick(100, 150, 250);
    PlayOzoneMovie();
    EXPECT_EQ(ozoneMovie->currentFrame, 0);
    EXPECT_EQ(globePixel(), FrameColour(299));
}

TEST_F(OzoneMovieTest, AMissingMovieIsReportedOnceAndPlaysNothing) {
    // SetUp() has written the movie, so it is removed before anything opens it.
    std::filesystem::remove(path("tlpozone.avi"));
    CreateOzoneMovie();
    ASSERT_NE(ozoneMovie, nullptr);
    PlayOzoneMovie();
    DrawOzoneMovieFrame(nullptr);
    EXPECT_EQ(OzonePlaying(), 0);
    const auto texts = BoxTexts();
    // Creating, playing and drawing all meet the missing file, yet only one box may appear. It
    // shows the bare file name, not the path in the test's folder.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(" on file tlpozone.avi"), std::string::npos);
}

} // namespace
