// The world clock in the program: the night movie beside the globe movie, the clock's
// state, and turning each fetched globe frame into its day-and-night picture.
#pragma once

#include "globe/geometry/MainWindowServices.h"
#include "globe/geometry/WorldClock.h"

struct AviFrameCursor;

// Opens "gnight.avi" and allocates the shade map; 1 when ready (or already), 0 after a
// failure (what was opened is released).
int InitWorldClock();
void FreeWorldClock();
bool WorldClockReady();
// Reads "blends.sts" into the mix tables; false (reported) when it is missing or short.
bool LoadBlendTables();

// The clock's time from the panel's settings, and the zone offset.
void UpdateClockFromPanel(const ClockSettings& settings);
const ClockSettings& CurrentClockSettings();
int ClockTime();
int ClockTimeZoneOffset();

// Mixes the fetched day frame with the night movie's frame of the same index by the
// sun's shade, in place.
void DrawWorldClockFrame(AviFrameCursor* dayFrame, std::int32_t frameIndex, int pixelDoubled);
