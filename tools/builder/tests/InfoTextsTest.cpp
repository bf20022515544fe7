// The information texts and the credits: every file the program names is written, not
// empty and within what its reader takes, and the names are the resource script's.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>

#include "tools/builder/InfoTexts.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Checks the information texts and credits as read from the fact tables, and then again as files
// of the generated data set. The expected file names come from the resource script, which is
// parsed here line by line. For the refusals a sound table is built, spoiled in one place, written
// to a scratch folder and given to ReadInfoTexts, which must throw with a message that holds the
// expected words.
const std::filesystem::path kFacts = TERROX_DATA_FACTS;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The string tables' file names in the order of their ids, read from the resource script.
std::vector<std::string> StringTableInfoFiles() {
  std::ifstream in(TERROX_APP_RESOURCE_SCRIPT);
  // EXPECT rather than ASSERT, because ASSERT works only in functions that return void. An
  // unreadable script gives an empty list, so the comparison in the caller fails as well.
  EXPECT_TRUE(in) << TERROX_APP_RESOURCE_SCRIPT;
  std::stringstream all;
  all << in.rdbuf();
  const std::string script = all.str();
  // Every string table of the script is read; the information files are its ".sts" names.
  std::vector<std::pair<int, std::string>> entries;
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int id = 0;
    std::string name;
    // A line counts when it holds a number, white space and a name, as in 12 "alps.sts". A comma
    // after the number would itself be read as the name, and the line would be passed over.
    if (!(fields >> id >> std::quoted(name)) || !name.ends_with(".sts")) continue;
    entries.emplace_back(id, name);
  }
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.second);
  return names;
}

TEST(InfoTexts, TheNamesAreTheResourceScriptsStringTable) {
  std::vector<std::string> ours;
  for (const char* name : kInfoFileNames) ours.push_back(std::string(name) + ".sts");
  EXPECT_EQ(StringTableInfoFiles(), ours);
}

TEST(InfoTexts, EveryTextIsMacTextWithinTheBoxsBuffer) {
  const auto texts = ReadInfoTexts(kFacts / kInfoTextsTable);
  ASSERT_EQ(texts.size(), kInfoFileNames.size());
  for (const auto& [name, text] : texts) {
    EXPECT_GT(text.size(), 400u) << name << ": a few paragraphs";
    EXPECT_EQ(text.find('\n'), std::string::npos) << name << ": Mac line ends";
    EXPECT_EQ(text.back(), '\r') << name;
    EXPECT_EQ(text.find("\r\r\r"), std::string::npos) << name << ": one empty line between paragraphs";
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\r' || (c >= ' ' && c < 0x7f); }))
        << name << ": plain ASCII";
    // Each carriage return counts twice, so a text of 1,000 characters with 20 returns counts as
    // 1,020. The sum must stay below the limit and may not equal it.
    const std::size_t read = text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    EXPECT_LT(read, kInfoTextLimit) << name;
  }
}

TEST(InfoTexts, CreditsNameTheSourcesAndTheirLicencesInHeadedParagraphs) {
  const std::string credits = ReadCredits(kFacts / kCreditsTable);
  EXPECT_LE(credits.size(), kCreditsLimit);
  EXPECT_EQ(credits.substr(credits.size() - 2), "\r\n");
  EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), std::count(credits.begin(), credits.end(), '\r'))
      << "every line ends in CR LF";
  for (const char* named :
       {"The Terrox team", "Blue Marble", "City Lights", "SRTM30", "Natural Earth", "world-atlas", "us-atlas",
        "world-countries", "Open Database License", "city-timezones", "globe.gl", "svg-country-flags",
        "Liberation Sans", "SIL Open Font License", "espeak-ng", "marble-qt-data", "public domain", "MIT licence"}) {
    EXPECT_NE(credits.find(named), std::string::npos) << named;
  }
  // Each heading (a line the box draws bold) follows an empty line and is short.
  std::istringstream lines(credits);
  std::string line, previous = "";
  int headings = 0;
  while (std::getline(lines, line)) {
    // getline drops only the LF, so an empty line still holds its CR here. Without this step no
    // line would be empty, and no heading after the first would be found.
    line.pop_back();  // the CR
    EXPECT_LT(line.size(), 400u) << "the box reads 400 characters of a line";
    // previous starts out empty, so the first line counts as a heading. Text must follow its
    // heading directly: after an empty line it would be taken for a heading itself and held to the
    // limit of 50.
    if (!line.empty() && previous.empty()) {
      ++headings;
      EXPECT_LT(line.size(), 50u) << line;
    }
    previous = line;
  }
  EXPECT_GE(headings, 10);
}

class InfoTextFaults : public testing::Test {
 protected:
  // A table with every name, and `change` applied to its text.
  std::filesystem::path Table(const std::function<void(std::string&)>& change) {
    std::string t = "# a comment\n";
    for (const char* name : kInfoFileNames) t += std::string("== ") + name + "\nWhat " + name + " shows.\n\nHow.\n";
    change(t);
    const std::filesystem::path file = ScratchFolder("infotexts") / "infotexts.txt";
    std::ofstream(file, std::ios::binary) << t;
    return file;
  }
};

TEST_F(InfoTextFaults, ABadTableIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
  };
  auto replace = [](std::string from, std::string to) {
    // A phrase that is not in the table makes find return npos and replace throw
    // std::out_of_range. That is not a runtime_error, so the catch below does not take it, and a
    // case that no longer matches the table's wording fails the test.
    return [from, to](std::string& t) { t.replace(t.find(from), from.size(), to); };
  };
  const std::vector<Case> cases = {
      {"no information file is named", [](std::string& t) { t += "== nosuch\nText.\n"; }},
      {"a second text", [](std::string& t) { t += "== alps\nAgain.\n"; }},
      {"no text for", replace("== tundra\nWhat tundra shows.\n\nHow.\n", "")},
      {"is empty", replace("What desert shows.\n\nHow.\n", "\n\n")},
      {"no Mac Roman form", replace("What tokyo shows.", "What \xe6\x9d\xb1\xe4\xba\xac shows.")},
      {"text before", [](std::string& t) { t = "stray\n" + t; }},
      {"too long", replace("What cairo shows.", std::string(kInfoTextLimit, 'x'))},
  };
  for (const Case& c : cases) {
    try {
      ReadInfoTexts(Table(c.change));
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  // The unspoiled table must pass, or the refusals above would prove little. It also shows the
  // conversion: a newline becomes a carriage return and the key gains ".sts".
  const auto texts = ReadInfoTexts(Table([](std::string&) {}));
  EXPECT_EQ(texts.at("alps.sts"), "What alps shows.\r\rHow.\r");
}

TEST_F(GeneratedDataTest, EveryInfoFileAndTheCreditsAreWrittenWithinTheirLimits) {
  for (const char* name : kInfoFileNames) {
    const std::string file = std::string(kInfoFolder) + name + ".sts";
    ASSERT_TRUE(data_->files.count(file)) << file;
    const std::string text = Text(data_->files.at(file));
    EXPECT_FALSE(text.empty()) << file;
    // Twice the size is the most that the count in the earlier test could reach, with carriage
    // returns alone, so this bound is the stricter of the two.
    EXPECT_LT(text.size() * 2, kInfoTextLimit) << file;
  }
  ASSERT_TRUE(data_->files.count(kCreditsFile));
  const std::size_t credits = data_->files.at(kCreditsFile).size();
  EXPECT_GT(credits, 0u);
  EXPECT_LE(credits, kCreditsLimit);
}

}  // namespace
}  // namespace builder
