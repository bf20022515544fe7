// The generated settings file read as the program reads it, through the platform's
// private-profile calls: the home location names the generated London record, and every
// install folder it names is one the builder creates.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/kernel.h"
#include "tools/builder/Angles.h"
#include "tools/builder/Cities.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    const DataSet* data = GeneratedData();
    if (!data) GTEST_SKIP() << "sample-data sources not installed";
    root_ = ScratchFolder("settings");
    CreateInstallFolders(root_);
    file_ = (root_ / kSettingsFile).string();
    WriteFile(file_, data->files.at(kSettingsFile));
  }
  std::string text(const char* section, const char* key) const {
    char buf[261] = {};
    GetPrivateProfileString(section, key, "<missing>", buf, sizeof buf, file_.c_str());
    return buf;
  }
  int number(const char* section, const char* key) const {
    return static_cast<int>(GetPrivateProfileInt(section, key, -12345, file_.c_str()));
  }
  std::filesystem::path root_;
  std::string file_;
};

TEST_F(SettingsFile, HomeLocationIsTheGeneratedLondon) {
  EXPECT_EQ(text("Home Location", "Home Location Name"), "London");
  EXPECT_EQ(number("Home Location", "Home Location Place Type"), 1);
  int id = number("Home Location", "Home Location Place Number");
  int anchor = 0;
  for (const CityAnchor& a : FixedCityIds()) {
    if (a.name == "London") anchor = a.id;
  }
  EXPECT_EQ(id, anchor);
  double lat = AngleToDegrees(static_cast<std::int32_t>(std::stol(text("Home Location", "Home Location Latitude"))));
  double lon = AngleToDegrees(static_cast<std::int32_t>(std::stol(text("Home Location", "Home Location Longitude"))));
  EXPECT_NEAR(lat, 51.5, 0.3);
  EXPECT_NEAR(lon, -0.1, 0.3);
  int icon = number("Home Location", "Home Location Icon ID");
  EXPECT_TRUE(icon >= 300 && icon <= 302) << "a city symbol: " << icon;
}

TEST_F(SettingsFile, PreferencesAndSoundsHoldTheirDefaults) {
  struct Case {
    const char* section;
    const char* key;
    int value;
  } cases[] = {{"Preferences", "Flying globe movements", 0},
               {"Preferences", "Flying globe zooms", 0},
               {"Preferences", "Continuous slave update", 0},
               {"Preferences", "Continuous gridlines update", 0},
               {"Preferences", "Metric measurement units", 0},
               {"Preferences", "Picon delay", 10},
               {"Preferences", "Show stars", 1},
               {"Preferences", "Time Zone", 0},
               {"Sounds", "Music", 1},
               {"Sounds", "Narration", 1},
               {"Sounds", "Volume", 4}};
  for (const Case& c : cases) EXPECT_EQ(number(c.section, c.key), c.value) << c.section << " " << c.key;
  EXPECT_EQ(text("Others", "QORStretchBlt"), "FALSE");
  // The file is in Windows form, as the program itself writes it.
  const Bytes& raw = GeneratedData()->files.at(kSettingsFile);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\n') {
      EXPECT_TRUE(i > 0 && raw[i - 1] == '\r') << "line without CR LF at byte " << i;
    }
  }
}

TEST_F(SettingsFile, EveryInstallFolderExists) {
  std::map<std::string, std::string> folders = {
      {"bitmaps", "dibs"}, {"jpegs", "."},   {"sounds", "sounds"}, {"stats", "stats"}, {"avi", "avi"},
      {"pins", "."},       {"help", "help"}, {"postcard", "."},    {"game", "."},      {"chunks", "chunks"}};
  for (const auto& [key, folder] : folders) {
    EXPECT_EQ(text("InstallPaths", key.c_str()), folder) << key;
    EXPECT_TRUE(std::filesystem::is_directory(root_ / folder)) << folder;
  }
}

}  // namespace
}  // namespace builder

namespace builder {
namespace {

// The help text names the menus the program has and no control it lacks, and each
// paragraph is one line, so that the help window wraps it to its own width.
TEST(HelpFile, SpeaksOfTheRealMenusInWrappableParagraphs) {
  const std::string text = HelpFileText();
  for (const char* menu : {"File opens", "Edit copies", "Contents chooses", "Display chooses", "Sound switches",
                           "Trail lists", "Help shows"})
    EXPECT_NE(text.find(menu), std::string::npos) << menu;
  EXPECT_EQ(text.find("View menu"), std::string::npos);
  EXPECT_EQ(text.find("arrows"), std::string::npos);
  std::size_t start = 0;
  int paragraphs = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    // A line longer than a heading is a paragraph, ended as a sentence ends.
    if (line.size() > 40) {
      ++paragraphs;
      EXPECT_EQ(line.back(), '.') << "a paragraph broken in the middle: " << line;
      EXPECT_NE(line.front(), ' ') << "a continued line: " << line;
    }
  }
  EXPECT_GE(paragraphs, 10);
}

}  // namespace
}  // namespace builder
