// The drawn symbols of the mini icons and button faces: city sizes, natural features,
// map-pin letters and shapes, statistics categories.
#pragma once

#include "tools/builder/FontFile.h"
#include "tools/builder/Picture.h"

namespace builder {

// Draws the symbol of mini icon `iconId` into a 16 x 16 picture, over what is there.
// The symbols of places sit centred in the cell, which the label code centres on the
// place; the plain pin's head keeps to the top-left corner, where the pin button adds
// its stem below it.
void DrawSymbol(Picture& p, int iconId, const BitmapFont& font);

}  // namespace builder
