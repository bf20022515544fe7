#include "tools/movies/CityMovies.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/media/avi_writer.h"
#include "tools/builder/ColourTables.h"
#include "tools/movies/GlobeMovies.h"

namespace movies {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGraticuleDegrees = 0.05;
constexpr RgbF kCitySea{150, 190, 230};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }

}  // namespace

MapPoint CityMapPoint(const CityMapLayout& layout, int tilesAcross, int tileSize, double x, double y) {
  const double side = static_cast<double>(tilesAcross) * tileSize;
  const double spanLong = layout.spanDegrees / std::cos(layout.latitude * kPi / 180.0);  // square on the ground
  return {layout.latitude + layout.spanDegrees * (0.5 - y / side), layout.longitude + spanLong * (x / side - 0.5)};
}

GeoArea CityMapArea(const CityMapLayout& layout) {
  const MapPoint northWest = CityMapPoint(layout, 1, 1, 0, 0);
  const MapPoint southEast = CityMapPoint(layout, 1, 1, 1, 1);
  return {northWest.longitude, northWest.latitude, southEast.longitude - northWest.longitude,
          northWest.latitude - southEast.latitude};
}

int CityMapPixelsAcross(const CityMapLayout& layout, int tileSize) {
  int across = 1;
  for (const CityLevel& l : layout.levels) across = std::max({across, l.rows, l.cols});
  return across * tileSize;
}

std::vector<std::uint8_t> RenderCityTile(const EarthSources& sources, const ClickValueMap& land,
                                         const CityMapLayout& layout, std::size_t level, int col, int row, int tileSize,
                                         const std::vector<std::uint8_t>& palTable) {
  const CityLevel& l = layout.levels.at(level);
  const int across = std::max(l.rows, l.cols);
  const std::size_t stride = static_cast<std::size_t>((tileSize + 3) / 4 * 4);
  std::vector<std::uint8_t> dib(stride * static_cast<std::size_t>(tileSize), 0);
  // One map pixel in degrees, so that graticule lines stay one pixel wide at every level.
  const MapPoint origin = CityMapPoint(layout, across, tileSize, 0, 0);
  const MapPoint step = CityMapPoint(layout, across, tileSize, 1, 1);
  const double pixelLat = origin.latitude - step.latitude, pixelLong = step.longitude - origin.longitude;
  for (int y = 0; y < tileSize; ++y) {
    std::uint8_t* out = &dib[stride * static_cast<std::size_t>(tileSize - 1 - y)];  // bottom-up
    for (int x = 0; x < tileSize; ++x) {
      const MapPoint p = CityMapPoint(layout, across, tileSize, col * tileSize + x + 0.5, row * tileSize + y + 0.5);
      RgbF c = kCitySea;
      if (land.valueAt(p.latitude, p.longitude) != kClickSea) {
        const float height = sources.relief.sampleLevel(p.latitude, p.longitude);
        c = sources.land.at(std::clamp((height - kSeaLevelGrey) / (255.f - kSeaLevelGrey), 0.f, 1.f));
      }
      const double gLat = std::fabs(std::remainder(p.latitude, kGraticuleDegrees));
      const double gLong = std::fabs(std::remainder(p.longitude, kGraticuleDegrees));
      if (gLat < pixelLat / 2 || gLong < pixelLong / 2) c = {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f};
      const builder::Rgb rgb{ToByte(c.r), ToByte(c.g), ToByte(c.b)};
      out[x] = palTable[builder::Rgb565Index(rgb)];
    }
  }
  return dib;
}

void WriteCityMovie(const std::filesystem::path& file, const EarthSources& sources, const ClickValueMap& land,
                    const CityMapLayout& layout, int tileSize, const builder::Palette& palette, int threads) {
  if (tileSize <= 312 || tileSize > 484) throw std::invalid_argument("city tiles must be 313 to 484 pixels");
  const std::vector<std::uint8_t> palTable = builder::BuildPalTable(palette);
  struct Tile {
    std::size_t level;
    int col, row;
  };
  std::vector<Tile> tiles;
  for (std::size_t level = 0; level < layout.levels.size(); ++level) {
    for (int r = 0; r < layout.levels[level].rows; ++r) {
      for (int c = 0; c < layout.levels[level].cols; ++c) tiles.push_back({level, c, r});
    }
  }
  std::vector<std::vector<std::uint8_t>> rendered(tiles.size());
  ParallelFor(static_cast<int>(tiles.size()), threads, [&](int i) {
    const Tile& t = tiles[static_cast<std::size_t>(i)];
    rendered[static_cast<std::size_t>(i)] =
        RenderCityTile(sources, land, layout, t.level, t.col, t.row, tileSize, palTable);
  });

  platform::AviVideoSettings video;
  video.width = video.height = tileSize;
  video.bitsPerPixel = 8;
  video.codec = platform::AviCodec::Raw;
  for (std::size_t i = 0; i < palette.size(); ++i) video.palette[i] = {palette[i].b, palette[i].g, palette[i].r, 0};
  platform::AviWriter writer;
  if (!writer.open(file.string(), video)) throw std::runtime_error(file.string() + ": " + writer.error());
  for (const auto& dib : rendered) {
    if (!writer.addFrame(dib.data())) throw std::runtime_error(file.string() + ": " + writer.error());
  }
  if (!writer.close()) throw std::runtime_error(file.string() + ": " + writer.error());
  CheckMovie(file, layout.frameCount(), tileSize, 8);
}

}  // namespace movies
