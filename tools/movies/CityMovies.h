// The city-map movies: each city's square map at every zoom level of its "ZmCy"
// description, cut into square 8-bit tiles, one tile a frame (tile (c, r) of a level
// is frame first + r x cols + c); and San Francisco's view movie, the city seen from
// each cell of its 5 x 16 grid at each of the grid's five zoom levels.
//
// A map shows the sea, lakes and rivers from the full-resolution shorelines and rivers,
// the built-up areas over the land, and the city's places with their names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "globe/geometry/GlobeDescription.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Picture.h"
#include "tools/movies/ClickValueMap.h"
#include "tools/movies/GlobeLayouts.h"
#include "tools/movies/ScreenPictures.h"
#include "tools/movies/Shorelines.h"

namespace movies {

// The latitude and longitude at a pixel of a city map level of `tilesAcross` tiles.
struct MapPoint {
  double latitude, longitude;
};
MapPoint CityMapPoint(const CityMapLayout& layout, int tilesAcross, int tileSize, double x, double y);

// The ground a city map covers, and the pixels across its deepest level.
GeoArea CityMapArea(const CityMapLayout& layout);
int CityMapPixelsAcross(const CityMapLayout& layout, int tileSize);

// A named place on a city map; rank 0 is the city itself, 1 the larger towns, 2 and
// more the districts, smaller places and landmarks; level k of a map shows the ranks
// up to k + 1. Parks are marked with a green dot, other places with a red one.
struct CityPlace {
  std::string name;
  double latitude = 0, longitude = 0;
  int rank = 2;
  bool park = false;
};

// What a city map is drawn from, for the area it covers.
struct CityMapData {
  std::vector<ShoreBin> shore;
  std::vector<GeoLine> rivers;
  std::vector<std::vector<Ring>> urban;
  std::vector<CityPlace> places;
};

// The city's places: the time-zone table's cities inside the area (the largest ranked
// highest) and the districts and landmarks of the built-in table for the city.
std::vector<CityPlace> CityPlaces(const std::string& city, const std::vector<CityPlace>& tableCities,
                                  const GeoArea& area);

// Reads the shorelines and rivers (from the GSHHG folder) and the built-up areas (the
// map data folder's Natural Earth layer) that meet the area.
CityMapData ReadCityMapData(const std::filesystem::path& gshhg, const std::filesystem::path& mapData,
                            const GeoArea& area, std::vector<CityPlace> places);

// The map colours, each a colour of the application palette.
inline constexpr builder::Rgb kCityWater{102, 153, 204};
inline constexpr builder::Rgb kCityCoast{51, 102, 153};
inline constexpr builder::Rgb kCityLand{255, 255, 204};
inline constexpr builder::Rgb kCityUrban{255, 204, 153};

// A map of `side` x `side` pixels over the square ground `area` (rows parallels,
// columns meridians), with the names of the places of rank `maxRank` and above (the
// city's own in the heading font, the others in the label font).
builder::Picture DrawCityMap(const CityMapData& data, const GeoArea& area, int side, const ScreenFonts& fonts,
                             int maxRank);

// One level of a city map: tiles across x the tile size, square.
builder::Picture DrawCityLevel(const CityMapData& data, const CityMapLayout& layout, std::size_t level, int tileSize,
                               const ScreenFonts& fonts);

// Tile (col, row) of a level's picture as a bottom-up 8-bit DIB in the palette (through
// the 5-6-5 lookup table `palTable`).
std::vector<std::uint8_t> CutCityTile(const builder::Picture& levelPicture, int col, int row, int tileSize,
                                      const std::vector<std::uint8_t>& palTable);

void WriteCityMovie(const std::filesystem::path& file, const CityMapData& data, const CityMapLayout& layout,
                    int tileSize, const builder::Palette& palette, const ScreenFonts& fonts, int threads);

// San Francisco's view: the city centre the view turns around, and the ground one
// frame spans at the grid's first zoom level when seen from straight above.
inline constexpr double kSanFranciscoLatitude = 37.77, kSanFranciscoLongitude = -122.42;
inline constexpr double kSanFranciscoSpanMetres = 60000;

// The frame of cell (col, row) of rectangle `rect` (its zoom level) of the view's
// description: the map `map` over `area` seen from the cell's direction, rows from
// straight above (row 0) to low over the horizon, columns turning the view round the
// compass; 24-bit bottom-up, `size` square.
std::vector<std::uint8_t> RenderCityViewFrame(const builder::Picture& map, const GeoArea& area,
                                              const std::vector<CityPlace>& places, const ScreenFonts& fonts,
                                              const GlobeDescription& description, int rect, int col, int row,
                                              int size);

void WriteCityViewMovie(const std::filesystem::path& file, const CityMapData& data, const GlobeDescription& description,
                        const ScreenFonts& fonts, int mapSide, int threads);

}  // namespace movies
