/*
 * Decodes a TopoJSON map once, in the constructor, into longitude and latitude points per arc and
 * a table of arc-number lists by shape id. Box and arc queries look the id up in that table and
 * recurse through its nested lists down to the numbers. Because shapes refer to arcs by number,
 * neighbours share the same decoded points, and an unknown id gives an empty box or list.
 */
#include "tools/builder/TopoJson.h"

#include <stdexcept>

namespace builder {

void GeoBox::add(double lon, double lat) {
  west = std::min(west, lon);
  east = std::max(east, lon);
  south = std::min(south, lat);
  north = std::max(north, lat);
}

TopoJson::TopoJson(const nlohmann::json& topology, const std::string& object) {
  const auto& transform = topology.at("transform");
  double sx = transform.at("scale").at(0), sy = transform.at("scale").at(1);
  double tx = transform.at("translate").at(0), ty = transform.at("translate").at(1);
  for (const auto& arc : topology.at("arcs")) {
    std::vector<std::pair<double, double>> points;
    // Points are stored as steps from the one before, so the sums restart at zero for each arc:
    // steps (10, 5) and (2, -1) give (10, 5) and (12, 4) before scaling.
    long x = 0, y = 0;
    for (const auto& delta : arc) {
      x += delta.at(0).get<long>();
      y += delta.at(1).get<long>();
      points.emplace_back(x * sx + tx, y * sy + ty);
    }
    arcs_.push_back(std::move(points));
  }
  for (const auto& g : topology.at("objects").at(object).at("geometries")) {
    // Without an id a shape could not be looked up, and without arcs it has no outline to measure.
    if (!g.contains("id") || !g.contains("arcs")) continue;
    shapes_[g.at("id").get<std::string>()] = g.at("arcs");
  }
}

void TopoJson::addArcs(const nlohmann::json& arcIndices, GeoBox& box) const {
  for (const auto& item : arcIndices) {
    if (item.is_array()) {
      addArcs(item, box);
      continue;
    }
    long index = item.get<long>();
    if (index < 0) index = ~index;  // a reversed arc has the same points
    if (static_cast<std::size_t>(index) >= arcs_.size()) throw std::runtime_error("TopoJSON arc out of range");
    for (const auto& [lon, lat] : arcs_[static_cast<std::size_t>(index)]) box.add(lon, lat);
  }
}

GeoBox TopoJson::boxOf(const std::string& id) const {
  GeoBox box;
  if (auto it = shapes_.find(id); it != shapes_.end()) addArcs(it->second, box);
  return box;
}

}  // namespace builder

namespace builder {

void TopoJson::collectArcs(const nlohmann::json& arcIndices, std::vector<long>& out) {
  for (const auto& item : arcIndices) {
    if (item.is_array()) {
      collectArcs(item, out);
    } else {
      long index = item.get<long>();
      // A reversed arc is written as the complement, so -3 becomes 2 and both sides of a border
      // report the same number. Repeats are kept.
      out.push_back(index < 0 ? ~index : index);
    }
  }
}

std::vector<long> TopoJson::arcsOf(const std::string& id) const {
  std::vector<long> out;
  if (auto it = shapes_.find(id); it != shapes_.end()) collectArcs(it->second, out);
  return out;
}

}  // namespace builder
