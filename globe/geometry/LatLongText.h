// Latitude and longitude as text for distance and position readouts.
#pragma once

#include "globe/records/BinaryAngle.h"

#include <string>

// Appends "<latitude> <longitude>": decimal degrees ("51.50 N") or degrees and minutes
// ("51 30' N"). Zero counts as south and west. Minutes are rounded before they are
// split from the degrees, so 51.995 degrees reads 52 0'.
void FormatLatLong(std::string& dst, BinaryAngle lat, BinaryAngle lon, int decimal);
