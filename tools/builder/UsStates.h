// The states of the United States by their two-letter codes, as the family table names
// them ("US-CA"), and their numbers on the state map.
#pragma once

#include <string>

namespace builder {

// The state map's id of a "US-xx" code ("06" for "US-CA"); throws for an unknown code.
std::string StateFipsCode(const std::string& familyCode);

inline bool IsStateCode(const std::string& code) { return code.rfind("US-", 0) == 0; }

}  // namespace builder
