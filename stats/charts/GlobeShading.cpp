/*
 * Turns the values of a statistic into colour indexes for the globe and the positions of its
 * legend labels. ComputeGlobeScale finds the range in one pass over the record, and the finished
 * GlobeScale is then handed, unchanged, to the other functions. ValueToColourIndex is the single
 * mapping behind both ComputeLookupTable and LegendLabels, so a label sits at the colour its value
 * has on the globe. A range in which no value was found keeps min above max.
 */
#include "stats/charts/GlobeShading.h"
#include "stats/charts/LabelSteps.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The search starts from these inverted bounds, so the first value of ordinary size replaces both.
const float kBig = std::bit_cast<float>(0x5FD02AB5u);         // 3e19
const float kBigNegative = std::bit_cast<float>(0xDFD02AB5u); // -3e19

} // namespace

GlobeScale ComputeGlobeScale(const StatRecord& record, bool includeRegions, bool log) {
    GlobeScale s;
    s.log = log;
    s.min = kBig;
    s.max = kBigNegative;
    s.smallestPositive = kBig;
    s.largestNegative = kBigNegative;
    const int years = record.yearCount();
    for (int c = 0; c < record.countryCount; ++c) {
        if (!includeRegions && IsStatRegionID(record.countryIDs[static_cast<std::size_t>(c)]))
            continue;
        for (int y = 0; y < years; ++y) {
            const float v = record.value(c, y);
            if (!IsStatValuePresent(v))
                continue;
            s.min = std::min(s.min, v);
            s.max = std::max(s.max, v);
            if (!log)
                continue;
            if (v > 0)
                s.smallestPositive = std::min(s.smallestPositive, v);
            else if (v < 0)
                s.largestNegative = std::max(s.largestNegative, v);
        }
    }
    if (!log)
        return s;
    // Zero has no logarithm, so a range that starts at zero takes its low end from the smallest
    // positive value.
    s.logMin = static_cast<float>(LogMagnitude(s.min == 0 ? s.smallestPositive : s.min));
    s.logMax = static_cast<float>(LogMagnitude(s.max));
    s.logSmallestPositive = static_cast<float>(LogMagnitude(s.smallestPositive));
    s.logLargestNegative = static_cast<float>(LogMagnitude(s.largestNegative));
    // Logs of negative values grow away from zero, so a range with both signs needs two scales
    // joined at zeroIndex. For -100 to 1000 with -1 and 1 nearest zero, the negative side has 2 of
    // 5 decades and zeroIndex is trunc(0.4 * 252) = 100.
    if (s.min < 0 && s.max >= 0) {
        s.split = true;
        const float negative = std::fabs(s.logLargestNegative - s.logMin);
        const float total = negative + std::fabs(s.logMax - s.logSmallestPositive);
        s.zeroIndex = total == 0 ? 0 : static_cast<std::int16_t>(std::trunc(negative / total * 252));
    }
    return s;
}

// The zero test protects the division. A range of -1 to 600000 has ratio -600000 and qualifies
// too.
bool WantsLogScale(const GlobeScale& linear) {
    if (linear.min == 0)
        return false;
    const double ratio = static_cast<double>(linear.max) / linear.min;
    return ratio > 500000 || ratio < -500000;
}

int ValueToColourIndex(const GlobeScale& s, float v) {
    // The bounds are put in order because std::clamp requires it and an empty range is inverted. A
    // region's value outside the range takes the colour of the nearer end.
    v = std::clamp(v, std::min(s.min, s.max), std::max(s.min, s.max));
    double index = 0;
    if (!s.log) {
        if (s.min == s.max)
            return 0;
        // With a range of 0 to 100, the value 50 gives trunc(126.5) + 2 = 128, and 100 gives 255.
        index = std::trunc((static_cast<double>(v) - s.min) / (static_cast<double>(s.max) - s.min) * 253) + 2;
    } else {
        const double lv = v == 0 ? s.logSmallestPositive : static_cast<double>(LogMagnitude(v));
        const int z = s.zeroIndex;
        if (!s.split) {
            if (s.logMin == s.logMax)
                return 0;
            // The absolute values are needed for all-negative ranges, where the log falls as the
            // value rises.
            index = std::trunc(std::fabs(lv - s.logMin) / std::fabs(s.logMax - s.logMin) * 253) + 2;
        } else if (v > 0) {
            if (s.logMax == s.logSmallestPositive)
                return 255;
            // With zeroIndex 100 and the range -100 to 1000, the value 1 gives 103 and 1000 gives
            // 256, which the final clamp brings to 255. On the other side -1 gives 102 and -100
            // gives 2.
            index = z +
                    std::trunc((lv - s.logSmallestPositive) / std::fabs(s.logMax - s.logSmallestPositive) * (253 - z)) +
                    3;
        } else if (v < 0) {
            if (s.logLargestNegative == s.logMin)
                return 2;
            index = z + std::trunc((s.logLargestNegative - lv) / std::fabs(s.logLargestNegative - s.logMin) * z) + 2;
        } else {
            index = z + 3;
        }
    }
    // An infinite range can make the index infinite or undefined, which must not reach the cast to
    // int.
    if (index == 0 || !std::isfinite(index))
        return 0;
    return static_cast<int>(std::clamp(index, 2.0, 255.0));
}

void ComputeLookupTable(const StatRecord& record, const GlobeScale& scale, int column, StatLookupTable& table,
                        const GroupExpander& expand, ColourTable* countryColours, const ColourTable* rampColours) {
    table.fill(kNoDataColourIndex);
    if (countryColours && rampColours)
        for (int i = 0; i < 256; ++i)
            if (i != 125)
                (*countryColours)[static_cast<std::size_t>(i)] = (*rampColours)[kNoDataColourIndex];
    auto colour = [&](int id, int c) {
        table[static_cast<std::size_t>(id)] = static_cast<std::uint8_t>(c);
        if (countryColours && rampColours && id < 256 && id != 125)
            (*countryColours)[static_cast<std::size_t>(id)] = (*rampColours)[static_cast<std::size_t>(c)];
    };
    for (int row = 0; row < record.countryCount; ++row) {
        const int id = record.countryIDs[static_cast<std::size_t>(row)];
        const float v = record.value(row, column);
        if (IsStatRegionID(id) || !IsStatValuePresent(v) || id <= 0 || id >= kLookupTableSize)
            continue;
        const int c = ValueToColourIndex(scale, v);
        if (id <= kLastCountryId) {
            colour(id, c);
            continue;
        }
        if (!expand)
            continue;
        // ValueToColourIndex never returns 1, so an entry still at kNoDataColourIndex has not been
        // coloured. The first group to reach a member therefore wins over later groups, while a
        // country's own row overwrites the group's colour in either row order.
        for (std::int16_t member : expand(id))
            if (member > 0 && member <= kLastCountryId && table[static_cast<std::size_t>(member)] == kNoDataColourIndex)
                colour(member, c);
    }
}

// The 256 indexes cover 291 pixels with high indexes on top: without an offset, index 255 is at y
// 110 and index 2 at 397.
int LegendY(int colourIndex, int smallScreenOffset) {
    return 109 + static_cast<int>(std::trunc((256 - colourIndex) * 1.13671875)) - smallScreenOffset;
}

std::vector<LegendLabel> LegendLabels(const GlobeScale& s, int textHeight, int smallScreenOffset) {
    std::vector<LegendLabel> out;
    int previous = 1000;
    int lastTop = 0, lastBottom = 0;
    bool any = false;
    auto add = [&](double value, int digits) {
        LegendLabel l;
        l.text = FormatStatValue(value, digits, &l.rounded);
        // The label is placed by the rounded number it shows, not by the exact step value.
        l.colourIndex = ValueToColourIndex(s, static_cast<float>(l.rounded));
        l.bottom = LegendY(l.colourIndex, smallScreenOffset);
        const int top = l.bottom - textHeight;
        if (std::abs(l.bottom - previous) < 10)
            return;
        if (any && ((top > lastTop && top < lastBottom) || (l.bottom > lastTop && l.bottom < lastBottom)))
            return;
        previous = l.bottom;
        lastTop = top;
        lastBottom = l.bottom;
        any = true;
        out.push_back(std::move(l));
    };
    if (s.min > s.max)
        return out;
    if (s.log) {
        const double negative = std::fabs(s.logLargestNegative - s.logMin);
        const double positive = std::fabs(s.logMax - s.logSmallestPositive);
        // Steps are a tenth of the log span, shared by both signs of a split scale.
        double step = s.split ? 0.1 * (negative + positive) : s.min >= 0 ? 0.1 * positive : 0.1 * negative;
        if (step == 0)
            step = 1;
        if (s.min < 0 && s.logMin >= s.logLargestNegative)
            ForEachLabelStep(
                s.logMin, -step, [&](double e) { return e >= s.logLargestNegative - 1e-9; },
                [&](double e) { add(-std::pow(10.0, e), 1); });
        // The negative labels no longer count for the ten-pixel spacing, but the overlap test
        // still sees the last of them.
        previous = 1000;
        if (s.max > 0 && s.logSmallestPositive <= s.logMax)
            ForEachLabelStep(
                s.logSmallestPositive, step, [&](double e) { return e <= s.logMax + 1e-9; },
                [&](double e) { add(std::pow(10.0, e), 1); });
    } else {
        double step = (static_cast<double>(s.max) - s.min) * 0.1;
        if (step == 0)
            step = 1;
        ForEachLabelStep(
            s.min, step, [&](double v) { return v <= s.max; }, [&](double v) { add(v * 1.000001, 2); });
    }
    return out;
}
