// The information line under the globe: the selected place's position, size and name,
// or the distance of a measure from its origin to its end, in miles or kilometres.
#pragma once

#include "globe/records/BinaryAngle.h"
#include "globe/records/PlaceRecord.h"

#include <cstdint>
#include <string>

struct DistanceInfo {
    PlaceType kind = -1; // -1 for a plain globe point
    const char* name = "";
    BinaryAngle latitude = 0;
    BinaryAngle longitude = 0;
    std::uint32_t quantity = 0;
};

// Puts "," before every group of three digits, counted from the right, of the first
// run of digits in the text; what comes before the run (a minus sign) stays in front.
void InsertThousandsSeparators(std::string& text);
// n in decimal with thousands separators.
void FormatWithSeparators(long n, std::string& out);

// The text of the line: with angle 0 the start place's line, otherwise the distance
// from start to end (end must then be given). `metric` selects kilometres, metres and
// decimal degrees; otherwise miles, feet and degrees with minutes.
std::string BuildDistanceText(const DistanceInfo& start, const DistanceInfo* end, double angle, bool metric);
