// The click values of the whole world as a plate carrée raster: for each pixel the
// click region of the country drawn there (1-255), 100 for land of a small territory
// or of no listed region, and 125 for open sea and lakes. The country-id movie samples it
// through the globe camera, so a click on a globe frame reads the country drawn there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/Sources.h"

namespace movies {

// A shape as closed rings of (longitude, latitude) points, degrees.
using Ring = std::vector<std::pair<double, double>>;

// Every ring of each shape of a TopoJSON geometry collection (e.g. "countries"),
// by the shape's id; shapes without an id or arcs are left out.
std::vector<std::pair<std::string, std::vector<Ring>>> TopoJsonRings(const nlohmann::json& topology,
                                                                     const std::string& object);

// A part of the world in degrees: its north-west corner and its size.
struct GeoArea {
  double west = -180, north = 90, spanLongitude = 360, spanLatitude = 180;
};
inline constexpr GeoArea kWholeWorld{};

// The shapes of a polygon file of the map data (".pn2": Natural Earth layers such as
// the lakes), each as its outer ring followed by its holes; line strings are left out.
// Throws on a file it cannot read or that ends inside a shape.
std::vector<std::vector<Ring>> ReadPolygonFile(const std::filesystem::path& file);

// The lakes of the map data folder, Natural Earth's at 1:50m.
inline constexpr const char* kLakeFile = "naturalearth/ne_50m_lakes.pn2";

class ClickValueMap {
 public:
  // The whole world (columns wrap around it) or a part of it.
  ClickValueMap(int width, int height);
  ClickValueMap(int width, int height, const GeoArea& area);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }
  // The value of the pixel holding the position (nearest; wrapping east-west on a
  // whole-world map, the edge pixel beyond a part's edges).
  std::uint8_t valueAt(double latitude, double longitude) const;

  // Sets every pixel whose centre lies inside the shape (even-odd over its rings).
  void fill(const std::vector<Ring>& shape, std::uint8_t value);
  // Gives each pixel of value `from` the value of the nearest of the points (latitude,
  // longitude, value); used where a country's parts have no shapes of their own.
  void split(std::uint8_t from, const std::vector<std::tuple<double, double, std::uint8_t>>& parts);

 private:
  double pixelX(double longitude) const;
  double pixelY(double latitude) const;
  double longitudeAt(double x) const;
  double latitudeAt(double y) const;

  int width_, height_;
  GeoArea area_;
  bool wraps_;
  std::vector<std::uint8_t> values_;
};

inline constexpr std::uint8_t kClickSea = 125;
inline constexpr std::uint8_t kClickSmallTerritory = 100;

// The map of the generated country family: countries from world-atlas's 50m map, the
// US states from us-atlas, the parts of the United Kingdom split from its shape by
// their positions, and the lakes drawn over them as water; width x height pixels over
// the area.
ClickValueMap BuildClickValueMap(const std::vector<builder::FamilyEntry>& family, const builder::Sources& sources,
                                 const std::vector<std::vector<Ring>>& lakes, int width, int height,
                                 const GeoArea& area = kWholeWorld);

}  // namespace movies
