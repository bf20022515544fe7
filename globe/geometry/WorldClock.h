// The world clock's day and night: where the sun stands at a given time, a shade map of
// the globe frame from full day (0) to full night (255), and the mixing of each day
// frame with the night movie's frame by that map. The panel's settings (hour, minute,
// AM/PM, day, month, zone) become the clock time here.
#pragma once

#include "globe/geometry/GlobeCamera.h"
#include "globe/geometry/VectorMath.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

constexpr int kClockFrameSize = 312; // the globe frame, square
constexpr int kShadePlaneRows = 156;
constexpr int kShadePlaneStride = 320;
constexpr int kNoTimeZone = 0x8000;
constexpr int kBlendTableCount = 6;
constexpr std::size_t kBlendTableSize = 65536;

struct ClockSettings {
    int hour = 12;  // 1..12
    int minute = 0; // a multiple of 5
    int pm = 0;
    int day = 1;            // 1..31
    int month = 1;          // 1..12
    int zone = kNoTimeZone; // hours -11..+12, or kNoTimeZone
};

// ---- The sun.
// Sub-solar latitude and longitude in radians for t seconds since 1970-01-01 00:00 UTC.
void SunPosition(std::int64_t t, double* lat, double* lon);
// The unit vector from the Earth's centre toward the sub-solar point.
void SunDirection(std::int64_t t, Vector3* v);

// ---- The shade map: 312 rows of 312 shades, kept in two zero-filled planes of 156
// rows of 320 bytes, indexed by the frame's screen row (top row first).
class ShadeMap {
public:
    ShadeMap();
    std::uint8_t* row(int y) { return rows_[static_cast<std::size_t>(y)]; }
    const std::uint8_t* row(int y) const { return rows_[static_cast<std::size_t>(y)]; }
    std::uint8_t at(int x, int y) const { return row(y)[x]; }
    void clear();

private:
    std::unique_ptr<std::uint8_t[]> planes_[2];
    std::array<std::uint8_t*, kClockFrameSize> rows_{};
};

// The nearer point where the view ray through the pixel meets the Earth: 1, or 0 when
// the ray misses.
int RaySphereHitPoint(const GlobeCamera& camera, CartesianPoint* point, double sx, double sy);
// Samples every eighth pixel of every eighth row inside the disc of the globe seen by
// the camera (a 312 x 312 view) and fills the blocks between by interpolation.
void BuildShadeMap(ShadeMap& map, const GlobeCamera& camera, const Vector3& sun);
// Fills the 8 x 8 block at (x0, y0) from its four corner samples.
void FillShadeBlock(ShadeMap& map, int x0, int y0);

// ---- Mixing. Rows are frame rows as the frames hold them; shadeRows[i] is the shade
// row of the screen row that frame row i shows.
class BlendTables {
public:
    // Reads the six mix tables, each as two halves; false with a reason on failure.
    bool load(std::FILE* file, std::string& problem);
    bool loaded() const { return loaded_; }
    // The palette index of the mix of two different indices at level 1..11: a higher
    // level gives the lower index more weight.
    std::uint8_t mix(std::uint8_t hi, std::uint8_t lo, int level) const;
    // For tests and the data builder: the table memory.
    std::uint8_t* table(int t) { return tables_[static_cast<std::size_t>(t)].get(); }
    void markLoaded() { loaded_ = true; }

private:
    std::unique_ptr<std::uint8_t[]> tables_[kBlendTableCount];
    bool loaded_ = false;
};

// Reads one 65536-byte table as two 32768-byte halves; false on a short read.
bool ReadBlendTable(std::uint8_t* buffer, std::FILE* file);
// The mix level (1..11) for a weight 1..254 of the lower palette index.
int BlendLevel(int weight);

// Without loaded tables the twilight pixels are mixed by the 24-bit weights in the
// palette's colours and take the nearest palette entry (palette: 256 entries); with no
// palette either, each takes the day or the night index, whichever weighs more.
void BlendDayNight8(std::uint8_t* const* dayRows, const std::uint8_t* const* nightRows,
                    const std::uint8_t* const* shadeRows, const BlendTables& tables, const RGBQUAD* palette = nullptr);
void BlendDayNight24(std::uint8_t* const* dayRows, const std::uint8_t* const* nightRows,
                     const std::uint8_t* const* shadeRows);

// ---- Clock time.
// Seconds from 1 January 00:00 of the settings' date and time; February always has 28
// days. 12 AM is the first hour of the chosen day, 12 PM noon.
int ClockTimeFromSettings(const ClockSettings& settings);
// Seconds to add to the clock time to reach UTC: -3600 x zone hours.
int TimeZoneOffset(int zone);
// A zone from the settings file kept within -11..+12 (kNoTimeZone stays).
int ClampTimeZone(int zone);
int DaysInMonth(int month);
// The panel's settings for a local time: minutes rounded down to five, the hour in
// twelve-hour form (0 -> 12 AM, 12 -> 12 PM).
ClockSettings ClockSettingsFromTime(int hour24, int minute, int day, int month, int zone);
// A list of the panel changed its selection (ids 25..30); zoneHours is the zone list's
// item data less 20. Choosing a month shorter than the stored day resets the day to 1.
void ApplyClockPanelChange(ClockSettings& settings, int id, int selection, int zoneHours);

RECT MoveRectToOrigin(RECT r);
