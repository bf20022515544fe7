// What the statistics globe shares with the picture and globe code: the ramp index of
// each click value for the statistic shown, the colours the country colouring draws on
// deep screens, and the pending refill of the country list.
#pragma once

#include <cstdint>

// The 256-entry table of ramp indices per click value, or null (reported) when the
// statistics globe has none.
const std::uint8_t* GetShadedStatLookupTable();
// Whether the statistics globe shows a statistic, so that its table can be asked for.
bool HasShadedStatLookupTable();
// The statistics globe sets its table (null: none) when it shows a statistic.
void SetShadedStatLookupTable(const std::uint8_t* table);

// 80 for the alias country 329, every other id unchanged.
std::uint16_t CanonicalCountryID(std::uint16_t countryId);

// Set by the chart when its country list must be refilled on its next update; the
// country colouring clears it when it closes its frames.
extern int gStatListRefillPending;
