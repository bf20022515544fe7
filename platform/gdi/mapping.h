// Logical to device coordinates through the DC's mapping mode.
#pragma once

#include "platform/gdi/dc.h"

namespace platform::gdi {

POINT ToDevice(const DcState& s, POINT p);
POINT ToLogical(const DcState& s, POINT p);
// A logical rectangle in device coordinates, corners kept in their order (a flipped
// axis gives right < left or bottom < top).
RECT ToDeviceRect(const DcState& s, int left, int top, int right, int bottom);
// A logical length along x or y as a device length (positive).
int DeviceLengthX(const DcState& s, int length);
int DeviceLengthY(const DcState& s, int length);
bool IsIdentityMapping(const DcState& s);

} // namespace platform::gdi
