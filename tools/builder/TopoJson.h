// Bounding boxes of the shapes in a TopoJSON map (the country and state maps of the
// atlas packages): arcs are delta-encoded quantized points scaled by the map's transform.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace builder {

struct GeoBox {
  double west = 1e9, south = 1e9, east = -1e9, north = -1e9;  // degrees
  bool empty() const { return west > east; }
  void add(double lon, double lat);
  double centreLatitude() const { return (south + north) / 2; }
  double centreLongitude() const { return (west + east) / 2; }
};

class TopoJson {
 public:
  // `object` names the geometry collection, e.g. "countries" or "states".
  TopoJson(const nlohmann::json& topology, const std::string& object);

  // The box of the shape with this id ("840", "06"); empty when there is none.
  GeoBox boxOf(const std::string& id) const;

  // The arcs a shape is drawn with (a reversed arc by its own index); two shapes that
  // share an arc share a border.
  std::vector<long> arcsOf(const std::string& id) const;

 private:
  void addArcs(const nlohmann::json& arcIndices, GeoBox& box) const;
  static void collectArcs(const nlohmann::json& arcIndices, std::vector<long>& out);

  std::vector<std::vector<std::pair<double, double>>> arcs_;  // (longitude, latitude)
  std::map<std::string, nlohmann::json> shapes_;              // id -> geometry "arcs"
};

}  // namespace builder
