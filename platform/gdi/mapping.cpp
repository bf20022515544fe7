/*
 * Converts points and lengths between logical and device space, and implements the calls that
 * change the mapping. A DC's state holds a mode plus an origin and an extent for both window and
 * viewport; conversion subtracts one origin, scales by the ratio of extents and adds the other
 * origin. MM_TEXT skips the scaling. The public setters and getters pass a pointer to the state
 * member they concern to a few shared helpers.
 */
#include "platform/gdi/mapping.h"

#include <cstdlib>

namespace platform::gdi {

namespace {

// a * b / c rounded to nearest, halves away from zero.
LONG MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
    // A zero divisor gives 0, so a point mapped through a zero extent lands on the target origin.
    if (c == 0)
        return 0;
    const std::int64_t n = a * b;
    // Adds half the divisor, with everything doubled to stay in integers: 5 / 2 becomes (10 + 2) /
    // 4 = 3. Working on magnitudes and restoring the sign afterwards makes -5 / 2 give -3.
    const std::int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return static_cast<LONG>((n < 0) != (c < 0) ? -q : q);
}

// Units per inch of the fixed metric and English modes.
int UnitsPerInch(int mode) {
    switch (mode) {
    // clang-format off
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
        // clang-format on
    }
}

// Makes one inch of logical units span one inch of device pixels. The negative y extent makes
// logical y grow upwards: at 96 dpi in MM_LOMETRIC, y = 254 maps to -96.
void SetFixedExtents(HDC hdc, DcState& s, int mode) {
    const int units = UnitsPerInch(mode);
    s.windowExt = SIZE{units, units};
    s.viewportExt = SIZE{GetDeviceCaps(hdc, LOGPIXELSX), -GetDeviceCaps(hdc, LOGPIXELSY)};
}

// Keeps one unit the same size along both axes: the larger viewport extent shrinks.
void MakeIsotropic(DcState& s) {
    // Both window extents are divisors below.
    if (s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    const double xs = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
    const double ys = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
    // The axis with fewer pixels per unit sets the scale, and the other viewport extent is cut to
    // match while keeping its sign. A 100 by 100 window on a 200 by 100 viewport has scales 2 and
    // 1, so the viewport becomes 100 by 100.
    if (xs < ys) {
        const LONG cy = MulDivRound(std::abs(s.windowExt.cy), std::abs(s.viewportExt.cx), std::abs(s.windowExt.cx));
        s.viewportExt.cy = s.viewportExt.cy < 0 ? -cy : cy;
    } else if (ys < xs) {
        const LONG cx = MulDivRound(std::abs(s.windowExt.cx), std::abs(s.viewportExt.cy), std::abs(s.windowExt.cy));
        s.viewportExt.cx = s.viewportExt.cx < 0 ? -cx : cx;
    }
}

bool Scalable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

} // namespace

// Extents need no check, as MM_TEXT conversions ignore them. Other modes report false even if
// their extents happen to give a 1:1 scale.
bool IsIdentityMapping(const DcState& s) {
    return s.mapMode == MM_TEXT && s.windowOrg.x == 0 && s.windowOrg.y == 0 && s.viewportOrg.x == 0 &&
           s.viewportOrg.y == 0;
}

POINT ToDevice(const DcState& s, POINT p) {
    if (s.mapMode == MM_TEXT)
        return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
    // In MM_TWIPS at 96 dpi with zero origins, x = 720 gives 720 * 96 / 1440 = 48.
    return POINT{MulDivRound(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
                 MulDivRound(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

// Swaps the roles of window and viewport in ToDevice. Rounding means a round trip may not restore
// the point: at 96 dpi, 7 twips map to pixel 0, which maps back to 0.
POINT ToLogical(const DcState& s, POINT p) {
    if (s.mapMode == MM_TEXT)
        return POINT{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
    return POINT{MulDivRound(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
                 MulDivRound(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

RECT ToDeviceRect(const DcState& s, int left, int top, int right, int bottom) {
    const POINT a = ToDevice(s, POINT{left, top});
    const POINT b = ToDevice(s, POINT{right, bottom});
    return RECT{a.x, a.y, b.x, b.y};
}

// Origins play no part in a length, and the absolute value removes the sign a flipped axis would
// bring.
int DeviceLengthX(const DcState& s, int length) {
    if (s.mapMode == MM_TEXT)
        return std::abs(length);
    return std::abs(MulDivRound(length, s.viewportExt.cx, s.windowExt.cx));
}

int DeviceLengthY(const DcState& s, int length) {
    if (s.mapMode == MM_TEXT)
        return std::abs(length);
    return std::abs(MulDivRound(length, s.viewportExt.cy, s.windowExt.cy));
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Returns true so that ReadState can chain it after its DC check; a null destination is simply
// skipped.
template <typename T> bool Report(T* out, T value) {
    if (out)
        *out = value;
    return true;
}

} // namespace

int SetMapMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDc(hdc);
    // 0 can signal failure because valid modes start at MM_TEXT, which is 1.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState& s = dc->state;
    const int old = s.mapMode;
    if (mode == MM_TEXT) {
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
    } else if (mode == MM_ISOTROPIC) {
        // Isotropic mode starts from the MM_LOMETRIC extents. Anisotropic mode matches no branch
        // here and keeps the extents of the previous mode; origins survive each change.
        SetFixedExtents(hdc, s, MM_LOMETRIC);
    } else if (mode != MM_ANISOTROPIC) {
        SetFixedExtents(hdc, s, mode);
    }
    s.mapMode = mode;
    return old;
}

int GetMapMode(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    return dc ? dc->state.mapMode : 0;
}

namespace {

BOOL SetOrigin(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // The old value has to be reported before it is overwritten.
    Report(old, dc->state.*field);
    dc->state.*field = POINT{x, y};
    return TRUE;
}

BOOL OffsetOrigin(HDC hdc, POINT DcState::*field, int dx, int dy, LPPOINT old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    const POINT o = dc->state.*field;
    // Going through SetOrigin makes the caller receive the origin from before the move.
    return SetOrigin(hdc, field, o.x + dx, o.y + dy, old);
}

template <typename T> BOOL ReadState(HDC hdc, T DcState::*field, T* out) {
    DeviceContext* dc = FindDc(hdc);
    return dc && Report(out, dc->state.*field);
}

// Extents only change in the scalable modes; the isotropic mode then evens them out.
BOOL SetExtent(HDC hdc, SIZE DcState::*field, int x, int y, LPSIZE old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    Report(old, dc->state.*field);
    // Outside the scalable modes the call succeeds but leaves the extent alone.
    if (!Scalable(dc->state.mapMode))
        return TRUE;
    // A zero extent would become a divisor in one of the two conversions. By now the old value has
    // already been reported.
    if (x == 0 || y == 0)
        return FALSE;
    dc->state.*field = SIZE{x, y};
    // Changing the window extent can shrink the viewport too, and a later call does not grow it
    // back. Callers should therefore set the window extent before the viewport extent.
    if (dc->state.mapMode == MM_ISOTROPIC)
        MakeIsotropic(dc->state);
    return TRUE;
}

} // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetOrigin(hdc, &DcState::windowOrg, x, y, old); }
BOOL GetWindowOrgEx(HDC hdc, LPPOINT p) { return ReadState(hdc, &DcState::windowOrg, p); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return OffsetOrigin(hdc, &DcState::windowOrg, dx, dy, old);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) { return SetOrigin(hdc, &DcState::viewportOrg, x, y, old); }
BOOL GetViewportOrgEx(HDC hdc, LPPOINT p) { return ReadState(hdc, &DcState::viewportOrg, p); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
    return OffsetOrigin(hdc, &DcState::viewportOrg, dx, dy, old);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) { return SetExtent(hdc, &DcState::windowExt, x, y, old); }
BOOL GetWindowExtEx(HDC hdc, LPSIZE s) { return ReadState(hdc, &DcState::windowExt, s); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) { return SetExtent(hdc, &DcState::viewportExt, x, y, old); }
BOOL GetViewportExtEx(HDC hdc, LPSIZE s) { return ReadState(hdc, &DcState::viewportExt, s); }

namespace {

BOOL MapPoints(HDC hdc, LPPOINT points, int count, POINT (*map)(const DcState&, POINT)) {
    DeviceContext* dc = FindDc(hdc);
    // A null array is accepted when there is nothing to convert; a count of zero or less succeeds
    // without touching it.
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = map(dc->state, points[i]);
    return TRUE;
}

} // namespace

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) { return MapPoints(hdc, points, count, ToLogical); }
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) { return MapPoints(hdc, points, count, ToDevice); }
