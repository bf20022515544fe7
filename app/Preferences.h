// The user's preferences ([Preferences] of the settings file) and the [Others] section.
// The main window reads them when it is built, the Preferences dialog changes them, and
// the main window writes them back when it is destroyed.
#pragma once

#include <cstdint>

struct PreferencesGlobals {
    int flyingGlobeMovements = 0;      // 0 jump, 1 fly
    int flyingGlobeZooms = 0;          // 0 jump, 1 fly
    int continuousSlaveUpdate = 0;     // small globe: 0 restricted, 1 continual
    int continuousGridlinesUpdate = 0; // grid lines: 0 restricted, 1 continual
    int metricMeasurementUnits = 0;    // 1 metric, 0 imperial
    std::uint16_t piconDelay = 10;     // seconds between picture panels; 0 never
    int showStars = 1;                 // the star background
};

// The preferences in force.
extern PreferencesGlobals gPreferences;

// The values a missing key reads as, and "Use Defaults" gives.
PreferencesGlobals PreferenceDefaults();
// Reads the seven keys by their rules: exactly 1 turns a switch on; a delay outside 1 to
// 1000 is 0 (never); any non-zero "Show stars" is 1. Sets the own-stretch switch.
void readPreferences();
// Writes the seven values as decimal text.
void writePreferences();
// Writes one [Preferences] key as decimal text (the dialog's delay list writes at once).
void writePreferenceInt(int value, const char* key);
inline constexpr const char* kPiconDelayKey = "Picon delay";

// The [Others] step of the first paint: "RunCount" is written back unchanged and
// "QORStretchBlt" as "FALSE", the own-stretch switch being cleared. Acts on the first
// call only.
void readOthers();
// Lets the next readOthers act again (tests).
void ResetReadOthers();
