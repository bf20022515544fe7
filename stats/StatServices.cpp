/*
 * Keeps a borrowed pointer to the current lookup table, which must stay alive until another or
 * null is set, and reports an error when asked for it while null.
 */
#include "stats/StatServices.h"

#include "Generic/Utils/ERROR/Error.h"

namespace {
const std::uint8_t* gLookup = nullptr;
}

int gStatListRefillPending = 0;

const std::uint8_t* GetShadedStatLookupTable() {
    if (!gLookup)
        Error(3005, 0, "Aaargh! lookup table requested but not available for shaded stats");
    return gLookup;
}

bool HasShadedStatLookupTable() { return gLookup != nullptr; }

void SetShadedStatLookupTable(const std::uint8_t* table) { gLookup = table; }

std::uint16_t CanonicalCountryID(std::uint16_t countryId) { return countryId == 329 ? 80 : countryId; }
