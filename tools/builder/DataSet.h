// The whole generated data set: the resources for the data .res file and the files of
// the install folder, built in memory so that the tests can read them back.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tools/builder/Bytes.h"
#include "tools/builder/ResourceList.h"

namespace builder {

enum class Profile { Test, Quick, Full };

struct BuildOptions {
  std::filesystem::path sources;  // node_modules with the packages of package.json
  std::filesystem::path facts;    // the builder's facts/ folder
  std::filesystem::path fonts = "/usr/share/fonts/truetype/liberation2";
  Profile profile = Profile::Quick;
  // A folder the narration is spoken into (and removed afterwards); empty: the narration
  // gets its stand-in without running espeak-ng.
  std::filesystem::path scratch;
};

struct DataSet {
  ResourceList resources;
  std::map<std::string, Bytes> files;  // path inside the install folder ("stats/paltable.sts")
  int narrationStandIns = 0;           // narrations that espeak-ng could not speak
};

// Palette files, place tables, the font file and the settings file.
DataSet BuildDataSet(const BuildOptions& options);

// The settings file's name and the palette files' names, as the program spells them.
inline constexpr const char* kSettingsFile = "tx97_95.log";
inline constexpr const char* kHelpFile = "help/qz97help.hlp";
inline constexpr const char* kPaletteFile = "stats/terroxpal.sts";
inline constexpr const char* kPalTableFile = "stats/paltable.sts";
inline constexpr const char* kBlendFile = "stats/blends.sts";
inline constexpr const char* kPoliticalClutFile = "stats/POLICLUT.STS";
inline constexpr const char* kFontFile = "terroxft.fon";

}  // namespace builder
