// What a globe frame shows at each latitude and longitude: the looks of the globe
// movies, each made from the Earth imagery. Looks with steps (months, hours, ages) take
// the step of the frame being drawn.
#pragma once

#include <filesystem>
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

// The imagery, read once.
struct EarthSources {
  EarthImage trueColour, cityLights, relief, temperatureJuly, temperatureDecember, precipitationJuly,
      precipitationDecember;
  EarthImage hillShade;  // made from the relief
  ClickValueMap clicks{2, 1};
  Ramp land, sea, temperature, precipitation;  // empty ramps give grey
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
