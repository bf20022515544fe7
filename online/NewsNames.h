// The dated file names of news issues ("~UTK74FF.OMP": a tilde, a three-digit base-32
// year field, one base-32 digit each for month, day, hour and half-minute, ".OMP") and
// their readable descriptions ("July 4, 1996 3:30 Pm").
#pragma once

#include <string>
#include <string_view>

namespace online {

struct NewsDate {
    int era = 7;      // 0..7: the year number's scale, from "0000M" (era 0) to none (era 7)
    int yearCode = 0; // 1000 + year AD, 1000 - year BC (12 bits)
    int month = 0;    // 1..12, 0: none
    int day = 0;      // 1..31, 0: none
    int hour = 0;     // 1..24, 0: none
    int minute = 0;
};

inline constexpr std::string_view kNewsExtension = ".OMP";

std::string MakeNewsFileName(const NewsDate& date);
std::string DescribeNewsFileName(std::string_view name);
// Three base-32 digits of a value, clamped to -32767..32766; a negative value is
// written as value + 32768 over "VVV".
std::string ToBase32Field(int value);
// The value of base-32 digits (either letter case); 0 when one is no digit. A value
// above 32766 is reduced by 32766.
int ParseBase32Field(std::string_view text);
// Groups a year text's digits by threes ("4500M" to "4,500M").
std::string InsertThousandsCommas(std::string_view text);

} // namespace online
