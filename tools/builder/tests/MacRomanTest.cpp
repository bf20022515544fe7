#include <gtest/gtest.h>

#include "tools/builder/MacRoman.h"

namespace builder {
namespace {

TEST(Utf8ToMacRoman, ConvertsWhatMacRomanHasAndRefusesTheRest) {
  struct Case {
    const char* utf8;
    std::optional<std::string> mac;
  } cases[] = {
      {"London", "London"},
      {"S\xC3\xA3o Paulo", "S\x8Bo Paulo"},  // a tilde
      {"Z\xC3\xBCrich",
       "Z\x9F"
       "rich"},                            // u umlaut
      {"\xC3\x85land", "\x81land"},        // A ring
      {"Bras\xC3\xADlia", "Bras\x92lia"},  // i acute
      {"\xC5\xA0tip", std::nullopt},       // S caron has no Mac Roman form
      {"bad \xC3", std::nullopt},          // a cut sequence
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToMacRoman(c.utf8), c.mac) << c.utf8;
}

TEST(NameSortKey, OrdersAccentedLettersWithTheirPlainLetters) {
  auto mac = [](const char* utf8) { return NameSortKey(*Utf8ToMacRoman(utf8)); };
  EXPECT_LT(mac("\xC3\x85land"), mac("Albania"));    // "aland" < "albania"
  EXPECT_LT(mac("Zaragoza"), mac("Z\xC3\xBCrich"));  // "zaragoza" < "zurich"
  EXPECT_LT(mac("amsterdam"), mac("Berlin"));        // case folded
  EXPECT_NE(mac("Paris"), mac("paris"));             // yet the order is total
}

}  // namespace
}  // namespace builder
