// The colour lookup files generated from the application palette: the 5-6-5 lookup
// table, the day/night mix tables and the political colour table.
#pragma once

#include <array>

#include "tools/builder/Bytes.h"
#include "tools/builder/Palette.h"

namespace builder {

// The 65,536-byte table: entry (R & F8) << 8 | (G & FC) << 3 | B >> 3 is the palette index
// nearest to that 5-6-5 colour (its components widened by repeating their high bits).
Bytes BuildPalTable(const Palette& palette);
std::uint16_t Rgb565Index(Rgb colour);

// Mix level L (1-11) of a lower-index colour weighted w (1-254): trunc((w-1)*0.04330709)+1.
int MixLevelForWeight(int w);
// The lower-index colour's share at level L: the mean of the weights that give L, over 255.
double MixShareForLevel(int level);

// Six tables of 65,536 bytes: for indices hi > lo table t holds at hi*256+lo the mix at
// level 2t and at 65535-(hi*256+lo) the mix at level 2t+1; the diagonal holds the index.
Bytes BuildBlendTables(const Palette& palette);

// The political colour file: an 8-byte colour-table header and 256 entries of four
// big-endian 16-bit values {index, red, green, blue}, each component its byte doubled.
Bytes BuildPoliticalClut(const std::array<Rgb, 256>& colours);

}  // namespace builder
