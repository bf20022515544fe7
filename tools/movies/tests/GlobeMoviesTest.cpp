// Globe frames agree with the program's camera, and the movies read back through the
// multimedia layer with the frames their descriptions promise, the same every time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "globe/geometry/GlobeCamera.h"
#include "globe/geometry/GlobeRecord.h"
#include "tools/builder/Palette.h"
#include "tools/movies/GlobeMovies.h"
#include "tools/movies/tests/TestMovies.h"

namespace movies {
namespace {

using test::MovieReader;
using test::PlainSources;
using test::TempPath;

// A white 3 x 3 degree square on a dark world, centred on (lat, lon).
void MarkSquare(EarthImage& image, double lat, double lon) {
  // The image must have one pixel per degree, 360 x 180, with north at the top.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Pixel centres lie on half degrees: row 0 is latitude 89.5 and column 0 is longitude
      // -179.5.
      const double plat = 90.0 - (y + 0.5), plon = x + 0.5 - 180.0;
      // The remainder measures the longitude difference the short way round, so a square near the
      // 180th meridian continues on the other edge of the image: -179.5 and 179.5 are 1 degree
      // apart, not 359.
      if (std::fabs(plat - lat) < 1.5 && std::fabs(std::remainder(plon - lon, 360.0)) < 1.5) {
        std::fill_n(image.row(y) + x * 3, 3, 255);
      }
    }
  }
}

// Reads the raw bytes, in binary mode so that no line ending is changed. A file that cannot be
// opened gives an empty string, so a comparison of two results needs its own check that they are
// not empty.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GlobeFrames, AKnownPlaceLandsOnThePixelTheCameraGivesIt) {
  EarthSources s = PlainSources();
  struct Place {
    double lat, lon;
  };
  const Place places[] = {{51.5, -0.1}, {-33.9, 18.4}, {35.7, 139.7}, {64.1, -21.9}, {-41.3, 174.8}};
  for (const Place& p : places) MarkSquare(s.trueColour, p.lat, p.lon);
  const GlobeDescription d = MakeGlobeDescription(16100, LayoutSize::Quick);
  const MovieContent content{{Look::TrueColour}};
  int checked = 0;
  for (const CellFrame& f : DescriptionFrames(d, 2000)) {
    if ((f.col + f.row) % 7 != 0) continue;  // a spread of cells over both levels
    const auto dib = RenderGlobeFrame(s, d, f, 312, content);
    GlobeCamera camera;
    // The camera is set up for the same cell and the same 312 x 312 size as the drawn frame. With
    // either one different, the pixels worked out below would not belong to this picture.
    SetupGridCellCamera(camera, d, f.rect, f.col, f.row, 312, 312);
    for (const Place& p : places) {
      std::int32_t x = 0, y = 0;
      // A place that this cell's camera cannot show is passed over, and so is one that falls
      // outside the frame.
      if (!CameraLatLongToPixel(camera, DegreesToAngle(p.lat), DegreesToAngle(p.lon), x, y)) continue;
      if (x < 0 || y < 0 || x >= 312 || y >= 312) continue;
      // Near the rim one pixel spans degrees: check the pixels that show the place itself.
      BinaryAngle lat = 0, lon = 0;
      if (CameraPixelToLatLong(camera, x, y, lat, lon) != 0) continue;
      // The marked square reaches 1.5 degrees from the place. A pixel within 0.4 degrees of it
      // therefore lies well inside the white, and small rounding differences cannot move it onto
      // the dark.
      if (std::fabs(AngleToDegrees(lat) - p.lat) > 0.4 || std::fabs(AngleToDegrees(lon) - p.lon) > 0.4) continue;
      // The rows are stored bottom up, so screen row y is row 311 - y in memory. A row is 312 x 3
      // = 936 bytes, already a multiple of four, and needs no padding.
      const std::uint8_t* px = &dib[static_cast<std::size_t>(311 - y) * 936 + static_cast<std::size_t>(x) * 3];
      EXPECT_EQ(px[0], 255) << p.lat << "," << p.lon << " in rect " << f.rect << " cell " << f.col << "," << f.row;
      ++checked;
    }
    // The corners are off the globe at every level: black.
    EXPECT_EQ(dib[0], 0);
  }
  // The loop skips many cells and places, so without this count the test could pass after
  // comparing nothing.
  EXPECT_GT(checked, 20);
}

TEST(GlobeFrames, ClickValuesAreTheCountryAtEachPixelsLatitudeAndLongitude) {
  EarthSources s = PlainSources();
  // Two "countries" as rings, one with a lake.
  s.clicks.fill({{{-10, 40}, {30, 40}, {30, 60}, {-10, 60}}}, 7);
  // The points are longitude first, then latitude. The second ring cuts the lake out of the first,
  // from 120 to 130 east and from 20 to 30 south.
  s.clicks.fill({{{100, -40}, {150, -40}, {150, -10}, {100, -10}}, {{120, -30}, {130, -30}, {130, -20}, {120, -20}}},
                9);
  const GlobeDescription d = MakeGlobeDescription(16100, LayoutSize::Quick);
  // No looks and the flag set: the frame holds one click value per pixel in place of three colour
  // bytes, so a row below is 312 bytes long.
  const MovieContent content{{}, true};
  int land = 0;
  // The first grid has 144 cells, so frames 0 to 100 come from level 0 and the last two from the
  // next level.
  for (int frame : {0, 20, 70, 100, 150, 200}) {
    const CellFrame f = DescriptionFrames(d, 2000).at(static_cast<std::size_t>(frame));
    const auto dib = RenderGlobeFrame(s, d, f, 312, content);
    GlobeCamera camera;
    SetupGridCellCamera(camera, d, f.rect, f.col, f.row, 312, 312);
    for (int y = 0; y < 312; y += 3) {
      for (int x = 0; x < 312; x += 3) {
        const std::uint8_t v = dib[static_cast<std::size_t>(311 - y) * 312 + static_cast<std::size_t>(x)];
        BinaryAngle lat = 0, lon = 0;
        // The camera returns non-zero for a pixel that misses the globe, and lat and lon are not
        // used then. Such a pixel must hold 0.
        if (CameraPixelToLatLong(camera, x, y, lat, lon) != 0) {
          ASSERT_EQ(v, 0) << "off the globe at " << x << "," << y;
          continue;
        }
        // The expected value comes from asking the map itself at the pixel's own latitude and
        // longitude, so the frame has to match exactly, borders included.
        ASSERT_EQ(v, s.clicks.valueAt(AngleToDegrees(lat), AngleToDegrees(lon))) << x << "," << y;
        land += v != kClickSea;
      }
    }
  }
  // Guards against frames that show nothing but sea, which would agree with the map without
  // testing a country.
  EXPECT_GT(land, 100);
}

// A small locator-sized movie set: looks and click values, read back frame by frame.
TEST(GlobeMovies, MoviesReadBackWithTheirDescriptionsFramesSizesAndDepths) {
  EarthSources s = PlainSources();
  s.clicks.fill({{{-10, 40}, {30, 40}, {30, 60}, {-10, 60}}}, 7);
  const GlobeDescription d = MakeGlobeDescription(16102, LayoutSize::Quick);
  RenderSettings settings;
  settings.threads = 3;
  settings.palette = builder::BuildAppPalette();
  const GlobeMovie looks{
      "looks.avi", 16102, kLocatorGlobeMode, 64, {{Look::TrueColour, Look::Physical, Look::ShadedRelief}}};
  const GlobeMovie clicks{"clicks.avi", 16102, kLocatorGlobeMode, 64, {{}, true}};
  WriteGlobeMovie(TempPath(looks.file), s, d, looks, settings);
  WriteGlobeMovie(TempPath(clicks.file), s, d, clicks, settings);

  MovieReader l(TempPath(looks.file));
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l.length(), 432);
  EXPECT_EQ(l.info().rcFrame.right - l.info().rcFrame.left, 64);
  EXPECT_EQ(l.info().rcFrame.bottom - l.info().rcFrame.top, 64);
  std::vector<BYTE> bits;
  BITMAPINFOHEADER h = l.frame(431, bits);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biWidth, 64);

  MovieReader c(TempPath(clicks.file));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.length(), 432);
  const auto frames = DescriptionFrames(d, kLocatorGlobeMode);
  // The first and last frames of the movie, the last frame of the first 144-frame grid, and frames
  // from inside the first and second grids.
  for (LONG n : {0L, 5L, 143L, 200L, 431L}) {
    h = c.frame(n, bits);
    EXPECT_EQ(h.biBitCount, 8);
    // Click values are codes, not shades: a value that is off by one names another country. The
    // 8-bit movie must therefore come back byte for byte, while the colour movie below may differ
    // a little.
    EXPECT_EQ(bits, RenderGlobeFrame(s, d, frames[static_cast<std::size_t>(n)], 64, clicks.content)) << "frame " << n;
  }
  // The 24-bit frames come back close to what was drawn (JPEG).
  MovieContent content = looks.content;
  const auto drawn = RenderGlobeFrame(s, d, frames[300], 64, content);
  l.frame(300, bits);
  // The loop indexes drawn by the length of bits, so the sizes must be equal before it runs.
  ASSERT_EQ(bits.size(), drawn.size());
  double error = 0;
  for (std::size_t i = 0; i < bits.size(); ++i) error += std::abs(int(bits[i]) - int(drawn[i]));
  // The mean difference per colour byte, out of 255. Single pixels may be further off, as happens
  // at sharp edges under JPEG.
  EXPECT_LT(error / bits.size(), 4.0);
}

TEST(GlobeMovies, TheCheckAfterWritingCatchesAMovieUnlikeItsDescription) {
  EarthSources s = PlainSources();
  const GlobeDescription d = MakeGlobeDescription(16109, LayoutSize::Quick);
  const GlobeMovie movie{"check.avi", 16109, 2707, 64, {{Look::TrueColour}}};
  WriteGlobeMovie(TempPath(movie.file), s, d, movie, {});
  // The movie as written passes with 192 frames, 64 pixels and 24 bits. Each of the next three
  // calls changes one of these, so each property is shown to be checked by itself, and the last
  // call asks for a file that was never written.
  EXPECT_NO_THROW(CheckMovie(TempPath(movie.file), 192, 64, 24));
  EXPECT_THROW(CheckMovie(TempPath(movie.file), 191, 64, 24), std::runtime_error);
  EXPECT_THROW(CheckMovie(TempPath(movie.file), 192, 312, 24), std::runtime_error);
  EXPECT_THROW(CheckMovie(TempPath(movie.file), 192, 64, 8), std::runtime_error);
  EXPECT_THROW(CheckMovie(TempPath("no-such.avi"), 192, 64, 24), std::runtime_error);
}

TEST(GlobeMovies, OutputIsTheSameWhateverTheThreads) {
  EarthSources s = PlainSources();
  MarkSquare(s.trueColour, 10, 20);
  const GlobeDescription d = MakeGlobeDescription(16109, LayoutSize::Quick);
  GlobeMovie movie{"day.avi", 16109, 2707, 64, {{Look::DayAndNight}}};
  RenderSettings one;
  one.threads = 1;
  // Copied from the first settings, so the number of threads is the one difference between the two
  // runs.
  RenderSettings many = one;
  many.threads = 5;
  WriteGlobeMovie(TempPath("one.avi"), s, d, movie, one);
  WriteGlobeMovie(TempPath("many.avi"), s, d, movie, many);
  const std::string a = ReadAll(TempPath("one.avi")), b = ReadAll(TempPath("many.avi"));
  // Two files that could not be read would both be empty and compare equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  MovieReader r(TempPath("many.avi"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.length(), 8 * 24);
}

TEST(GlobeMovies, EveryMovieTheModesNameIsListedWithItsModesDescription) {
  for (const GlobeMovie& m : GlobeMovies()) {
    EXPECT_EQ(GlobeTileIdForMode(m.mode), m.tileId) << m.file;
    // The picture size in the list is the one the frames are drawn at: 64 for gslave.avi and 312
    // for the others.
    EXPECT_EQ(m.size, m.file == "gslave.avi" ? 64 : 312);
  }
}

TEST(EarthLooks, MonthsRunBetweenTheJulyAndDecemberMaps) {
  EXPECT_FLOAT_EQ(JulyWeight(6), 1.f);
  EXPECT_FLOAT_EQ(JulyWeight(11), 0.f);
  // Months count from 0, so July is 6 and December 11. The way down takes 5 months and the way
  // back up 7: January is one month past December, which gives 1/7, and October is two months
  // before it, which gives 2/5 = 0.4.
  EXPECT_FLOAT_EQ(JulyWeight(0), 1.f / 7);
  EXPECT_FLOAT_EQ(JulyWeight(9), 0.4f);
  EarthSources s = PlainSources();
  EXPECT_FLOAT_EQ(LookColour(s, Look::Precipitation, 0, 0, 6, 12).r, 150.f);
  EXPECT_FLOAT_EQ(LookColour(s, Look::Precipitation, 0, 0, 11, 12).r, 30.f);
  // The plain sources hold 150 for July and 30 for December, so October is 30 + 0.4 x 120 = 78.
  // The step argument is the month here, out of 12 steps.
  EXPECT_NEAR(LookColour(s, Look::Precipitation, 0, 0, 9, 12).r, 30.f + 0.4f * 120.f, 1e-3);
  // The shaded relief stays grey, as the program reads one channel of it.
  const RgbF g = LookColour(s, Look::ShadedRelief, 10, 10, 0, 1);
  EXPECT_EQ(g.r, g.g);
  EXPECT_EQ(g.g, g.b);
}

}  // namespace
}  // namespace movies
