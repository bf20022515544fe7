/*
 * Packs a date into a tilde and seven base-32 digits and turns such a name back into readable
 * text. Writer and reader share one digit table and one layout, with the era above a 12-bit year
 * code in the three-digit field, so a change to either has to be made on both sides. Bad input
 * raises no error: a digit that cannot be read counts as 0, which the reader takes as a part not
 * given.
 */
#include "online/NewsNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace online {

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr int kFieldMax = 32766;
constexpr int kFieldMin = -32767;
constexpr int kFieldSpan = 32768;
constexpr int kEraShift = 12;
constexpr int kYearCodeMask = 0xFFF;
constexpr int kYearZero = 1000;
constexpr int kLatestYear = 3000;
constexpr std::size_t kNameHead = 8;

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
// Indexed by era and appended to the year number as text, so 45 with era 5 reads "4500".
constexpr std::array<const char*, 8> kEraSuffixes = {"0000M", "000M", "00M", "0M", "M", "00", "0", ""};

// Gives -1 for a character outside the table, such as 'W'.
int DigitValue(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const auto at = kDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

char LastDigit(int value) { return ToBase32Field(value).back(); }

} // namespace

std::string ToBase32Field(int value) {
    value = std::clamp(value, kFieldMin, kFieldMax);
    if (value >= 0) {
        std::string out(3, '0');
        for (int i = 2; i >= 0; --i, value /= 32)
            out[static_cast<std::size_t>(i)] = kDigits[static_cast<std::size_t>(value % 32)];
        return out;
    }
    std::string out = "VVV";
    // The leading V digits stay where the remainder runs out: -32767 becomes 1 and is written
    // "VV1", while -1 becomes 32767, "VVV".
    int rest = value + kFieldSpan;
    for (int i = 2; i >= 0 && rest != 0; --i, rest /= 32)
        out[static_cast<std::size_t>(i)] = kDigits[static_cast<std::size_t>(rest % 32)];
    return out;
}

int ParseBase32Field(std::string_view text) {
    // No field is longer than 3 digits; a text past 12 could not be held and reads as invalid.
    constexpr std::size_t kMaxDigits = 12;
    if (text.size() > kMaxDigits)
        return 0;
    // Twelve digits of 5 bits take 60 bits, so the sum fits.
    std::int64_t value = 0;
    for (char c : text) {
        const int digit = DigitValue(c);
        if (digit < 0)
            return 0;
        value = value * 32 + digit;
    }
    return static_cast<int>(value > kFieldMax ? value - kFieldMax : value);
}

std::string MakeNewsFileName(const NewsDate& date) {
    int day = date.day, hour = date.hour;
    // Each part needs the one before it: no month drops the day, no day the hour, no hour the
    // minutes.
    if (day < 0 || date.month < 1)
        day = 0;
    if (hour < 0 || day < 1)
        hour = 0;
    int halfMinute = date.minute / 2;
    if (halfMinute < 0 || halfMinute > 29 || hour < 1)
        halfMinute = 0;
    // July 4, 1996 15:30 in era 7 gives 7 * 4096 + 2996 = 31668, "UTK", then "74FF".
    std::string name = "~" + ToBase32Field(date.era * 4096 + date.yearCode);
    for (int part : {date.month, day, hour, halfMinute})
        name += LastDigit(part);
    return name + std::string(kNewsExtension);
}

std::string InsertThousandsCommas(std::string_view text) {
    std::string out(text);
    if (out.size() < 3)
        return out;
    int count = 0;
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i] == 'M') {
            count = 0;
            continue;
        }
        // Working from the right, an insertion at i moves only characters already counted, and a
        // group that ends at the first character gets no comma.
        if (++count == 3) {
            count = 0;
            if (i > 0)
                out.insert(i, 1, ',');
        }
    }
    return out;
}

std::string DescribeNewsFileName(std::string_view name) {
    std::string head(name.substr(0, std::min(name.size(), kNameHead)));
    // Zeros pad a short name, so its absent parts read as none.
    head.resize(kNameHead, '0');
    if (head[0] != '~')
        return head;
    const int field = ParseBase32Field(head.substr(1, 3));
    const int month = ParseBase32Field(head.substr(4, 1));
    const int day = ParseBase32Field(head.substr(5, 1));
    int hour = ParseBase32Field(head.substr(6, 1));
    const int halfMinute = ParseBase32Field(head.substr(7, 1));

    std::string out;
    if (month >= 1 && month <= 12) {
        out = kMonthNames[static_cast<std::size_t>(month - 1)];
        if (day >= 1 && day <= 31)
            out += " " + std::to_string(day) + ",";
    }
    const int era = (field >> kEraShift) & 7;
    const int code = field & kYearCodeMask;
    const bool anno = code >= kYearZero;
    // Code 2996 is 1996 AD and code 955 is 45 BC; code 1000 itself gives year 0.
    const int number = anno ? std::min(code - kYearZero, kLatestYear) : kYearZero - code;
    std::string year = std::to_string(number) + kEraSuffixes[static_cast<std::size_t>(era)];
    if (era <= 6)
        year = InsertThousandsCommas(year) + (anno ? " AD" : "");
    if (!anno)
        year += " BC";
    out += " " + year;

    if (month >= 1 && day >= 1 && hour >= 1 && hour <= 24) {
        // Hour 12 is noon and 24 is midnight, so 24 is shown as 12 Am and 15 as 3 Pm.
        const bool afternoon = hour >= 12 && hour <= 23;
        if (hour > 12)
            hour -= 12;
        int minute = halfMinute * 2;
        if (minute > 59)
            minute = 0;
        char time[32];
        std::snprintf(time, sizeof time, " %d:%02d %s", hour, minute, afternoon ? "Pm" : "Am");
        out += time;
    }
    return out;
}

} // namespace online
