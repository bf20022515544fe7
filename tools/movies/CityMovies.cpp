/*
 * Draws square city maps from shorelines, rivers, built-up areas and place names, and turns them
 * into two kinds of movie. ReadCityMapData gathers the data for an area and DrawCityMap paints it.
 * WriteCityMovie paints one map per zoom level and cuts it into palette tiles, while
 * WriteCityViewMovie paints one map without names and views it through a tilted camera, adding the
 * names to each frame. Pictures are made in parallel, each in its own slot, and then written in
 * sequence, because a frame's position in the file identifies its tile or view.
 */
#include "tools/movies/CityMovies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "globe/geometry/GlobeCamera.h"
#include "platform/media/avi_writer.h"
#include "tools/builder/ColourTables.h"
#include "tools/movies/GlobeMovies.h"

namespace movies {
namespace {

constexpr double kPi = 3.141592653589793;
// A degree of latitude on a sphere of radius 6371 km. For longitude it has to be multiplied by the
// cosine of the latitude: at 60 degrees, half as much.
constexpr double kMetresPerDegree = 111195.0;
constexpr builder::Rgb kInk{0, 0, 0};
constexpr builder::Rgb kHalo{255, 255, 255};
constexpr builder::Rgb kPlaceDot{204, 0, 0};
constexpr builder::Rgb kParkDot{0, 153, 0};
constexpr builder::Rgb kSky{153, 204, 255};
constexpr const char* kUrbanFile = "naturalearth/ne_50m_urban_areas.pn2";
constexpr std::uint8_t kUrbanValue = 1;  // the built-up pixels of the urban mask (the rest keep the sea value)

// Districts, towns, landmarks and parks the time-zone table does not hold, by city, at
// their positions in degrees; rank 1 shows from the first zoom level on, each rank
// after it one level deeper in.
struct KnownPlace {
  // Compared exactly with the city name given to CityPlaces; it keeps the two entries called
  // Richmond apart.
  const char* city;
  const char* name;
  double latitude, longitude;
  int rank;
  bool park;
};
// The order within a rank matters: CityPlaces sorts stably, and DrawPlace gives the space to
// whichever name comes first.
constexpr KnownPlace kKnownPlaces[] = {
    {"London", "Westminster", 51.4995, -0.1248, 2, false},
    {"London", "City of London", 51.5155, -0.0922, 2, false},
    {"London", "Camden", 51.5390, -0.1426, 2, false},
    {"London", "Hampstead", 51.5560, -0.1780, 2, false},
    {"London", "Islington", 51.5362, -0.1033, 2, false},
    {"London", "Hackney", 51.5450, -0.0553, 2, false},
    {"London", "Stratford", 51.5416, -0.0033, 2, false},
    {"London", "Greenwich", 51.4826, -0.0077, 2, false},
    {"London", "Lewisham", 51.4415, -0.0117, 2, false},
    {"London", "Brixton", 51.4613, -0.1156, 2, false},
    {"London", "Clapham", 51.4618, -0.1384, 2, false},
    {"London", "Chelsea", 51.4875, -0.1687, 2, false},
    {"London", "Kensington", 51.5020, -0.1947, 2, false},
    {"London", "Hammersmith", 51.4927, -0.2339, 2, false},
    {"London", "Wimbledon", 51.4214, -0.2064, 1, false},
    {"London", "Richmond", 51.4613, -0.3037, 1, false},
    {"London", "Ealing", 51.5130, -0.3089, 1, false},
    {"London", "Harrow", 51.5806, -0.3420, 1, false},
    {"London", "Wembley", 51.5588, -0.2817, 2, false},
    {"London", "Barnet", 51.6252, -0.1517, 1, false},
    {"London", "Enfield", 51.6523, -0.0807, 1, false},
    {"London", "Walthamstow", 51.5908, -0.0134, 2, false},
    {"London", "Ilford", 51.5588, 0.0855, 1, false},
    {"London", "Romford", 51.5768, 0.1801, 1, false},
    {"London", "Woolwich", 51.4934, 0.0648, 2, false},
    {"London", "Bromley", 51.4039, 0.0198, 1, false},
    {"London", "Croydon", 51.3762, -0.0982, 1, false},
    {"London", "Kingston", 51.4123, -0.3007, 1, false},
    {"London", "Heathrow", 51.4700, -0.4543, 1, false},
    {"London", "Watford", 51.6565, -0.3903, 1, false},
    {"London", "Dartford", 51.4462, 0.2169, 1, false},
    {"London", "Buckingham Palace", 51.5014, -0.1419, 3, false},
    {"London", "St Paul's", 51.5138, -0.0984, 3, false},
    {"London", "Tower of London", 51.5081, -0.0759, 3, false},
    {"London", "King's Cross", 51.5308, -0.1238, 3, false},
    {"London", "Paddington", 51.5154, -0.1755, 3, false},
    {"London", "Waterloo", 51.5031, -0.1132, 3, false},
    {"London", "Victoria", 51.4965, -0.1447, 3, false},
    {"London", "Canary Wharf", 51.5054, -0.0235, 3, false},
    {"London", "Southwark", 51.5030, -0.0900, 3, false},
    {"London", "Bermondsey", 51.4979, -0.0637, 3, false},
    {"London", "Whitechapel", 51.5196, -0.0599, 3, false},
    {"London", "Shoreditch", 51.5265, -0.0780, 3, false},
    {"London", "Marylebone", 51.5200, -0.1540, 3, false},
    {"London", "Soho", 51.5136, -0.1365, 3, false},
    {"London", "Notting Hill", 51.5090, -0.1960, 3, false},
    {"London", "Fulham", 51.4730, -0.2010, 3, false},
    {"London", "Putney", 51.4610, -0.2160, 3, false},
    {"London", "Wandsworth", 51.4570, -0.1910, 3, false},
    {"London", "Peckham", 51.4740, -0.0690, 3, false},
    {"London", "Deptford", 51.4790, -0.0260, 3, false},
    {"London", "Bow", 51.5290, -0.0200, 3, false},
    {"London", "Highgate", 51.5710, -0.1460, 3, false},
    {"London", "Tottenham", 51.5880, -0.0720, 3, false},
    {"London", "Finchley", 51.6000, -0.1920, 3, false},
    {"London", "East Ham", 51.5390, 0.0530, 3, false},
    {"London", "Hyde Park", 51.5073, -0.1657, 2, true},
    {"London", "Regent's Park", 51.5313, -0.1570, 2, true},
    {"London", "Hampstead Heath", 51.5608, -0.1657, 3, true},
    {"London", "Richmond Park", 51.4420, -0.2750, 2, true},
    {"London", "Greenwich Park", 51.4769, -0.0005, 3, true},
    {"London", "Victoria Park", 51.5364, -0.0393, 3, true},
    {"London", "Battersea Park", 51.4791, -0.1566, 3, true},
    {"London", "Wimbledon Common", 51.4380, -0.2350, 3, true},
    {"London", "Kew Gardens", 51.4787, -0.2956, 3, true},
    {"London", "Bushy Park", 51.4110, -0.3350, 3, true},
    {"London", "Epping Forest", 51.6400, 0.0400, 2, true},
    {"London", "Crystal Palace Park", 51.4215, -0.0700, 3, true},
    {"San Francisco", "Golden Gate", 37.8199, -122.4783, 1, false},
    {"San Francisco", "Sausalito", 37.8591, -122.4853, 1, false},
    {"San Francisco", "Alcatraz", 37.8267, -122.4230, 2, false},
    {"San Francisco", "Treasure Island", 37.8235, -122.3706, 2, false},
    {"San Francisco", "Daly City", 37.6879, -122.4702, 1, false},
    {"San Francisco", "Richmond", 37.9358, -122.3477, 1, false},
    {"San Francisco", "Alameda", 37.7652, -122.2416, 1, false},
    {"San Francisco", "San Leandro", 37.7249, -122.1561, 2, false},
    {"San Francisco", "Airport", 37.6213, -122.3790, 2, false},
    {"San Francisco", "Mill Valley", 37.9060, -122.5450, 2, false},
    {"San Francisco", "San Rafael", 37.9735, -122.5311, 1, false},
    {"San Francisco", "Twin Peaks", 37.7544, -122.4477, 2, false},
    {"San Francisco", "Tiburon", 37.8735, -122.4566, 2, false},
    {"San Francisco", "Emeryville", 37.8313, -122.2852, 3, false},
    {"San Francisco", "South San Francisco", 37.6547, -122.4077, 2, false},
    {"San Francisco", "Pacifica", 37.6138, -122.4869, 2, false},
    {"San Francisco", "Fisherman's Wharf", 37.8080, -122.4177, 3, false},
    {"San Francisco", "Mission District", 37.7599, -122.4148, 3, false},
    {"San Francisco", "Financial District", 37.7946, -122.3999, 3, false},
    {"San Francisco", "Chinatown", 37.7941, -122.4078, 4, false},
    {"San Francisco", "Haight-Ashbury", 37.7692, -122.4481, 3, false},
    {"San Francisco", "Bay Bridge", 37.7983, -122.3778, 3, false},
    {"San Francisco", "Golden Gate Park", 37.7694, -122.4862, 2, true},
    {"San Francisco", "Presidio", 37.7989, -122.4662, 3, true},
    {"San Francisco", "Angel Island", 37.8609, -122.4326, 3, true},
    {"San Francisco", "Mount Tamalpais", 37.9235, -122.5965, 2, true},
};

double Cosine(double degrees) { return std::cos(degrees * kPi / 180.0); }

// A map picture's pixel position of a point, for a picture of `side` pixels over `area`.
struct Pixel {
  double x, y;
};
// Row 0 is the northern edge, so y grows southward. Nothing is clamped: points outside the area
// give positions outside the picture, and callers must allow for that. With 400 pixels over one
// degree, a point 0.25 degrees south of the northern edge has y = 100.
Pixel ToPixel(const GeoArea& area, int side, double latitude, double longitude) {
  return {(longitude - area.west) / area.spanLongitude * side, (area.north - latitude) / area.spanLatitude * side};
}

// Sets the pixels within `halfWidth` of the segment a-b in the mask.
void StrokeSegment(std::vector<std::uint8_t>& mask, int side, Pixel a, Pixel b, double halfWidth) {
  // Only the box around the segment is visited, cut to the picture. For a segment wholly outside,
  // a start passes its end and the loops do nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - halfWidth)));
  const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + halfWidth)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - halfWidth)));
  const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + halfWidth)));
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Distances are measured from the pixel's centre, hence the half.
      const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
      // The nearest point of the segment as a fraction of its length. Clamping gives round ends,
      // which also close the joints between consecutive segments; a segment of zero length becomes
      // a disc instead of a division by zero. From (0,0) to (10,0), pixel (4,0) has its centre at
      // (4.5,0.5), so t = 0.45 and the distance is 0.5.
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
      const double ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= halfWidth * halfWidth) mask[static_cast<std::size_t>(y) * side + x] = 1;
    }
  }
}

// A river's drawn width in metres by its level: the major rivers widest.
double RiverMetres(int level) {
  switch (level) {
    case 0:
    case 1:
      return 300;
    case 2:
      return 250;
    case 3:
      return 100;
    case 4:
      return 50;
    default:
      return 30;
  }
}

// Text with a one-pixel white halo, so that names stay readable over any ground.
void DrawLabel(builder::Picture& p, const builder::BitmapFont& font, const std::string& text, int x, int y) {
  // The eight shifted copies come first, because the ink has to lie over them.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) builder::DrawText(p, font, text, x + dx, y + dy, kHalo);
    }
  }
  builder::DrawText(p, font, text, x, y, kInk);
}

// A place's dot and its name to the right of it (to the left where it would leave the
// picture); names that would overlap a name already drawn are left out.
struct Box {
  int left, top, right, bottom;
  // Edges that merely touch do not count: 10 to 20 and 20 to 30 can stand side by side.
  bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};
// The position is settled before anything is painted, so a name without room loses its dot too.
// The caller keeps one list of boxes per picture and passes places in order of importance.
void DrawPlace(builder::Picture& p, const ScreenFonts& fonts, const CityPlace& place, Pixel at,
               std::vector<Box>& taken) {
  const builder::BitmapFont& font = place.rank == 0 ? fonts.heading : fonts.label;
  const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
  // Odd sizes centre the dot on its pixel: 5 covers two pixels on either side.
  const int dot = place.rank == 0 ? 7 : 5;
  const int width = builder::TextWidth(font, place.name);
  int textX = x + dot / 2 + 3;
  if (textX + width >= p.width) textX = x - dot / 2 - 3 - width;
  const int textY = y - font.height / 2;
  // Covers the dot's width and the text, with one pixel around for the halo. A rank 1 dot at x =
  // 100 with a name 40 pixels wide has its text at 105 and its box from 97 to 146.
  const Box box{std::min(textX, x - dot / 2) - 1, textY - 1, std::max(textX + width, x + dot / 2) + 1,
                textY + font.height + 1};
  for (const Box& t : taken) {
    if (t.meets(box)) return;
  }
  taken.push_back(box);
  // A white disc one pixel larger on each side goes under the coloured one, as a rim.
  builder::FillDisc(p, x - dot / 2 - 1, y - dot / 2 - 1, dot + 2, kHalo);
  builder::FillDisc(p, x - dot / 2, y - dot / 2, dot, place.park ? kParkDot : kPlaceDot);
  DrawLabel(p, font, place.name, textX, textY);
}

// Clamped before rounding, so that the cast cannot wrap around.
std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

}  // namespace

MapPoint CityMapPoint(const CityMapLayout& layout, int tilesAcross, int tileSize, double x, double y) {
  const double side = static_cast<double>(tilesAcross) * tileSize;
  const double spanLong = layout.spanDegrees / Cosine(layout.latitude);  // square on the ground
  return {layout.latitude + layout.spanDegrees * (0.5 - y / side), layout.longitude + spanLong * (x / side - 0.5)};
}

GeoArea CityMapArea(const CityMapLayout& layout) {
  // With one tile of one pixel the side is 1, so 0 and 1 are the map's corners. The zoom levels
  // thus share one area and differ only in pixels.
  const MapPoint northWest = CityMapPoint(layout, 1, 1, 0, 0);
  const MapPoint southEast = CityMapPoint(layout, 1, 1, 1, 1);
  return {northWest.longitude, northWest.latitude, southEast.longitude - northWest.longitude,
          northWest.latitude - southEast.latitude};
}

// The longest row or column count of all levels decides: levels of 1, 2 and 4 tiles at 320 pixels
// give 1280. A layout without levels counts as one tile.
int CityMapPixelsAcross(const CityMapLayout& layout, int tileSize) {
  int across = 1;
  for (const CityLevel& l : layout.levels) across = std::max({across, l.rows, l.cols});
  return across * tileSize;
}

// Joins the table's cities with the places listed above for this city, keeps those inside the
// area, borders included, and puts them in drawing order.
std::vector<CityPlace> CityPlaces(const std::string& city, const std::vector<CityPlace>& tableCities,
                                  const GeoArea& area) {
  std::vector<CityPlace> out;
  auto inside = [&](double lat, double lon) {
    return lon >= area.west && lon <= area.west + area.spanLongitude && lat <= area.north &&
           lat >= area.north - area.spanLatitude;
  };
  for (const CityPlace& c : tableCities) {
    if (inside(c.latitude, c.longitude)) out.push_back(c);
  }
  for (const KnownPlace& k : kKnownPlaces) {
    if (city == k.city && inside(k.latitude, k.longitude)) out.push_back({k.name, k.latitude, k.longitude, k.rank, k.park});
  }
  // The map's own city first, then by rank, so that the more important names win space.
  std::stable_sort(out.begin(), out.end(), [&](const CityPlace& a, const CityPlace& b) {
    // An exact name match beats any rank. Among equals the stable sort keeps table cities before
    // the listed places.
    const bool ac = a.name == city, bc = b.name == city;
    if (ac != bc) return ac;
    return a.rank < b.rank;
  });
  // Rank 0 selects the heading font and the larger dot in DrawPlace, and passes the rank limit at
  // each zoom level.
  if (!out.empty() && out[0].name == city) out[0].rank = 0;
  return out;
}

CityMapData ReadCityMapData(const std::filesystem::path& gshhg, const std::filesystem::path& mapData,
                            const GeoArea& area, std::vector<CityPlace> places) {
  CityMapData data;
  data.shore = ReadShoreBins(gshhg / kShoreFile, area);
  data.rivers = ReadLines(gshhg / kRiverFile, area);
  for (auto& shape : ReadPolygonFile(mapData / kUrbanFile)) {
    bool meets = false;
    // A shape is kept when a point of its first ring lies in the area or within half a degree of
    // it; the margin keeps shapes that reach in from just outside. An empty shape has no points
    // and is dropped.
    for (const auto& [lon, lat] : shape.empty() ? Ring{} : shape[0]) {
      meets = meets || (lon >= area.west - 0.5 && lon <= area.west + area.spanLongitude + 0.5 &&
                        lat <= area.north + 0.5 && lat >= area.north - area.spanLatitude - 0.5);
    }
    if (meets) data.urban.push_back(std::move(shape));
  }
  data.places = std::move(places);
  return data;
}

// Paints in layers: land, then water or built-up ground, then the places. Places ranked above
// maxRank are left out, and since ranks start at 0, a limit of -1 gives a map without names.
builder::Picture DrawCityMap(const CityMapData& data, const GeoArea& area, int side, const ScreenFonts& fonts,
                             int maxRank) {
  // The inverse of ToPixel, from a position in the picture back to degrees.
  auto at = [&](double x, double y) {
    return LatLong{area.north - y / side * area.spanLatitude, area.west + x / side * area.spanLongitude};
  };
  std::vector<std::uint8_t> levels = RasteriseShoreLevels(data.shore, side, side, at);
  // Rivers as strokes of their width on the ground, never thinner than a line that
  // still reads at this scale.
  const double metresPerPixel = area.spanLatitude * kMetresPerDegree / side;
  std::vector<std::uint8_t> river(levels.size(), 0);
  for (const GeoLine& line : data.rivers) {
    if (line.level > 4) continue;  // intermittent rivers and canals
    const double minimum = line.level <= 2 ? 1.5 : 1.0;
    // A level 3 river of 100 metres is about 2.3 pixels wide at 43 metres per pixel. A level 4
    // river of 50 metres would be 0.3 pixels at 174, so the minimum of 1 applies. Halved, because
    // StrokeSegment measures from the centre line.
    const double half = std::max(minimum, RiverMetres(line.level) / metresPerPixel) / 2;
    // Pairs each point with the one before it, so a line of a single point draws nothing.
    for (std::size_t i = 1; i < line.points.size(); ++i) {
      StrokeSegment(river, side,
                    ToPixel(area, side, line.points[i - 1].latitude, line.points[i - 1].longitude),
                    ToPixel(area, side, line.points[i].latitude, line.points[i].longitude), half);
    }
  }
  ClickValueMap urban(side, side, area);
  for (const auto& shape : data.urban) urban.fill(shape, kUrbanValue);

  builder::Picture p(side, side, kCityLand);
  // Sea and rivers count as one, so no bank is drawn where a river runs into the sea.
  auto water = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * side + x;
    return IsWaterLevel(levels[i]) || river[i] != 0;
  };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Water is tested before the built-up mask, so rivers and harbours stay visible through a
      // town.
      if (water(x, y)) {
        // Water along the land is drawn darker: the coast and the river banks.
        bool shore = false;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          const int nx = x + dx, ny = y + dy;
          // Neighbours outside the picture are ignored; otherwise water at the edge would get a
          // false coastline.
          if (nx >= 0 && ny >= 0 && nx < side && ny < side && !water(nx, ny)) shore = true;
        }
        p.at(x, y) = shore ? kCityCoast : kCityWater;
      } else if (urban.at(x, y) == kUrbanValue) {
        p.at(x, y) = kCityUrban;
      }
    }
  }
  std::vector<Box> taken;
  for (const CityPlace& place : data.places) {
    if (place.rank <= maxRank) {
      DrawPlace(p, fonts, place, ToPixel(area, side, place.latitude, place.longitude), taken);
    }
  }
  return p;
}

builder::Picture DrawCityLevel(const CityMapData& data, const CityMapLayout& layout, std::size_t level, int tileSize,
                               const ScreenFonts& fonts) {
  const CityLevel& l = layout.levels.at(level);
  // The map stays square on the larger count, so each tile of the level lies inside the picture.
  const int across = std::max(l.rows, l.cols);
  // Level 0 shows ranks up to 1, level 1 up to 2, and so on. The position text size stays the same
  // while the ground grows, which makes room for more names.
  return DrawCityMap(data, CityMapArea(layout), across * tileSize, fonts, static_cast<int>(level) + 1);
}

std::vector<std::uint8_t> CutCityTile(const builder::Picture& levelPicture, int col, int row, int tileSize,
                                      const std::vector<std::uint8_t>& palTable) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 313 takes 316. The padding
  // stays zero.
  const std::size_t stride = static_cast<std::size_t>((tileSize + 3) / 4 * 4);
  std::vector<std::uint8_t> dib(stride * static_cast<std::size_t>(tileSize), 0);
  for (int y = 0; y < tileSize; ++y) {
    std::uint8_t* out = &dib[stride * static_cast<std::size_t>(tileSize - 1 - y)];  // bottom-up
    for (int x = 0; x < tileSize; ++x) {
      // The table turns a colour, reduced to 16 bits, into a palette index. It must come from the
      // same palette that WriteCityMovie puts in the movie.
      out[x] = palTable[builder::Rgb565Index(levelPicture.at(col * tileSize + x, row * tileSize + y))];
    }
  }
  return dib;
}

void WriteCityMovie(const std::filesystem::path& file, const CityMapData& data, const CityMapLayout& layout,
                    int tileSize, const builder::Palette& palette, const ScreenFonts& fonts, int threads) {
  // Refused before any drawing starts or the file is opened.
  if (tileSize <= 312 || tileSize > 484) throw std::invalid_argument("city tiles must be 313 to 484 pixels");
  const std::vector<std::uint8_t> palTable = builder::BuildPalTable(palette);
  // Sized before the threads start: each job assigns its own element and the vector never grows,
  // so no lock is needed.
  std::vector<builder::Picture> levels(layout.levels.size());
  ParallelFor(static_cast<int>(levels.size()), threads, [&](int i) {
    levels[static_cast<std::size_t>(i)] = DrawCityLevel(data, layout, static_cast<std::size_t>(i), tileSize, fonts);
  });

  platform::AviVideoSettings video;
  video.width = video.height = tileSize;
  video.bitsPerPixel = 8;
  video.codec = platform::AviCodec::Raw;
  // The movie's palette wants blue first and a zero fourth byte.
  for (std::size_t i = 0; i < palette.size(); ++i) video.palette[i] = {palette[i].b, palette[i].g, palette[i].r, 0};
  platform::AviWriter writer;
  if (!writer.open(file.string(), video)) throw std::runtime_error(file.string() + ": " + writer.error());
  // Frames run by level, then row, then column. With levels of 1 x 1 and 2 x 2, the tile at level
  // 1, row 1, column 0 is frame 1 + 2 = 3, counted from 0.
  for (std::size_t level = 0; level < layout.levels.size(); ++level) {
    for (int r = 0; r < layout.levels[level].rows; ++r) {
      for (int c = 0; c < layout.levels[level].cols; ++c) {
        if (!writer.addFrame(CutCityTile(levels[level], c, r, tileSize, palTable).data())) {
          throw std::runtime_error(file.string() + ": " + writer.error());
        }
      }
    }
  }
  // Closing can fail as well, so its result is checked like that of each frame.
  if (!writer.close()) throw std::runtime_error(file.string() + ": " + writer.error());
  CheckMovie(file, layout.frameCount(), tileSize, 8);
}

// Casts a ray through each pixel onto the flat map, then projects the places the other way and
// labels them. Ground coordinates are metres east, north and up from the centre of the area. The
// map must be square, as its width serves for both directions.
std::vector<std::uint8_t> RenderCityViewFrame(const builder::Picture& map, const GeoArea& area,
                                              const std::vector<CityPlace>& places, const ScreenFonts& fonts,
                                              const GlobeDescription& description, int rect, int col, int row,
                                              int size) {
  const GridRect& r = description.rects.at(static_cast<std::size_t>(rect));
  // The table holds 65536 for a scale of 1, so 131072 doubles it; smaller entries are raised to 1.
  const double scale = std::max(1.0, description.zoomTable[static_cast<std::size_t>(r.zoomLevel)] / 65536.0);
  // Row 0 looks straight down; each row further round the grid looks lower, to 25
  // degrees over the ground at the last. Column c looks toward the compass bearing
  // c x 360 / cols, column 0 to the north.
  const double elevation =
      (90.0 - (r.rows > 1 ? 65.0 * row / (r.rows - 1) : 0.0)) * kPi / 180.0;
  const double heading = 2 * kPi * col / std::max(1, r.cols);
  constexpr double kTanHalfView = 0.5;
  // Half the view has a tangent of 0.5, so straight down the frame covers exactly as much ground
  // as the camera is high.
  const double distance = kSanFranciscoSpanMetres / scale;  // overhead, the frame spans span / scale
  const std::array<double, 3> forward{std::cos(elevation) * std::sin(heading), std::cos(elevation) * std::cos(heading),
                                      -std::sin(elevation)};
  // Built from the heading alone, so it is defined even when looking straight down. With heading 0
  // from overhead, right is east and up, the cross product below, is north.
  const std::array<double, 3> right{std::cos(heading), -std::sin(heading), 0};
  const std::array<double, 3> up{right[1] * forward[2] - right[2] * forward[1],
                                 right[2] * forward[0] - right[0] * forward[2],
                                 right[0] * forward[1] - right[1] * forward[0]};
  // Backing away from the centre along the view direction makes the ray through the middle of the
  // frame hit the centre of the map.
  const std::array<double, 3> eye{-distance * forward[0], -distance * forward[1], -distance * forward[2]};
  const double centreLat = area.north - area.spanLatitude / 2, centreLong = area.west + area.spanLongitude / 2;
  const double metresPerLong = kMetresPerDegree * Cosine(centreLat);

  // Pixels skipped below keep this sky colour, whether they look above the horizon or past the
  // map's edge.
  builder::Picture frame(size, size, kSky);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double sx = (2.0 * (x + 0.5) / size - 1) * kTanHalfView, sy = (1 - 2.0 * (y + 0.5) / size) * kTanHalfView;
      const double dz = forward[2] + sx * right[2] + sy * up[2];
      if (dz >= -1e-6) continue;  // above the horizon
      // The ray's length down to ground height 0. In the middle of the frame it equals the
      // distance, as forward has length 1.
      const double t = -eye[2] / dz;
      const double east = eye[0] + t * (forward[0] + sx * right[0] + sy * up[0]);
      const double north = eye[1] + t * (forward[1] + sx * right[1] + sy * up[1]);
      const double lat = centreLat + north / kMetresPerDegree, lon = centreLong + east / metresPerLong;
      const Pixel at = ToPixel(area, map.width, lat, lon);
      // Tested before the casts: -0.5 would be cut to 0 and smear the map's edge outward.
      if (at.x < 0 || at.y < 0 || at.x >= map.width || at.y >= map.height) continue;
      builder::Rgb c = map.at(static_cast<int>(at.x), static_cast<int>(at.y));
      // The far ground fades into the haze toward the horizon.
      const double haze = std::clamp((t - distance) / (6 * distance), 0.0, 0.6);
      c = {ToByte(c.r + (kSky.r - c.r) * haze), ToByte(c.g + (kSky.g - c.g) * haze),
           ToByte(c.b + (kSky.b - c.b) * haze)};
      frame.at(x, y) = c;
    }
  }
  // The names stand upright wherever their places come to lie.
  std::vector<Box> taken;
  for (const CityPlace& place : places) {
    // The same rule as in DrawCityLevel: zoom level 0 shows ranks 0 and 1.
    if (place.rank > static_cast<int>(r.zoomLevel) + 1) continue;
    const double east = (place.longitude - centreLong) * metresPerLong, north = (place.latitude - centreLat) * kMetresPerDegree;
    const std::array<double, 3> d{east - eye[0], north - eye[1], -eye[2]};
    // The distance along the view direction. A place at or behind the camera is skipped, since
    // dividing by its depth would mirror it into view.
    const double depth = d[0] * forward[0] + d[1] * forward[1] + d[2] * forward[2];
    if (depth <= 0) continue;
    const double sx = (d[0] * right[0] + d[1] * right[1] + d[2] * right[2]) / depth / kTanHalfView;
    const double sy = (d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) / depth / kTanHalfView;
    // A frame runs from -1 to 1. The limit keeps a place's position almost 8 pixels from the edge
    // at a size of 312.
    if (std::fabs(sx) > 0.95 || std::fabs(sy) > 0.95) continue;
    DrawPlace(frame, fonts, place, {(sx + 1) / 2 * size, (1 - sy) / 2 * size}, taken);
  }
  const std::size_t stride = static_cast<std::size_t>((size * 3 + 3) / 4 * 4);
  std::vector<std::uint8_t> dib(stride * static_cast<std::size_t>(size), 0);
  for (int y = 0; y < size; ++y) {
    // The last picture row is stored first, and each pixel as blue, green, red.
    std::uint8_t* out = &dib[stride * static_cast<std::size_t>(size - 1 - y)];
    for (int x = 0; x < size; ++x) {
      const builder::Rgb c = frame.at(x, y);
      out[x * 3] = c.b;
      out[x * 3 + 1] = c.g;
      out[x * 3 + 2] = c.r;
    }
  }
  return dib;
}

void WriteCityViewMovie(const std::filesystem::path& file, const CityMapData& data, const GlobeDescription& description,
                        const ScreenFonts& fonts, int mapSide, int threads) {
  constexpr int kSize = 312;
  // The ground the widest, lowest view reaches, drawn once as a map.
  const double spanLat = 0.9;
  // West, north and the two spans, centred on San Francisco. Dividing by the cosine makes the area
  // as wide on the ground as it is high.
  const GeoArea area{kSanFranciscoLongitude - spanLat / Cosine(kSanFranciscoLatitude) / 2,
                     kSanFranciscoLatitude + spanLat / 2, spanLat / Cosine(kSanFranciscoLatitude), spanLat};
  // The limit of -1 leaves the names off; painted on the ground they would be tilted and shrunk
  // with it, so each frame adds its own.
  const builder::Picture map = DrawCityMap(data, area, mapSide, fonts, -1);
  const std::vector<CellFrame> frames = DescriptionFrames(description, 2505);
  // All frames stay in memory until written, at 312 x 936 = 292032 bytes each.
  std::vector<std::vector<std::uint8_t>> rendered(frames.size());
  ParallelFor(static_cast<int>(frames.size()), threads, [&](int i) {
    const CellFrame& f = frames[static_cast<std::size_t>(i)];
    rendered[static_cast<std::size_t>(i)] =
        RenderCityViewFrame(map, area, data.places, fonts, description, f.rect, f.col, f.row, kSize);
  });
  platform::AviVideoSettings video;
  video.width = video.height = kSize;
  video.bitsPerPixel = 24;
  video.codec = platform::AviCodec::Jpeg;
  video.jpegQuality = 85;
  platform::AviWriter writer;
  if (!writer.open(file.string(), video)) throw std::runtime_error(file.string() + ": " + writer.error());
  // Goes by index, so the order does not depend on which thread finished first.
  for (const auto& dib : rendered) {
    if (!writer.addFrame(dib.data())) throw std::runtime_error(file.string() + ": " + writer.error());
  }
  if (!writer.close()) throw std::runtime_error(file.string() + ": " + writer.error());
  CheckMovie(file, static_cast<long>(frames.size()), kSize, 24);
}

}  // namespace movies
