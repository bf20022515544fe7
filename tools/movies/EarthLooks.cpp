/*
 * Computes the colour a globe frame shows at a latitude and longitude for a chosen look.
 * ReadEarthSources loads the pictures and ramps once and derives from them the hill shading and
 * the value ranges; LookColour then only reads that data, so its result depends on nothing but its
 * arguments. Most looks start from the physical relief colour and tint or scale it, while the
 * climate looks turn a blended grey level into a ramp fraction. Colours are floats on a 0-255
 * scale throughout.
 */
#include "tools/movies/EarthLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace movies {
namespace {

constexpr double kPi = 3.141592653589793;

RgbF Mix(RgbF a, RgbF b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
RgbF Scale(RgbF a, float k) { return {a.r * k, a.g * k, a.b * k}; }
// Multiplies channel by channel, so a tint of 255 leaves a channel alone and a lower one darkens
// it: 200 under 190 gives about 149.
RgbF Tint(RgbF a, RgbF tint) { return {a.r * tint.r / 255.f, a.g * tint.g / 255.f, a.b * tint.b / 255.f}; }
RgbF Grey(float v) { return {v, v, v}; }
// The weights add up to 1, so a grey keeps its level.
float Luma(RgbF a) { return 0.299f * a.r + 0.587f * a.g + 0.114f * a.b; }

// The sea ramp's lighter half is for shallows and ice; open sea keeps to its blues.
constexpr float kSeaRampShare = 0.3f;

// Click values are codes, not amounts, so the nearest pixel is taken and nothing is blended. Lakes
// carry the sea value too and are coloured as sea.
bool IsSea(const EarthSources& s, double lat, double lon) { return s.clicks.valueAt(lat, lon) == kClickSea; }

// The click map, not the grey, decides between sea and land; the clamps therefore hold land darker
// than 88 at the land ramp's start and sea brighter than 88 at the 0.3 limit. Sea of grey 44 reads
// the sea ramp at 0.15, land of grey 171.5 the land ramp at 0.5.
RgbF Physical(const EarthSources& s, double lat, double lon) {
  const float g = s.relief.sampleLevel(lat, lon);
  RgbF c;
  if (IsSea(s, lat, lon)) {
    c = s.sea.at(kSeaRampShare * std::clamp(g / kSeaLevelGrey, 0.f, 1.f));
  } else {
    c = s.land.at(std::clamp((g - kSeaLevelGrey) / (255.f - kSeaLevelGrey), 0.f, 1.f));
  }
  return Scale(c, s.hillShade.sampleLevel(lat, lon) / 255.f);
}

RgbF Temperature(const EarthSources& s, double lat, double lon, float july) {
  const float g =
      s.temperatureDecember.sampleLevel(lat, lon) * (1 - july) + s.temperatureJuly.sampleLevel(lat, lon) * july;
  return s.temperature.at(s.temperatureLevels.fraction(g));
}

// Piecewise linear through (level, value) points in ascending level.
float Through(const std::vector<std::pair<float, float>>& points, float level) {
  // Levels outside the points take the end values. The list must not be empty.
  if (level <= points.front().first) return points.front().second;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (level <= points[i].first) {
      const auto& [l0, v0] = points[i - 1];
      const auto& [l1, v1] = points[i];
      // For precipitation, level 159.375 lies midway between 127.5 (127 mm) and 191.25 (256 mm)
      // and gives 191.5 mm.
      return v0 + (v1 - v0) * (level - l0) / (l1 - l0);
    }
  }
  return points.back().second;
}

std::uint8_t Byte(const EarthImage& image, int x, int y) { return image.row(y)[x * image.channels()]; }

// The span of two maps of the same size taken together (July's and December's).
ValueRange LevelRange(const EarthImage& a, const EarthImage& b) {
  // Lays the maps side by side as one grid of double width, so each row still holds pixels of one
  // latitude and the area weights stay right. The 256 bins of width 1 give every grey level its
  // own bin.
  return SurfacePercentileRange(2 * a.width(), a.height(), 0.f, 1.f, 256, [&](int x, int y) {
    return static_cast<float>(x < a.width() ? Byte(a, x, y) : Byte(b, x - a.width(), y));
  });
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::runtime_error("bad colour digit");
}

}  // namespace

float ValueRange::fraction(float value) const {
  // An empty span gives 0 instead of dividing by zero.
  return high > low ? std::clamp((value - low) / (high - low), 0.f, 1.f) : 0.f;
}

// The legend's labelled colours stand at these grey levels (the ramp's fractions, where
// the colour lies on the ramp, times 255); the levels between them are read linearly.
float TemperatureAtLevel(float level) {
  // Levels must ascend without repeats, because Through divides by the gap between neighbours.
  static const std::vector<std::pair<float, float>> points{
      {0.f, -69.f},          {0.061f * 255, -41.f}, {0.12f * 255, -32.f}, {0.176f * 255, -21.f}, {0.344f * 255, -10.f},
      {0.43f * 255, 1.f},    {0.62f * 255, 12.f},   {0.83f * 255, 23.f},  {0.92f * 255, 32.f},   {255.f, 42.f}};
  return Through(points, level);
}

float PrecipitationAtLevel(float level) {
  static const std::vector<std::pair<float, float>> points{
      {0.f, 0.f},          {0.04f * 255, 10.f},  {0.16f * 255, 40.f},  {0.25f * 255, 63.f}, {0.35f * 255, 89.f},
      {0.50f * 255, 127.f}, {0.75f * 255, 256.f}, {0.87f * 255, 512.f}, {0.93f * 255, 1024.f}};
  return Through(points, level);
}

// Builds a histogram of surface area over the value bins, then walks it from the bottom until the
// wanted share of the total is reached. The ends are bin centres, so they are exact only to half a
// bin.
ValueRange SurfacePercentileRange(int width, int height, float origin, float binWidth, int bins,
                                  const std::function<float(int, int)>& value) {
  std::vector<double> weight(static_cast<std::size_t>(bins), 0.0);
  double total = 0;
  for (int y = 0; y < height; ++y) {
    // A row's pixels cover ground in proportion to the cosine of its latitude: with 180 rows the
    // top row, at 89.5 degrees, weighs about 0.009 against nearly 1 at the equator.
    const double area = std::cos((90.0 - (y + 0.5) * 180.0 / height) * kPi / 180.0);
    for (int x = 0; x < width; ++x) {
      // Values outside the bins are counted in the first or last one, so they still weigh in the
      // percentiles.
      const int bin = std::clamp(static_cast<int>(std::floor((value(x, y) - origin) / binWidth)), 0, bins - 1);
      weight[static_cast<std::size_t>(bin)] += area;
      total += area;
    }
  }
  auto at = [&](double share) {
    double sum = 0;
    for (int bin = 0; bin < bins; ++bin) {
      sum += weight[static_cast<std::size_t>(bin)];
      if (sum >= share * total) return origin + (static_cast<float>(bin) + 0.5f) * binWidth;
    }
    return origin + static_cast<float>(bins) * binWidth;
  };
  ValueRange range{at(0.02), at(0.98)};
  // When both percentiles fall in one bin the span is widened by a bin, so fraction() still has
  // something to divide by.
  if (range.high <= range.low) range.high = range.low + binWidth;
  return range;
}

RgbF Ramp::at(float fraction) const {
  if (stops.empty()) return Grey(fraction * 255.f);
  if (fraction <= stops.front().first) return stops.front().second;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    if (fraction <= stops[i].first) {
      const auto& [f0, c0] = stops[i - 1];
      const auto& [f1, c1] = stops[i];
      return Mix(c0, c1, f1 > f0 ? (fraction - f0) / (f1 - f0) : 1.f);
    }
  }
  return stops.back().second;
}

Ramp ReadRamp(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  Ramp ramp;
  std::string line;
  while (std::getline(in, line)) {
    // Lines of another form are skipped. "#0080ff=0.5" becomes the colour 0, 128, 255 at fraction
    // 0.5; the minimum of 9 characters leaves at least one after the equals sign.
    if (line.size() < 9 || line[0] != '#' || line[7] != '=') continue;
    auto byte = [&](int at) { return static_cast<float>(HexDigit(line[at]) * 16 + HexDigit(line[at + 1])); };
    ramp.stops.emplace_back(std::stof(line.substr(8)), RgbF{byte(1), byte(3), byte(5)});
  }
  if (ramp.stops.empty()) throw std::runtime_error("no colours in " + file.string());
  // Ramp::at takes the first stop at or above the fraction, which works only in ascending order.
  std::sort(ramp.stops.begin(), ramp.stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return ramp;
}

EarthImage HillShade(const EarthImage& relief) {
  const int w = relief.width(), h = relief.height();
  EarthImage out(w, h, 1);
  // Light from the north-west, 45 degrees up; a flat pixel comes out at 80%.
  const double lx = -0.5, ly = 0.5, lz = std::sqrt(0.5);
  // A grey step is about 53 m of height; slopes are drawn eight times as steep.
  const double exaggeration = w * 1.0e-5;
  for (int y = 0; y < h; ++y) {
    // Row numbers grow southwards, so the northern neighbour is y - 1. At the first and last row
    // the missing neighbour is replaced by the row itself.
    const int yn = std::max(0, y - 1), ys = std::min(h - 1, y + 1);
    // Columns draw together towards the poles, so the same grey step is a steeper slope there; the
    // floor of 0.05 limits the boost to 20 times.
    const double coslat = std::max(0.05, std::cos((90.0 - (y + 0.5) * 180.0 / h) * kPi / 180.0));
    for (int x = 0; x < w; ++x) {
      const int xw = x == 0 ? w - 1 : x - 1, xe = x + 1 == w ? 0 : x + 1;
      const double dzdx = (relief.row(y)[xe * relief.channels()] - relief.row(y)[xw * relief.channels()]) / coslat;
      const double dzdy = relief.row(yn)[x * relief.channels()] - relief.row(ys)[x * relief.channels()];
      // The surface normal leans away from rising ground: where the land climbs eastwards nx is
      // negative, which faces the western light and brightens the pixel. The exaggeration grows
      // with the width because narrower pixels show smaller grey steps for the same slope.
      const double nx = -dzdx * exaggeration, ny = -dzdy * exaggeration, nz = 1.0;
      const double lit = std::max(0.0, (nx * lx + ny * ly + nz * lz) / std::sqrt(nx * nx + ny * ny + nz * nz));
      // Flat ground gives lit = lz and so 0.8 * 255 = 204. A slope facing the light squarely would
      // reach 1.13 and is held at 255.
      out.row(y)[x] = static_cast<std::uint8_t>(std::lround(std::clamp(lit / lz * 0.8, 0.0, 1.0) * 255.0));
    }
  }
  return out;
}

// The order matters: the hill shading needs the relief, and the value ranges need the climate maps
// with their border column already replaced. Relief level 2 reads 4 rows of 8 tiles. A picture or
// ramp that cannot be read throws.
EarthSources ReadEarthSources(const std::filesystem::path& mapData, int reliefLevel, ClickValueMap clicks) {
  const std::filesystem::path earth = mapData / "maps" / "earth";
  EarthSources s;
  s.trueColour = ReadJpegImage(earth / "bluemarble" / "bluemarble.jpg");
  s.cityLights = ReadJpegImage(earth / "citylights" / "citylights.jpg");
  // Averaged down to half size: the frames see the relief from afar, and the average
  // keeps the tiles' JPEG noise out of the hill shading.
  s.relief =
      ReadTiledJpegImage(earth / "srtm" / std::to_string(reliefLevel), 1 << reliefLevel, 2 << reliefLevel).halved();
  // The climate maps have a border column at their west edge; it takes its neighbour's values.
  auto climate = [&](const char* name) {
    EarthImage image = ReadJpegImage(earth / name / (std::string(name) + ".jpg"));
    image.repeatSecondColumn();
    return image;
  };
  s.temperatureJuly = climate("temp-july");
  s.temperatureDecember = climate("temp-dec");
  s.precipitationJuly = climate("precip-july");
  s.precipitationDecember = climate("precip-dec");
  s.hillShade = HillShade(s.relief);
  s.clicks = std::move(clicks);
  s.land = ReadRamp(mapData / "landcolors.leg");
  s.sea = ReadRamp(mapData / "seacolors.leg");
  s.temperature = ReadRamp(mapData / "tempcolors.leg");
  s.precipitation = ReadRamp(mapData / "precipcolors.leg");
  s.temperatureLevels = LevelRange(s.temperatureJuly, s.temperatureDecember);
  s.precipitationLevels = LevelRange(s.precipitationJuly, s.precipitationDecember);
  // Measured in degrees, as the legend is not linear in grey. The 200 bins of half a degree reach
  // 100 degrees; the table allows differences up to 111, which go into the last bin.
  s.temperatureSpread = SurfacePercentileRange(
      s.temperatureJuly.width(), s.temperatureJuly.height(), 0.f, 0.5f, 200, [&](int x, int y) {
        return std::fabs(TemperatureAtLevel(Byte(s.temperatureJuly, x, y)) -
                         TemperatureAtLevel(Byte(s.temperatureDecember, x, y)));
      });
  return s;
}

float JulyWeight(int month) {
  // Brings any month into 0-11, negative ones included: -1 becomes 11.
  month = ((month % 12) + 12) % 12;
  // The fall takes five months and the rise seven: September (8) gives 0.6, December 0, January
  // 1/7 and June 6/7.
  if (month >= 6 && month <= 11) return 1.f - (month - 6) / 5.f;  // July to December
  return (month + 1) / 7.f;                                       // December to July: January is one month on
}

RgbF LookColour(const EarthSources& s, Look look, double lat, double lon, int step, int steps) {
  const float phase = steps > 0 ? static_cast<float>(step) / steps : 0.f;
  switch (look) {
    case Look::TrueColour:
      return s.trueColour.sample(lat, lon);
    case Look::Physical:
      return Physical(s, lat, lon);
    case Look::ShadedRelief: {
      const float shade = s.hillShade.sampleLevel(lat, lon);
      // Sea is drawn with little more than half the contrast: flat sea comes out at about 172
      // against 204 for flat land.
      return Grey(IsSea(s, lat, lon) ? 0.55f * shade + 60.f : shade);
    }
    case Look::CityLights:
      return s.cityLights.sample(lat, lon);
    case Look::Crust:
      return Tint(Physical(s, lat, lon), {255, 190, 140});
    case Look::Plates:
      return Tint(Physical(s, lat, lon), {170, 190, 230});
    case Look::Extinction:
      return Tint(Physical(s, lat, lon), {255, 150, 140});
    case Look::Drift: {
      const RgbF now = Physical(s, lat, lon);
      // Divided by steps - 1 so that the last step has age 0 and shows the plain relief; of 5
      // steps, step 1 has age 0.75. A single step also counts as the present.
      const float age = steps > 1 ? 1.f - static_cast<float>(step) / (steps - 1) : 0.f;
      return Mix(now, Tint(Grey(Luma(now)), {255, 220, 170}), 0.7f * age);
    }
    case Look::Biosphere: {
      const RgbF c = s.trueColour.sample(lat, lon);
      if (IsSea(s, lat, lon)) return c;
      // Northern summer in the middle of the year, southern summer at its ends.
      const float summer = -static_cast<float>(std::cos(2 * kPi * phase)) * (lat >= 0 ? 1.f : -1.f);
      // The effect grows from nothing at the equator to full strength at 45 degrees. In mid-year,
      // latitude 30 gives green = 2/3 and so a 0.4 share of the tinted colour.
      const float green = 0.5f * (summer + 1.f) * static_cast<float>(std::min(1.0, std::fabs(lat) / 45.0));
      return Mix(c, Tint(c, {200, 255, 170}), 0.6f * green);
    }
    case Look::MeanTemperature:
      return Temperature(s, lat, lon, JulyWeight(step));
    case Look::TemperatureRange: {
      // Each level is turned into degrees before subtracting, to match the unit of
      // temperatureSpread.
      const float d = std::fabs(TemperatureAtLevel(s.temperatureJuly.sampleLevel(lat, lon)) -
                                TemperatureAtLevel(s.temperatureDecember.sampleLevel(lat, lon)));
      return s.temperature.at(s.temperatureSpread.fraction(d));
    }
    case Look::Precipitation: {
      const float july = JulyWeight(step);
      // Blended as grey levels, the unit precipitationLevels is measured in.
      const float level =
          s.precipitationDecember.sampleLevel(lat, lon) * (1 - july) + s.precipitationJuly.sampleLevel(lat, lon) * july;
      return s.precipitation.at(s.precipitationLevels.fraction(level));
    }
    case Look::Wind: {
      // Brightness swings from 1.0 at the first step down to 0.7 halfway through the cycle.
      const float season = 0.85f + 0.15f * static_cast<float>(std::cos(2 * kPi * phase));
      return Scale(Tint(Physical(s, lat, lon), {160, 230, 240}), season);
    }
    case Look::Ocean: {
      if (!IsSea(s, lat, lon)) return Grey(0.6f * s.hillShade.sampleLevel(lat, lon));
      // Runs from 0 at the deepest grey to 1 at sea level, so shallow water gets the light colour.
      const float depth = std::clamp(s.relief.sampleLevel(lat, lon) / kSeaLevelGrey, 0.f, 1.f);
      const float season = 0.9f + 0.1f * static_cast<float>(std::cos(2 * kPi * phase));
      return Scale(Mix(RgbF{10, 30, 110}, RgbF{120, 210, 240}, depth), season);
    }
    case Look::DayAndNight: {
      // Step h is h o'clock at Greenwich; the sun stands over the equator.
      const double sunLong = (12.0 - 24.0 * phase) * 15.0;
      // Cosine of the angle between the position and the point under the sun, positive on the day
      // side. At phase 0.75 the sun stands at longitude -90.
      const double cosZenith = std::cos(lat * kPi / 180.0) * std::cos((lon - sunLong) * kPi / 180.0);
      // Fades between night and day over a band about 4.6 degrees to each side of the terminator,
      // where the two pictures mix half and half.
      const float day = static_cast<float>(std::clamp((cosZenith + 0.08) / 0.16, 0.0, 1.0));
      return Mix(s.cityLights.sample(lat, lon), s.trueColour.sample(lat, lon), day);
    }
  }
  return {};
}

}  // namespace movies
