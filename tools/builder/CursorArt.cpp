/*
 * Draws the cursors and icons by formula on small pixel grids, encodes them as Windows image data
 * and adds them with their group resources. Cursor shapes pass through rows of characters: 'O' is
 * white, 'X' is black and '.' lets the screen show. Icons pass through a colour picture in which
 * magenta marks the clear pixels. Both encoders write a header, colour rows from the bottom up and
 * then a mask, and AddCursorsAndIcons numbers the images and ties them to their groups.
 */
#include "tools/builder/CursorArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "tools/builder/Picture.h"

namespace builder {
namespace {

constexpr int kSize = 32;
using Grid = std::array<std::array<bool, kSize>, kSize>;  // [y][x]

// Tests the centre of each pixel, so shapes are given in continuous coordinates where pixel 0
// spans 0 to 1.
Grid Fill(const std::function<bool(double, double)>& inside) {
  Grid g{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) g[y][x] = inside(x + 0.5, y + 0.5);
  }
  return g;
}

// Everything outside the grid counts as empty. Near can therefore probe past the edge, and Deep
// fails for pixels close to it.
bool At(const Grid& g, int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize && g[y][x]; }

// Searches a square, so diagonal neighbours count and the outline has no gaps at corners.
bool Near(const Grid& g, int x, int y, int r) {
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      if (At(g, x + dx, y + dy)) return true;
    }
  }
  return false;
}

bool Deep(const Grid& g, int x, int y, int r) {
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      if (!At(g, x + dx, y + dy)) return false;
    }
  }
  return true;
}

// White inside a one-pixel black outline, so that the cursor shows on any background.
std::vector<std::string> Outlined(const Grid& g) {
  std::vector<std::string> rows(kSize, std::string(kSize, '.'));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (g[y][x]) {
        rows[y][x] = 'O';
      } else if (Near(g, x, y, 1)) {
        rows[y][x] = 'X';
      }
    }
  }
  return rows;
}

// A white rim two pixels wide between black lines, the middle left clear.
std::vector<std::string> Hollow(const Grid& g) {
  std::vector<std::string> rows = Outlined(g);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // The deeper test must come first, because a pixel that passes at 3 also passes at 2 and
      // would turn black. Pixels that fail at 2 keep their white and form the rim.
      if (Deep(g, x, y, 3)) {
        rows[y][x] = '.';
      } else if (Deep(g, x, y, 2)) {
        rows[y][x] = 'X';
      }
    }
  }
  return rows;
}

// The lower edges belong to the rectangle and the upper ones do not: x from 12.5 to 15.5 takes the
// centres 12.5, 13.5 and 14.5, three columns.
bool InRect(double x, double y, double x0, double y0, double x1, double y1) {
  return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// Tells whether the point lies within r of the centre, the circle itself included; it does not
// return the distance.
bool Dist(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }

// Distance from a point to the segment a-b.
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // Limiting t to 0..1 measures beyond the ends from the end point, which gives thick strokes
  // round caps. The two ends must differ, or the division is by zero.
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

void PutU16(Bytes& b, int v) { PutU16LE(b, static_cast<std::uint16_t>(v)); }

void PutInfoHeader(Bytes& b, int width, int height, int bits) {
  PutU32LE(b, 40);
  PutU32LE(b, static_cast<std::uint32_t>(width));
  PutU32LE(b, static_cast<std::uint32_t>(height * 2));  // colours and mask
  PutU16(b, 1);
  PutU16(b, bits);
  for (int i = 0; i < 6; ++i) PutU32LE(b, 0);  // BI_RGB, sizes and colour counts left to their defaults
}

// Mask rows bottom-up, one bit a pixel, rows padded to 4 bytes; 1 where the screen shows.
void PutMask(Bytes& b, int width, int height, const std::function<bool(int, int)>& clear) {
  // Rounds up to whole 32-bit words: both 16 and 32 pixels take 4 bytes, and 33 would take 8.
  const int rowBytes = (width + 31) / 32 * 4;
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < width; ++x) {
      if (clear(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    b.insert(b.end(), row.begin(), row.end());
  }
}

Picture GlobeIcon(int size, bool modeIcon) {
  const Rgb key{255, 0, 255};
  Picture p(size, size, key);
  // The radius stops half a pixel short of the border: size 32 gives 15.5 about a centre at 16.
  const double r = size / 2.0 - 0.5, c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = (x + 0.5 - c) / r, dy = (y + 0.5 - c) / r;
      if (dx * dx + dy * dy > 1.0) continue;
      // Treats the disc as a sphere seen from far away. Picture rows grow downwards, so dy is
      // negated to make north positive.
      const double lat = std::asin(-dy) * 180 / std::numbers::pi;
      // A parallel shrinks with the cosine of its latitude, so dx is divided by that cosine. The
      // floor of 1e-9 and the clamp keep rounding near the poles and the rim from reaching a zero
      // divisor or an invalid asin.
      const double lon =
          std::asin(std::clamp(dx / std::sqrt(std::max(1e-9, 1 - dy * dy)), -1.0, 1.0)) * 180 / std::numbers::pi;
      // A rough Africa and Europe, facing the viewer, on a blue sea with a graticule.
      const bool land = (lon > -18 && lon < 40 && lat > -35 && lat < 35 && !(lon > 10 && lat < 0 && lon > 30)) ||
                        (lon > -10 && lon < 35 && lat > 38 && lat < 65);
      Rgb colour = land ? Rgb{51, 153, 51} : Rgb{0, 102, 204};
      // Adding 1.5 starts each line a little before its multiple of 30: at size 32 a line covers
      // latitudes 28.5 to 30.5. Size 16 runs on to 31.5, since each of its pixels spans more
      // degrees.
      const bool line = std::fmod(std::abs(lat) + 1.5, 30.0) < (size > 16 ? 2.0 : 3.0) ||
                        std::fmod(std::abs(lon) + 1.5, 30.0) < (size > 16 ? 2.0 : 3.0);
      if (line) colour = land ? Rgb{153, 204, 153} : Rgb{102, 156, 202};
      p.at(x, y) = colour;
    }
  }
  if (modeIcon) FrameRect(p, 0, 0, size, size, Rgb{244, 147, 70});
  return p;
}

Bytes EncodeIconImage(const Picture& p) {
  const Rgb key{255, 0, 255};
  Bytes b;
  PutInfoHeader(b, p.width, p.height, 24);
  const int rowBytes = (p.width * 3 + 3) / 4 * 4;
  for (int y = p.height - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < p.width; ++x) {
      // Clear pixels are stored as black because Windows combines the colour with the screen by
      // exclusive or where the mask is 1, and any other colour would alter the background.
      const Rgb c = p.at(x, y) == key ? Rgb{} : p.at(x, y);
      row[static_cast<std::size_t>(x * 3)] = c.b;
      row[static_cast<std::size_t>(x * 3 + 1)] = c.g;
      row[static_cast<std::size_t>(x * 3 + 2)] = c.r;
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  PutMask(b, p.width, p.height, [&](int x, int y) { return p.at(x, y) == key; });
  return b;
}

}  // namespace

CursorShape PanArrow(int zone, bool hollow) {
  // Zone 1 points north and each further zone turns 45 degrees, so zone 3 is east and zone 5
  // south.
  const double angle = (zone - 1) * std::numbers::pi / 4;  // clockwise from north
  const double s = std::sin(angle), c = std::cos(angle);
  // The north arrow about the middle: a head from the tip at y -14 to y -3, a shaft to y 11.
  auto north = [](double x, double y) {
    if (y >= -14 && y < -3) return std::abs(x) <= (y + 14) * 0.85;
    return y >= -3 && y < 11 && std::abs(x) <= 3.5;
  };
  const Grid g = Fill([&](double x, double y) {
    const double px = x - 16, py = y - 16;
    // Turns the pixel back instead of turning the arrow. For zone 3 the point 14 right of the
    // middle becomes (0, -14), the tip of the north arrow.
    return north(px * c + py * s, -px * s + py * c);  // turned back to north
  });
  CursorShape shape{hollow ? Hollow(g) : Outlined(g), 0, 0};
  // Puts the hot spot 13 pixels from the middle, just inside the tip: zone 1 gives (16, 3) and
  // zone 3 gives (29, 16).
  shape.hotX = std::clamp(static_cast<int>(std::lround(16 + 13 * s)), 0, kSize - 1);
  shape.hotY = std::clamp(static_cast<int>(std::lround(16 - 13 * c)), 0, kSize - 1);
  return shape;
}

CursorShape HandShape() {
  const Grid g = Fill([](double x, double y) {
    return InRect(x, y, 9, 14, 23, 26) || Dist(x, y, 16, 25, 7) || InRect(x, y, 9, 6, 12, 15) ||
           InRect(x, y, 12.5, 4, 15.5, 15) || InRect(x, y, 16, 4, 19, 15) || InRect(x, y, 19.5, 7, 22.5, 15) ||
           SegmentDistance(x, y, 5, 13, 10, 20) <= 1.6;
  });
  return {Outlined(g), 16, 16};
}

CursorShape MagnifierShape(bool plus) {
  CursorShape shape{std::vector<std::string>(kSize, std::string(kSize, '.')), 12, 12};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double px = x + 0.5, py = y + 0.5, d = std::hypot(px - 12, py - 12);
      char& cell = shape.rows[y][x];
      // Later tests paint over earlier ones, so the handle covers the ring where they meet and the
      // sign covers the lens. The hot spot is the centre of the lens.
      if (d <= 7) cell = 'O';  // the lens
      if (d > 7 && d <= 9.5) cell = 'X';
      if (SegmentDistance(px, py, 19, 19, 28, 28) <= 2.2) cell = 'X';  // the handle
      const bool bar = std::abs(py - 12) <= 1 && std::abs(px - 12) <= 4.5;
      const bool upright = plus && std::abs(px - 12) <= 1 && std::abs(py - 12) <= 4.5;
      if (bar || upright) cell = 'X';
    }
  }
  return shape;
}

CursorShape PointingHand() {
  const Grid g = Fill([](double x, double y) {
    return InRect(x, y, 11, 2, 15, 16) || Dist(x, y, 13, 3, 2) || InRect(x, y, 9, 15, 24, 27) ||
           InRect(x, y, 15, 12, 18.5, 16) || InRect(x, y, 18.5, 13, 22, 16) || InRect(x, y, 22, 14, 24, 17) ||
           SegmentDistance(x, y, 5, 17, 10, 22) <= 1.6;
  });
  // The hot spot lies in the top row of the fingertip, whose circle about (13, 3) reaches up to y
  // 1.
  return {Outlined(g), 13, 1};
}

Bytes EncodeCursorImage(const CursorShape& shape) {
  Bytes b;
  // In a cursor resource the hot spot comes before the bitmap header; icon images have no such
  // words.
  PutU16(b, shape.hotX);
  PutU16(b, shape.hotY);
  PutInfoHeader(b, kSize, kSize, 1);
  // Two palette entries of four bytes each. Bit 0 selects black and bit 1 white, so only 'O' cells
  // set a bit below.
  for (std::uint8_t v : {0, 0, 0, 0, 255, 255, 255, 0}) b.push_back(v);  // black, white
  auto cell = [&](int x, int y) { return shape.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; };
  for (int y = kSize - 1; y >= 0; --y) {
    // A row of 32 pixels fills exactly 4 bytes, so it needs no padding.
    for (int byte = 0; byte < kSize / 8; ++byte) {
      std::uint8_t v = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (cell(byte * 8 + bit, y) == 'O') v |= static_cast<std::uint8_t>(0x80 >> bit);
      }
      b.push_back(v);
    }
  }
  PutMask(b, kSize, kSize, [&](int x, int y) { return cell(x, y) != 'O' && cell(x, y) != 'X'; });
  return b;
}

void AddCursorsAndIcons(ResourceList& resources) {
  // Image numbers are shared by all cursors and must be unique among them. Icons count from 1
  // again, because they are stored under another resource type.
  std::uint16_t nextImage = 1;
  auto addCursor = [&](std::uint16_t groupId, const CursorShape& shape) {
    const std::uint16_t image = nextImage++;
    Bytes bytes = EncodeCursorImage(shape);
    Bytes group;
    PutU16(group, 0);
    PutU16(group, 2);  // cursors
    PutU16(group, 1);
    PutU16(group, kSize);
    // The height is doubled as in the bitmap header, counting the colour rows and the mask rows.
    PutU16(group, kSize * 2);
    PutU16(group, 1);
    PutU16(group, 1);
    // The size has to be read before the bytes are moved into the resource list. It includes the
    // hot spot: 4 + 40 + 8 + 128 + 128 = 308.
    PutU32LE(group, static_cast<std::uint32_t>(bytes.size()));
    PutU16(group, image);
    resources.add(ResourceKey::Number(kRtCursor), ResourceKey::Number(image), std::move(bytes));
    resources.add(ResourceKey::Number(kRtGroupCursor), ResourceKey::Number(groupId), std::move(group));
  };
  for (int zone = 1; zone <= 8; ++zone) {
    addCursor(kPanCursorIds[zone - 1], PanArrow(zone, false));
    addCursor(kCityPanCursorIds[zone - 1], PanArrow(zone, true));
  }
  addCursor(kHandCursorId, HandShape());
  addCursor(kZoomInCursorId, MagnifierShape(true));
  addCursor(kZoomOutCursorId, MagnifierShape(false));
  addCursor(kPointCursorId, PointingHand());

  std::uint16_t nextIcon = 1;
  for (std::uint16_t groupId : {kAppIconId, kModeIconId}) {
    Bytes group;
    PutU16(group, 0);
    PutU16(group, 1);  // icons
    PutU16(group, 2);
    for (int size : {32, 16}) {
      const std::uint16_t image = nextIcon++;
      Bytes bytes = EncodeIconImage(GlobeIcon(size, groupId == kModeIconId));
      // Icon entries hold width and height as single bytes, unlike the 16-bit values of a cursor
      // entry, and the height is not doubled.
      group.push_back(static_cast<std::uint8_t>(size));
      group.push_back(static_cast<std::uint8_t>(size));
      group.push_back(0);  // more than 256 colours
      group.push_back(0);
      PutU16(group, 1);
      PutU16(group, 24);
      PutU32LE(group, static_cast<std::uint32_t>(bytes.size()));
      PutU16(group, image);
      resources.add(ResourceKey::Number(kRtIcon), ResourceKey::Number(image), std::move(bytes));
    }
    resources.add(ResourceKey::Number(kRtGroupIcon), ResourceKey::Number(groupId), std::move(group));
  }
}

}  // namespace builder
