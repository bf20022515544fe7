#include "tools/builder/InstallFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace builder {
namespace {

// section -> key -> value, as a private-profile reader sees the text.
std::map<std::string, std::map<std::string, std::string>> ParseIni(const std::string& text) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    auto eq = line.find('=');
    out[section][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

TEST(SettingsFile, HoldsTheHomeLocationAndTheDefaultFolders) {
  HomeLocation home{614418869, -1392545, "London", 302, 1, 1722};
  auto ini = ParseIni(SettingsFileText(home));
  EXPECT_EQ(ini["Home Location"]["Home Location Latitude"], "614418869");
  EXPECT_EQ(ini["Home Location"]["Home Location Longitude"], "-1392545");
  EXPECT_EQ(ini["Home Location"]["Home Location Name"], "London");
  EXPECT_EQ(ini["Home Location"]["Home Location Icon ID"], "302");
  EXPECT_EQ(ini["Home Location"]["Home Location Place Number"], "1722");
  EXPECT_EQ(ini["Others"]["QORStretchBlt"], "FALSE");
  EXPECT_EQ(ini["Sounds"]["Volume"], "4");
  EXPECT_EQ(ini["Preferences"]["Time Zone"], "0");
  std::map<std::string, std::string> folders = {{"bitmaps", "dibs"}, {"jpegs", "."},    {"sounds", "sounds"},
                                                {"stats", "stats"},  {"avi", "avi"},    {"pins", "."},
                                                {"help", "help"},    {"postcard", "."}, {"game", "."},
                                                {"chunks", "chunks"}};
  EXPECT_EQ(ini["InstallPaths"], folders);
}

}  // namespace
}  // namespace builder
