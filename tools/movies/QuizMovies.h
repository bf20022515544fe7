// The quiz's movies in "game/movies/": the intro the mode opens with (320 x 240), the
// victory movie of a player who made it home and the twenty end-of-turn travel movies
// (240 x 180). They are stand-ins drawn over the Blue Marble globe: the globe turns while
// a marker travels its trail, farther the more miles the turn won, under a caption.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/movies/EarthLooks.h"
#include "tools/movies/ScreenPictures.h"

namespace movies {

inline constexpr const char* kQuizMovieFolder = "game/movies";
inline constexpr int kIntroWidth = 320, kIntroHeight = 240, kTurnMovieWidth = 240, kTurnMovieHeight = 180;

struct QuizMovie {
  const char* file;  // in game/movies/
  const char* caption;
  int width, height;
  double latitude, longitude;  // where the trail starts
  double trailDegrees;         // how far the marker travels over the movie
};

// The intro, the victory movie, then the travel movies in the order of the round's
// miles, from none to the most.
const std::vector<QuizMovie>& QuizMovies();

void WriteQuizMovie(const std::filesystem::path& file, const QuizMovie& movie, const EarthSources& earth,
                    const ScreenFonts& fonts, int frames);

// Every quiz movie into `out`/game/movies/.
void WriteQuizMovies(const std::filesystem::path& out, const EarthSources& earth, const ScreenFonts& fonts, int frames);

}  // namespace movies
