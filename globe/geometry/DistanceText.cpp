/*
 * Builds the wording of the information line, either one place with its figures or the distance
 * between two places. BuildDistanceText picks the form and passes numbers through IntegerPart and
 * WithSeparators, so fractions are cut off, not rounded. Place names are added after the
 * separators, so digits in a name are left alone.
 */
#include "globe/geometry/DistanceText.h"

#include "globe/geometry/GreatCircle.h"
#include "globe/geometry/LatLongText.h"

#include <cctype>
#include <cstdio>

namespace {

std::string WithSeparators(long n) {
    std::string text;
    FormatWithSeparators(n, text);
    return text;
}

// The integer part of a non-negative measure; values past what a long holds stop there.
long IntegerPart(double v) {
    // Written as a negated test so that NaN, which fails each comparison, takes this branch
    // instead of reaching the cast.
    if (!(v < 9.2e18))
        return 9'200'000'000'000'000'000L;
    return static_cast<long>(v);
}

void AppendPlaceLine(std::string& text, const DistanceInfo& place, bool metric) {
    const bool water = place.kind == kPlaceRivers || place.kind == kPlaceSeasAndLakes;
    if (!water)
        FormatLatLong(text, place.latitude, place.longitude, metric ? 1 : 0);
    const std::uint32_t q = place.quantity;
    // A quantity of 0 gives no figure at all.
    if (q > 0) {
        switch (place.kind) {
        case kPlaceCities:
            text += "  Pop: " + WithSeparators(static_cast<long>(q));
            break;
        case kPlaceMountains:
        case kPlaceOceanDepths:
        case kPlaceVolcanoes:
            text += place.kind == kPlaceOceanDepths ? "  Depth: " : "  Height: ";
            text += WithSeparators(metric ? static_cast<long>(q) : IntegerPart(q * kFeetPerMetre));
            text += metric ? " m" : " ft.";
            break;
        case kPlaceRivers:
            // A river of 100 or less shows its name without a length.
            if (q > 100) {
                text += "  Length: ";
                text += WithSeparators(metric ? static_cast<long>(q) : IntegerPart(q * kMilesPerKilometre));
                text += metric ? " km" : " miles";
            }
            break;
        default:
            break;
        }
    }
    text += "  ";
    text += place.name;
}

} // namespace

void InsertThousandsSeparators(std::string& text) {
    // Skips a sign or leading text; only the first run of digits is grouped.
    std::size_t start = 0;
    while (start < text.size() && !std::isdigit(static_cast<unsigned char>(text[start])))
        ++start;
    std::size_t end = start;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end - start <= 3)
        return;
    // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (std::size_t at = end - 3; at > start; at -= 3) {
        text.insert(at, 1, ',');
        // Stops before the unsigned position could wrap below zero, as 1 - 3 would in that
        // example.
        if (at - start <= 3)
            break;
    }
}

void FormatWithSeparators(long n, std::string& out) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%ld", n);
    out = digits;
    InsertThousandsSeparators(out);
}

std::string BuildDistanceText(const DistanceInfo& start, const DistanceInfo* end, double angle, bool metric) {
    std::string text;
    // An end at the origin's own position also gives angle 0 and so shows the start place alone.
    if (angle == 0.0 || end == nullptr) {
        AppendPlaceLine(text, start, metric);
        return text;
    }
    double d = angle * kEarthRadius;
    if (!metric)
        d *= kMilesPerKilometre;
    text = WithSeparators(IntegerPart(d));
    text += metric ? " km" : " miles";
    text += " from ";
    text += start.name;
    text += " to ";
    // Kind -1 marks an end that is a bare globe point, shown by its coordinates after a question
    // mark.
    if (end->kind == -1) {
        text += '?';
        FormatLatLong(text, end->latitude, end->longitude, metric ? 1 : 0);
    } else {
        text += end->name;
    }
    return text;
}
