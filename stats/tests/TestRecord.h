// A statistic record built in memory for tests.
#pragma once

#include "stats/StatData.h"

#include <vector>

// Builds a StatRecord directly from its parts, deriving the country count from the IDs and leaving
// it to the caller to supply one value per country and year.
inline StatRecord TestRecord(int first, int last, int step, std::vector<std::int16_t> ids, std::vector<float> values) {
    StatRecord r;
    r.firstYear = static_cast<std::uint16_t>(first);
    r.lastYear = static_cast<std::uint16_t>(last);
    r.yearStep = static_cast<std::uint16_t>(step);
    r.countryCount = static_cast<std::uint16_t>(ids.size());
    r.countryIDs = std::move(ids);
    r.values = std::move(values);
    return r;
}
