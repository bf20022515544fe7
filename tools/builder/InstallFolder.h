// The install folder the program runs in: the folders it changes into at start (a
// missing one ends it), the settings file that marks the folder, and file writing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/builder/Bytes.h"

namespace builder {

// Creates dibs, sounds, stats, avi, help, chunks (with MAPPINS), postcard and game
// (with sounds and movies) under root.
void CreateInstallFolders(const std::filesystem::path& root);

struct HomeLocation {
  std::int32_t latitude = 0, longitude = 0;  // binary angles
  std::string name;
  int iconId = 0;
  int placeType = 1;
  int placeNumber = 0;
};

// ".\tx97_95.log": the preferences, sounds and home location at their defaults (the home
// place taken from the generated city table) and the install paths at their defaults.
std::string SettingsFileText(const HomeLocation& home);

// "help\qz97help.hlp": the help window's text. The first line is the window's title;
// lines end in CR LF, as the help window's text field wants them.
std::string HelpFileText();

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
void WriteFile(const std::filesystem::path& file, const Bytes& bytes);

}  // namespace builder
