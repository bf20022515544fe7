// What a globe frame shows at each latitude and longitude: the looks of the globe
// movies, each made from the Earth imagery. Looks with steps (months, hours, ages) take
// the step of the frame being drawn.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/movies/ClickValueMap.h"
#include "tools/movies/EarthImage.h"

namespace movies {

enum class Look {
  TrueColour,        // Blue Marble
  Physical,          // relief tinted by height and sea depth, hill-shaded
  ShadedRelief,      // grey hill shading
  CityLights,        // the Earth at night
  Crust,             // stand-in: warm-tinted relief
  Plates,            // stand-in: blue-grey-tinted relief
  Extinction,        // stand-in: red-tinted relief
  Drift,             // stand-in: relief fading to sepia with age (step 0 oldest)
  Biosphere,         // stand-in: Blue Marble greening with the season (26 steps a year)
  MeanTemperature,   // 12 months between the July and December maps
  TemperatureRange,  // stand-in: the July-December difference
  Precipitation,     // 12 months between the July and December maps
  Wind,              // stand-in: cyan-tinted relief
  Ocean,             // stand-in: sea depth, land in grey
  DayAndNight,       // 24 hours: daylight and city lights by the sun's position
};

// A colour ramp of (fraction, colour) stops, as in the imagery's legend files
// ("#rrggbb=fraction" lines).
struct Ramp {
  std::vector<std::pair<float, RgbF>> stops;  // ascending fractions
  RgbF at(float fraction) const;
};
Ramp ReadRamp(const std::filesystem::path& file);

// The relief's grey at sea level: the land's heights run from it to white, the sea's
// depths from black (deepest) to it.
inline constexpr float kSeaLevelGrey = 88.0f;

// The span of a climate map's values that its globe spreads its colour ramp over, so
// that each climate globe uses its ramp from end to end.
struct ValueRange {
  float low = 0.f, high = 255.f;
  float fraction(float value) const;  // 0 at low, 1 at high, clamped
};

// The values of the climate maps' grey levels, from the maps' legend: degrees Celsius
// and millimetres of precipitation in the month.
float TemperatureAtLevel(float level);
float PrecipitationAtLevel(float level);

// The range between the 2nd and 98th percentiles of values over the Earth's surface
// (each pixel weighted by its area); `value(x, y)` gives the value at a pixel of a
// width x height equirectangular grid, binned in steps of `binWidth` from `origin`.
ValueRange SurfacePercentileRange(int width, int height, float origin, float binWidth, int bins,
                                  const std::function<float(int, int)>& value);

// The imagery, read once.
struct EarthSources {
  EarthImage trueColour, cityLights, relief, temperatureJuly, temperatureDecember, precipitationJuly,
      precipitationDecember;
  EarthImage hillShade;  // made from the relief
  ClickValueMap clicks{2, 1};
  Ramp land, sea, temperature, precipitation;  // empty ramps give grey
  // The climate globes' spans: temperature and precipitation in grey levels over both
  // months, the July-December difference in degrees Celsius.
  ValueRange temperatureLevels, precipitationLevels, temperatureSpread{0.f, 40.f};
};

// Hill shading of a relief picture, lit from the north-west: 0-255 grey.
EarthImage HillShade(const EarthImage& relief);

// Reads the imagery from the map data folder (maps/earth/... under it), the relief at
// tile level `reliefLevel` (2: 5400 x 2700, 3: 10800 x 5400).
EarthSources ReadEarthSources(const std::filesystem::path& mapData, int reliefLevel, ClickValueMap clicks);

// The colour of a look at a position; step of steps for looks that change with time.
RgbF LookColour(const EarthSources& s, Look look, double latitude, double longitude, int step, int steps);

// The fraction of July in month m (0 January ... 11 December): 1 in July, 0 in December,
// linear between them around the year.
float JulyWeight(int month);

}  // namespace movies
