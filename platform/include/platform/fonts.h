// What the layer adds to the font calls for code that keeps results of its own.
#pragma once

namespace platform {

// Changes whenever AddFontResource or RemoveFontResource changes the fonts on offer, so
// that code remembering text extents knows when a face name may now give another face.
unsigned FontResourceGeneration();

} // namespace platform
