/*
 * Makes the user statistic by applying one operator to shipped records. BuildUserStatistic turns
 * away pointless requests, reads the operands into local records and lets CombineStatRecords
 * settle the years and countries before each value goes through CombineStatValues. The result
 * grows in a separate record and replaces the user record only once it is complete, so a refusal
 * at any stage leaves the old one intact.
 */
#include "stats/UserStatistic.h"

#include <algorithm>
#include <cmath>

const char* StatOperatorText(int op) {
    switch (op) {
    case kStatAdd:
        return " + ";
    case kStatSubtract:
        return " - ";
    case kStatMultiply:
        return " * ";
    case kStatChange:
        return " ^ ";
    default:
        return " / ";
    }
}

namespace {

// The range test must come first: with years 1980 to 1990 in steps of 5, 1975 also leaves
// remainder 0. Within the range 1985 passes and 1987 (remainder 2) does not. A step of 0 counts as
// 1, which also avoids dividing by zero.
bool IsValueYear(const StatRecord& r, int year) {
    const int step = r.yearStep ? r.yearStep : 1;
    return year >= r.firstYear && year <= r.lastYear && (year - r.firstYear) % step == 0;
}

// The value of row `row` in calendar year `year`, missing when the year has no column.
float ValueInYear(const StatRecord& r, int row, int year) {
    // Row -1, as rowOf gives for an unlisted country, ends here as a missing value.
    if (row < 0 || !IsValueYear(r, year))
        return statMissingValue;
    const int step = r.yearStep ? r.yearStep : 1;
    return r.value(row, (year - r.firstYear) / step);
}

} // namespace

// The missing value is an ordinary number, so it has to be caught before the arithmetic: -99.99 +
// 100 would otherwise pass as a real 0.01.
float CombineStatValues(float a, float b, int op) {
    if (!IsStatValuePresent(a) || !IsStatValuePresent(b))
        return statMissingValue;
    const long double x = a, y = b;
    long double r = 0;
    switch (op) {
    case kStatAdd:
        r = x + y;
        break;
    case kStatSubtract:
        r = x - y;
        break;
    case kStatMultiply:
        r = x * y;
        break;
    case kStatChange:
        // From 50 to 60 gives 10 / 50 * 100 = 20. A start of zero has no percentage, except that
        // zero to zero counts as no change.
        if (x != 0)
            r = (y - x) / x * 100;
        else if (y == 0)
            r = 0;
        else
            return statMissingValue;
        break;
    default:
        if (y == 0)
            return statMissingValue;
        r = x / y;
        break;
    }
    // The wider type holds the product of two floats, so an overflow appears only in this cast:
    // 1e30 * 1e30 becomes infinite here and is returned as missing.
    const float f = static_cast<float>(r);
    // A value that a float cannot hold would leave the number text without an end.
    return std::isfinite(f) ? f : statMissingValue;
}

int FindCommonStatYears(const StatRecord& a, const StatRecord& b, std::vector<int>& years, int& first, int& last,
                        int& step) {
    years.clear();
    const int from = std::min(a.firstYear, b.firstYear);
    const int to = std::max(a.lastYear, b.lastYear);
    for (int y = from; y <= to; ++y)
        if (IsValueYear(a, y) && IsValueYear(b, y))
            years.push_back(y);
    first = last = 0;
    step = 1;
    if (years.empty())
        return 0;
    first = years.front();
    last = years.back();
    // The first gap describes all the years, because years shared by two evenly spaced series are
    // evenly spaced too: steps of 5 and 2, both from 1980, meet in 1980, 1990, 2000, which gives
    // step 10.
    if (years.size() > 1)
        step = years[1] - years[0];
    return static_cast<int>(years.size());
}

bool CombineStatRecords(const StatRecord& a, const StatRecord* b, int op, StatRecord& out, std::string& refusal) {
    const bool change = op == kStatChange;
    std::vector<int> years;
    int first = 0, last = 0, step = 1;
    const int aStep = a.yearStep ? a.yearStep : 1;
    if (change) {
        // The first value year has no predecessor to change from, so the result starts one step
        // later: 1980, 1985, 1990 yields 1985 and 1990.
        for (int y = a.firstYear + aStep; y <= a.lastYear; y += aStep)
            years.push_back(y);
        if (years.empty()) {
            refusal = "You can't calculate the change from year to year for a one-year statistic";
            return false;
        }
        first = years.front();
        last = a.lastYear;
        step = aStep;
    } else {
        if (!b || FindCommonStatYears(a, *b, years, first, last, step) == 0) {
            refusal = "These statistics have no years in common";
            return false;
        }
    }
    std::vector<std::int16_t> ids;
    // The result keeps the country order of `a`; for two operands, countries that `b` does not
    // list are dropped.
    for (int c = 0; c < a.countryCount && c < static_cast<int>(a.countryIDs.size()); ++c)
        if (change || b->rowOf(a.countryIDs[static_cast<std::size_t>(c)]) >= 0)
            ids.push_back(a.countryIDs[static_cast<std::size_t>(c)]);
    if (ids.empty()) {
        refusal = "These statistics have no countries in common";
        return false;
    }
    const std::size_t yearCount = years.size();
    std::vector<float> values(ids.size() * yearCount, 0.0f);
    for (std::size_t c = 0; c < ids.size(); ++c) {
        const int rowA = a.rowOf(ids[c]);
        if (change) {
            // Column 0 is the year before years[0]. Values 100, 110, 99 give 10 and -10. A missing
            // value is carried on as `previous` too, so it blanks its own year and the following
            // one.
            float previous = a.value(rowA, 0);
            for (std::size_t y = 0; y < yearCount; ++y) {
                const float v = ValueInYear(a, rowA, years[y]);
                values[c * yearCount + y] = CombineStatValues(previous, v, kStatChange);
                previous = v;
            }
        } else {
            const int rowB = b->rowOf(ids[c]);
            // Values are looked up by calendar year, since the same year can sit in different
            // columns of the two records.
            for (std::size_t y = 0; y < yearCount; ++y)
                values[c * yearCount + y] =
                    CombineStatValues(ValueInYear(a, rowA, years[y]), ValueInYear(*b, rowB, years[y]), op);
        }
    }
    out.firstYear = static_cast<std::uint16_t>(first);
    out.lastYear = static_cast<std::uint16_t>(last);
    out.yearStep = static_cast<std::uint16_t>(step);
    // The count has to be taken before `ids` is moved away on the next statement.
    out.countryCount = static_cast<std::uint16_t>(ids.size());
    out.countryIDs = std::move(ids);
    out.values = std::move(values);
    return true;
}

bool BuildUserStatistic(int first, int second, int op, const char* name, const char* units, std::string& refusal) {
    if (first == second && op == kStatDivide) {
        refusal = "Dividing a statistic by itself is a pointless exercise, as every value will become one.";
        return false;
    }
    if (first == second && op == kStatSubtract) {
        refusal = "Subtracting a statistic from itself is a pointless exercise, as every value will become zero.";
        return false;
    }
    StatRecord a, b;
    if (!readStatRecord(first, a)) {
        refusal = "Error loading statistic";
        return false;
    }
    if (op != kStatChange && !readStatRecord(second, b)) {
        refusal = "Error loading statistic";
        return false;
    }
    StatRecord* user = GetUserStatRecord();
    if (!user)
        return false;
    StatRecord built;
    if (!CombineStatRecords(a, op == kStatChange ? nullptr : &b, op, built, refusal))
        return false;
    // The freshly built record carries the default number and blank texts, so the user record's
    // number is saved across the move, and name and units are set after it.
    const std::int32_t number = user->statisticID;
    *user = std::move(built);
    user->statisticID = number;
    SetUserStatName(name ? name : "");
    SetUserStatUnits(units ? units : "");
    return true;
}
