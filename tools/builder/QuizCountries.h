// The quiz's 190 countries in their fixed order (the quiz's decks, the countries it
// leaves out of its flag questions and the frames of its mini-flag movie all count on
// it), each tied to a country of the place database that has a postcard folder and a
// flag: RCDATA 27105 holds each one's name index, RCDATA 27106 the width of its mini
// flag, and "game/miniflag.avi" the mini flags themselves, one frame each.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/DataSet.h"
#include "tools/builder/Sources.h"

namespace builder {

inline constexpr std::uint16_t kQuizCountryNamesId = 27105, kMiniFlagWidthsId = 27106;
inline constexpr int kQuizCountryCount = 190;
// Every mini flag is 80 pixels high and as wide as its flag's proportions make it, up
// to the frame's 160.
inline constexpr int kMiniFlagHeight = 80, kMiniFlagFrameWidth = 160;
inline constexpr const char* kMiniFlagFile = "game/miniflag.avi";

// The ISO alpha-3 code of each quiz country. Three have no place of their own today and
// stand for their successors or, for the one the place database lacks, a country the
// quiz does not otherwise ask about (see the README).
const std::array<const char*, kQuizCountryCount>& QuizCountryCodes();

// The family id of each quiz country, chosen among `postcardIds` (the countries that
// have postcard folders); throws naming the first country that has none.
std::vector<int> QuizCountryIds(const std::vector<FamilyEntry>& family, const std::vector<int>& postcardIds);

// The width of a mini flag for a flag picture of that size.
int MiniFlagWidth(int pictureWidth, int pictureHeight);

// Writes the mini-flag movie: frame q is quiz country q's flag, `widths[q]` by 80 in the
// frame's top-left corner over black, 8 bits in the application palette.
void WriteMiniFlagMovie(const std::filesystem::path& file, const std::vector<int>& ids,
                        const std::vector<FamilyEntry>& family, const Sources& sources, std::vector<int>& widths);

// Adds RCDATA 27105 and 27106, and the mini-flag movie (made in `scratch`; without one
// the widths are measured from the flags and no movie is written).
void AddQuizCountries(DataSet& data, const std::vector<int>& countries, const std::vector<FamilyEntry>& family,
                      const Sources& sources, const std::filesystem::path& scratch);

}  // namespace builder
