// Device-independent bitmap files as the program reads them: a 14-byte file header, a
// 40-byte information header, the colour table and bottom-up rows padded to 4 bytes.
#pragma once

#include "tools/builder/Bytes.h"
#include "tools/builder/Palette.h"
#include "tools/builder/Picture.h"

namespace builder {

// An 8-bit picture in the application palette: every pixel becomes its nearest palette
// index and the file carries all 256 palette colours.
Bytes EncodeDib8(const Picture& picture, const Palette& palette);
// The same with the indices given.
Bytes EncodeDib8Indices(int width, int height, const std::vector<std::uint8_t>& indices, const Palette& palette);
// A 24-bit picture without colour table.
Bytes EncodeDib24(const Picture& picture);
// A 4-bit coverage picture (levels 0-15, top-down rows) over a grey ramp: the form of the
// text pictures drawn blended over a background.
Bytes EncodeDib4Coverage(int width, int height, const std::vector<std::uint8_t>& levels);

}  // namespace builder
