// The drawn symbols of the mini icons and button faces: city sizes, natural features,
// map-pin letters and shapes, statistics categories.
#pragma once

#include "tools/builder/FontFile.h"
#include "tools/builder/Picture.h"

namespace builder {

// Draws the symbol of mini icon `iconId` into a 16 x 16 picture, over what is there.
// Symbols smaller than the cell (the city sizes, the volcano, the plain pin) sit in its
// top-left corner, as the label code measures them.
void DrawSymbol(Picture& p, int iconId, const BitmapFont& font);

}  // namespace builder
