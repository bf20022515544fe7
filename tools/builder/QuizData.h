// The quiz's data: the custom questions made from the open mountain and river facts,
// the globe-disc table, the end-of-turn texts and the ten quiz sounds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/builder/DataSet.h"

namespace builder {

inline constexpr std::uint16_t kTravelCommentsId = 27100;
inline constexpr std::uint16_t kTravelMoviesId = 27101;
inline constexpr const char* kCustomQuestionsFile = "game/customqu.txt";
inline constexpr const char* kGameMixFile = "stats/gamemix.sts";

// Lines of the custom question file: TAB, quote, question|right|wrong|wrong, quote.
std::vector<std::string> CustomQuestionLines(const std::filesystem::path& facts);
// "312 0", then per row of the 312-pixel globe square the first disc column and count.
std::string GameMixText();

void AddQuizData(DataSet& data, const std::filesystem::path& facts);

}  // namespace builder
