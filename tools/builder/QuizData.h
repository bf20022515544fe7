// The quiz's data: the custom questions made from the open country, capital, city,
// mountain and river facts, the globe-disc table, the end-of-turn texts and the ten quiz
// sounds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/builder/DataSet.h"
#include "tools/builder/Sources.h"

namespace builder {

inline constexpr std::uint16_t kTravelCommentsId = 27100;
inline constexpr std::uint16_t kTravelMoviesId = 27101;
inline constexpr const char* kCustomQuestionsFile = "game/customqu.txt";
inline constexpr const char* kGameMixFile = "stats/gamemix.sts";

// Lines of the custom question file: TAB, quote, question|right|wrong|wrong, quote.
std::vector<std::string> CustomQuestionLines(const std::filesystem::path& facts);
// Questions on the countries of the open country facts (their capitals, which of three
// is the largest or the smallest) and on the countries of the largest cities.
std::vector<std::string> CountryQuestionLines(const nlohmann::json& countries, const nlohmann::json& cities);
// "312 0", then per row of the quiz's 312-pixel globe square the first column and the
// count of the pixels the program's globe camera finds on the globe ("-1 -1" for none).
std::string GameMixText();

void AddQuizData(DataSet& data, const std::filesystem::path& facts, const Sources& sources);

}  // namespace builder
