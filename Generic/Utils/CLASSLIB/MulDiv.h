// a * b / c through a 64-bit intermediate product, for the movie and sound timing code.
// A c of 0 gives 0 rather than a division fault (the values come from media files).
#pragma once

#include <cstdint>

// The signed 64-bit product divided by c (both taken as unsigned 64-bit numbers), low
// 32 bits of the quotient: floor(a * b / c) for the non-negative values every caller passes.
std::int32_t MulDiv64(std::int32_t a, std::int32_t b, std::int32_t c);
// floor(a * b / c), low 32 bits.
std::uint32_t UMulDiv(std::uint32_t a, std::uint32_t b, std::uint32_t c);
// ceil(a * b / c), low 32 bits.
std::uint32_t UMulDivUp(std::uint32_t a, std::uint32_t b, std::uint32_t c);
