#include "tools/movies/MovieSet.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Sources.h"
#include "tools/movies/CityMovies.h"
#include "tools/movies/ClickValueMap.h"
#include "tools/movies/EarthLooks.h"
#include "tools/movies/GlobeMovies.h"

namespace movies {

void BuildMovies(const MovieOptions& options) {
  auto log = [&](const std::string& line) {
    if (options.log) options.log(line);
  };
  const auto started = std::chrono::steady_clock::now();
  const bool full = options.size == LayoutSize::Full;
  const builder::Sources sources(options.sources);
  const auto family = builder::ReadCountryFamily(options.facts / "countryfamily.tsv");
  log("reading the imagery");
  const auto lakes = ReadPolygonFile(options.mapData / kLakeFile);
  EarthSources earth =
      ReadEarthSources(options.mapData, full ? 3 : 2,
                       BuildClickValueMap(family, sources, lakes, full ? 8192 : 4096, full ? 4096 : 2048));

  RenderSettings settings;
  settings.threads =
      options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  settings.palette = builder::BuildAppPalette();
  const std::filesystem::path folder = options.out / kMovieFolder;
  std::filesystem::create_directories(folder);
  for (const GlobeMovie& movie : GlobeMovies()) {
    log("rendering " + movie.file);
    WriteGlobeMovie(folder / movie.file, earth, MakeGlobeDescription(movie.tileId, options.size), movie, settings);
  }
  for (const CityMapLayout& city : CityMapLayouts()) {
    log("rendering " + city.movie);
    const int tileSize = CityTileSize(options.size);
    const int across = CityMapPixelsAcross(city, tileSize);
    const ClickValueMap land = BuildClickValueMap(family, sources, lakes, across, across, CityMapArea(city));
    WriteCityMovie(folder / city.movie, earth, land, city, tileSize, settings.palette, settings.threads);
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  log("movies done in " + std::to_string(seconds) + " s");
}

}  // namespace movies
