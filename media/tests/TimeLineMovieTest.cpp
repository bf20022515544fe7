// A time-line mode's movie drawn into the main window frame by frame, its exact frame
// time, the narration switch, and a movie that is missing.
#include "media/player/TimeLineMovie.h"
#include "media/player/SoundPlayer.h"
#include "media/tests/MediaFixture.h"

#include <gtest/gtest.h>

namespace {

class TimeLineMovieTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        ResetSoundErrorFlag();
        // Frame f is filled with palette index 16 (f + 1), which the test palette shows as
        // green and blue of that value.
        movieFile = writeMovie("timeline.avi", 6, 16, 8, 2);
        narration = writeWave("history.wav", 800);
    }
    void TearDown() override {
        soundPlayer.stop();
        soundPlayer.setNarrationOn(1);
        soundPlayer.setSoundsOn(1);
        ResetSoundErrorFlag();
        MediaFixture::TearDown();
    }
    COLORREF pixel(int px, int py) const {
        HDC dc = GetDC(main);
        const COLORREF c = GetPixel(dc, px, py);
        ReleaseDC(main, dc);
        return c;
    }
    static COLORREF FrameColour(int f) { return RGB(0, 16 * (f + 1), 16 * (f + 1)); }

    std::string movieFile, narration;
};

TEST_F(TimeLineMovieTest, EachFrameIsDrawnAtTheCornerAtItsZoomWithinTheClip) {
    media::TimeLineMovie movie(movieFile.c_str(), narration.c_str(), POINT{100, 50}, main, 2);
    ASSERT_TRUE(movie.isOpen());
    EXPECT_EQ(movie.frameCount(), 6);
    EXPECT_EQ(movie.framesPerSecond(), 2);
    EXPECT_EQ(movie.frameMilliseconds(), 500);
    for (int f : {3, 0, 5}) {
        SCOPED_TRACE(f);
        movie.drawFrame(f, nullptr);
        EXPECT_EQ(pixel(100, 50), FrameColour(f));
        EXPECT_EQ(pixel(131, 65), FrameColour(f)); // 16 x 8 at zoom 2
        EXPECT_NE(pixel(132, 50), FrameColour(f));
        EXPECT_NE(pixel(100, 66), FrameColour(f));
    }
    const RECT clip{100, 50, 110, 55};
    movie.drawFrame(1, &clip);
    EXPECT_EQ(pixel(105, 52), FrameColour(1));
    EXPECT_EQ(pixel(115, 60), FrameColour(5));
}

TEST_F(TimeLineMovieTest, AMovieOfLessThanAFrameASecondKeepsItsExactFrameTime) {
    const std::string slow = writeMovieAtRate("slow.avi", 1, 1, 2);
    media::TimeLineMovie movie(slow.c_str(), narration.c_str(), POINT{0, 0}, main, 1);
    EXPECT_EQ(movie.framesPerSecond(), 0);
    EXPECT_EQ(movie.frameMilliseconds(), 2000);
}

TEST_F(TimeLineMovieTest, AMissingMovieIsReportedOnceAndDrawsNothing) {
    const std::string missing = path("none.avi");
    media::TimeLineMovie movie(missing.c_str(), narration.c_str(), POINT{0, 0}, main, 1);
    EXPECT_FALSE(movie.isOpen());
    EXPECT_EQ(movie.frameCount(), 0);
    movie.drawFrame(0, nullptr);
    movie.drawFrame(3, nullptr);
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(" on file " + missing), std::string::npos);
}

TEST_F(TimeLineMovieTest, TheNarrationToggleStartsAndStopsTheNarration) {
    struct Case {
        int narrationOff;
        int before;
    };
    for (Case c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.narrationOff);
        soundPlayer.setNarrationOn(!c.narrationOff);
        media::TimeLineMovie movie(movieFile.c_str(), narration.c_str(), POINT{0, 0}, main, 1);
        EXPECT_EQ(movie.narrationPlaying(), c.before);
        soundPlayer.setNarrationOn(1);
        movie.toggleSound();
        EXPECT_EQ(movie.narrationPlaying(), 1 - c.before);
        movie.toggleSound();
        EXPECT_EQ(movie.narrationPlaying(), c.before);
        // Whichever state it started in, one of the two toggles started the narration
        // and the state now matches whether it plays.
        EXPECT_EQ(soundPlayer.currentFileName() != nullptr, c.before == 1);
    }
    EXPECT_EQ(soundPlayer.currentFileName(), nullptr); // the movie's end stops it
}

TEST_F(TimeLineMovieTest, WithoutAWindowTheMovieIsRefused) {
    media::TimeLineMovie movie(movieFile.c_str(), narration.c_str(), POINT{0, 0}, nullptr, 1);
    EXPECT_FALSE(movie.isOpen());
    movie.drawFrame(0, nullptr);
    const auto texts = BoxTexts();
    ASSERT_FALSE(texts.empty()); // a fatal report, then its closing box
    EXPECT_NE(texts[0].find("Invalid window handle passed to TimeLineMovie constructor."), std::string::npos);
}

} // namespace
