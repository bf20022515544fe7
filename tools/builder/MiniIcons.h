// The mini-icon strip "minicons.bmp" (16 x 16 cells, 25 a row, 450 cells) and its two
// tables: the icon id of every cell (RCDATA 27302) and the icon id of every map-pin icon
// number (RCDATA 27303). Country icons are flags; the rest are drawn symbols.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/builder/CountryFamily.h"
#include "tools/builder/FontFile.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Sources.h"

namespace builder {

inline constexpr std::uint16_t kIconIdTableId = 27302, kPinIconTableId = 27303;
inline constexpr int kIconCells = 450, kIconsPerRow = 25, kIconSize = 16;
inline constexpr int kPinIconNumbers = 61;
inline constexpr const char* kMiniIconFile = "dibs/minicons.bmp";
inline constexpr Rgb kIconKey = {255, 0, 255};  // transparent in list icons

// Icon id of each cell, in the fixed runs the program's look-ups assume.
std::vector<std::int16_t> MiniIconIds();
// Icon id of each map-pin icon number: 0-13 -> 300-313, 14-39 -> 196-221, 40-60 -> 325-345.
std::vector<std::int16_t> PinIconIds();
Bytes IdTable(const std::vector<std::int16_t>& ids);

// ISO alpha-3 to alpha-2 codes of the countries source.
std::map<std::string, std::string> Alpha2Codes(const Sources& sources);
// The flag picture of a country-family place, or an empty path when there is none.
std::filesystem::path FlagFile(const FamilyEntry& e, const std::map<std::string, std::string>& alpha2,
                               const Sources& sources);

// The strip as palette indices (400 x 288): flags of the country family's places from
// the flag pictures, the symbols drawn with `font` for letters; key colour elsewhere.
std::vector<std::uint8_t> BuildMiniIconStrip(const std::vector<FamilyEntry>& family, const Sources& sources,
                                             const BitmapFont& font, const Palette& palette);

}  // namespace builder
