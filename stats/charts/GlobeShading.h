// The colour scale of the shaded globe: the value range of a statistic, the colour index
// of a value on a linear, logarithmic or split logarithmic scale, the table of colour
// indexes per place id, and the labels of the legend strip. No windows: the globe chart
// draws what these compute.
#pragma once

#include "globe/geometry/CountryColours.h"
#include "stats/StatData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Colour indexes: 0 empty range, 1 no data, 2-255 the statistics ramp.
constexpr std::uint8_t kNoDataColourIndex = 1;
constexpr int kLookupTableSize = 661;
constexpr int kLastCountryId = 319; // ids above are country groups
using StatLookupTable = std::array<std::uint8_t, kLookupTableSize>;

struct GlobeScale {
    float min = 0, max = 0;
    float smallestPositive = 0, largestNegative = 0;
    float logMin = 0, logMax = 0, logSmallestPositive = 0, logLargestNegative = 0;
    std::int16_t zeroIndex = 0;
    bool log = false;
    bool split = false;
};

// The range of every year column of every row (region rows only when `includeRegions`).
GlobeScale ComputeGlobeScale(const StatRecord& record, bool includeRegions, bool log);
// 2-255 on the scale, 0 for an empty range.
int ValueToColourIndex(const GlobeScale& scale, float v);
// Whether a statistic's range asks for a logarithmic scale (a max/min ratio above 500000).
bool WantsLogScale(const GlobeScale& linear);

// The members of a country group (ids above 319), for the rows of groups.
using GroupExpander = std::function<std::vector<std::int16_t>(int groupId)>;

// Fills `table` with the colour index of every place id in year column `column`: rows
// that are not region rows and have a value; a group colours those of its members that
// have none yet. `countryColours`, when given, gets the ramp colour of every country id
// below 256 (the sea's entry 125 is never written); ids outside the table are ignored.
void ComputeLookupTable(const StatRecord& record, const GlobeScale& scale, int column, StatLookupTable& table,
                        const GroupExpander& expand, ColourTable* countryColours = nullptr,
                        const ColourTable* rampColours = nullptr);

struct LegendLabel {
    std::string text;
    double rounded = 0;
    int colourIndex = 0;
    int bottom = 0; // y of the text's bottom edge in the window
};

// The labels of the legend strip, top and bottom in window coordinates (y less the
// small-screen offset), with labels that would crowd the previous one left out.
std::vector<LegendLabel> LegendLabels(const GlobeScale& scale, int textHeight, int smallScreenOffset);
// The y of a colour index's row on the legend strip.
int LegendY(int colourIndex, int smallScreenOffset);
