// The outline of the main globe's visible area drawn on the locator globe.
#pragma once

#include "globe/geometry/GlobeRecord.h"
#include "platform/types.h"

// White 1-pixel closed line p0-p1-p2-p3-p0 through the globe's camera, no fill; the
// DC's pen and brush are restored.
void DrawGlobeOutline(HDC dc, GlobeRecord* globe, const VisibleQuad& quad);
// The slave's stored view of its master, through the slave's own camera.
void DrawSlaveGlobeOutline(HDC dc, GlobeRecord* slave);
