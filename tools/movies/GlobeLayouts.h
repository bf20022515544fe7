// The layouts of the globe and city movies: the "TILE" globe descriptions the program
// reads for each display mode, and the "ZmCy" descriptions of the city maps. The movie
// renderer lays its frames out from the same descriptions, so a movie always has the
// frames its description promises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "globe/geometry/GlobeDescription.h"

namespace movies {

// Quick: the default, a small main grid (levels 0 and 1). Full: the deeper grids. Test:
// the smallest set the program runs on, for the tests (the main grid's level 0 alone).
enum class LayoutSize { Test, Quick, Full };

// Every globe description the data carries, by "TILE" id.
inline constexpr int kGlobeTileIds[] = {16100, 16101, 16102, 16103, 16104, 16105, 16106, 16108, 16109};

// The description of one "TILE" id; throws std::invalid_argument for an id not listed above.
GlobeDescription MakeGlobeDescription(int tileId, LayoutSize size);

// The focal scale of zoom level k of the main globe, as a 16.16 word: 7.631 x sqrt(2)^k.
std::int32_t MainGlobeZoomWord(int level);

// One zoom level of a city map: rows x cols tiles.
struct CityLevel {
  std::int32_t rows = 1;
  std::int32_t cols = 1;
};

struct CityMapLayout {
  int tileId = 0;
  std::string movie;    // file name in the movie folder
  std::string city;     // English name, for the README and logs
  double latitude = 0;  // map centre, degrees
  double longitude = 0;
  double spanDegrees = 0;  // the map's height in degrees of latitude
  std::vector<CityLevel> levels;

  std::int32_t firstFrame(std::size_t level) const;
  std::int32_t frameCount() const;
};

// The five city maps: London 28100, New York 28101, Tokyo 28102, Moscow 28103, Bombay 28104.
const std::vector<CityMapLayout>& CityMapLayouts();

// Side of a city tile in pixels; always above 312 (the view) and at most 484.
int CityTileSize(LayoutSize size);

// The big-endian "ZmCy" resource: an 80-byte header and 40 bytes per level, each level
// linked to the next by zoom-in and back by zoom-out.
std::vector<std::uint8_t> EncodeCityDescription(const CityMapLayout& layout);

struct LayoutResource {
  int id = 0;
  std::vector<std::uint8_t> bytes;
};
// Every "TILE" resource, globe descriptions and city maps, encoded.
std::vector<LayoutResource> LayoutResources(LayoutSize size);

}  // namespace movies
