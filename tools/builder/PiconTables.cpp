/*
 * Builds the tables that tie display modes and places to movie frames, and writes the flag movies
 * as 8-bit indexed video. Only frame numbers link a table to its movie: the item at position n
 * owns frame 2n for the plain picture and 2n + 1 for the chosen one, so rows and add calls must
 * follow the same order. PlacePiconRows hands back the country ids in row order, and
 * WritePlacePiconMovies needs that same list. Pictures and masks go to two movies in step, one
 * mask frame per picture frame.
 */
#include "tools/builder/PiconTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>

#include "platform/media/avi_writer.h"
#include "tools/builder/Angles.h"
#include "tools/builder/MiniIcons.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Picture.h"

namespace builder {
namespace {

// These values go into a row's radius unchanged. Their names do not follow their size: kNear is
// twice kWide.
constexpr std::int32_t kWide = 33554432, kMid = 18874368, kTiny = 1200000, kNear = 67108864, kFar = 268435456,
                       kRing = 100663296;

std::vector<PiconRow> Rows() {
  // modeId, latitude, longitude, globeMode, recordKind, placeId, zoomLevel, weight, radius
  const std::vector<PiconRow> rows = {
      {2701, 53.629, 71.992, 2001, 0, 2001, 0, -1, 1000, kWide},
      {2702, 17.225, 16.092, 2001, 5, 6101, 0, -1, 1000, kMid},
      {2703, -24.257, 23.248, 2001, 5, 6102, 0, -1, 1000, kMid},
      {2704, 2.717, 116.318, 2001, 5, 6103, 0, -1, 1000, kMid},
      {2705, -19.247, -104.252, 2001, 5, 6104, 0, -1, 1000, kTiny},
      {2706, 30.241, -31.117, 2001, 5, 6105, 0, -1, 1000, kTiny},
      {2102, -16.542, 79.282, 2001, 0, 4000, 0, -1, 1000, kNear},
      {2103, 0.000, -180.000, 2001, 0, 2008, 0, -1, 500, kFar},
      {2107, 0.000, 90.000, 2001, 0, 2009, 0, -1, 500, kFar},
      {2104, 35.574, 139.852, 2001, 0, 2002, 0, -1, 500, kNear},
      {2108, 0.000, 178.594, 2001, 0, 2015, 0, -1, 800, kRing},
      {2201, 46.871, 11.083, 2001, 2, 2014, 0, 9, 1000, kNear},
      {2202, 28.080, 86.970, 2001, 2, 2026, 0, 9, 800, kNear},
      {2203, 41.600, -110.250, 2001, 2, 2027, 0, 5, 800, kNear},
      {2204, 44.500, -108.500, 2001, 2, 2013, 0, 9, 1000, kNear},
      {2306, 62.450, -114.316, 2000, 2, 2023, 0, -2, 500, kNear},
      {2301, 36.612, -109.726, 2000, 2, 2017, 0, -2, 500, kNear},
      {2302, 37.896, -0.855, 2000, 2, 2019, 0, -2, 500, kNear},
      {2303, -20.815, -67.139, 2000, 2, 2020, 0, -2, 500, kNear},
      {2304, -5.760, -55.167, 2000, 2, 2021, 0, -2, 500, kNear},
      {2305, 7.784, 25.737, 2000, 2, 2022, 0, -2, 500, kNear},
      {2307, 49.858, 8.130, 2000, 2, 2024, 0, -2, 500, kNear},
      {2308, 37.159, -93.389, 2000, 2, 2018, 0, -2, 500, kNear},
      {2309, 67.144, -52.577, 2000, 2, 2025, 0, -2, 500, kNear},
      {2501, 18.978, 72.850, 2001, 2, 2500, 0, 9, 1000, kNear},
      {2502, 51.500, -0.167, 2001, 2, 2028, 0, 9, 1000, kNear},
      {2503, 55.750, 37.700, 2001, 2, 2501, 0, 9, 1000, kNear},
      {2504, 40.622, -73.988, 2001, 2, 2029, 0, 9, 1000, kNear},
      {2505, 37.748, -122.413, 2001, 2, 2030, 0, 9, 1000, kNear},
      {2506, 35.667, 139.750, 2001, 2, 2502, 0, 9, 1000, kNear},
      {2602, -5.006, -53.554, 2000, 0, 3001, 0, -1, 1000, kNear},
      {2604, 35.490, -97.530, 2000, 0, 3003, 0, -1, 1000, kNear},
      {2606, 60.640, -146.812, 2000, 0, 3005, 0, 9, 1000, kNear},
      {2607, 33.938, 135.072, 2000, 0, 3006, 0, 5, 1000, kNear},
      {2608, 36.038, -17.064, 2000, 0, 3007, 0, 0, 1000, kNear},
      {2609, 0.000, 38.588, 2000, 0, 3008, 0, -1, 1000, kNear},
      {2611, -4.386, -158.514, 2000, 0, 3010, 0, 0, 1000, kNear},
      {2612, 0.000, 38.588, 2000, 0, 2031, 0, -1, 200, kNear},
      {2613, 15.783, -47.917, 2000, 0, 2034, 0, -1, 200, kNear},
      {2615, 60.640, -146.812, 2000, 0, 2036, 0, -1, 200, kNear},
      {2616, 67.144, -52.577, 2000, 0, 2033, 0, -1, 200, kNear},
      {2618, 19.095, 64.288, 2000, 0, 2037, 0, 0, 200, kNear},
      {2402, 44.988, 59.724, 2000, 0, 2032, 0, 9, 200, kNear},
      {2403, 11.027, 114.081, 2000, 1, 2012, 0, 4, 1000, kNear},
      {2404, -66.452, -115.875, 2000, 5, 2005, 0, 0, 1000, kNear},
      {2406, 51.317, 9.856, 2000, 1, 2038, 0, 9, 200, kNear},
  };
  std::vector<PiconRow> out = rows;
  // The 0 after each placeId is the frame, and it gets its value here from the row's position.
  // Inserting or moving a row therefore shifts the frames of the rows behind it. PlacePiconRows
  // also picks rows 1 to 5 by position, so the head of the table must keep its order.
  for (std::size_t i = 0; i < out.size(); ++i) out[i].frame = static_cast<int>(2 * i);
  return out;
}

// A record takes 26 bytes: two 32-bit angles, seven 16-bit values and the 32-bit radius. The mode
// id comes last of the seven, although it opens the rows in the table above.
void PutRow(Bytes& out, const PiconRow& r) {
  PutI32LE(out, DegreesToAngle(r.latitude));
  PutI32LE(out, DegreesToAngle(r.longitude));
  for (int v : {r.globeMode, r.recordKind, r.placeId, r.frame, r.zoomLevel, r.weight, r.modeId})
    PutI16LE(out, static_cast<std::int16_t>(v));
  PutI32LE(out, r.radius);
}

// Each byte is widened to unsigned before the shift, so a high top byte does not run into the sign
// bit of an int; the outer cast then restores negative angles. Reading past the end throws through
// at().
std::int32_t Le32(const Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(b.at(at)) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8) |
      (static_cast<std::uint32_t>(b.at(at + 2)) << 16) | (static_cast<std::uint32_t>(b.at(at + 3)) << 24));
}

}  // namespace

IndexedMovieWriter::IndexedMovieWriter(const std::filesystem::path& file, int width, int height, bool grey)
    : file_(file), width_(width), height_(height) {
  platform::AviVideoSettings video;
  video.width = width;
  video.height = height;
  video.bitsPerPixel = 8;
  video.codec = platform::AviCodec::Rle8;
  video.rate = 10;
  const Palette palette = BuildAppPalette();
  for (std::size_t i = 0; i < 256; ++i) {
    const auto g = static_cast<std::uint8_t>(i);
    // A grey movie gets a ramp in which the index is the brightness, so a mask value of 160 shows
    // as grey 160. RGBQUAD stores blue first, hence the reversed order of the palette's colours.
    video.palette[i] = grey ? RGBQUAD{g, g, g, 0} : RGBQUAD{palette[i].b, palette[i].g, palette[i].r, 0};
  }
  // The settings, with all 256 colours, have to be complete before they are handed to open.
  if (!writer_.open(file.string(), video)) throw std::runtime_error(file.string() + ": " + writer_.error());
}

// The indices must hold width x height bytes, top row first and without padding between rows.
void IndexedMovieWriter::add(const std::vector<std::uint8_t>& indices) {
  // Rows of a DIB are padded to a multiple of four bytes: a width of 78 gives a stride of 80. The
  // padding stays zero from the vector's construction.
  const int stride = (width_ + 3) & ~3;
  std::vector<std::uint8_t> dib(static_cast<std::size_t>(stride * height_));
  // The DIB is stored bottom up, so the first picture row is copied to the last row of the buffer.
  for (int y = 0; y < height_; ++y)
    std::copy_n(&indices[static_cast<std::size_t>(y * width_)], width_,
                &dib[static_cast<std::size_t>((height_ - 1 - y) * stride)]);
  if (!writer_.addFrame(dib.data())) throw std::runtime_error(file_.string() + ": " + writer_.error());
}

// Callers end with this call so that an error in finishing the file reaches them as an exception.
void IndexedMovieWriter::close() {
  if (!writer_.close()) throw std::runtime_error(file_.string() + ": " + writer_.error());
}

std::vector<std::uint8_t> PiconRectMask(int x, int y, int w, int h) {
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(kPiconWidth * kPiconHeight), 0);
  for (int py = 0; py < kPiconHeight; ++py) {
    for (int px = 0; px < kPiconWidth; ++px) {
      // The distance is 0 inside the rectangle and counts pixels outside it: with x = 10 and w =
      // 5, columns 10 to 14 give 0 and column 15 gives 1.
      const int dx = std::max({x - px, px - (x + w - 1), 0});
      const int dy = std::max({y - py, py - (y + h - 1), 0});
      // Taking the larger distance keeps the corners square. The mask then fades from 255 through
      // 160 and 64 to 0, so the soft edge reaches two pixels beyond the rectangle.
      const int d = std::max(dx, dy);
      mask[static_cast<std::size_t>(py * kPiconWidth + px)] = d == 0 ? 255 : d == 1 ? 160 : d == 2 ? 64 : 0;
    }
  }
  return mask;
}

const std::vector<PiconRow>& ModePiconRows() {
  // The rows are built on the first call and kept until the program ends, so callers may hold the
  // reference.
  static const std::vector<PiconRow> rows = Rows();
  return rows;
}

PiconRow CountryPiconRow(int placeId, double latitude, double longitude, double areaKm2, int frame) {
  // The lower bound keeps both logarithms below finite when the area is zero or negative.
  const double area = std::max(areaKm2, 0.2);
  // This is the radius of a circle with the country's area, with 111.195 km to a degree of arc.
  // For 1,000,000 km2 it is 564.2 km or about 5.07 degrees. In the zoom formula 4 degrees gives
  // level 6 and each halving adds one level, so this example rounds to 6.
  const double radiusDegrees = std::sqrt(area / std::numbers::pi) / 111.195;
  PiconRow r;
  r.modeId = 2006;
  r.latitude = latitude;
  r.longitude = longitude;
  r.globeMode = 2002;
  r.recordKind = 4;
  r.placeId = placeId;
  r.frame = frame;
  // Large countries are seen from far out, small ones from close in.
  r.zoomLevel = std::clamp(static_cast<int>(std::lround(6.0 - std::log2(radiusDegrees / 4.0))), 1, 21);
  // The weight grows with the logarithm of the area, from 500 at 1 km2 or less to 2809 at 10^7.25
  // km2 or more. For 1,000,000 km2 it is 500 + 2309 * 6 / 7.25, rounded to 2411.
  r.weight = 500 + static_cast<int>(std::lround(2309.0 * std::clamp(std::log10(area) / 7.25, 0.0, 1.0)));
  // The angle is capped at 89 degrees before the conversion, and the lower bound keeps tiny places
  // from getting a radius near zero.
  r.radius = std::max<std::int32_t>(9371, DegreesToAngle(std::min(radiusDegrees, 89.0)));
  return r;
}

Bytes PiconTable(const std::vector<PiconRow>& rows) {
  Bytes out;
  for (const PiconRow& r : rows) PutRow(out, r);
  // The table closes with a record of the normal 26 bytes: a zero position, then -1 in the seven
  // short values and in the radius.
  PutI32LE(out, 0);
  PutI32LE(out, 0);
  for (int i = 0; i < 7; ++i) PutI16LE(out, -1);
  PutI32LE(out, -1);
  return out;
}

std::vector<PiconRow> PlacePiconRows(const ResourceList& resources, const std::vector<FamilyEntry>& family,
                                     const Sources& sources, std::vector<int>& countries) {
  const Bytes* records = resources.findRcdata(kFamilyRecordsId);
  const Bytes* list = resources.findRcdata(kCountryListId);
  // The step that adds the country family to the resources has to run before this one; a wrong
  // order stops the build here.
  if (!records || !list) throw std::logic_error("the picon table needs the country family first");
  std::map<std::string, double> areas;
  for (const auto& c : sources.readJson("world-countries/countries.json"))
    areas[c.value("cca3", "")] = c.value("area", 0.0);
  std::vector<PiconRow> rows;
  countries.clear();
  // The list holds 16-bit little-endian ids and ends at a 0 or with the data. A single byte left
  // over at the end is not read.
  for (std::size_t at = 0; at + 2 <= list->size(); at += 2) {
    const int id = list->at(at) | (list->at(at + 1) << 8);
    if (id == 0) break;
    // Ids count from one, so id 1 is the first family entry and the record at offset 0, and id 3
    // is the record at offset 36. The first eight bytes of a record are read as latitude and
    // longitude.
    const FamilyEntry& e = family.at(static_cast<std::size_t>(id - 1));
    const std::size_t rec = static_cast<std::size_t>(id - 1) * 18;
    const double lat = AngleToDegrees(Le32(*records, rec)), lon = AngleToDegrees(Le32(*records, rec + 4));
    auto it = areas.find(e.code);
    // A place with no area in the source, or an area of zero, is treated as 50 km2.
    const double area = it != areas.end() && it->second > 0 ? it->second : 50.0;
    // The size is read before the row is added, so the first country gets frame 0 and the third
    // gets frame 4.
    rows.push_back(CountryPiconRow(id, lat, lon, area, static_cast<int>(2 * rows.size())));
    countries.push_back(id);
  }
  // These are the rows of modes 2702 to 2706. Their frames count from 0 again, apart from the flag
  // frames, and their ids are not added to countries, so WritePlacePiconMovies draws nothing for
  // them.
  for (int i = 0; i < 5; ++i) {
    PiconRow r = ModePiconRows().at(static_cast<std::size_t>(1 + i));
    r.frame = 2 * i;
    rows.push_back(r);
  }
  return rows;
}

void WritePlacePiconMovies(const std::filesystem::path& folder, const std::vector<int>& countries,
                           const std::vector<FamilyEntry>& family, const Sources& sources) {
  // The folder must exist before the two writers below open their files in it.
  std::filesystem::create_directories(folder);
  const Palette palette = BuildAppPalette();
  const auto alpha2 = Alpha2Codes(sources);
  PiconMovieWriter pictures(folder / "flag.avi", false), masks(folder / "flagmask.avi", true);
  const Rgb kDark{40, 40, 40}, kChosen{244, 147, 70}, kBlank{235, 235, 235};
  for (int id : countries) {
    const FamilyEntry& e = family.at(static_cast<std::size_t>(id - 1));
    const auto file = FlagFile(e, alpha2, sources);
    // A place without a flag gets a plain light panel in the proportions 3 to 2, so it still fills
    // its two frames and later places keep their numbers.
    Picture flag = file.empty() ? Picture(3, 2, kBlank) : ReadPng(file, Rgb{255, 255, 255});
    // The flag fitted into the panel less a margin for the frame and the soft edge.
    constexpr int kBoxW = kPiconWidth - 12, kBoxH = kPiconHeight - 12;
    int w = kBoxW, h = std::max(4, flag.height * w / std::max(1, flag.width));
    // A flag too tall at full width is fitted by height instead. Either way at least six pixels
    // stay free on each side, enough for the two frame rings and the two pixels of mask fade.
    if (h > kBoxH) {
      h = kBoxH;
      w = std::max(4, flag.width * h / std::max(1, flag.height));
    }
    const int x = (kPiconWidth - w) / 2, y = (kPiconHeight - h) / 2;
    for (int chosen = 0; chosen < 2; ++chosen) {
      Picture p(kPiconWidth, kPiconHeight, kDark);
      Paste(p, Resample(flag, w, h), x, y);
      // In the plain picture this ring has the background colour and does not show. The chosen
      // picture has it in orange, with a second ring one pixel further out.
      FrameRect(p, x - 1, y - 1, w + 2, h + 2, chosen ? kChosen : kDark);
      if (chosen) FrameRect(p, x - 2, y - 2, w + 4, h + 4, kChosen);
      std::vector<std::uint8_t> indices(static_cast<std::size_t>(kPiconWidth * kPiconHeight));
      for (int py = 0; py < kPiconHeight; ++py)
        for (int px = 0; px < kPiconWidth; ++px)
          indices[static_cast<std::size_t>(py * kPiconWidth + px)] = NearestPaletteIndex(palette, p.at(px, py));
      pictures.add(indices);
      // The mask takes in both rings in either state, so the shape on screen stays the same when a
      // place is chosen.
      masks.add(PiconRectMask(x - 2, y - 2, w + 4, h + 4));
    }
  }
  pictures.close();
  masks.close();
}

}  // namespace builder
