/*
 * Turns vector outlines into a raster of one-byte click values, where each pixel tells which
 * region, small territory or sea lies under it. Two readers, one for TopoJSON and one for binary
 * polygon files, deliver shapes as lists of longitude, latitude rings. A ClickValueMap starts as
 * all sea, and fill paints one shape at a time over whatever is there, so the order of calls
 * decides who owns a pixel. BuildClickValueMap fixes that order: countries, the split of the
 * United Kingdom, states, then lakes.
 */
#include "tools/movies/ClickValueMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

#include "tools/builder/UsStates.h"

namespace movies {
namespace {

using Arc = std::vector<std::pair<double, double>>;

// Arcs are stored as integer steps, each from the point before, starting again from zero in every
// arc. The sums stay integers and are scaled only on output, so rounding does not build up. With
// scale 0.5 and translate -180, steps of 10 and 3 give -175 and -173.5.
std::vector<Arc> DecodeArcs(const nlohmann::json& topology) {
  const auto& transform = topology.at("transform");
  const double sx = transform.at("scale").at(0), sy = transform.at("scale").at(1);
  const double tx = transform.at("translate").at(0), ty = transform.at("translate").at(1);
  std::vector<Arc> arcs;
  for (const auto& arc : topology.at("arcs")) {
    Arc points;
    long x = 0, y = 0;
    for (const auto& delta : arc) {
      x += delta.at(0).get<long>();
      y += delta.at(1).get<long>();
      points.emplace_back(x * sx + tx, y * sy + ty);
    }
    arcs.push_back(std::move(points));
  }
  return arcs;
}

// Joins arcs end to end into one ring. Neighbouring shapes share an arc, and a negative index asks
// for it backwards: ~index turns -1 into arc 0 and -3 into arc 2. The point where two arcs meet
// appears twice, which fill tolerates because an edge of no height adds no crossing.
Ring RingOf(const nlohmann::json& arcIndices, const std::vector<Arc>& arcs) {
  Ring ring;
  for (const auto& item : arcIndices) {
    const long index = item.get<long>();
    const long arc = index < 0 ? ~index : index;
    if (arc < 0 || static_cast<std::size_t>(arc) >= arcs.size()) throw std::runtime_error("TopoJSON arc out of range");
    const Arc& points = arcs[static_cast<std::size_t>(arc)];
    if (index >= 0) {
      ring.insert(ring.end(), points.begin(), points.end());
    } else {
      ring.insert(ring.end(), points.rbegin(), points.rend());
    }
  }
  return ring;
}

}  // namespace

// Gives each shape's id with its rings; geometries without an id or arcs are skipped, and types
// other than the two polygon ones get an empty ring list. The parts of a MultiPolygon are
// flattened into one list, holes included, which suits the even-odd rule of fill.
std::vector<std::pair<std::string, std::vector<Ring>>> TopoJsonRings(const nlohmann::json& topology,
                                                                     const std::string& object) {
  const std::vector<Arc> arcs = DecodeArcs(topology);
  std::vector<std::pair<std::string, std::vector<Ring>>> shapes;
  for (const auto& g : topology.at("objects").at(object).at("geometries")) {
    if (!g.contains("id") || !g.contains("arcs")) continue;
    std::vector<Ring> rings;
    const std::string type = g.value("type", "");
    if (type == "Polygon") {
      for (const auto& ring : g.at("arcs")) rings.push_back(RingOf(ring, arcs));
    } else if (type == "MultiPolygon") {
      for (const auto& polygon : g.at("arcs")) {
        for (const auto& ring : polygon) rings.push_back(RingOf(ring, arcs));
      }
    }
    shapes.emplace_back(g.at("id").get<std::string>(), std::move(rings));
  }
  return shapes;
}

namespace {

// A big-endian reader over the bytes of a polygon file.
class PolygonFileReader {
 public:
  explicit PolygonFileReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  bool atEnd() const { return at_ >= bytes_.size(); }
  std::uint32_t unsignedBytes(int n) {
    // at_ never passes the end, so the subtraction cannot wrap below zero. A short read throws
    // before any byte is consumed.
    if (bytes_.size() - at_ < static_cast<std::size_t>(n)) throw std::runtime_error("polygon file ends too soon");
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | bytes_[at_++];
    return v;
  }
  int signed16() { return static_cast<std::int16_t>(unsignedBytes(2)); }
  int signed8() { return static_cast<std::int8_t>(unsignedBytes(1)); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A run of nodes in half arc-minutes: absolute ones, each followed by nodes given as
// small steps from it.
Ring ReadNodes(PolygonFileReader& in) {
  const std::uint32_t absolute = in.unsignedBytes(4);
  Ring ring;
  for (std::uint32_t n = 0; n < absolute; ++n) {
    // Latitude comes before longitude in the file, but rings hold longitude first. The separate
    // declarators are evaluated left to right, which keeps the reads in file order.
    const int lat = in.signed16(), lon = in.signed16(), relative = in.signed16();
    ring.emplace_back(lon / 120.0, lat / 120.0);
    for (int r = 0; r < relative; ++r) {
      const int dLat = in.signed8(), dLon = in.signed8();
      // Each step is taken from the absolute node, not from the step before. With lon 1200 and
      // dLon 60 the points lie at 10 and 10.5 degrees.
      ring.emplace_back((lon + dLon) / 120.0, (lat + dLat) / 120.0);
    }
  }
  return ring;
}

}  // namespace

// Returns one entry per shape, its outer ring first and its holes after it. Throws if the file
// cannot be opened, has another version, holds an unknown piece kind or ends inside a piece.
std::vector<std::vector<Ring>> ReadPolygonFile(const std::filesystem::path& file) {
  // Version 2: a header (version byte, shape count, colour flag), then per piece a kind
  // (0 line, 1 ring, 2 outer ring, 3 hole, 4 several pieces) and its placemark number.
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot open " + file.string());
  PolygonFileReader in(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stream), {}));
  if (in.unsignedBytes(1) != 2) throw std::runtime_error(file.string() + ": not a version 2 polygon file");
  const std::uint32_t pieces = in.unsignedBytes(4);
  const bool colours = in.unsignedBytes(1) != 0;
  std::vector<std::vector<Ring>> shapes;
  std::uint32_t previousMark = 0;
  auto addPiece = [&](std::uint32_t kind, Ring ring) {
    // Lines enclose nothing and are dropped, but only after their nodes were read, so the reader
    // stands at the next piece. A hole joins the latest shape; one with no shape before it starts
    // its own.
    if (kind == 0) return;
    if (kind == 3 && !shapes.empty()) {
      shapes.back().push_back(std::move(ring));
    } else {
      shapes.push_back({std::move(ring)});
    }
  };
  for (std::uint32_t piece = 0; piece < pieces && !in.atEnd(); ++piece) {
    const std::uint32_t kind = in.unsignedBytes(1), mark = in.unsignedBytes(4);
    // The colour byte is present only when the flag is set and the mark differs from the previous
    // piece's. It must be consumed although its value is unused, or all later reads would be
    // shifted.
    if (mark != previousMark && colours) in.unsignedBytes(1);
    previousMark = mark;
    if (kind > 4) throw std::runtime_error(file.string() + ": unknown piece kind " + std::to_string(kind));
    if (kind != 4) {
      addPiece(kind, ReadNodes(in));
      continue;
    }
    const std::uint32_t count = in.unsignedBytes(1);
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t innerKind = in.unsignedBytes(1);
      in.unsignedBytes(4);  // the placemark again
      addPiece(innerKind, ReadNodes(in));
    }
  }
  return shapes;
}

ClickValueMap::ClickValueMap(int width, int height) : ClickValueMap(width, height, kWholeWorld) {}

// Every pixel begins as sea, so whatever no fill reaches stays sea. Only an area spanning the full
// 360 degrees joins its left and right edges.
ClickValueMap::ClickValueMap(int width, int height, const GeoArea& area)
    : width_(width),
      height_(height),
      area_(area),
      wraps_(area.spanLongitude >= 360.0),
      values_(static_cast<std::size_t>(width) * height, kClickSea) {
  if (width <= 0 || height <= 0 || area.spanLongitude <= 0 || area.spanLatitude <= 0) {
    throw std::invalid_argument("bad click map size");
  }
}

// These four convert between degrees and fractional pixels, with x growing eastward from the west
// edge and y growing downward from the north edge. Nothing is clamped here, so callers must handle
// results outside the map.
double ClickValueMap::pixelX(double longitude) const { return (longitude - area_.west) / area_.spanLongitude * width_; }
double ClickValueMap::pixelY(double latitude) const { return (area_.north - latitude) / area_.spanLatitude * height_; }
double ClickValueMap::longitudeAt(double x) const { return area_.west + x / width_ * area_.spanLongitude; }
double ClickValueMap::latitudeAt(double y) const { return area_.north - y / height_ * area_.spanLatitude; }

std::uint8_t ClickValueMap::valueAt(double latitude, double longitude) const {
  long x = static_cast<long>(std::floor(pixelX(longitude)));
  if (wraps_) {
    x %= width_;
    // The remainder keeps the sign of x, so column -1 stays -1 and needs the width added to become
    // the last column.
    if (x < 0) x += width_;
  } else {
    x = std::clamp<long>(x, 0, width_ - 1);
  }
  const long y = std::clamp<long>(static_cast<long>(std::floor(pixelY(latitude))), 0, height_ - 1);
  return at(static_cast<int>(x), static_cast<int>(y));
}

namespace {

// A ring with its longitudes made continuous: a step of more than 180 degrees crosses
// the 180th meridian. A ring that goes once around the Earth (Antarctica's) is closed
// over the pole on its side.
Ring Unwrapped(const Ring& ring) {
  // Going from 179 to -179 is a difference of -358, so the shift grows by 360 and the second point
  // becomes 181. Steps are measured on the original longitudes, while the shift carries on to all
  // later points.
  Ring out;
  out.reserve(ring.size() + 3);
  double shift = 0, sumLat = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    auto [lon, lat] = ring[i];
    if (i > 0) {
      const double previous = ring[i - 1].first;
      if (lon - previous > 180) shift -= 360;
      if (lon - previous < -180) shift += 360;
    }
    out.emplace_back(lon + shift, lat);
    sumLat += lat;
  }
  if (out.size() < 2) return out;
  // Closing edge back to the first point.
  double closing = ring.front().first - ring.back().first;
  double closingShift = shift;
  if (closing > 180) closingShift -= 360;
  if (closing < -180) closingShift += 360;
  // A shift left over after the closing edge means the ring never came back to its starting
  // longitude. Three points then lead to the first point's shifted copy, up or down to the pole
  // and back along it; the mean latitude's sign picks the pole.
  if (closingShift != 0) {
    const double pole = sumLat < 0 ? -90.0 : 90.0;
    const auto [lon0, lat0] = ring.front();
    out.emplace_back(lon0 + closingShift, lat0);
    out.emplace_back(lon0 + closingShift, pole);
    out.emplace_back(lon0, pole);
  }
  return out;
}

}  // namespace

// Paints the pixels inside the shape by scanlines and leaves the others as they were, so a later
// fill wins where shapes overlap. Toggling makes a hole cancel the ring around it.
void ClickValueMap::fill(const std::vector<Ring>& shape, std::uint8_t value) {
  // Each ring toggles the pixels whose centres it encloses (even-odd over the rings),
  // pixel columns wrapping around the Earth.
  std::map<int, std::vector<std::uint8_t>> inside;  // by pixel row
  for (const Ring& original : shape) {
    const Ring ring = Unwrapped(original);
    std::map<int, std::vector<double>> crossings;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto& [lonA, latA] = ring[i];
      const auto& [lonB, latB] = ring[(i + 1) % ring.size()];
      // Taking off half a pixel puts pixel centres on whole numbers, so the row and column tests
      // below can use plain integers.
      const double ya = pixelY(latA) - 0.5, yb = pixelY(latB) - 0.5;
      if (ya == yb) continue;
      const double lo = std::min(ya, yb), hi = std::max(ya, yb);
      const double xa = pixelX(lonA) - 0.5, xb = pixelX(lonB) - 0.5;
      // Rows whose centre y satisfies lo <= y < hi.
      for (int y = std::max(0, static_cast<int>(std::ceil(lo))); y < height_ && y < hi; ++y) {
        crossings[y].push_back(xa + (xb - xa) * (y - ya) / (yb - ya));
      }
    }
    for (auto& [y, xs] : crossings) {
      std::sort(xs.begin(), xs.end());
      auto& row = inside[y];
      if (row.empty()) row.assign(static_cast<std::size_t>(width_), 0);
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        // Crossings at 2.3 and 5.7 cover the centres 3 to 5.
        long from = static_cast<long>(std::ceil(xs[k])), to = static_cast<long>(std::floor(xs[k + 1]));
        if (!wraps_) {  // a part of the world: spans are cut at its edges
          from = std::max(from, 0L);
          to = std::min(to, static_cast<long>(width_) - 1);
        }
        // The second limit stops a span wider than the map from toggling a pixel twice and so
        // clearing it again.
        for (long x = from; x <= to && x < from + width_; ++x) {
          long wrapped = x % width_;
          if (wrapped < 0) wrapped += width_;
          row[static_cast<std::size_t>(wrapped)] ^= 1;
        }
      }
    }
  }
  for (const auto& [y, row] : inside) {
    std::uint8_t* out = &values_[static_cast<std::size_t>(y) * width_];
    for (int x = 0; x < width_; ++x) {
      if (row[static_cast<std::size_t>(x)]) out[x] = value;
    }
  }
}

// Gives each pixel holding the value from to the nearest part, each part being latitude, longitude
// and value. With no parts nothing changes, and on a tie the earlier part wins.
void ClickValueMap::split(std::uint8_t from, const std::vector<std::tuple<double, double, std::uint8_t>>& parts) {
  if (parts.empty()) return;
  for (int y = 0; y < height_; ++y) {
    const double lat = latitudeAt(y + 0.5);
    for (int x = 0; x < width_; ++x) {
      std::uint8_t& v = values_[static_cast<std::size_t>(y) * width_ + x];
      if (v != from) continue;
      const double lon = longitudeAt(x + 0.5);
      double best = std::numeric_limits<double>::max();
      for (const auto& [plat, plon, value] : parts) {
        // Degrees of longitude shrink towards the poles; at latitude 60 one counts as half a
        // degree of latitude. Squared distances are enough for comparing.
        const double dx = (lon - plon) * std::cos(lat * 3.141592653589793 / 180.0), dy = lat - plat;
        const double d = dx * dx + dy * dy;
        if (d < best) {
          best = d;
          v = value;
        }
      }
    }
  }
}

ClickValueMap BuildClickValueMap(const std::vector<builder::FamilyEntry>& family, const builder::Sources& sources,
                                 const std::vector<std::vector<Ring>>& lakes, int width, int height,
                                 const GeoArea& area) {
  using builder::FamilyKind;
  ClickValueMap map(width, height, area);
  std::map<std::string, std::string> codeOfNumeric;
  for (const auto& c : sources.readJson("world-countries/countries.json")) {
    codeOfNumeric[c.value("ccn3", "")] = c.value("cca3", "");
  }
  std::map<std::string, int> regionOfCode;
  std::vector<std::tuple<double, double, std::uint8_t>> ukParts;
  for (const builder::FamilyEntry& e : family) {
    if (e.code.empty()) continue;
    // Pixels are single bytes, so a region with an id above 255 is not entered and its land falls
    // back to the small-territory value.
    if (e.kind == FamilyKind::Region && e.id <= 255) {
      regionOfCode[e.code] = e.id;
      if (e.code.rfind("UK-", 0) == 0 && e.position) {
        ukParts.emplace_back(e.position->first, e.position->second, static_cast<std::uint8_t>(e.id));
      }
    } else if (e.kind == FamilyKind::Territory) {
      regionOfCode[e.code] = kClickSmallTerritory;
    }
  }
  // The United Kingdom is first drawn with a value no region has, then split.
  constexpr std::uint8_t kWholeKingdom = 0;
  for (const auto& [numeric, rings] : TopoJsonRings(sources.readJson("world-atlas/countries-50m.json"), "countries")) {
    const std::string code = codeOfNumeric.count(numeric) ? codeOfNumeric[numeric] : "";
    std::uint8_t value = kClickSmallTerritory;  // land of no listed region
    if (code == "GBR" && !ukParts.empty()) {
      value = kWholeKingdom;
    } else if (auto it = regionOfCode.find(code); it != regionOfCode.end()) {
      value = static_cast<std::uint8_t>(it->second);
    }
    map.fill(rings, value);
  }
  // This has to come after all countries are drawn, since it recolours only the pixels that still
  // hold the placeholder.
  map.split(kWholeKingdom, ukParts);
  // The states are drawn over their country.
  std::map<std::string, int> stateOfFips;
  for (const auto& [code, id] : regionOfCode) {
    if (builder::IsStateCode(code)) stateOfFips[builder::StateFipsCode(code)] = id;
  }
  for (const auto& [fips, rings] : TopoJsonRings(sources.readJson("us-atlas/states-10m.json"), "states")) {
    // A state without an entry is skipped and keeps the value its country was given.
    if (auto it = stateOfFips.find(fips); it != stateOfFips.end())
      map.fill(rings, static_cast<std::uint8_t>(it->second));
  }
  // The country shapes hold their lakes; the lakes are water, drawn and clicked as the sea.
  for (const auto& lake : lakes) map.fill(lake, kClickSea);
  return map;
}

}  // namespace movies
