/*
 * Answers questions about display modes from constant tables: names, families, files, backgrounds
 * and the parameters a mode sets. The lookups are linear searches by id that give null or a
 * neutral value when no row matches, and the GetMode... forms add an error report and the path
 * building of FileName. The tables are independent of each other, so an id can have a family, a
 * sound or a place among the globe modes and still have no setup row, as 2101 does. A new mode
 * therefore has to be entered in each table that concerns it. Nothing here changes after start-up;
 * only the screen depth and the count of countries are asked for at call time.
 */
#include "app/ModeTables.h"

#include "Generic/Utils/CLASSLIB/String.h"
#include "Generic/Utils/ERROR/Error.h"
#include "app/Settings.h"
#include "app/StartupGlobals.h"
#include "globe/places/PlaceDatabase.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The order of the rows is what ModeNameTable hands out, so moving a row changes the order its
// callers see. The size is written out: a row removed without lowering 55 would still compile and
// leave a last entry with id 0 and a null text.
constexpr std::array<ModeName, 55> kModeNames{{
    {2000, "&Environmental Globe"},
    {2002, "Po&litical Globe"},
    {2001, "&Physical Globe"},
    {2701, "&Biosphere"},
    {2707, "Rotating Heads"},
    {2102, "&Continental Drift"},
    {2103, "&Earth's Crust"},
    {2104, "Earth By &Night"},
    {2105, "&Geosphere"},
    {2107, "&Tectonic Plates"},
    {2108, "&World Clock"},
    {2201, "The &Alps"},
    {2202, "The &Himalayas"},
    {2203, "The &Rockies"},
    {2204, "&Sheep Mountain"},
    {2301, "&Desert"},
    {2302, "&Mediterranean"},
    {2303, "M&ountain"},
    {2304, "&Rainforest"},
    {2305, "&Savanna"},
    {2306, "&Coniferous Forest"},
    {2307, "Temperate &Forest"},
    {2308, "Temperate &Grassland"},
    {2309, "T&undra"},
    {2402, "A&ral Sea"},
    {2403, "&Mount Pinatubo"},
    {2404, "&Ozone"},
    {2406, "&Sea Level Rise"},
    {2501, "&Bombay"},
    {2502, "&London"},
    {2503, "&Moscow"},
    {2504, "&New York"},
    {2505, "&San Francisco"},
    {2506, "&Tokyo"},
    {2507, "&San Francisco"},
    {2702, "&Temperature"},
    {2703, "Temperature &Range"},
    {2704, "&Precipitation"},
    {2705, "&Wind Patterns"},
    {2706, "&Ocean Currents"},
    {2602, "&Extinction"},
    {2604, "&Habitat Loss"},
    {2606, "&Oil Pollution"},
    {2607, "O&verfishing"},
    {2608, "O&zone"},
    {2609, "&Population"},
    {2611, "&Water Use"},
    {2612, "&Extinction Globe"},
    {2613, "&Habitat Loss Globe"},
    {2615, "&Oil Pollution Globe"},
    {2616, "O&verfishing Globe"},
    {2618, "&Population Globe"},
    {2003, "&Statistics"},
    {2005, "&Browser\tCtrl+B"},
    {2004, "Around The World"},
}};

// Holds the Earth and climate families whole, the main globes, 2003, and the issue globes without
// 2617. This list is separate from the globeMode column of the setup rows: 2004 and 2505 set that
// flag to 1 but are not listed here.
constexpr std::array<DisplayModeID, 26> kGlobeModes{2000, 2001, 2002, 2003, 2101, 2701, 2707, 2103, 2104,
                                                    2105, 2106, 2107, 2108, 2102, 2702, 2703, 2704, 2705,
                                                    2706, 2612, 2616, 2618, 2613, 2614, 2615, 2619};

// The position is the background index used by the setup rows, so entries must not be moved or
// removed. The null at 52 keeps the later ones in place: 2618 uses index 53 and gets "bgmpop".
constexpr std::array<const char*, kBackgroundCount> kBackgrounds{
    "bgenvi",   "bgphys",   "bgpoli", "bgatmos", "bgbios",   "bgcont",   "bgcrus",   "bgnigh", "bggeos",   "bghydros",
    "bgtect",   "bgwldc",   "bgfalp", "bgfhim",  "bgfroc",   "bgfshe",   "bgbdes",   "bgbmed", "bgbmou",   "bgbrnf",
    "bgbsav",   "bgbcon",   "bgbtmf", "bgbtmg",  "bgbtun",   "bgcbom",   "bgclon",   "bgcmos", "bgcnyk",   "bgcsnf",
    "bgctok",   "bgocea",   "bgprec", "bgmean",  "bgrang",   "bgwind",   "stacidra", "bgsext", "stglobal", "bgshab",
    "stnuclea", "bgsoil",   "bgsfis", "bgsozo",  "bgspop",   "sttoxicw", "bgswat",   "bgmext", "bgmhab",   "glnuclea",
    "bgmoil",   "bgmfis",   nullptr,  "bgmpop",  "gltoxicw", "tlapacid", "bgtara",   "bgtpin", "bgtozo",   "plankton",
    "bgtsea",   "urbcairo", "bgstat", "bggame",  "bgpost",   "rttnhead",
};

// One run of ids, both ends included, that share a kind and flags.
struct ModeClassRow {
    DisplayModeID first;
    DisplayModeID last;
    ModeKind kind;
    unsigned flags;
};
// The runs do not overlap, so their order has no effect on the result. A family is split where its
// flags differ: 2404 stands alone because it is a time-line mode without the bar. A run also
// covers ids that have no setup row, such as 2401, so having a kind does not mean that the mode
// can be entered.
constexpr auto kModeClasses = std::to_array<ModeClassRow>({
    {2000, 2002, ModeKind::MainGlobe, 0},
    {2003, 2003, ModeKind::Statistics, 0},
    {2004, 2004, ModeKind::Quiz, 0},
    {2005, 2005, ModeKind::Browser, 0},
    {2006, 2006, ModeKind::CountryView, 0},
    {2101, 2102, ModeKind::Earth, kModeAnimated},
    {2103, 2108, ModeKind::Earth, 0},
    {2201, 2204, ModeKind::Flyover, 0},
    {2301, 2309, ModeKind::Biome, 0},
    {2401, 2403, ModeKind::TimeLine, kModeTimeLineBar},
    {2404, 2404, ModeKind::TimeLine, 0},
    {2405, 2407, ModeKind::TimeLine, kModeTimeLineBar},
    {2501, 2504, ModeKind::City, kModeCityMap},
    {2505, 2505, ModeKind::City, 0},
    {2506, 2506, ModeKind::City, kModeCityMap},
    {2507, 2507, ModeKind::City, 0},
    {2601, 2611, ModeKind::IssueStory, 0},
    {2612, 2619, ModeKind::IssueGlobe, 0},
    {2701, 2707, ModeKind::Climate, kModeAnimated},
});

// Gives a pointer into the constant table, or null for an id in a gap between the runs, such as
// 2007 or 2310.
const ModeClassRow* FindModeClass(DisplayModeID id) {
    const auto it = std::find_if(kModeClasses.begin(), kModeClasses.end(),
                                 [id](const ModeClassRow& row) { return id >= row.first && id <= row.last; });
    return it == kModeClasses.end() ? nullptr : &*it;
}

// An id outside the runs has flags 0, so it answers false here without a test of its own.
bool HasModeFlag(DisplayModeID id, unsigned flag) { return (GetModeFlags(id) & flag) != 0; }

// A row of tables A, B, D and E. The id can also be a menu command (209 to 215 in table D), and
// the name can be a file name, a bare stem or a title, depending on the table.
struct ModeFile {
    DisplayModeID id;
    const char* name;
};

// The size is a template parameter so that one function serves tables of different lengths. The
// first matching row wins, so a second row with the same id would never be found. Null means that
// the table has no row, which the callers turn into a report, a null or an empty text.
template <std::size_t N> const char* Lookup(const std::array<ModeFile, N>& table, int id) {
    const auto it = std::find_if(table.begin(), table.end(), [id](const ModeFile& row) { return row.id == id; });
    return it == table.end() ? nullptr : it->name;
}

// Table A: the movie the mode's controls play.
constexpr auto kModeMovies = std::to_array<ModeFile>({
    {2000, "genv.avi"},     {2001, "gphys.avi"},    {2003, "gshaded.avi"},  {2004, "gphys.avi"},
    {2101, "gatmos.avi"},   {2102, "gcont.avi"},    {2103, "gcrust.avi"},   {2104, "gnight.avi"},
    {2105, "ggeo.avi"},     {2106, "ghydros.avi"},  {2107, "gtplates.avi"}, {2108, "gnight.avi"},
    {2201, "falps.avi"},    {2202, "fhimalay.avi"}, {2203, "frockies.avi"}, {2204, "fsheepmo.avi"},
    {2301, "bdesert.avi"},  {2302, "bmed.avi"},     {2303, "bmountai.avi"}, {2304, "brainfor.avi"},
    {2305, "bsavanna.avi"}, {2306, "btaiga.avi"},   {2307, "btempfor.avi"}, {2308, "btempgra.avi"},
    {2309, "btundra.avi"},  {2401, "tlpacidr.avi"}, {2402, "tlparals.avi"}, {2403, "tlppinat.avi"},
    {2404, "tlpozone.avi"}, {2405, "tlpplank.avi"}, {2406, "tlpseale.avi"}, {2407, "tlpcairo.avi"},
    {2501, "cbombay.avi"},  {2502, "clondon.avi"},  {2503, "cmoscow.avi"},  {2504, "cnewyork.avi"},
    {2505, "csanfran.avi"}, {2506, "ctokyo.avi"},   {2601, "stacidra.avi"}, {2602, "stextinc.avi"},
    {2603, "stglobal.avi"}, {2604, "sthabita.avi"}, {2605, "stnuclea.avi"}, {2606, "stoilpol.avi"},
    {2607, "stoverfi.avi"}, {2608, "stozone.avi"},  {2609, "stpopula.avi"}, {2610, "sttoxicw.avi"},
    {2611, "stwateru.avi"}, {2612, "gextinct.avi"}, {2613, "gphys.avi"},    {2616, "gphys.avi"},
    {2618, "gnight.avi"},   {2701, "gbios.avi"},    {2707, "rttnhead.avi"},
});

// Table B: the mode's own sound.
constexpr auto kModeSounds = std::to_array<ModeFile>({
    {2000, "musicenv.wav"}, {2001, "musicphy.wav"}, {2002, "musicpol.wav"}, {2003, "musicphy.wav"},
    {2101, "atmos.wav"},    {2102, "cntdrift.wav"}, {2103, "crust.wav"},    {2104, "night.wav"},
    {2105, "geos.wav"},     {2106, "hydro.wav"},    {2107, "plates.wav"},   {2108, "clock.wav"},
    {2401, "acid.wav"},     {2402, "aral.wav"},     {2403, "pinatubo.wav"}, {2404, "ozone.wav"},
    {2405, "plankton.wav"}, {2406, "sealevel.wav"}, {2407, "cairo.wav"},    {2501, "bombay.wav"},
    {2502, "london.wav"},   {2503, "moscow.wav"},   {2504, "newyork.wav"},  {2505, "sanfran3.wav"},
    {2506, "tokyo.wav"},    {2612, "extinctg.wav"}, {2613, "habitatg.wav"}, {2614, "nuclearg.wav"},
    {2615, "oilpolg.wav"},  {2616, "ovrfishg.wav"}, {2618, "populatg.wav"}, {2619, "toxicg.wav"},
    {2701, "bios.wav"},     {2702, "clmeantp.wav"}, {2703, "clrange.wav"},  {2704, "clpreci.wav"},
    {2705, "clwind.wav"},   {2706, "clocean.wav"},  {2707, "rttnhead.wav"},
});

// Table C: the scale pictures, 8-bit then 24-bit.
struct ScaleFiles {
    DisplayModeID id;
    const char* eightBit;
    const char* trueColour;
};
// HasBackgroundScale does not read this table but tests ids of its own, so a row added here does
// not change its answer.
constexpr std::array<ScaleFiles, 8> kScales{{
    {2001, "physC8.bmp", "physC24.bmp"},
    {2003, "statsc8.bmp", "statsc24.bmp"},
    {2105, "geosC8.bmp", "geosC24.bmp"},
    {2702, "meanC8.bmp", "meanC24.bmp"},
    {2703, "rangC8.bmp", "rangC24.bmp"},
    {2704, "precC8.bmp", "precC24.bmp"},
    {2705, "windC8.bmp", "windC24.bmp"},
    {2706, "oceaC8.bmp", "oceaC24.bmp"},
}};

// Table D: the built-in map-pin lists, by command or mode.
constexpr auto kPinLists = std::to_array<ModeFile>({
    {209, "cities"},
    {210, "mountain"},
    {211, "oceandep"},
    {212, "rivers"},
    {213, "lakes"},
    {214, "volcanoe"},
    {215, "us_state"},
    {2107, "plates"},
    {2612, "extinct"},
    {2613, "habitlos"},
    {2614, "nuclear"},
    {2615, "oilpol"},
    {2616, "overfish"},
    {2618, "populati"},
    {2619, "toxic"},
});

// Table E: the titles of the special pin lists.
constexpr auto kPinListTitles = std::to_array<ModeFile>({
    {2107, "Plate Names"},
    {2612, "Extinction Map Pins"},
    {2613, "Habitat Map Pins"},
    {2614, "Nuclear Map Pins"},
    {2615, "Oil Map Pins"},
    {2616, "Overfishing Map Pins"},
    {2618, "Population Map Pins"},
    {2619, "Toxic Waste Map Pins"},
});

// Only a depth of exactly 8 counts. A 16-bit or 32-bit screen gets the 24-bit pictures.
bool IsEightBitScreen() { return GetScreenBitsPerPixel() == 8; }

// Accepts a null name or buffer and passes the null on, so FileName is called only with both
// present. The buffer belongs to the caller.
char* FileNameOrNull(const char* name, char* buffer) {
    if (!name || !buffer)
        return nullptr;
    return FileName(name, buffer);
}

// ---- The parameters of every mode that is set up.
constexpr auto A = ModeColourRule::A;
constexpr auto B = ModeColourRule::B;
constexpr auto C = ModeColourRule::C;
// Both enums have a Keep, so the short names used in the rows must tell the two apart.
constexpr auto KeepColour = ModeColourRule::Keep;
constexpr auto Saved = SubmodeRule::Saved;
constexpr auto Fixed = SubmodeRule::Fixed;
constexpr auto CountryId = SubmodeRule::CountryId;
constexpr auto KeepSubmode = SubmodeRule::Keep;

// The id is what the caller asks for, while setup.currentMode is the mode the window ends in; they
// differ only in the country view row. The submode column can itself hold a mode id: story 2602
// sets submode 2612, the globe of the same issue, and story 2608 sets 2404.
struct ModeSetupRow {
    int id; // 0 for the country view row
    ModeSetup setup;
};

// Shared by the rows of 2000 to 2002. The other rows have a null locator movie, which
// SetModeParameters turns into an empty slaveAviPath.
constexpr const char* kSlave = "gslave.avi";

// clang-format off
constexpr auto kModeSetups = std::to_array<ModeSetupRow>({
    // id      mode  bg  globe movie       locator  strip  colour      panel picons dist info feat globe kind sound submode
    {0,      {2006, 64, nullptr,          nullptr, false, A,          1001, 0,     0,   1,   0,   0,    0,   0,    CountryId, 0}},
    {2000,   {2000,  0, "genv.avi",       kSlave,  true,  A,          1001, 1,     1,   1,   1,   1,    3,   1,    Saved, 0}},
    {2001,   {2001,  1, "gphys.avi",      kSlave,  true,  B,          1001, 1,     1,   1,   1,   1,    4,   1,    Saved, 0}},
    {2002,   {2002,  2, "gshaded.avi",    kSlave,  true,  C,          1001, 1,     1,   1,   1,   1,    1,   1,    Saved, 0}},
    {2003,   {2003, 62, "gshaded.avi",    nullptr, true,  B,          1004, 0,     0,   0,   1,   1,    0,   0,    Fixed, 13}},
    {2004,   {2004, 63, "gphys.avi",      nullptr, false, KeepColour, 1004, 0,     0,   0,   0,   1,    0,   1,    KeepSubmode, 0}},
    {2102,   {2102,  5, "gcont.avi",      nullptr, true,  B,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2103,   {2103,  6, "gcrust.avi",     nullptr, true,  B,          1001, 1,     0,   0,   1,   1,    0,   2,    Saved, 0}},
    {2104,   {2104,  7, "gnight.avi",     nullptr, true,  B,          1001, 1,     1,   1,   1,   1,    0,   2,    Saved, 0}},
    {2107,   {2107, 10, "gtplates.avi",   nullptr, true,  KeepColour, 1001, 1,     1,   1,   1,   1,    0,   2,    Fixed, 5}},
    {2108,   {2108, 11, "GDAY.AVI",       nullptr, true,  B,          1001, 0,     1,   1,   1,   1,    0,   2,    Saved, 0}},
    {2201,   {2201, 12, "falps.avi",      nullptr, false, KeepColour, 1001, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2202,   {2202, 13, "fhimalay.avi",   nullptr, false, C,          1001, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2203,   {2203, 14, "frockies.avi",   nullptr, false, C,          1001, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2204,   {2204, 15, "fsheepmo.avi",   nullptr, false, C,          1001, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2301,   {2301, 16, "bdesert.avi",    nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2302,   {2302, 17, "bmed.avi",       nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2303,   {2303, 18, "bmountai.avi",   nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2304,   {2304, 19, "brainfor.avi",   nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2305,   {2305, 20, "bsavanna.avi",   nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2306,   {2306, 21, "btaiga.avi",     nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2307,   {2307, 22, "btempfor.avi",   nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2308,   {2308, 23, "btempgra.avi",   nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2309,   {2309, 24, "btundra.avi",    nullptr, false, C,          1003, 0,     0,   0,   0,   0,    0,   4,    Fixed, 0}},
    {2402,   {2402, 56, "tlparals.avi",   nullptr, false, A,          1002, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2403,   {2403, 57, "tlppinat.avi",   nullptr, false, A,          1002, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2404,   {2404, 58, "tlpozone.avi",   nullptr, false, A,          1003, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2406,   {2406, 60, "tlpseale.avi",   nullptr, false, A,          1002, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2501,   {2501, 25, "cbombay.avi",    nullptr, false, B,          1001, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2502,   {2502, 26, "clondon.avi",    nullptr, false, B,          1001, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2503,   {2503, 27, "cmoscow.avi",    nullptr, false, B,          1001, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2504,   {2504, 28, "cnewyork.avi",   nullptr, false, B,          1001, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2505,   {2505, 29, "csanfran.avi",   nullptr, false, B,          1001, 0,     0,   0,   0,   1,    0,   2,    Fixed, 0}},
    {2506,   {2506, 30, "ctokyo.avi",     nullptr, false, B,          1001, 0,     0,   0,   0,   0,    0,   2,    Fixed, 0}},
    {2602,   {2602, 37, "stextinc.avi",   nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2612}},
    {2604,   {2604, 39, "sthabita.avi",   nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2613}},
    {2606,   {2606, 41, "stoilpol.avi",   nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2615}},
    {2607,   {2607, 42, "stoverfi.avi",   nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2616}},
    {2608,   {2608, 43, "stozone.avi",    nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2404}},
    {2609,   {2609, 44, "stpopula.avi",   nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2618}},
    {2611,   {2611, 46, "stwateru.avi",   nullptr, false, B,          1003, 1,     0,   0,   0,   0,    0,   4,    Fixed, 2402}},
    {2612,   {2612, 47, "gextinct.avi",   nullptr, true,  B,          1001, 1,     0,   0,   1,   1,    0,   2,    Fixed, 5}},
    {2613,   {2613, 48, "gphys.avi",      nullptr, true,  B,          1001, 1,     0,   0,   1,   1,    0,   2,    Fixed, 5}},
    {2615,   {2615, 50, "gshaded.avi",    nullptr, true,  B,          1001, 1,     1,   1,   1,   1,    0,   2,    Fixed, 5}},
    {2616,   {2616, 51, "gphys.avi",      nullptr, true,  B,          1001, 1,     0,   0,   1,   1,    0,   2,    Fixed, 5}},
    {2618,   {2618, 53, "gnight.avi",     nullptr, true,  B,          1001, 1,     1,   1,   1,   1,    0,   2,    Fixed, 5}},
    {2701,   {2701,  4, "gbios.avi",      nullptr, true,  A,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2702,   {2702, 33, "clmeantp.avi",   nullptr, true,  A,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2703,   {2703, 34, "clrange.avi",    nullptr, true,  A,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2704,   {2704, 32, "clpreci.avi",    nullptr, true,  A,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2705,   {2705, 35, "clwind.avi",     nullptr, true,  A,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2706,   {2706, 31, "clocean.avi",    nullptr, true,  A,          1001, 1,     0,   0,   1,   1,    0,   3,    Saved, 0}},
    {2707,   {2707, 65, "rttnhead.avi",   nullptr, true,  A,          1004, 0,     0,   0,   1,   1,    5,   3,    Saved, 0}},
});
// clang-format on

} // namespace

// The span refers to constant data of this file, so it stays valid for the whole run and must not
// be freed.
std::span<const ModeName> ModeNameTable() { return kModeNames; }

// Searches the menu texts and turns the match into plain text: 2107 gives "Tectonic Plates". Two
// ids can share a name, as 2505 and 2507 both give "San Francisco", so the text cannot be used to
// find the id again.
std::string GetModeUserName(DisplayModeID id) {
    const auto it =
        std::find_if(kModeNames.begin(), kModeNames.end(), [id](const ModeName& row) { return row.id == id; });
    if (it == kModeNames.end()) {
        ErrorReport("TERROXGLO", 1744, "Unrecognised mode id %d in GetModeUserName().", id);
        return {};
    }
    std::string text = it->text;
    // Without their "&" markers the texts of 2404 and 2608 are both "Ozone"; the suffix makes them
    // "Ozone Timelapse" and "Ozone Story".
    if (id == kOzoneTimeLineMode)
        text += " Timelapse";
    else if (id == 2608)
        text += " Story";
    // Removes each "&", so a name that should show one would lose it as well. The tab and shortcut
    // of 2005 are left in, giving "Browser", a tab and "Ctrl+B".
    std::erase(text, '&');
    return text;
}

// The characters passed to the assignment belong to a temporary that ends with this statement.
void GetModeUserName(DisplayModeID id, String& out) { out = GetModeUserName(id).c_str(); }

std::span<const DisplayModeID> GlobeModeTable() { return kGlobeModes; }

// ModeKind::None stands for an id outside the runs, so callers need no range test first.
ModeKind GetModeKind(DisplayModeID id) {
    const ModeClassRow* row = FindModeClass(id);
    return row ? row->kind : ModeKind::None;
}

// Zero means either a mode without flags or an id that is no mode at all; GetModeKind tells the
// two apart.
unsigned GetModeFlags(DisplayModeID id) {
    const ModeClassRow* row = FindModeClass(id);
    return row ? row->flags : 0u;
}

// Goes by family and not by panel kind: 2404 uses panel 1003 like the biomes and stories, but it
// is a time-line mode and gives false.
bool IsMovieMode(DisplayModeID id) {
    const ModeKind kind = GetModeKind(id);
    return kind == ModeKind::Flyover || kind == ModeKind::Biome || kind == ModeKind::IssueStory;
}
bool IsTimeLineMode(DisplayModeID id) { return GetModeKind(id) == ModeKind::TimeLine; }
// Asks for the flag instead of the kind, because 2404 belongs to the time-line family but has no
// such bar.
bool HasTimeLineBar(DisplayModeID id) { return HasModeFlag(id, kModeTimeLineBar); }
bool IsAnimatedMode(DisplayModeID id) { return HasModeFlag(id, kModeAnimated); }
bool IsCityMapMode(DisplayModeID id) { return HasModeFlag(id, kModeCityMap); }

// The ranges are written out because the families do not match them: 2107 is an Earth mode like
// 2106 and 2108 but has a pin list of its own. GetModeSpecificMappinFileName and
// GetModeMapPinTitle ask this first, so a row in table D or E for an id accepted here would never
// be reached.
bool IsUserPinMode(DisplayModeID id) {
    return (id >= 2000 && id <= 2002) || (id >= 2101 && id <= 2106) || id == kWorldClockMode ||
           (id >= 2701 && id <= 2707);
}

// The range 2702 to 2706 lies between 2701 and 2707, which belong to the same family but have
// layouts of their own. An id not named here, including one that shows no globe, gets WholeWorld.
ClickMapGrid ModeClickMapGrid(DisplayModeID id) {
    if (id == kAtmosphereMode || id == kBiosphereMode)
        return ClickMapGrid::TenCells;
    if (id == kContinentalDriftMode)
        return ClickMapGrid::FortyCells;
    if (id >= 2702 && id <= 2706)
        return ClickMapGrid::FortyCellsShifted;
    return id == kRotatingHeadsMode ? ClickMapGrid::EightCellRow : ClickMapGrid::WholeWorld;
}

// The environmental globe shares level 0 with the modes that have no level of their own.
int LocatorZoomLevel(DisplayModeID id) {
    if (id == kPhysicalGlobeMode)
        return 1;
    return id == kPoliticalGlobeMode ? 2 : 0;
}

int IsGlobeMode(DisplayModeID id) { return std::ranges::find(kGlobeModes, id) != kGlobeModes.end() ? 1 : 0; }
int IsMainGlobeMode(DisplayModeID id) { return GetModeKind(id) == ModeKind::MainGlobe ? 1 : 0; }
int IsStoryMode(DisplayModeID id) { return GetModeKind(id) == ModeKind::IssueStory ? 1 : 0; }
// The run 2612 to 2619 includes 2617, so it is taken out here; the list of globe modes leaves it
// out too.
int IsIssueGlobeMode(DisplayModeID id) { return GetModeKind(id) == ModeKind::IssueGlobe && id != 2617 ? 1 : 0; }

// With 200 countries, 200 is accepted and 201 is not, and with a count of 0 nothing is. The limit
// at kFirstModeId keeps mode ids from being taken for countries however large the count is.
bool IsCountryViewId(int id, int countryCount) { return id >= 1 && id < kFirstModeId && id <= countryCount; }

bool IsCountryViewId(int id) {
    // Only ids below the modes can be countries; the count is asked for those alone.
    return id >= 1 && id < kFirstModeId && IsCountryViewId(id, GetPlaceCount(kPlaceCountries));
}

int IsPointPlaceType(int placeType) {
    switch (placeType) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 10:
        return 1;
    default:
        return 0;
    }
}

const char* BackgroundStem(int index) {
    // The range test must come before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= kBackgroundCount)
        return nullptr;
    return kBackgrounds[static_cast<std::size_t>(index)];
}

// Index 62 gives "bgstat.bmp" passed through FileName. Index 52, an index outside the table and a
// null buffer all end in the same report, so the message can name a valid index when it is the
// buffer that is null.
char* GetBackgoundFileName(int index, char* buffer) {
    const char* stem = BackgroundStem(index);
    if (!stem || !buffer) {
        Error(3005, 0, "GetBackgoundFileName has no background file for index %d.", index);
        return nullptr;
    }
    // The joined name is a temporary that lives until FileName has returned, and the path is built
    // in the caller's buffer.
    return FileName((std::string(stem) + ".bmp").c_str(), buffer);
}

// Table A is separate from the globeMovie column of the setup rows, and the two can differ: 2108
// has "gnight.avi" here but "GDAY.AVI" in its row. Modes 2002 and 2702 to 2706 have a movie in
// their rows and none here.
const char* ModeSpecificAVIName(DisplayModeID id) { return Lookup(kModeMovies, id); }
const char* ModeSpecificSoundName(DisplayModeID id) { return Lookup(kModeSounds, id); }

// The depth is a parameter, so the choice can be made without asking the screen;
// GetBackgroundScaleFileName supplies the real one.
const char* BackgroundScaleName(DisplayModeID id, bool eightBitScreen) {
    const auto it = std::find_if(kScales.begin(), kScales.end(), [id](const ScaleFiles& row) { return row.id == id; });
    if (it == kScales.end())
        return nullptr;
    return eightBitScreen ? it->eightBit : it->trueColour;
}

char* GetModeSpecificAVIFileName(DisplayModeID id, char* buffer) {
    const char* name = ModeSpecificAVIName(id);
    if (!name) {
        Error(3005, 0, "GetModeSpecificAVIFileName has no AVI file for current mode.");
        return nullptr;
    }
    // The name is known to be present here, so a null can only come from a null buffer or from
    // FileName itself. A null buffer is not reported, unlike in GetBackgoundFileName.
    return FileNameOrNull(name, buffer);
}

char* GetModeSpecificSoundFileName(DisplayModeID id, char* buffer) {
    // These two modes are expected to have no sound, so they leave before the lookup that would
    // report them.
    if (id == kQuizMode || id == kCountryViewMode)
        return nullptr;
    const char* name = ModeSpecificSoundName(id);
    if (!name) {
        // Passes 1 where the movie and scale forms pass 0, which makes this the continuable
        // report. The flyovers, biomes and stories have no row in table B and come through here.
        Error(3005, 1, "GetModeSpecificSoundFileName has no sound for current mode.");
        return nullptr;
    }
    return FileNameOrNull(name, buffer);
}

// For 2704 this gives "precC8.bmp" on an 8-bit screen and "precC24.bmp" on others, each through
// FileName.
char* GetBackgroundScaleFileName(DisplayModeID id, char* buffer) {
    const char* name = BackgroundScaleName(id, IsEightBitScreen());
    if (!name) {
        Error(3005, 0, "GetBackgroundScaleFileName has no background scale for current mode.");
        return nullptr;
    }
    return FileNameOrNull(name, buffer);
}

// The ids accepted here have a row in kScales, so a caller that asks this first does not run into
// the report of GetBackgroundScaleFileName.
int HasBackgroundScale(DisplayModeID id) {
    return id == kPhysicalGlobeMode || id == 2105 || (id >= 2702 && id <= 2706) ? 1 : 0;
}

// Callers must use the returned pointer and not the buffer: in the user pin modes the result is
// currentPinFileName itself and the buffer is left untouched. Otherwise the bare stem is copied,
// without extension and without FileName, so 2613 gives "habitlos". The buffer must hold at least
// 9 characters, for the longest stems of 8 and the closing zero.
const char* GetModeSpecificMappinFileName(int listOrMode, char* buffer, const char* currentPinFileName) {
    if (IsUserPinMode(listOrMode))
        return currentPinFileName;
    const char* stem = Lookup(kPinLists, listOrMode);
    if (!stem || !buffer)
        return nullptr;
    return std::strcpy(buffer, stem);
}

std::string GetModeMapPinTitle(DisplayModeID id) {
    if (IsUserPinMode(id))
        return "Map Pins";
    const char* title = Lookup(kPinListTitles, id);
    // A std::string must not be built from a null pointer, so a missing title becomes an empty
    // text. Mode 2101 has already left with "Map Pins", 2107 gives "Plate Names" and 2201 gives
    // the empty text.
    return title ? title : "";
}

// Black for Keep is only a filler, so a caller has to test for Keep itself before using the
// colour.
COLORREF ModeColourValue(ModeColourRule rule) {
    switch (rule) {
    case ModeColourRule::A:
        return kModeColourA;
    case ModeColourRule::B:
        return kModeColourB;
    case ModeColourRule::C:
        return kModeColourC;
    case ModeColourRule::Keep:
        break;
    }
    return RGB(0, 0, 0);
}

// With 200 countries, id 57 gives the country view row, while 250 gives null because it is neither
// a country nor a mode. Id 2006 also gives null: no row carries it, so the country view is entered
// through a country id only.
const ModeSetup* FindModeSetup(int id, int countryCount) {
    if (IsCountryViewId(id, countryCount))
        return &kModeSetups[0].setup;
    if (id < kFirstModeId)
        return nullptr;
    // The search starts after the country view row, which is reached only through the test above.
    // That row must therefore stay first in the table.
    const auto it = std::find_if(kModeSetups.begin() + 1, kModeSetups.end(),
                                 [id](const ModeSetupRow& row) { return row.id == id; });
    return it == kModeSetups.end() ? nullptr : &it->setup;
}

// Asks the place database only when the id could be a country. From kFirstModeId up, the count
// cannot affect the result, so 0 is passed on.
const ModeSetup* FindModeSetup(int id) {
    if (id < kFirstModeId)
        return IsCountryViewId(id) ? &kModeSetups[0].setup : nullptr;
    return FindModeSetup(id, 0);
}

// A bare file name, stored in stripName as it is, while the movie paths of a mode go through
// DataPath.
const char* ModeStripName() { return IsEightBitScreen() ? "fstrip8.bmp" : "fstrip24.bmp"; }
