// Zooming the main globe with its redraw: each step fetches the new movie frame,
// rebuilds its labels and overlays and draws it; intermediate levels are drawn only
// when the user asked for flying zooms.
#pragma once

#include "globe/geometry/MainWindowServices.h"

void ZoomGlobeStep(MainWindowServices* win, int zoomIn, int flags, int redrawExtras, int redrawGrid);
// Steps toward the level; returns the level reached.
int ZoomGlobeToward(MainWindowServices* win, int level, int flags);
// Steps to the level and always draws the last step; returns the level reached.
int ZoomGlobeTo(MainWindowServices* win, int level, int flags);
void ZoomGlobeOutFully(MainWindowServices* win, int flags);
