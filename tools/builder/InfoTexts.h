// The texts beside the program's modes: the information text of every display mode and
// chart kind ("stats/<name>.sts") and the credits of the about box (".\credits."). Both
// are written by hand in facts/, in the project's own words.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>

namespace builder {

// The information files' names without ".sts", in the order of the program's string
// table (ids 1000 to 1062, then the chart kinds 2000 to 2003).
inline constexpr std::array<const char*, 67> kInfoFileNames = {
    "environ",  "physical", "politicl", "atmosphe", "biospher", "contdrif", "erthcrus", "erthnite", "geospher",
    "hydrosph", "tectonic", "woldclok", "alps",     "himalaya", "rockies",  "sheepmou", "desert",   "meditera",
    "mountain", "rainfors", "savanna",  "taiga",    "tempfors", "tempgras", "tundra",   "bombay",   "london",
    "moscow",   "newyork",  "sanfran",  "tokyo",    "acidran2", "extinctn", "globwarm", "habitlos", "nuclear",
    "oilpolut", "overfish", "ozone",    "populati", "toxicwas", "wateruse", "acidrain", "aralsea",  "pinatubo",
    "ozonecio", "plankton", "sealevel", "cairo",    "extincgl", "habitagl", "nucleagl", "oilpolgl", "overfigl",
    "populagl", "toxicwgl", "game",     "postcard", "temp",     "temprang", "precip",   "windpats", "oceancur",
    "statglob", "statline", "statrank", "statscat"};

// The install folder's names of the texts, and the tables in facts/ they are written from.
inline constexpr const char* kCreditsFile = "credits.";
inline constexpr const char* kInfoFolder = "stats/";
inline constexpr const char* kInfoTextsTable = "infotexts.txt";
inline constexpr const char* kCreditsTable = "credits.txt";

// The information box reads at most 20479 characters, each line end counted as CR LF.
inline constexpr std::size_t kInfoTextLimit = 20000;
// The about box reads at most 30000 bytes of credits.
inline constexpr std::size_t kCreditsLimit = 30000;

// Reads the information texts: a line "== name" starts the text of a file, the lines up
// to the next such line are its text (one paragraph a line, an empty line between
// paragraphs; '#' lines before the first text are comments). The texts come back as Mac
// text: Mac Roman with CR line ends, by file name with ".sts". A text that is empty,
// too long, not in Mac Roman, named twice or not in kInfoFileNames throws, and so does
// a file name with no text.
std::map<std::string, std::string> ReadInfoTexts(const std::filesystem::path& file);

// Reads the credits ('#' lines at the start are comments) as text with CR LF line ends;
// one that is empty, too long or not plain ASCII throws.
std::string ReadCredits(const std::filesystem::path& file);

}  // namespace builder
