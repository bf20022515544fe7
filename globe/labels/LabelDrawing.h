// Writing the queued labels into the globe frame.
#pragma once

#include "globe/labels/PlaceLabelQueue.h"

// Draws a place symbol's mini icon with its top-left at (x, y) of the frame (the label's
// symbol box, centred on the place); false when there is no icon bitmap for it. The
// picture toolkit installs the real one.
using PlaceSymbolDrawer = bool (*)(HDC dc, int iconId, int x, int y);
PlaceSymbolDrawer SetPlaceSymbolDrawer(PlaceSymbolDrawer drawer);

// The focus label, then each label with its symbol, into a DC that holds the globe frame
// whose window position is origin. The DC's state is restored.
void DrawPlaceLabelQueue(HDC dc, PlaceLabelQueue* queue, POINT origin);
