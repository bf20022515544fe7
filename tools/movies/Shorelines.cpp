/*
 * Reads binned netCDF shoreline, river and border files for an area, and works out shoreline
 * levels from them. Both readers build a BinnedFile, which checks the grid first, then take the
 * bins that meet the area, their segments and their points. ShoreLevelAt walks from a bin's corner
 * with one flag per level and flips a flag at each crossing. RasteriseShoreLevels calls it once
 * per row of a bin for a start level, then flips the same flags from a sorted list of crossings.
 * Both get their edges from ForEachEdge, so pieces close the same way.
 */
#include "tools/movies/Shorelines.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace movies {
namespace {

// Offsets run from 0 to 65535 inclusive, so 65535 is the far edge: in a one-degree bin, 13107 is
// 0.2 degrees.
constexpr double kBinUnits = 65535.0;

// An open netCDF file, closed at the end of its scope.
class NetCdf {
 public:
  explicit NetCdf(const std::filesystem::path& file) : name_(file.string()) {
    // A throw here skips the destructor, so nc_close is not called on an id that was never opened.
    if (nc_open(name_.c_str(), NC_NOWRITE, &id_) != NC_NOERR) fail("does not open as a netCDF file");
  }
  ~NetCdf() { nc_close(id_); }
  // A copy would close the same id a second time.
  NetCdf(const NetCdf&) = delete;
  NetCdf& operator=(const NetCdf&) = delete;

  int scalar(const char* name) const {
    int v = 0;
    if (nc_get_var_int(id_, var(name), &v) != NC_NOERR) fail(std::string("cannot read ") + name);
    return v;
  }
  // `count` values of a variable from `start`, as ints.
  std::vector<int> ints(const char* name, std::size_t start, std::size_t count) const {
    std::vector<int> out(count);
    // A count of 0 gives an empty vector without looking the variable up. Passing the addresses of
    // start and count as the index arrays fits variables of one dimension.
    if (count > 0 && nc_get_vara_int(id_, var(name), &start, &count, out.data()) != NC_NOERR) {
      fail(std::string("cannot read ") + name);
    }
    return out;
  }
  std::vector<short> shorts(const char* name, std::size_t start, std::size_t count) const {
    std::vector<short> out(count);
    if (count > 0 && nc_get_vara_short(id_, var(name), &start, &count, out.data()) != NC_NOERR) {
      fail(std::string("cannot read ") + name);
    }
    return out;
  }
  std::size_t length(const char* name) const {
    int dims[NC_MAX_VAR_DIMS] = {};
    int ndims = 0;
    std::size_t n = 0;
    // The dimension count is tested first, so dims[0] is read for one-dimensional variables and
    // the length is the whole array's.
    if (nc_inq_varndims(id_, var(name), &ndims) != NC_NOERR || ndims != 1 ||
        nc_inq_vardimid(id_, var(name), dims) != NC_NOERR || nc_inq_dimlen(id_, dims[0], &n) != NC_NOERR) {
      fail(std::string("has no array ") + name);
    }
    return n;
  }
  [[noreturn]] void fail(const std::string& what) const { throw std::runtime_error(name_ + ": " + what); }

 private:
  int var(const char* name) const {
    int v = 0;
    if (nc_inq_varid(id_, name, &v) != NC_NOERR) fail(std::string("has no variable ") + name);
    return v;
  }
  std::string name_;
  int id_ = -1;
};

// The bins of a file's grid that meet an area, as (bin number, west, south); bins are
// numbered row by row from the north pole, each row from longitude 0 eastwards.
struct BinRef {
  int number;
  double west, south;
};
// West stays in the area's own longitudes while the number wraps. With 60-minute bins, an area
// from 122.7 W to 122.1 W and 38.0 N to 37.5 N gives row 52 and c = -123: number 52 * 360 + 237,
// west -123, south 37. An area edge exactly on a bin boundary also brings in the bin beyond it.
std::vector<BinRef> BinsMeeting(int binMinutes, int across, int down, const GeoArea& area) {
  const double size = binMinutes / 60.0;
  std::vector<BinRef> out;
  const int rowFirst = std::max(0, static_cast<int>(std::floor((90.0 - area.north) / size)));
  const int rowLast = std::min(down - 1, static_cast<int>(std::floor((90.0 - (area.north - area.spanLatitude)) / size)));
  const int colFirst = static_cast<int>(std::floor(area.west / size));
  const int colLast = static_cast<int>(std::floor((area.west + area.spanLongitude) / size));
  for (int row = rowFirst; row <= rowLast; ++row) {
    for (int c = colFirst; c <= colLast; ++c) {
      // The remainder of a negative number is negative in C++, so -123 % 360 stays -123 until 360
      // is added, giving 237.
      const int col = ((c % across) + across) % across;
      out.push_back({row * across + col, c * size, 90.0 - (row + 1) * size});
    }
  }
  return out;
}

bool OnBinEdge(const std::array<std::uint16_t, 2>& p) {
  return p[0] == 0 || p[1] == 0 || p[0] == 65535 || p[1] == 65535;
}

// Does the segment a-b cross the segment p-q? An end lying on the other segment's line
// counts on one side only, so that a way through a vertex crosses it once.
bool Crosses(double ax, double ay, double bx, double by, double px, double py, double qx, double qy) {
  auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
    // The sign of the cross product tells the side. A point exactly on the line gives 0, which
    // counts with the negative side.
    return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0) > 0;
  };
  return side(px, py, qx, qy, ax, ay) != side(px, py, qx, qy, bx, by) &&
         side(ax, ay, bx, by, px, py) != side(ax, ay, bx, by, qx, qy);
}

// Calls edge(ax, ay, bx, by) for every edge of a bin's pieces, closing the pieces that
// lie wholly inside the bin.
template <typename Edge>
void ForEachEdge(const ShoreBin& bin, Edge&& edge) {
  for (const BinPiece& piece : bin.pieces) {
    const auto& pts = piece.points;
    for (std::size_t i = 1; i < pts.size(); ++i) edge(piece.level, pts[i - 1], pts[i]);
    // A piece with both ends on the bin's edge was cut there, and a closing line across the bin
    // would add a false crossing. A ring that already repeats its first point gets a closing edge
    // of no length, which neither caller counts as crossed.
    if (pts.size() > 2 && !(OnBinEdge(pts.front()) && OnBinEdge(pts.back()))) edge(piece.level, pts.back(), pts[0]);
  }
}

// The highest flagged level wins, since shapes nest: inside both a land and a lake shape is level
// 2. Index 0 is unused, and no flag at all means sea.
int LevelOf(const std::array<bool, 5>& inside) {
  int level = 0;
  for (int l = 1; l < 5; ++l) {
    if (inside[static_cast<std::size_t>(l)]) level = l;
  }
  return level;
}

// The reverse of LevelOf for nested shapes: level 2 sets the flags of 1 and 2, so that leaving the
// lake falls back to land.
std::array<bool, 5> CornerInside(int cornerLevel) {
  std::array<bool, 5> inside{};
  for (int l = 1; l < 5; ++l) inside[static_cast<std::size_t>(l)] = l <= cornerLevel;
  return inside;
}

// A binned file: its grid, and the segments and points of each bin, checked against
// the file's arrays.
class BinnedFile {
 public:
  explicit BinnedFile(const std::filesystem::path& file) : nc_(file) {
    minutes_ = nc_.scalar("Bin_size_in_minutes");
    across_ = nc_.scalar("N_bins_in_360_longitude_range");
    down_ = nc_.scalar("N_bins_in_180_degree_latitude_range");
    // Bins of 60 minutes need 360 across and 180 down. The sign test is needed because -60 times
    // -360 would also give 21600.
    if (minutes_ <= 0 || across_ * minutes_ != 360 * 60 || down_ * minutes_ != 180 * 60) nc_.fail("is not a binned file");
    // One entry per bin lets every number from BinsMeeting index the per-bin arrays.
    if (nc_.length("Id_of_first_segment_in_a_bin") != static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_)) {
      nc_.fail("has a wrong bin count");
    }
    segmentCount_ = nc_.length("Id_of_first_point_in_a_segment");
    pointCount_ = nc_.length("Relative_longitude_from_SW_corner_of_bin");
  }
  const NetCdf& nc() const { return nc_; }
  double binSize() const { return minutes_ / 60.0; }
  std::vector<BinRef> binsMeeting(const GeoArea& area) const { return BinsMeeting(minutes_, across_, down_, area); }

  // The first segment of a bin and how many it has.
  std::pair<std::size_t, std::size_t> segments(const BinRef& bin) const {
    const auto b = static_cast<std::size_t>(bin.number);
    const int first = nc_.ints("Id_of_first_segment_in_a_bin", b, 1)[0];
    const int count = nc_.shorts("N_segments_in_a_bin", b, 1)[0];
    // The signs are tested before the casts, which would turn a negative number into a huge one. A
    // range ending exactly at segmentCount_ is allowed, and so is an empty bin.
    if (first < 0 || count < 0 || static_cast<std::size_t>(first) + static_cast<std::size_t>(count) > segmentCount_) {
      nc_.fail("has a bin whose segments lie outside the file");
    }
    return {static_cast<std::size_t>(first), static_cast<std::size_t>(count)};
  }
  // The n points from `first`, as (east, north) offsets in the bin.
  std::vector<std::array<std::uint16_t, 2>> points(int first, std::size_t n) const {
    if (first < 0 || static_cast<std::size_t>(first) + n > pointCount_) {
      nc_.fail("has a segment whose points lie outside the file");
    }
    const auto p0 = static_cast<std::size_t>(first);
    const std::vector<short> dx = nc_.shorts("Relative_longitude_from_SW_corner_of_bin", p0, n);
    const std::vector<short> dy = nc_.shorts("Relative_latitude_from_SW_corner_of_bin", p0, n);
    std::vector<std::array<std::uint16_t, 2>> out(n);
    // The offsets are unsigned but read as signed shorts; the cast restores the upper half, so -1
    // becomes 65535 and -32768 becomes 32768.
    for (std::size_t i = 0; i < n; ++i) out[i] = {static_cast<std::uint16_t>(dx[i]), static_cast<std::uint16_t>(dy[i])};
    return out;
  }

 private:
  NetCdf nc_;
  int minutes_ = 0, across_ = 0, down_ = 0;
  std::size_t segmentCount_ = 0, pointCount_ = 0;
};

}  // namespace

// Bins come north to south, and west to east within a row. A bin without pieces is kept too,
// because its corner levels still tell whether it is land or sea.
std::vector<ShoreBin> ReadShoreBins(const std::filesystem::path& file, const GeoArea& area) {
  const BinnedFile f(file);
  std::vector<ShoreBin> out;
  for (const BinRef& ref : f.binsMeeting(area)) {
    ShoreBin bin;
    bin.west = ref.west;
    bin.south = ref.south;
    bin.size = f.binSize();
    const int nodes = f.nc().shorts("Embedded_node_levels_in_a_bin", static_cast<std::size_t>(ref.number), 1)[0];
    // Four three-bit fields, the south-west corner highest: 585 is 1111 in octal, level 1 at all
    // corners, and 512 is level 1 at the south-west alone.
    for (int k = 0; k < 4; ++k) bin.cornerLevels[static_cast<std::size_t>(k)] = (nodes >> (9 - 3 * k)) & 7;
    const auto [s0, ns] = f.segments(ref);
    const std::vector<int> info = f.nc().ints("Embedded_npts_levels_exit_entry_for_a_segment", s0, ns);
    const std::vector<int> firstPoint = f.nc().ints("Id_of_first_point_in_a_segment", s0, ns);
    for (std::size_t s = 0; s < ns; ++s) {
      BinPiece piece;
      piece.level = (info[s] >> 6) & 7;
      // The point count sits above bit 8 and the level in bits 6 to 8: 2624 is 5 * 512 + 64, so 5
      // points of level 1. Shifting as unsigned keeps a count that uses the top bit from turning
      // negative.
      piece.points = f.points(firstPoint[s], static_cast<std::size_t>(static_cast<unsigned>(info[s]) >> 9));
      bin.pieces.push_back(std::move(piece));
    }
    out.push_back(std::move(bin));
  }
  return out;
}

// The longitude must be counted as bin.west is, with no turn of 360 degrees between them.
int ShoreLevelAt(const ShoreBin& bin, double latitude, double longitude) {
  // From the south-west corner to the point: each piece crossed on the way moves in or
  // out of a shape of its level.
  const double px = (longitude - bin.west) / bin.size * kBinUnits, py = (latitude - bin.south) / bin.size * kBinUnits;
  std::array<bool, 5> inside = CornerInside(bin.cornerLevels[0]);
  // Start a hair inside the corner so that no grid point lies on the way.
  constexpr double kStart = 0.25;
  ForEachEdge(bin, [&](int level, const auto& a, const auto& b) {
    // Three bits can hold 0 to 7, but the flags have room for levels up to 4.
    if (level < 1 || level > 4) return;
    if (Crosses(a[0], a[1], b[0], b[1], kStart, kStart, px, py)) {
      inside[static_cast<std::size_t>(level)] = !inside[static_cast<std::size_t>(level)];
    }
  });
  return LevelOf(inside);
}

std::vector<std::uint8_t> RasteriseShoreLevels(const std::vector<ShoreBin>& bins, int width, int height,
                                               const std::function<LatLong(double, double)>& at) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  // The pixel spacing comes from two neighbouring centres, so `at` must be linear and its
  // longitudes must grow with x.
  const LatLong origin = at(0.5, 0.5), oneRight = at(1.5, 0.5);
  const double lonPerPixel = oneRight.longitude - origin.longitude;
  struct Crossing {
    double x;
    int level;
  };
  std::vector<Crossing> crossings;
  for (const ShoreBin& bin : bins) {
    const double binTop = bin.south + bin.size, binEast = bin.west + bin.size;
    // The pixel columns whose centres lie in the bin.
    const int x0 = std::max(0, static_cast<int>(std::ceil((bin.west - origin.longitude) / lonPerPixel)));
    // A centre exactly on the east edge belongs to the next bin: a quotient of 139.5 and one of
    // 140 both give column 139.
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil((binEast - origin.longitude) / lonPerPixel)) - 1);
    if (x0 > x1) continue;
    for (int y = 0; y < height; ++y) {
      const double lat = at(0.5, y + 0.5).latitude;
      // The half-open range keeps a row on a shared edge from being drawn by both bins.
      if (lat < bin.south || lat >= binTop) continue;
      // The level where this row enters the bin, then the pieces crossed along the row.
      const double west = origin.longitude + x0 * lonPerPixel;
      const double startLong = west - lonPerPixel * 0.5;
      // The start is half a pixel left of the first centre, but at least half a grid unit inside
      // the bin, because the level is found from this bin's pieces.
      const int startLevel = ShoreLevelAt(bin, lat, std::max(startLong, bin.west + bin.size / kBinUnits * 0.5));
      std::array<bool, 5> inside = CornerInside(startLevel);
      const double py = (lat - bin.south) / bin.size * kBinUnits;
      // This must be the same position as the one given to ShoreLevelAt, or crossings between the
      // two would be lost or counted twice.
      const double startX = (std::max(startLong, bin.west + bin.size / kBinUnits * 0.5) - bin.west) / bin.size * kBinUnits;
      crossings.clear();
      ForEachEdge(bin, [&](int level, const auto& a, const auto& b) {
        if (level < 1 || level > 4) return;
        // A point on the row counts as below it, so a line through heights 10, 20 and 30 crosses
        // row 20 once. Level edges drop out here, which also keeps the division below from
        // dividing by zero.
        if ((a[1] <= py) == (b[1] <= py)) return;
        const double cx = a[0] + (py - a[1]) / (static_cast<double>(b[1]) - a[1]) * (static_cast<double>(b[0]) - a[0]);
        // Crossings up to startX are already part of the start level.
        if (cx > startX) crossings.push_back({cx, level});
      });
      std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
      std::size_t next = 0;
      std::uint8_t* row = &out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
      for (int x = x0; x <= x1; ++x) {
        const double cx = (origin.longitude + x * lonPerPixel - bin.west) / bin.size * kBinUnits;
        // `next` carries on from pixel to pixel, which works because the crossings are sorted;
        // each one flips its flag once per row.
        for (; next < crossings.size() && crossings[next].x <= cx; ++next) {
          auto& flag = inside[static_cast<std::size_t>(crossings[next].level)];
          flag = !flag;
        }
        row[x] = static_cast<std::uint8_t>(LevelOf(inside));
      }
    }
  }
  return out;
}

// Each segment becomes a line of its own, so a river running through two bins comes back in
// pieces. Lines are not clipped to the area: whole bins are returned.
std::vector<GeoLine> ReadLines(const std::filesystem::path& file, const GeoArea& area) {
  const BinnedFile f(file);
  const double size = f.binSize();
  std::vector<GeoLine> out;
  for (const BinRef& ref : f.binsMeeting(area)) {
    const auto [s0, ns] = f.segments(ref);
    const std::vector<short> counts = f.nc().shorts("N_points_for_a_segment", s0, ns);
    const std::vector<short> levels = f.nc().shorts("Hierarchial_level_of_a_segment", s0, ns);
    const std::vector<int> firstPoint = f.nc().ints("Id_of_first_point_in_a_segment", s0, ns);
    for (std::size_t s = 0; s < ns; ++s) {
      GeoLine line;
      line.level = levels[s];
      // The count is read as a signed short, and the cast restores counts above 32767: -25536 is
      // 40000.
      for (const auto& p : f.points(firstPoint[s], static_cast<std::uint16_t>(counts[s]))) {
        // Points are stored east first, but LatLong takes the latitude first, hence p[1] before
        // p[0].
        line.points.push_back({ref.south + p[1] / kBinUnits * size, ref.west + p[0] / kBinUnits * size});
      }
      out.push_back(std::move(line));
    }
  }
  return out;
}

}  // namespace movies
