/*
 * Checks the table of quiz movies against the game's own list of travel movies, then writes its
 * first and last entries and reads them back. The table checks need no files. The second test goes
 * from table entry to movie file to decoded frames, drawn from plain earth pictures.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/TravelTexts.h"
#include "tools/movies/QuizMovies.h"
#include "tools/movies/tests/TestMovies.h"

namespace movies {
namespace {

TEST(QuizMovies, TheIntroTheVictoryAndEveryTravelMovieInTheOrderOfTheMiles) {
  const auto& movies = QuizMovies();
  ASSERT_EQ(movies.size(), 2 + game::kTravelMovies.size());
  EXPECT_STREQ(movies[0].file, "intro.avi");
  EXPECT_EQ(movies[0].width, 320);
  EXPECT_EQ(movies[0].height, 240);
  EXPECT_STREQ(movies[1].file, "victory.avi");
  std::set<std::string> captions;
  for (std::size_t i = 0; i < game::kTravelMovies.size(); ++i) {
    const QuizMovie& m = movies[i + 2];
    EXPECT_STREQ(m.file, game::kTravelMovies[i]);
    if (i > 0) {
      // Two entries stand ahead of the travel movies, so with m at i + 2 its predecessor is at i +
      // 1: i = 1 compares entries 2 and 3. Equal distances fail too.
      EXPECT_LT(movies[i + 1].trailDegrees, m.trailDegrees) << "more miles travel farther: " << m.file;
    }
    captions.insert(m.caption);
  }
  EXPECT_EQ(captions.size(), game::kTravelMovies.size());
  for (std::size_t i = 1; i < movies.size(); ++i) {
    EXPECT_EQ(movies[i].width, 240) << movies[i].file;
    EXPECT_EQ(movies[i].height, 180) << movies[i].file;
  }
}

TEST(QuizMovies, AMovieOpensThroughTheMovieReaderAtItsSize) {
  const ScreenFonts fonts("/usr/share/fonts/truetype/liberation2");
  for (const QuizMovie& m : {QuizMovies().front(), QuizMovies().back()}) {
    const std::string file = test::TempPath(m.file);
    WriteQuizMovie(file, m, test::PlainSources(), fonts, 2);
    test::MovieReader movie(file);
    ASSERT_TRUE(movie.ok()) << m.file;
    EXPECT_EQ(movie.length(), 2);
    std::vector<BYTE> first, last;
    const BITMAPINFOHEADER header = movie.frame(1, last);
    EXPECT_EQ(header.biWidth, m.width);
    EXPECT_EQ(header.biHeight, m.height);
    movie.frame(0, first);
    EXPECT_NE(first, last) << m.file << ": the marker travels";
  }
}

}  // namespace
}  // namespace movies
