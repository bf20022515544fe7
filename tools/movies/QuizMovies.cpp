#include "tools/movies/QuizMovies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "game/TravelTexts.h"
#include "tools/builder/Picture.h"

namespace movies {
namespace {

using builder::Picture;
using Colour = builder::Rgb;

constexpr double kRadians = std::numbers::pi / 180.0;
constexpr double kTrailBearing = 70.0;  // degrees east of north: the trails head east-north-east
constexpr int kCaptionBand = 30;        // rows under the globe for the caption
// The players' colours: the first is the marker of a single traveller.
constexpr std::array<Colour, 3> kPlayerColours = {Colour{255, 0, 0}, Colour{255, 255, 0}, Colour{0, 255, 255}};
constexpr Colour kWhite{255, 255, 255}, kShadow{0, 0, 0};

struct LatLong {
  double latitude, longitude;  // degrees
};

// The point `distance` degrees from `from` along the great circle leaving it at `bearing`.
LatLong Travel(LatLong from, double bearing, double distance) {
  const double p1 = from.latitude * kRadians, d = distance * kRadians, b = bearing * kRadians;
  const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
  const double l = std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
  double longitude = from.longitude + l / kRadians;
  longitude = std::remainder(longitude, 360.0);
  return {p2 / kRadians, longitude};
}

// Where a point falls on a globe of `diameter` drawn by DrawGlobe at (x, y) centred on
// `centre`; false on the far side.
bool OnGlobe(LatLong point, LatLong centre, int x, int y, int diameter, int& px, int& py) {
  const double p = point.latitude * kRadians, p0 = centre.latitude * kRadians;
  const double dl = (point.longitude - centre.longitude) * kRadians;
  const double facing = std::sin(p0) * std::sin(p) + std::cos(p0) * std::cos(p) * std::cos(dl);
  if (facing <= 0.0) return false;
  const double r = diameter / 2.0;
  const double nx = std::cos(p) * std::sin(dl);
  const double ny = std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(dl);
  px = x + static_cast<int>(std::lround(r + nx * r - 0.5));
  py = y + static_cast<int>(std::lround(r - ny * r - 0.5));
  return true;
}

void Marker(Picture& p, int cx, int cy, Colour colour) {
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const double d = std::hypot(dx, dy);
      if (d <= 1.5)
        p.set(cx + dx, cy + dy, kWhite);
      else if (d <= 4.0)
        p.set(cx + dx, cy + dy, colour);
    }
  }
}

// One frame: the globe, each marker's trail so far as dots and the marker at its end,
// and the caption below.
Picture QuizFrame(const QuizMovie& movie, const EarthSources& earth, const ScreenFonts& fonts, const Picture& stars,
                  double t) {
  Picture p = stars;
  const int diameter = movie.height - kCaptionBand;
  const int x = (movie.width - diameter) / 2, y = 4;
  const LatLong start{movie.latitude, movie.longitude};
  const double travelled = movie.trailDegrees * t;
  // The intro's three players set out from home together and the globe stays on it;
  // a single traveller is followed.
  const int markers = movie.width == kIntroWidth ? 3 : 1;
  const LatLong centre = markers > 1 ? start : Travel(start, kTrailBearing, std::max(0.0, travelled - 20.0));
  DrawGlobe(p, earth, x, y, diameter, centre.latitude, centre.longitude);
  for (int m = 0; m < markers; ++m) {
    const double bearing = kTrailBearing + 120.0 * m;
    const Colour colour = kPlayerColours[static_cast<std::size_t>(m)];
    constexpr int kDots = 48;
    for (int i = 0; i <= kDots; ++i) {
      int px = 0, py = 0;
      if (OnGlobe(Travel(start, bearing, travelled * i / kDots), centre, x, y, diameter, px, py))
        builder::FillRect(p, px - 1, py - 1, 2, 2, colour);
    }
    int px = 0, py = 0;
    if (OnGlobe(Travel(start, bearing, travelled), centre, x, y, diameter, px, py)) Marker(p, px, py, colour);
  }
  const builder::BitmapFont& font = movie.width == kIntroWidth ? fonts.label : fonts.heading;
  const int left = (movie.width - builder::TextWidth(font, movie.caption)) / 2;
  const int top = movie.height - kCaptionBand + (kCaptionBand - font.height) / 2;
  builder::DrawText(p, font, movie.caption, left + 1, top + 1, kShadow);
  builder::DrawText(p, font, movie.caption, left, top, kWhite);
  return p;
}

}  // namespace

const std::vector<QuizMovie>& QuizMovies() {
  static const std::vector<QuizMovie> movies = [] {
    // London, where the players set out from unless they chose another home.
    constexpr LatLong kHome{51.5, -0.1};
    std::vector<QuizMovie> list = {
        {"intro.avi", "Around The World: fly home first!", kIntroWidth, kIntroHeight, kHome.latitude, kHome.longitude,
         70.0},
        {"victory.avi", "Home again!", kTurnMovieWidth, kTurnMovieHeight, kHome.latitude, kHome.longitude, 360.0},
    };
    // The ways of travel the twenty end-of-turn movies are named after.
    static constexpr std::array<const char*, 20> kCaptions = {
        "All aboard the slow train", "Wings that fold",   "A leap on wings",   "By rocket bicycle",
        "On a flying bench",         "Wings that fall",   "By pedal plane",    "By rowing boat",
        "On a pogo stick",           "By helicopter car", "Rowing on",         "By dog sledge",
        "By racing tricycle",        "Walking on hands",  "Pulled by magnets", "By canoe",
        "Running on wings",          "By aeroplane",      "On water skis",     "By rocket pack",
    };
    for (std::size_t i = 0; i < game::kTravelMovies.size(); ++i) {
      const double n = static_cast<double>(i);
      list.push_back({game::kTravelMovies[i], kCaptions[i], kTurnMovieWidth, kTurnMovieHeight, 35.0 * std::sin(1.3 * n),
                      -170.0 + 18.5 * n, 6.0 + 9.0 * n});
    }
    return list;
  }();
  return movies;
}

void WriteQuizMovie(const std::filesystem::path& file, const QuizMovie& movie, const EarthSources& earth,
                    const ScreenFonts& fonts, int frames) {
  if (frames < 1) throw std::invalid_argument(file.string() + ": a movie needs a frame");
  const Picture stars = StarField(movie.width, movie.height, 21);
  WriteClip24(
      file, frames,
      [&](int f) {
        return QuizFrame(movie, earth, fonts, stars, frames > 1 ? static_cast<double>(f) / (frames - 1) : 1.0);
      },
      movie.width, movie.height);
}

void WriteQuizMovies(const std::filesystem::path& out, const EarthSources& earth, const ScreenFonts& fonts,
                     int frames) {
  const std::filesystem::path folder = out / kQuizMovieFolder;
  std::filesystem::create_directories(folder);
  for (const QuizMovie& movie : QuizMovies()) WriteQuizMovie(folder / movie.file, movie, earth, fonts, frames);
}

}  // namespace movies
