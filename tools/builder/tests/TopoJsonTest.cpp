/*
 * Checks TopoJson on a small hand-made topology: the boxes it computes from quantized arcs, the
 * arcs it lists for each shape, and its refusal of a bad arc index.
 */
#include <gtest/gtest.h>

#include "tools/builder/TopoJson.h"

namespace builder {
namespace {

// Two squares sharing one edge (arc 1), in a map quantized to units of 0.5 degrees.
const char* kTwoSquares = R"({
  "type": "Topology",
  "transform": {"scale": [0.5, 0.5], "translate": [-10, 20]},
  "arcs": [[[2, 0], [0, 2], [-2, 0]], [[2, 0], [0, 2]], [[2, 2], [2, 0], [0, -2], [-2, 0]]],
  "objects": {"shapes": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "id": "A", "arcs": [[0, 1]]},
    {"type": "MultiPolygon", "id": "B", "arcs": [[[-2, 2]]]},
    {"type": "Point", "id": "P"}
  ]}}
})";

TEST(TopoJson, BoxesCoverEveryPointOfTheShapesArcs) {
  TopoJson map(nlohmann::json::parse(kTwoSquares), "shapes");
  // Points after an arc's first are steps from the one before. Arc 0 visits (2,0), (2,2), (0,2),
  // which scale and translate to (-9,20), (-9,21), (-10,21).
  GeoBox a = map.boxOf("A");
  EXPECT_DOUBLE_EQ(a.west, -10.0);
  EXPECT_DOUBLE_EQ(a.east, -9.0);
  EXPECT_DOUBLE_EQ(a.south, 20.0);
  EXPECT_DOUBLE_EQ(a.north, 21.0);
  GeoBox b = map.boxOf("B");
  EXPECT_DOUBLE_EQ(b.west, -9.0);
  EXPECT_DOUBLE_EQ(b.east, -8.0);
  EXPECT_DOUBLE_EQ(b.north, 21.0);
  EXPECT_TRUE(map.boxOf("P").empty());
  EXPECT_TRUE(map.boxOf("missing").empty());
}

TEST(TopoJson, ShapesThatShareAnArcReportIt) {
  TopoJson map(nlohmann::json::parse(kTwoSquares), "shapes");
  EXPECT_EQ(map.arcsOf("A"), (std::vector<long>{0, 1}));
  EXPECT_EQ(map.arcsOf("B"), (std::vector<long>{1, 2}));  // -2 is arc 1 reversed
}

TEST(TopoJson, RefusesAnArcIndexPastTheEnd) {
  auto topo = nlohmann::json::parse(kTwoSquares);
  topo["objects"]["shapes"]["geometries"][0]["arcs"] = nlohmann::json::parse("[[7]]");
  // The map has arcs 0 to 2. Construction accepts the index 7, and the error comes when the box is
  // asked for.
  TopoJson map(topo, "shapes");
  EXPECT_THROW(map.boxOf("A"), std::runtime_error);
}

}  // namespace
}  // namespace builder
