// The display modes as data: their ids and menu texts, the globe modes, the background
// pictures, the per-mode files (movies, sounds, scale pictures, map-pin lists) and the
// parameters each mode sets on the main window.
#pragma once

#include "globe/geometry/CountryColours.h"
#include "platform/win.h"

#include <span>
#include <string>

class String;

using DisplayModeID = int;

// The modes the main window tests by name. A country id (below kFirstModeId) handed to the
// mode change shows that country in kCountryViewMode, with the country id as submode.
inline constexpr DisplayModeID kFirstModeId = 2000;
inline constexpr DisplayModeID kEnvironmentalGlobeMode = 2000;
inline constexpr DisplayModeID kPhysicalGlobeMode = 2001;
inline constexpr DisplayModeID kPoliticalGlobeMode = 2002;
inline constexpr DisplayModeID kStatisticsMode = 2003;
inline constexpr DisplayModeID kQuizMode = 2004;
inline constexpr DisplayModeID kBrowserCommand = 2005; // the picon browser, never a mode of its own
// The commands 2000 to 3000 choose display modes (and the picon browser).
inline bool IsModeCommandId(int id) { return id >= 2000 && id <= 3000; }
inline constexpr DisplayModeID kCountryViewMode = 2006;
inline constexpr DisplayModeID kAtmosphereMode = 2101;
inline constexpr DisplayModeID kContinentalDriftMode = 2102;
inline constexpr DisplayModeID kTectonicPlatesMode = 2107;
inline constexpr DisplayModeID kWorldClockMode = 2108;
inline constexpr DisplayModeID kOzoneTimeLineMode = 2404;
inline constexpr DisplayModeID kSanFranciscoMode = 2505; // the 3-D city
inline constexpr DisplayModeID kBiosphereMode = 2701;
inline constexpr DisplayModeID kRotatingHeadsMode = 2707;

// ---- Classes. Every id of the mode families has a kind (its family) and flags for the
// controls it builds; the predicates below read these columns.
enum class ModeKind {
    None,        // not a mode id
    MainGlobe,   // 2000 to 2002
    Statistics,  // 2003
    Quiz,        // 2004
    Browser,     // 2005
    CountryView, // 2006
    Earth,       // 2101 to 2108
    Flyover,     // 2201 to 2204
    Biome,       // 2301 to 2309
    TimeLine,    // 2401 to 2407
    City,        // 2501 to 2507
    IssueStory,  // 2601 to 2611
    IssueGlobe,  // 2612 to 2619
    Climate,     // 2701 to 2707: the biosphere, the climate globes and the rotating heads
};
// The mode animation steps the globe movie's run of frames per view with a date or year bar.
inline constexpr unsigned kModeAnimated = 1u << 0;
// The time-line bar steps the mode's time-line movie (the ozone time line has its own controls).
inline constexpr unsigned kModeTimeLineBar = 1u << 1;
// A tiled city map with its own zoom levels.
inline constexpr unsigned kModeCityMap = 1u << 2;

ModeKind GetModeKind(DisplayModeID id);
unsigned GetModeFlags(DisplayModeID id);
// The movie modes: the flyovers, biomes and issue stories play one movie in a box.
bool IsMovieMode(DisplayModeID id);
// The time-line modes, 2401 to 2407 (the ozone time line among them).
bool IsTimeLineMode(DisplayModeID id);
// The time-line modes that step their movie with the time-line bar: all but the ozone one.
bool HasTimeLineBar(DisplayModeID id);
// The animated modes, 2101, 2102 and 2701 to 2707.
bool IsAnimatedMode(DisplayModeID id);
// The city-map modes, 2501 to 2504 and 2506.
bool IsCityMapMode(DisplayModeID id);
// The modes that show the user's own map pins: 2000 to 2002, 2101 to 2106, 2108 and 2701
// to 2707. Their submode is the place kind the user chose, kept for the next such mode.
bool IsUserPinMode(DisplayModeID id);
// The locator globe's whole-world level of the mode's globe style: 1 in the physical
// globe, 2 in the political globe, else 0.
int LocatorZoomLevel(DisplayModeID id);
// How the mode's globe movie lays its views on the click map.
ClickMapGrid ModeClickMapGrid(DisplayModeID id);

// ---- Names.
struct ModeName {
    DisplayModeID id;
    const char* text; // the menu text, with its "&" markers
};
// The 55 named modes, in menu order.
std::span<const ModeName> ModeNameTable();
// The menu text without its "&" markers; 2404 and 2608 get " Timelapse" and " Story".
// An id without a name is an internal-check report and gives an empty text.
std::string GetModeUserName(DisplayModeID id);
void GetModeUserName(DisplayModeID id, String& out);

// ---- Families.
// The 26 modes that show a movable globe and carry the globe view from one to the next.
std::span<const DisplayModeID> GlobeModeTable();
int IsGlobeMode(DisplayModeID id);
int IsMainGlobeMode(DisplayModeID id);  // 2000 to 2002
int IsStoryMode(DisplayModeID id);      // 2601 to 2611
int IsIssueGlobeMode(DisplayModeID id); // 2612 to 2619 but 2617
// A country id: 1 to `countryCount`, and below kFirstModeId. The second form asks the
// place database how many countries there are.
bool IsCountryViewId(int id, int countryCount);
bool IsCountryViewId(int id);
// 1 for the place types a home or distance can be set on: 1, 5, 6, 7 and 10.
int IsPointPlaceType(int placeType);

// ---- Backgrounds.
inline constexpr int kBackgroundCount = 66;
// The file stem of a background index, null for 52 (which has none) and outside 0-65.
const char* BackgroundStem(int index);
// FileName of the stem with ".bmp" into `buffer` (kFileNameBufferSize); an index without
// a file is a fatal report and gives null.
char* GetBackgoundFileName(int index, char* buffer);

// ---- Per-mode files (tables A to E). The stems and names are null or empty where the
// mode has none; the GetMode... forms fill `buffer` (kFileNameBufferSize) through
// FileName and report a missing entry as the table says.
const char* ModeSpecificAVIName(DisplayModeID id);
const char* ModeSpecificSoundName(DisplayModeID id);
// The 8-bit or 24-bit picture of the scale drawn on the background.
const char* BackgroundScaleName(DisplayModeID id, bool eightBitScreen);
// The mode's movie for its controls; none is a fatal report and null.
char* GetModeSpecificAVIFileName(DisplayModeID id, char* buffer);
// The mode's sound; 2004 and 2006 have none (null without a report), other modes without
// one give a continuable report and null.
char* GetModeSpecificSoundFileName(DisplayModeID id, char* buffer);
// At the screen depth of the start-up globals; none is a fatal report and null.
char* GetBackgroundScaleFileName(DisplayModeID id, char* buffer);
// 1 for 2001, 2105 and 2702 to 2706 (not 2003, though it has a scale picture).
int HasBackgroundScale(DisplayModeID id);
// The stem of a built-in map-pin list (commands 209 to 215, 2107, the issue globes) copied
// into `buffer`; the modes that use the user's own list give `currentPinFileName` itself;
// any other id null.
const char* GetModeSpecificMappinFileName(int listOrMode, char* buffer, const char* currentPinFileName);
// The title of the mode's map-pin list, empty for modes without one. The caller makes a
// non-empty title the current combo text.
std::string GetModeMapPinTitle(DisplayModeID id);

// ---- Mode parameters: what the main window's SetModeParameters applies.
enum class ModeColourRule { Keep, A, B, C };
enum class SubmodeRule {
    Keep,      // the submode stays
    Saved,     // the submode becomes savedSubmode
    Fixed,     // the submode becomes ModeSetup::submode
    CountryId, // the submode becomes the country id given
};
inline constexpr COLORREF kModeColourA = RGB(176, 160, 123);
inline constexpr COLORREF kModeColourB = RGB(141, 158, 176);
inline constexpr COLORREF kModeColourC = RGB(183, 137, 113);
// The colour of a rule other than Keep (black for Keep).
COLORREF ModeColourValue(ModeColourRule rule);

struct ModeSetup {
    DisplayModeID currentMode; // the mode the window is in afterwards
    int backgroundIndex;       // into the background table
    const char* globeMovie;    // through FileName into globeAviPath; null keeps it
    const char* locatorMovie;  // "gslave.avi" in 2000 to 2002, else null
    bool setsStrip;            // stripName becomes ModeStripName()
    ModeColourRule colour;     // modeColour
    int panelKind;             // 1001 to 1004
    int piconsShown;           // flag
    int distanceInfoOn;        // flag
    int infoTextOn;            // flag
    int featuresAvailable;     // flag
    int globeMode;             // flag
    int globeKind;             // modeParams.globeKind
    int startSoundKind;        // modeParams.startSoundKind, 0 to 4
    SubmodeRule submodeRule;
    int submode; // with SubmodeRule::Fixed
};
// The parameters of a mode id, or of a country id (`countryCount` countries); null for
// an id that is not set up, which the caller answers with its "Changing Mode" box.
const ModeSetup* FindModeSetup(int id, int countryCount);
// As above, with the place database's count of countries.
const ModeSetup* FindModeSetup(int id);
// The mode strip picture at the screen depth of the start-up globals.
const char* ModeStripName();
