// The city-map movies: each city's square map at every zoom level of its "ZmCy"
// description, cut into square 8-bit tiles, one tile a frame (tile (c, r) of a level
// is frame first + r x cols + c). The open imagery has no street maps, so a tile shows
// land tinted by height and the sea around the city, its coast from the country
// shapes, with a graticule every 0.05 degrees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/builder/Palette.h"
#include "tools/movies/EarthLooks.h"
#include "tools/movies/GlobeLayouts.h"

namespace movies {

// The latitude and longitude at a pixel of a city map level of `tilesAcross` tiles.
struct MapPoint {
  double latitude, longitude;
};
MapPoint CityMapPoint(const CityMapLayout& layout, int tilesAcross, int tileSize, double x, double y);

// The ground a city map covers, and the pixels across its deepest level.
GeoArea CityMapArea(const CityMapLayout& layout);
int CityMapPixelsAcross(const CityMapLayout& layout, int tileSize);

// Tile (col, row) of `level` as a bottom-up 8-bit DIB in the palette (through the
// 5-6-5 lookup table `palTable`); `land` is the click map of the city's area.
std::vector<std::uint8_t> RenderCityTile(const EarthSources& sources, const ClickValueMap& land,
                                         const CityMapLayout& layout, std::size_t level, int col, int row, int tileSize,
                                         const std::vector<std::uint8_t>& palTable);

void WriteCityMovie(const std::filesystem::path& file, const EarthSources& sources, const ClickValueMap& land,
                    const CityMapLayout& layout, int tileSize, const builder::Palette& palette, int threads);

}  // namespace movies
