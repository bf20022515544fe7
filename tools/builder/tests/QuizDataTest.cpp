#include <gtest/gtest.h>

#include <set>
#include <sstream>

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
