/*
 * Moves the user's display preferences between gPreferences and the settings file, and keeps a
 * second section that is read at most once until it is reset. Reading turns each stored number
 * into a valid value, so the rest of the program can use gPreferences unchecked, while writing
 * stores the fields as they are. Both read functions also set the imaging stretch choice,
 * readPreferences to 1 and readOthers to 0, so whichever runs last decides it.
 */
#include "app/Preferences.h"

#include "app/Settings.h"
#include "imaging/ImagingHost.h"
#include "platform/win.h"

#include <cctype>
#include <string>

PreferencesGlobals gPreferences;

namespace {

constexpr const char* kPreferencesSection = "Preferences";
constexpr const char* kOthersSection = "Others";
constexpr const char* kMovementsKey = "Flying globe movements";
constexpr const char* kZoomsKey = "Flying globe zooms";
constexpr const char* kSlaveKey = "Continuous slave update";
constexpr const char* kGridlinesKey = "Continuous gridlines update";
constexpr const char* kMetricKey = "Metric measurement units";
constexpr const char* kStarsKey = "Show stars";
constexpr int kLongestPiconDelay = 1000;

bool gOthersRead = false;

int ReadInt(const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(kPreferencesSection, key, fallback, kSettingsFile));
}

// Only a stored 1 means on; a missing key, 0 or 2 all give 0.
int ReadSwitch(const char* key) { return ReadInt(key, 0) == 1 ? 1 : 0; }

} // namespace

PreferencesGlobals PreferenceDefaults() { return {}; }

void readPreferences() {
    const PreferencesGlobals defaults = PreferenceDefaults();
    gPreferences.flyingGlobeMovements = ReadSwitch(kMovementsKey);
    gPreferences.flyingGlobeZooms = ReadSwitch(kZoomsKey);
    gPreferences.continuousSlaveUpdate = ReadSwitch(kSlaveKey);
    gPreferences.continuousGridlinesUpdate = ReadSwitch(kGridlinesKey);
    gPreferences.metricMeasurementUnits = ReadSwitch(kMetricKey);
    // The default applies only to a missing key. A stored 1000 is kept, but 1001 or -5 becomes 0
    // rather than the default.
    const int delay = ReadInt(kPiconDelayKey, defaults.piconDelay);
    gPreferences.piconDelay = static_cast<std::uint16_t>(delay >= 1 && delay <= kLongestPiconDelay ? delay : 0);
    // Unlike ReadSwitch, any number other than 0 counts as on, and a missing key takes the
    // default.
    gPreferences.showStars = ReadInt(kStarsKey, defaults.showStars) != 0 ? 1 : 0;
    imaging::SetOwnStretch(1);
}

void writePreferenceInt(int value, const char* key) {
    WritePrivateProfileString(kPreferencesSection, key, std::to_string(value).c_str(), kSettingsFile);
}

void writePreferences() {
    writePreferenceInt(gPreferences.flyingGlobeMovements, kMovementsKey);
    writePreferenceInt(gPreferences.flyingGlobeZooms, kZoomsKey);
    writePreferenceInt(gPreferences.continuousSlaveUpdate, kSlaveKey);
    writePreferenceInt(gPreferences.continuousGridlinesUpdate, kGridlinesKey);
    writePreferenceInt(gPreferences.metricMeasurementUnits, kMetricKey);
    writePreferenceInt(gPreferences.piconDelay, kPiconDelayKey);
    writePreferenceInt(gPreferences.showStars, kStarsKey);
}

void readOthers() {
    if (gOthersRead)
        return;
    // Set before the work, so later calls return at once.
    gOthersRead = true;
    const int runCount = static_cast<int>(GetPrivateProfileInt(kOthersSection, "RunCount", 0, kSettingsFile));
    // The stored stretch choice is read, as it always was, but no longer decides anything.
    char stretch[6] = {};
    // Six bytes hold FALSE with its terminator; the fallback text is cut to UNDEF.
    GetPrivateProfileString(kOthersSection, "QORStretchBlt", "UNDEFINED", stretch, sizeof stretch, kSettingsFile);
    for (char& c : stretch)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    imaging::SetOwnStretch(0);
    WritePrivateProfileString(kOthersSection, "RunCount", std::to_string(runCount).c_str(), kSettingsFile);
    WritePrivateProfileString(kOthersSection, "QORStretchBlt", imaging::OwnStretch() ? "TRUE" : "FALSE", kSettingsFile);
}

// Makes the next readOthers read and write its section again.
void ResetReadOthers() { gOthersRead = false; }
