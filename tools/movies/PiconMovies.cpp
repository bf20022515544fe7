/*
 * Samples Earth imagery into small flat maps and writes them out as movies. Both picture functions
 * work alike: they derive a span in degrees from an angular radius, ask LookColour for the colour
 * at each pixel's centre, then mark the middle with a ring. The picon path adds frames and a
 * caption, and pairs every picture with a mask frame; the postcard path writes one single-frame
 * clip per folder. Colours stay full RGB while drawing and are reduced to the application palette
 * only when a movie is written.
 */
#include "tools/movies/PiconMovies.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/builder/Angles.h"
#include "tools/builder/CountryFamily.h"
#include "tools/builder/Palette.h"
#include "tools/builder/ResourceList.h"
#include "tools/movies/ScreenPictures.h"

namespace movies {
namespace {

using builder::kPiconHeight;
using builder::kPiconWidth;
using Colour = builder::Rgb;

// Pixels left free around the map on each side; the frames are drawn inside this border.
constexpr int kMargin = 5;

// Clamping comes first because converting an out-of-range float to an 8-bit integer is undefined.
// The fraction is dropped, so 254.9 gives 254.
std::uint8_t Clamp8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Each mode family has its look: the physical modes relief, the climate modes their own
// climate map, the rest the Blue Marble.
Look LookOf(int modeId) {
  if (modeId >= 2300 && modeId < 2400) return Look::Physical;
  if (modeId >= 2600 && modeId < 2700) return Look::ShadedRelief;
  switch (modeId) {
    case 2701: return Look::Biosphere;
    case 2702: return Look::MeanTemperature;
    case 2703: return Look::TemperatureRange;
    case 2704: return Look::Precipitation;
    case 2705: return Look::Wind;
    case 2706: return Look::Ocean;
    case 2707: return Look::CityLights;
    default: return Look::TrueColour;
  }
}

}  // namespace

// Also called by DrawBackground, with chosen false, to fill a background's picture panel, so a
// change here shows up in the screen pictures as well as in the movies.
builder::Picture ModePiconPicture(const builder::PiconRow& row, const EarthSources& earth, bool chosen,
                                  const ScreenFonts& fonts) {
  builder::Picture p(kPiconWidth, kPiconHeight, Colour{20, 30, 60});
  // The view spans four times the picon's radius, at least 12 and at most 160 degrees.
  const double radius = builder::AngleToDegrees(row.radius);
  // A radius of 10 degrees gives a span of 40; a radius of 2 would give 8 and is raised to 12, and
  // one of 50 would give 200 and is cut to 160.
  const double spanLon = std::clamp(4.0 * radius, 12.0, 160.0);
  // Scaled by the map's inner sides, so a pixel covers the same number of degrees both ways.
  const double spanLat = spanLon * (kPiconHeight - 2 * kMargin) / (kPiconWidth - 2 * kMargin);
  const Look look = LookOf(row.modeId);
  const int w = kPiconWidth - 2 * kMargin, h = kPiconHeight - 2 * kMargin;
  for (int y = 0; y < h; ++y) {
    // Row 0 is the northernmost. Near a pole the rows that would pass it repeat the latitude of
    // 89.9 degrees.
    const double lat = std::clamp(row.latitude + spanLat * (0.5 - (y + 0.5) / h), -89.9, 89.9);
    for (int x = 0; x < w; ++x) {
      double lon = row.longitude + spanLon * ((x + 0.5) / w - 0.5);
      // One turn is enough: half the span is at most 80 degrees, so a longitude within 180 degrees
      // of zero never gets past 260. For example, 190 becomes -170.
      if (lon >= 180) lon -= 360;
      if (lon < -180) lon += 360;
      const RgbF c = LookColour(earth, look, lat, lon, 0, 1);
      // The chosen picon is a quarter brighter; a channel of 220 would reach 275 and stops at 255.
      const float lift = chosen ? 1.25f : 1.0f;
      p.at(kMargin + x, kMargin + y) = Colour{Clamp8(c.r * lift), Clamp8(c.g * lift), Clamp8(c.b * lift)};
    }
  }
  // The place: a red ring with a white centre.
  const int cx = kPiconWidth / 2, cy = kPiconHeight / 2;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      // Distances between 1.5 and 2.5 are left alone, so the map shows through between centre and
      // ring.
      const double d = std::hypot(dx, dy);
      if (d <= 1.5)
        p.set(cx + dx, cy + dy, Colour{255, 255, 255});
      else if (d >= 2.5 && d <= 4.0)
        p.set(cx + dx, cy + dy, Colour{220, 30, 30});
    }
  const Colour frame = chosen ? Colour{244, 147, 70} : Colour{40, 40, 40};
  builder::FrameRect(p, kMargin - 1, kMargin - 1, w + 2, h + 2, frame);
  // The second frame makes the border two pixels thick and reaches exactly the edge of the mask's
  // rectangle.
  if (chosen) builder::FrameRect(p, kMargin - 2, kMargin - 2, w + 4, h + 4, frame);
  // The caption: the mode's title in white on a dark band along the foot of the map.
  const std::string title = ModeTitle(row.modeId);
  // ModeTitle gives an empty string for a mode without a background, and such a picon gets no
  // band.
  if (!title.empty()) {
    const builder::BitmapFont& font = fonts.heading;
    // Four rows taller than the font, which leaves two above and two below the text.
    const int bandTop = kPiconHeight - kMargin - font.height - 4;
    for (int y = bandTop; y < kPiconHeight - kMargin; ++y)
      for (int x = kMargin; x < kPiconWidth - kMargin; ++x) {
        const Colour c = p.at(x, y);
        p.at(x, y) = Colour{static_cast<std::uint8_t>(c.r / 3), static_cast<std::uint8_t>(c.g / 3),
                            static_cast<std::uint8_t>(c.b / 3)};
      }
    builder::DrawText(p, font, title, (kPiconWidth - builder::TextWidth(font, title)) / 2, bandTop + 2,
                      Colour{255, 255, 255});
  }
  return p;
}

void WriteModePiconMovies(const std::filesystem::path& folder, const EarthSources& earth, const ScreenFonts& fonts) {
  const builder::Palette palette = builder::BuildAppPalette();
  builder::PiconMovieWriter pictures(folder / "exhib.avi", false), masks(folder / "exhbmask.avi", true);
  // Built once for all frames: the rectangle takes in the map and the two frame pixels around it,
  // whether or not the picon is chosen.
  const std::vector<std::uint8_t> mask =
      builder::PiconRectMask(kMargin - 2, kMargin - 2, kPiconWidth - 2 * kMargin + 4, kPiconHeight - 2 * kMargin + 4);
  for (const builder::PiconRow& row : builder::ModePiconRows()) {
    // Row i yields frame 2i plain and frame 2i + 1 chosen, so the order of ModePiconRows fixes the
    // frame numbers.
    for (bool chosen : {false, true}) {
      const builder::Picture p = ModePiconPicture(row, earth, chosen, fonts);
      std::vector<std::uint8_t> indices(static_cast<std::size_t>(kPiconWidth * kPiconHeight));
      for (int y = 0; y < kPiconHeight; ++y)
        for (int x = 0; x < kPiconWidth; ++x)
          indices[static_cast<std::size_t>(y * kPiconWidth + x)] = builder::NearestPaletteIndex(palette, p.at(x, y));
      pictures.add(indices);
      // Repeated for each picture to keep both movies equally long, with matching frame numbers.
      masks.add(mask);
    }
  }
  pictures.close();
  masks.close();
}

builder::Picture PostcardPhotograph(double latitude, double longitude, std::int32_t radius, const EarthSources& earth) {
  constexpr int kW = 416, kH = 312;
  builder::Picture p(kW, kH, Colour{0, 0, 0});
  // The view spans six times the country's radius, at least 4 and at most 150 degrees
  // across, wider in longitude away from the equator.
  const double span = std::clamp(6.0 * builder::AngleToDegrees(radius), 4.0, 150.0);
  const double spanLat = span * kH / kW;
  // Dividing by the cosine offsets the narrowing of meridians: at latitude 60 a span of 30 becomes
  // 60. The floor of 0.2 keeps the divisor from nearing zero at the poles, and the cap of 300
  // keeps the view short of a full turn.
  const double spanLon = std::min(300.0, span / std::max(0.2, std::cos(latitude * 3.14159265358979 / 180.0)));
  for (int y = 0; y < kH; ++y) {
    const double lat = std::clamp(latitude + spanLat * (0.5 - (y + 0.5) / kH), -89.9, 89.9);
    for (int x = 0; x < kW; ++x) {
      double lon = longitude + spanLon * ((x + 0.5) / kW - 0.5);
      if (lon >= 180) lon -= 360;
      if (lon < -180) lon += 360;
      const RgbF c = LookColour(earth, Look::TrueColour, lat, lon, 0, 1);
      p.at(x, y) = Colour{Clamp8(c.r), Clamp8(c.g), Clamp8(c.b)};
    }
  }
  const int cx = kW / 2, cy = kH / 2;
  for (int dy = -6; dy <= 6; ++dy)
    for (int dx = -6; dx <= 6; ++dx) {
      const double d = std::hypot(dx, dy);
      if (d <= 2.0)
        p.set(cx + dx, cy + dy, Colour{255, 255, 255});
      else if (d >= 4.0 && d <= 6.0)
        p.set(cx + dx, cy + dy, Colour{220, 30, 30});
    }
  return p;
}

void WritePostcardMovies(const std::filesystem::path& out, const std::vector<builder::FamilyEntry>& family,
                         const builder::Sources& sources, const EarthSources& earth) {
  builder::ResourceList resources;
  builder::AddCountryFamily(resources, family, sources);
  std::vector<int> countries;
  // This call comes before PostcardFolders because it is handed the still empty `countries`, which
  // the folders are then worked out from.
  const std::vector<builder::PiconRow> rows = builder::PlacePiconRows(resources, family, sources, countries);
  for (const builder::PostcardFolder& f : builder::PostcardFolders(countries, family, sources)) {
    // The folder's row is an index into `rows`; at() throws if it lies outside.
    const builder::PiconRow& row = rows.at(f.row);
    const std::filesystem::path folder = out / "postcard" / f.dir;
    std::filesystem::create_directories(folder);
    // The size must equal that of PostcardPhotograph's picture, as the clip writer reads that many
    // pixels from it. The frame number is ignored since there is just one frame.
    WriteClip8(
        folder / "postcard.avi", 1,
        [&](int) { return PostcardPhotograph(row.latitude, row.longitude, row.radius, earth); }, 416, 312);
  }
}

}  // namespace movies
