#include "tools/movies/ClickValueMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

#include "tools/builder/UsStates.h"

namespace movies {
namespace {

using Arc = std::vector<std::pair<double, double>>;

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

ClickValueMap::ClickValueMap(int width, int height)
    : width_(width), height_(height), values_(static_cast<std::size_t>(width) * height, kClickSea) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("bad click map size");
}

std::uint8_t ClickValueMap::valueAt(double latitude, double longitude) const {
  long x = static_cast<long>(std::floor((longitude + 180.0) / 360.0 * width_)) % width_;
  if (x < 0) x += width_;
  const long y = std::clamp<long>(static_cast<long>(std::floor((90.0 - latitude) / 180.0 * height_)), 0, height_ - 1);
  return at(static_cast<int>(x), static_cast<int>(y));
}

void ClickValueMap::fill(const std::vector<Ring>& shape, std::uint8_t value) {
  // Crossings of each pixel row's centre line with the rings' edges, in pixel units.
  std::map<int, std::vector<double>> crossings;
  const double toX = width_ / 360.0, toY = height_ / 180.0;
  for (const Ring& ring : shape) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto& [lonA, latA] = ring[i];
      const auto& [lonB, latB] = ring[(i + 1) % ring.size()];
      const double ya = (90.0 - latA) * toY - 0.5, yb = (90.0 - latB) * toY - 0.5;
      if (ya == yb) continue;
      const double lo = std::min(ya, yb), hi = std::max(ya, yb);
      const double xa = (lonA + 180.0) * toX - 0.5, xb = (lonB + 180.0) * toX - 0.5;
      // Rows whose centre y satisfies lo <= y < hi.
      for (int y = std::max(0, static_cast<int>(std::ceil(lo))); y < height_ && y < hi; ++y) {
        crossings[y].push_back(xa + (xb - xa) * (y - ya) / (yb - ya));
      }
    }
  }
  for (auto& [y, xs] : crossings) {
    std::sort(xs.begin(), xs.end());
    std::uint8_t* row = &values_[static_cast<std::size_t>(y) * width_];
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int from = std::max(0, static_cast<int>(std::ceil(xs[k])));
      const int to = std::min(width_ - 1, static_cast<int>(std::floor(xs[k + 1])));
      for (int x = from; x <= to; ++x) row[x] = value;
    }
  }
}

void ClickValueMap::split(std::uint8_t from, const std::vector<std::tuple<double, double, std::uint8_t>>& parts) {
  if (parts.empty()) return;
  for (int y = 0; y < height_; ++y) {
    const double lat = 90.0 - (y + 0.5) * 180.0 / height_;
    for (int x = 0; x < width_; ++x) {
      std::uint8_t& v = values_[static_cast<std::size_t>(y) * width_ + x];
      if (v != from) continue;
      const double lon = (x + 0.5) * 360.0 / width_ - 180.0;
      double best = std::numeric_limits<double>::max();
      for (const auto& [plat, plon, value] : parts) {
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
                                 int width) {
  using builder::FamilyKind;
  ClickValueMap map(width, width / 2);
  std::map<std::string, std::string> codeOfNumeric;
  for (const auto& c : sources.readJson("world-countries/countries.json")) {
    codeOfNumeric[c.value("ccn3", "")] = c.value("cca3", "");
  }
  std::map<std::string, int> regionOfCode;
  std::vector<std::tuple<double, double, std::uint8_t>> ukParts;
  for (const builder::FamilyEntry& e : family) {
    if (e.code.empty()) continue;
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
  map.split(kWholeKingdom, ukParts);
  // The states are drawn over their country.
  std::map<std::string, int> stateOfFips;
  for (const auto& [code, id] : regionOfCode) {
    if (builder::IsStateCode(code)) stateOfFips[builder::StateFipsCode(code)] = id;
  }
  for (const auto& [fips, rings] : TopoJsonRings(sources.readJson("us-atlas/states-10m.json"), "states")) {
    if (auto it = stateOfFips.find(fips); it != stateOfFips.end()) map.fill(rings, static_cast<std::uint8_t>(it->second));
  }
  return map;
}

}  // namespace movies
