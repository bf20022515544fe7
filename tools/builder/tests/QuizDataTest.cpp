/*
 * Checks the quiz's generated data at two levels: what the builder functions return for the facts
 * folder or small inline tables, and the finished question file in the generated data set.
 * Question lines from either level go through Fields, which checks the quoting and splits a line
 * into the question, the right answer and two wrong ones. The remaining tests cover the globe disc
 * table, the mini-flag widths and the choice of quiz countries, which need no question lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/QuizCountries.h"
#include "tools/builder/QuizData.h"
#include "tools/builder/tests/GeneratedData.h"

using namespace builder;

namespace {

// The four texts of a question line, which must open with TAB and a double quote and end
// with a double quote.
std::vector<std::string> Fields(const std::string& line) {
  // These are EXPECT checks because gtest's ASSERT macros can't be used in a function that returns
  // a value; a badly quoted line is reported and still split.
  EXPECT_EQ(line.substr(0, 2), "\t\"") << line;
  EXPECT_EQ(line.back(), '"') << line;
  std::vector<std::string> fields;
  // Three characters go: TAB and quote in front, quote behind. A ten-character line holding
  // Q|A|B|C keeps the seven from position 2.
  std::stringstream in(line.substr(2, line.size() - 3));
  // getline yields no field after a final bar, so "Q|A|B|" gives three fields and an empty last
  // answer fails the callers' count of four.
  for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
  return fields;
}

}  // namespace

TEST(QuizData, CustomQuestionsHaveFourDistinctFieldsInTheFileForm) {
  const auto lines = CustomQuestionLines(TERROX_DATA_FACTS);
  ASSERT_GE(lines.size(), 300u);
  for (const auto& line : lines) {
    ASSERT_LE(line.size(), 1015u);
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), 4u) << line;
    // The set leaves out the question itself; a size of three means that the right answer is not
    // repeated among the wrong ones.
    EXPECT_EQ(std::set<std::string>(fields.begin() + 1, fields.end()).size(), 3u) << line;
  }
  EXPECT_NE(lines.front().find("Which of these mountains is the highest?|Everest|"), std::string::npos);
}

// The table is what the program's globe camera sees of the disc in the quiz's square:
// a disc about 300 pixels across centred on pixel 156, so the square's edge rows miss it.
TEST(QuizData, TheGlobeDiscTableIsTheDiscOfTheGlobeCamera) {
  std::istringstream in(GameMixText());
  int rows = 0, second = -1;
  in >> rows >> second;
  ASSERT_EQ(rows, 312);
  EXPECT_EQ(second, 0);
  std::vector<std::pair<int, int>> runs(312);
  // The binding is by reference, so the reads fill runs itself. One failed read leaves the stream
  // failed, so a single check after the loop covers every row.
  for (auto& [first, count] : runs) in >> first >> count;
  ASSERT_TRUE(in);
  const std::pair<int, int> none{-1, -1};
  EXPECT_EQ(runs[0], none);
  EXPECT_EQ(runs[311], none);
  EXPECT_GT(runs[156].second, 290);
  EXPECT_LT(runs[156].second, 312);
  // Rows mirror about row 156: 1 pairs with 311, 155 with 157, and 156 with itself. Row 0 has no
  // partner, as 312 would be past the end, so the loop starts at 1.
  for (int r = 1; r < 312; ++r) {
    EXPECT_EQ(runs[r], runs[312 - r]) << r;
    if (runs[r] == none) continue;
    // First plus last pixel must be 312, which centres the run on 156. A run of 301 pixels from 6
    // ends at 306, and 6 * 2 + 301 - 1 = 312.
    EXPECT_EQ(runs[r].first * 2 + runs[r].second - 1, 312) << r;
    // Runs may not shrink on the way down to the middle row; the mirror check carries this over to
    // the lower half.
    if (r <= 156 && runs[r - 1] != none) {
      EXPECT_GE(runs[r].second, runs[r - 1].second) << r;
    }
  }
}

TEST(QuizCountries, MiniFlagWidthsFollowTheFlagsProportionsUpToTheFrame) {
  // The expected widths are the flag scaled to 80 high and rounded: 250 * 80 / 305 = 65.6 gives
  // 66, while 250 * 80 / 98 = 204 stops at 160.
  struct Case {
    int width, height, miniWidth;
  } cases[] = {
      {250, 305, 66},   // Nepal, the narrowest
      {250, 250, 80},   // square
      {250, 167, 120},  // 3:2, most flags
      {250, 150, 133},  // 5:3
      {250, 125, 160},  // 2:1, the frame's width
      {250, 98, 160},   // wider than 2:1 is cut to the frame
  };
  for (const Case& c : cases) EXPECT_EQ(MiniFlagWidth(c.width, c.height), c.miniWidth) << c.width << "x" << c.height;
}

TEST(QuizCountries, EachQuizCountryIsOneCountryOfTheFamily) {
  const auto family = ReadCountryFamily(std::filesystem::path(TERROX_DATA_FACTS) / "countryfamily.tsv");
  std::vector<int> all;
  for (const FamilyEntry& e : family) all.push_back(e.id);
  const std::vector<int> ids = QuizCountryIds(family, all);
  // The count must hold before the rows below index ids by quiz number, up to 189.
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kQuizCountryCount));
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a country stands for two quiz countries";
  const std::map<int, std::string> rows = {{0, "Afghanistan"},   {35, "China"},           {118, "Nepal"},
                                           {161, "Switzerland"}, {177, "United Kingdom"}, {178, "United States"},
                                           {187, "DR Congo"},    {189, "Zimbabwe"}};
  // Ids count from 1 in the order of the family list, so id n is entry n - 1.
  for (const auto& [q, name] : rows) EXPECT_EQ(family.at(ids[q] - 1).name, name) << q;
  // A country without a postcard folder cannot be asked about.
  std::vector<int> withoutNepal;
  // Leaving out one country, Nepal, must be enough to make the call throw.
  for (int id : all)
    if (id != ids[118]) withoutNepal.push_back(id);
  EXPECT_THROW(QuizCountryIds(family, withoutNepal), std::runtime_error);
}

TEST(QuizData, CountryQuestionsAskCapitalsSizesAndCitiesWithRealWrongAnswers) {
  // Aruba drops out for a false independence, Chile for a null one and Nowhere for its empty
  // capital list. The three left are just enough for one right and two wrong answers.
  const auto countries = nlohmann::json::parse(R"([
    {"name": {"common": "France"}, "capital": ["Paris"], "area": 551695, "independent": true},
    {"name": {"common": "Aruba"}, "capital": ["Oranjestad"], "area": 180, "independent": false},
    {"name": {"common": "Japan"}, "capital": ["Tokyo"], "area": 377930, "independent": true},
    {"name": {"common": "Peru"}, "capital": ["Lima"], "area": 1285216, "independent": true},
    {"name": {"common": "Nowhere"}, "capital": [], "area": 1, "independent": true},
    {"name": {"common": "Chile"}, "capital": ["Santiago"], "area": 756102, "independent": null}
  ])");
  // Peru has two cities, so wrong answers drawn per city rather than per country could name it
  // twice.
  const auto cities = nlohmann::json::parse(R"([
    {"city": "Osaka", "country": "Japan", "pop": 11000000},
    {"city": "Lyon", "country": "France", "pop": 1400000},
    {"city": "Cusco", "country": "Peru", "pop": 400000},
    {"city": "Osaka", "country": "Japan", "pop": 100},
    {"city": "Arequipa", "country": "Peru", "pop": 800000}
  ])");
  const std::vector<std::string> lines = CountryQuestionLines(countries, cities);
  std::map<std::string, std::vector<std::string>> asked;  // question -> answers, right first
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), 4u) << line;
    // A question text that comes up again replaces its earlier answers, so each entry holds the
    // last line read for it.
    asked[fields[0]] = {fields.begin() + 1, fields.end()};
  }
  // Only the three independent countries with a capital are asked about or offered.
  for (const char* country : {"France", "Japan", "Peru"}) {
    // Looking up a question that was never asked adds an empty entry, which the size check then
    // reports.
    const auto& answers = asked["What is the capital of " + std::string(country) + "?"];
    ASSERT_EQ(answers.size(), 3u) << country;
    EXPECT_EQ(std::set<std::string>(answers.begin(), answers.end()), (std::set<std::string>{"Paris", "Tokyo", "Lima"}));
  }
  EXPECT_FALSE(asked.count("What is the capital of Aruba?"));
  EXPECT_FALSE(asked.count("What is the capital of Chile?"));
  const auto& largest = asked["Which of these countries is the largest?"];
  ASSERT_EQ(largest.size(), 3u);
  // With only three countries to offer, each such question must list them all, so Peru is right
  // whichever line was kept.
  EXPECT_EQ(largest[0], "Peru");
  // Each city once; its wrong answers are other countries.
  for (const auto& [city, country] : std::map<std::string, std::string>{
           {"Osaka", "Japan"}, {"Lyon", "France"}, {"Cusco", "Peru"}, {"Arequipa", "Peru"}}) {
    const auto& answers = asked["In which country is the city of " + city + "?"];
    ASSERT_EQ(answers.size(), 3u) << city;
    EXPECT_EQ(answers[0], country);
    EXPECT_EQ(std::set<std::string>(answers.begin(), answers.end()).size(), 3u) << city;
  }
}

class QuizQuestionFile : public GeneratedDataTest {};

TEST_F(QuizQuestionFile, EveryLineOfTheBuiltFileReadsAsAQuestionWithThreeAnswers) {
  const Bytes& file = data_->files.at(kCustomQuestionsFile);
  std::stringstream in(std::string(file.begin(), file.end()));
  std::size_t count = 0;
  std::set<std::string> questions;
  // getline splits at LF and leaves the CR, which must come off before Fields looks for the
  // closing quote at the end.
  for (std::string line; std::getline(in, line); ++count) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << "CR LF lines";
    line.pop_back();
    ASSERT_LE(line.size(), 1015u);
    const std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), 4u) << line;
    for (const std::string& f : fields) ASSERT_LE(f.size(), 255u) << line;
    EXPECT_EQ(std::set<std::string>(fields.begin() + 1, fields.end()).size(), 3u) << line;
    questions.insert(fields[0]);
  }
  // The count is of lines, not of distinct questions, since one question text may return with
  // other answers.
  EXPECT_GE(count, 1000u);
  EXPECT_TRUE(questions.count("What is the capital of France?"));
  EXPECT_TRUE(questions.count("In which country is the city of Tokyo?"));
}
