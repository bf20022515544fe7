/*
 * Translates a prefixed state code into the two-digit id of the state map through a fixed table,
 * throwing for a code it does not hold.
 */
#include "tools/builder/UsStates.h"

#include <map>
#include <stdexcept>

namespace builder {

std::string StateFipsCode(const std::string& familyCode) {
  // Ids stay text because the leading zero is part of the map's key: "06" would not match "6".
  static const std::map<std::string, std::string> fips = {
      {"AL", "01"}, {"AK", "02"}, {"AZ", "04"}, {"AR", "05"}, {"CA", "06"}, {"CO", "08"}, {"CT", "09"}, {"DE", "10"},
      {"DC", "11"}, {"FL", "12"}, {"GA", "13"}, {"HI", "15"}, {"ID", "16"}, {"IL", "17"}, {"IN", "18"}, {"IA", "19"},
      {"KS", "20"}, {"KY", "21"}, {"LA", "22"}, {"ME", "23"}, {"MD", "24"}, {"MA", "25"}, {"MI", "26"}, {"MN", "27"},
      {"MS", "28"}, {"MO", "29"}, {"MT", "30"}, {"NE", "31"}, {"NV", "32"}, {"NH", "33"}, {"NJ", "34"}, {"NM", "35"},
      {"NY", "36"}, {"NC", "37"}, {"ND", "38"}, {"OH", "39"}, {"OK", "40"}, {"OR", "41"}, {"PA", "42"}, {"RI", "44"},
      {"SC", "45"}, {"SD", "46"}, {"TN", "47"}, {"TX", "48"}, {"UT", "49"}, {"VT", "50"}, {"VA", "51"}, {"WA", "53"},
      {"WV", "54"}, {"WI", "55"}, {"WY", "56"}};
  // The prefix is tested before substr(3) cuts it off, so "US-CA" looks up "CA", while a code
  // without it goes straight to the throw.
  auto it = IsStateCode(familyCode) ? fips.find(familyCode.substr(3)) : fips.end();
  if (it == fips.end()) throw std::runtime_error("unknown state " + familyCode);
  return it->second;
}

}  // namespace builder
