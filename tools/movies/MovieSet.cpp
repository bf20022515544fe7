/*
 * Runs the whole movie build in one pass, from reading the sources to the last city view. The
 * imagery and click values are gathered first into one EarthSources, which the pictures, clips and
 * globe movies then share; the city maps read shoreline data for their own areas instead. The
 * layout size sets the detail throughout, from the click map's width to the length of clips. The
 * steps run one after another, and an exception from any of them ends the build, leaving the files
 * already written in place.
 */
#include "tools/movies/MovieSet.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/DibFile.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Sources.h"
#include "tools/movies/CityMovies.h"
#include "tools/movies/ClickValueMap.h"
#include "tools/movies/EarthLooks.h"
#include "tools/movies/GlobeMovies.h"
#include "tools/movies/PiconMovies.h"
#include "tools/movies/QuizMovies.h"
#include "tools/movies/ScreenPictures.h"

namespace movies {

void BuildMovies(const MovieOptions& options) {
  auto log = [&](const std::string& line) {
    // The callback is optional, and calling an empty std::function would throw.
    if (options.log) options.log(line);
  };
  const auto started = std::chrono::steady_clock::now();
  const bool full = options.size == LayoutSize::Full;
  const builder::Sources sources(options.sources);
  const auto family = builder::ReadCountryFamily(options.facts / "countryfamily.tsv");
  log("reading the imagery");
  const bool test = options.size == LayoutSize::Test;
  // The map is twice as wide as high, like the 360 by 180 degrees of the globe: 8192 x 4096, 2048
  // x 1024 or 4096 x 2048.
  const int clickWidth = full ? 8192 : test ? 2048 : 4096;
  const auto lakes = ReadPolygonFile(options.mapData / kLakeFile);
  EarthSources earth = ReadEarthSources(options.mapData,
                                        full   ? 3
                                        : test ? 1
                                               : 2,
                                        BuildClickValueMap(family, sources, lakes, clickWidth, clickWidth / 2));

  RenderSettings settings;
  // hardware_concurrency may return 0 when the number of cores is unknown, hence the minimum of 1.
  settings.threads =
      options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  settings.palette = builder::BuildAppPalette();
  settings.stillSteps = test;
  const std::filesystem::path folder = options.out / kMovieFolder;
  // Both folders have to exist before the first picture or movie is written into them.
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(options.out / kPictureFolder);
  log("drawing the screen pictures");
  const ScreenFonts fonts(options.fonts);
  for (const auto& [name, bytes] : BuildScreenPictures(earth, fonts, settings.palette)) {
    builder::WriteFile(options.out / kPictureFolder / name, bytes);
  }
  builder::WriteFile(options.out / kPictureFolder / kCountryPrintMap,
                     CountryPrintMap(earth.clicks, settings.palette, test ? 512 : 1024));
  WriteStartupMovie(folder / "startup.avi", earth, fonts, 30);
  for (const TimeLine& line : TimeLines()) WriteTimeLineMovie(folder / line.file, line, earth);
  WriteModePiconMovies(folder, earth, fonts);
  log("drawing the postcard photographs");
  WritePostcardMovies(options.out, family, sources, earth);
  for (const ModeClip& clip : ModeClips()) WriteModeClip(folder / clip.file, clip, earth, fonts, test ? 4 : 20);
  log("drawing the quiz movies");
  WriteQuizMovies(options.out, earth, fonts, test ? 3 : 16);
  // The descriptions are made with the same size as the layout resources need, since the size
  // decides how many levels, and so frames, tile 16100 has.
  for (const GlobeMovie& movie : GlobeMovies()) {
    log("rendering " + movie.file);
    WriteGlobeMovie(folder / movie.file, earth, MakeGlobeDescription(movie.tileId, options.size), movie, settings);
  }
  // The cities of the time-zone table, the largest ranked as the map's main towns.
  std::vector<CityPlace> tableCities;
  // A missing field falls back to its default rather than failing. A town of 250000 gets rank 1;
  // one of 249999, or with no population given, gets rank 2.
  for (const auto& c : sources.readJson("city-timezones/data/cityMap.json")) {
    const double population = c.value("pop", 0.0);
    tableCities.push_back({c.value("city", std::string()), c.value("lat", 0.0), c.value("lng", 0.0),
                           population >= 250000 ? 1 : 2});
  }
  for (const CityMapLayout& city : CityMapLayouts()) {
    log("rendering " + city.movie);
    const GeoArea area = CityMapArea(city);
    const CityMapData data =
        ReadCityMapData(options.shorelines, options.mapData, area, CityPlaces(city.city, tableCities, area));
    WriteCityMovie(folder / city.movie, data, city, CityTileSize(options.size), settings.palette, fonts,
                   settings.threads);
  }
  log("rendering csanfran.avi");
  {
    // Starts 0.6 degrees west and 0.5 north of the centre and spans 1.2 by 1.0, which puts the
    // city in the middle.
    const GeoArea area{kSanFranciscoLongitude - 0.6, kSanFranciscoLatitude + 0.5, 1.2, 1.0};
    const CityMapData data = ReadCityMapData(options.shorelines, options.mapData, area,
                                             CityPlaces("San Francisco", tableCities, area));
    WriteCityViewMovie(folder / "csanfran.avi", data, MakeGlobeDescription(16104, options.size), fonts,
                       full ? 4096 : test ? 1024 : 2048, settings.threads);
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  log("movies done in " + std::to_string(seconds) + " s");
}

}  // namespace movies
