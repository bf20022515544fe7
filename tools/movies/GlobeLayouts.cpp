#include "tools/movies/GlobeLayouts.h"

#include <cmath>
#include <stdexcept>

namespace movies {
namespace {

constexpr std::int32_t kEyeDistanceMetres = 51022000;
constexpr std::int32_t kFixed1 = 0x10000;
constexpr std::int32_t kDescriptionFlags = 65;

// Latitude +90 at row 0 down to -90 at the last row.
constexpr BinaryAngle kNorthPole = 0x40000000;
constexpr std::uint32_t kPoleToPole = 0x80000000u;
// Columns from -157.5 degrees, 22.5 degrees apart, the last at +180.
constexpr BinaryAngle kWorldWest = static_cast<BinaryAngle>(0x90000000u);
constexpr std::uint32_t kWorldWidth = 0xF0000000u;

std::uint32_t DegreesSpan(double degrees) {
  return static_cast<std::uint32_t>(std::llround(degrees * kAngleUnitsPerDegree));
}
BinaryAngle Degrees(double degrees) { return WrapAngle(std::llround(degrees * kAngleUnitsPerDegree)); }

std::int32_t ScaleWord(double scale) { return static_cast<std::int32_t>(std::lround(scale * kFixed1)); }

GlobeDescription Blank(int levels) {
  GlobeDescription d;
  d.zoomLevelCount = levels;
  d.eyeDistance = kEyeDistanceMetres;
  d.baseZoom = kFixed1;
  d.flags = kDescriptionFlags;
  return d;
}

// A rectangle over the whole world whose columns wrap around (east and west -1).
GridRect WorldRect(std::int32_t rows, std::int32_t cols, BinaryAngle west, std::uint32_t width, std::int32_t level) {
  GridRect r;
  r.rows = rows;
  r.cols = cols;
  r.latOrigin = kNorthPole;
  r.latExtent = kPoleToPole;
  r.longOrigin = west;
  r.longExtent = width;
  r.zoomLevel = level;
  return r;
}

GridRect MainWorldRect(std::int32_t level) { return WorldRect(9, 16, kWorldWest, kWorldWidth, level); }

// Frame offsets follow one another: each rectangle starts after the previous one's cells.
void NumberFrames(GlobeDescription& d, std::int32_t framesPerCell) {
  std::int32_t next = 0;
  for (GridRect& r : d.rects) {
    r.frameOffset = next;
    next += r.rows * r.cols * framesPerCell;
  }
}

// Rectangles listed one per level, linked in and out.
void LinkLevels(GlobeDescription& d) {
  for (std::size_t i = 0; i < d.rects.size(); ++i) {
    d.rects[i].zoomOut = i == 0 ? kNoGridRect : static_cast<std::int32_t>(i - 1);
    d.rects[i].zoomIn = i + 1 == d.rects.size() ? kNoGridRect : static_cast<std::int32_t>(i + 1);
  }
}

void ZeroNeighbours(GridRect& r) { r.north = r.south = r.east = r.west = 0; }

// The main globe: levels 0-3 are whole-world 9 x 16 grids; the full size adds two
// whole-world levels at 11.25 degrees (17 x 32).
GlobeDescription MainGlobe(LayoutSize size) {
  // The test profile keeps two levels so that zooming can be tried.
  const int levels = size == LayoutSize::Full ? 6 : 2;
  GlobeDescription d = Blank(levels);
  for (int k = 0; k < levels; ++k) {
    d.zoomTable[k] = MainGlobeZoomWord(k);
    if (k < 4) {
      d.rects.push_back(MainWorldRect(k));
    } else {
      d.rects.push_back(WorldRect(17, 32, Degrees(-168.75), DegreesSpan(348.75), k));
    }
  }
  LinkLevels(d);
  NumberFrames(d, 1);
  return d;
}

// Three level-0 rectangles: the north pole, two rows of four cells, the south pole.
GlobeDescription PolesAndBelt(std::int32_t framesPerCell) {
  GlobeDescription d = Blank(1);
  d.zoomTable[0] = MainGlobeZoomWord(0);
  GridRect north;
  north.latOrigin = kNorthPole;
  north.longOrigin = Degrees(135);
  GridRect belt;
  belt.rows = 2;
  belt.cols = 4;
  belt.latOrigin = Degrees(45);
  belt.latExtent = DegreesSpan(90);
  belt.longOrigin = Degrees(-90);
  belt.longExtent = DegreesSpan(270);
  GridRect south;
  south.latOrigin = Degrees(-90);
  south.longOrigin = Degrees(67.5);
  d.rects = {north, belt, south};
  NumberFrames(d, framesPerCell);
  return d;
}

// One rectangle of rows x 8 columns 45 degrees apart, rows 45 degrees apart from the pole;
// a single row lies on the equator and is one row's height (45 degrees) high, so that
// the program's latitude step, the whole extent for one row, is not 0.
GlobeDescription EightColumns(std::int32_t rows, double west) {
  GlobeDescription d = Blank(1);
  d.zoomTable[0] = MainGlobeZoomWord(0);
  GridRect r;
  r.rows = rows;
  r.cols = 8;
  r.latOrigin = rows > 1 ? kNorthPole : 0;
  r.latExtent = rows > 1 ? kPoleToPole : DegreesSpan(45);
  r.longOrigin = Degrees(west);
  r.longExtent = DegreesSpan(315);
  d.rects = {r};
  return d;
}

}  // namespace

std::int32_t MainGlobeZoomWord(int level) {
  // 7.631 is 500105 in 16.16; each level is sqrt(2) closer.
  return static_cast<std::int32_t>(std::lround(500105.0 * std::pow(std::sqrt(2.0), level)));
}

GlobeDescription MakeGlobeDescription(int tileId, LayoutSize size) {
  switch (tileId) {
    case 16100:
      return MainGlobe(size);
    case 16101: {
      GlobeDescription d = Blank(1);
      d.zoomTable[0] = MainGlobeZoomWord(0);
      d.rects = {MainWorldRect(0)};
      return d;
    }
    case 16102: {
      // The locator: three looks of the level-0 grid, told apart by their zoom level
      // words; every scale is the level-0 one.
      GlobeDescription d = Blank(1);
      for (int k = 0; k < 3; ++k) {
        d.zoomTable[k] = MainGlobeZoomWord(0);
        GridRect r = MainWorldRect(k);
        ZeroNeighbours(r);
        d.rects.push_back(r);
      }
      NumberFrames(d, 1);
      return d;
    }
    case 16103:
      return PolesAndBelt(182);
    case 16104: {
      // The San Francisco globe: 5 x 16 whole-world grids at five scales.
      GlobeDescription d = Blank(5);
      const double scales[] = {1.0, 1.4, 2.0, 2.8, 4.0};
      for (int k = 0; k < 5; ++k) {
        d.zoomTable[k] = ScaleWord(scales[k]);
        d.rects.push_back(WorldRect(5, 16, kWorldWest, kWorldWidth, k));
      }
      LinkLevels(d);
      NumberFrames(d, 1);
      return d;
    }
    case 16105: {
      GlobeDescription d = EightColumns(5, -135);
      ZeroNeighbours(d.rects[0]);
      return d;
    }
    case 16106:
      return PolesAndBelt(26);
    case 16108:
      return EightColumns(5, -157.5);
    case 16109:
      return EightColumns(1, -157.5);
    default:
      throw std::invalid_argument("no globe description " + std::to_string(tileId));
  }
}

std::int32_t CityMapLayout::firstFrame(std::size_t level) const {
  std::int32_t first = 0;
  for (std::size_t i = 0; i < level && i < levels.size(); ++i) first += levels[i].rows * levels[i].cols;
  return first;
}

std::int32_t CityMapLayout::frameCount() const { return firstFrame(levels.size()); }

const std::vector<CityMapLayout>& CityMapLayouts() {
  static const std::vector<CityMapLayout> layouts = {
      {28100, "clondon.avi", "London", 51.507, -0.128, 0.6, {{1, 1}, {2, 2}, {4, 4}, {8, 8}}},
      {28101, "cnewyork.avi", "New York", 40.713, -74.006, 0.6, {{1, 1}, {2, 2}, {5, 5}}},
      {28102, "ctokyo.avi", "Tokyo", 35.690, 139.692, 0.6, {{1, 1}, {2, 2}, {4, 4}}},
      {28103, "cmoscow.avi", "Moscow", 55.756, 37.617, 0.6, {{1, 1}, {3, 3}}},
      {28104, "cbombay.avi", "Bombay", 19.076, 72.878, 0.6, {{1, 1}, {2, 2}, {4, 4}}},
  };
  return layouts;
}

int CityTileSize(LayoutSize size) { return size == LayoutSize::Full ? 480 : 320; }

std::vector<std::uint8_t> EncodeCityDescription(const CityMapLayout& layout) {
  std::vector<std::uint8_t> out;
  auto put32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  for (char c : {'Z', 'm', 'C', 'y'}) out.push_back(static_cast<std::uint8_t>(c));
  const auto count = static_cast<std::uint32_t>(layout.levels.size());
  put32(1);
  put32(0);
  put32(count);
  put32(count);
  out.resize(80, 0);  // 30 words nothing reads
  for (std::size_t i = 0; i < layout.levels.size(); ++i) {
    put32(static_cast<std::uint32_t>(layout.levels[i].rows));
    put32(static_cast<std::uint32_t>(layout.levels[i].cols));
    for (int k = 0; k < 4; ++k) put32(512u << 16);
    put32(i + 1 < layout.levels.size() ? static_cast<std::uint32_t>(i + 1) : 0xFFFFFFFFu);
    put32(i > 0 ? static_cast<std::uint32_t>(i - 1) : 0xFFFFFFFFu);
    put32(static_cast<std::uint32_t>(layout.firstFrame(i)));
    put32(static_cast<std::uint32_t>(i));
  }
  return out;
}

std::vector<LayoutResource> LayoutResources(LayoutSize size) {
  std::vector<LayoutResource> out;
  for (int id : kGlobeTileIds) out.push_back({id, EncodeGlobeDescription(MakeGlobeDescription(id, size))});
  for (const CityMapLayout& c : CityMapLayouts()) out.push_back({c.tileId, EncodeCityDescription(c)});
  return out;
}

}  // namespace movies
