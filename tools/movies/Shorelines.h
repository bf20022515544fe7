// The full-resolution shorelines, rivers and borders of the GSHHG data set, read from
// its binned netCDF files for one area, and the shoreline level (sea, land, lake,
// island in a lake, pond) of every pixel of a map of that area.
//
// The files cut the world into square bins; each bin holds the pieces of the shapes
// inside it (points as 16-bit offsets from its south-west corner) and, for the
// shorelines, the level at its corners, so that the level of any point follows from a
// corner's level and the shoreline pieces crossed on the way to it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "tools/movies/ClickValueMap.h"

namespace movies {

// The data set's folder as Debian installs it (gmt-gshhg-full), and its files.
inline constexpr const char* kGshhgFolder = "/usr/share/gmt-gshhg";
inline constexpr const char* kShoreFile = "binned_GSHHS_f.nc";
inline constexpr const char* kRiverFile = "binned_river_f.nc";
inline constexpr const char* kBorderFile = "binned_border_f.nc";

// Shoreline levels: the sea is 0, land 1, a lake 2, an island in a lake 3, a pond on it 4.
inline bool IsWaterLevel(int level) { return level % 2 == 0; }

// One piece of a shape inside a bin, in the bin's units (0 to 65535 across the bin).
struct BinPiece {
  int level = 0;
  std::vector<std::array<std::uint16_t, 2>> points;  // (east, north) offsets
};

struct ShoreBin {
  double west = 0, south = 0, size = 1;  // degrees
  std::array<int, 4> cornerLevels{};     // south-west, south-east, north-east, north-west
  std::vector<BinPiece> pieces;
};

// The bins of a shoreline file that meet `area`; throws std::runtime_error when the
// file does not open or is not a binned shoreline file.
std::vector<ShoreBin> ReadShoreBins(const std::filesystem::path& file, const GeoArea& area);

// The shoreline level at a point of a bin, from its south-west corner's level and the
// pieces crossed on the way there.
int ShoreLevelAt(const ShoreBin& bin, double latitude, double longitude);

// The levels of a width x height raster whose pixel (x, y) centre lies at `at(x + 0.5,
// y + 0.5)`, a position linear in x and y (a map whose rows are parallels and columns
// meridians); bytes row by row, top first. Points outside every bin are sea.
struct LatLong {
  double latitude, longitude;
};
std::vector<std::uint8_t> RasteriseShoreLevels(const std::vector<ShoreBin>& bins, int width, int height,
                                               const std::function<LatLong(double, double)>& at);

// A line of a river or border file, in degrees, with its level: for rivers 0 the
// rivers wide enough to have two banks, 1 the major rivers, 2-4 lesser ones, 5 and more
// intermittent rivers and canals; for borders 1 national, 2 internal, 3 maritime.
struct GeoLine {
  int level = 0;
  std::vector<LatLong> points;
};
std::vector<GeoLine> ReadLines(const std::filesystem::path& file, const GeoArea& area);

}  // namespace movies
