#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/QuizCountries.h"
#include "tools/builder/QuizData.h"

using namespace builder;

TEST(QuizData, CustomQuestionsHaveFourDistinctFieldsInTheFileForm) {
  const auto lines = CustomQuestionLines(TERROX_DATA_FACTS);
  ASSERT_GE(lines.size(), 300u);
  for (const auto& line : lines) {
    ASSERT_LE(line.size(), 1015u);
    ASSERT_EQ(line.substr(0, 2), "\t\"") << line;
    ASSERT_EQ(line.back(), '"') << line;
    std::vector<std::string> fields;
    std::stringstream in(line.substr(2, line.size() - 3));
    for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 4u) << line;
    EXPECT_EQ(std::set<std::string>(fields.begin() + 1, fields.end()).size(), 3u) << line;
  }
  EXPECT_NE(lines.front().find("Which of these mountains is the highest?|Everest|"), std::string::npos);
}

TEST(QuizData, TheGlobeDiscTableCoversTheSquareSymmetrically) {
  std::istringstream in(GameMixText());
  int rows = 0, second = -1;
  in >> rows >> second;
  ASSERT_EQ(rows, 312);
  EXPECT_EQ(second, 0);
  std::vector<std::pair<int, int>> runs(312);
  for (auto& [first, count] : runs) in >> first >> count;
  ASSERT_TRUE(in);
  for (int r = 0; r < 312; ++r) {
    EXPECT_EQ(runs[r], runs[311 - r]) << r;
    EXPECT_EQ(runs[r].first * 2 + runs[r].second, 312) << r;
  }
  EXPECT_EQ(runs[156].first, 0);
}

TEST(QuizCountries, MiniFlagWidthsFollowTheFlagsProportionsUpToTheFrame) {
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
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kQuizCountryCount));
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a country stands for two quiz countries";
  const std::map<int, std::string> rows = {{0, "Afghanistan"},   {35, "China"},           {118, "Nepal"},
                                           {161, "Switzerland"}, {177, "United Kingdom"}, {178, "United States"},
                                           {187, "DR Congo"},    {189, "Zimbabwe"}};
  for (const auto& [q, name] : rows) EXPECT_EQ(family.at(ids[q] - 1).name, name) << q;
  // A country without a postcard folder cannot be asked about.
  std::vector<int> withoutNepal;
  for (int id : all)
    if (id != ids[118]) withoutNepal.push_back(id);
  EXPECT_THROW(QuizCountryIds(family, withoutNepal), std::runtime_error);
}
