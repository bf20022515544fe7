/*
 * Turns a globe record as a city view while the mouse button is held. A press inside the globe
 * rectangle stores the point and the pressed flag in the shared GlobeCursorState, loopStep moves
 * toward the stored point, and the release clears the flags. The record is borrowed and must
 * outlive the view.
 */
#include "globe/SanFranView.h"

#include "globe/WaitCursor.h"
#include "globe/geometry/GlobeMovement.h"
#include "globe/geometry/WindowGeometry.h"

namespace {
constexpr LONG kViewRight = 356;
constexpr LONG kViewHeight = 312;
} // namespace

SanFranView::SanFranView(GlobeRecord* globe) : globe_(globe) {
    if (!globe_ || !globe_->description) {
        return;
    }
    // Zooming is off only around this move, so that placing the view cannot change the level.
    globe_->zoomEnabled = 0;
    MoveGlobeToLatLong(globe_, kQuarterTurn, globe_->description->rects[0].longOrigin);
    globe_->zoomEnabled = 1;
}

bool SanFranView::loopStep(const GlobeCursorState& state, bool pressed) {
    if (!pressed || !globe_ || IsInnerGlobePoint(globe_, state.lastPoint.x, state.lastPoint.y)) {
        return false;
    }
    MoveGlobeTowardPoint(globe_, state.lastPoint.x, state.lastPoint.y);
    return true;
}

int SanFranView::processLeftDown(GlobeCursorState& state, WPARAM, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    if (globe_ && PointInRectangle(globe_->globeRect, x, y)) {
        state.lastPoint = {x, y};
        state.globePressed = true;
    } else {
        state.globePressed = false;
    }
    return 0;
}

int SanFranView::processLeftUp(GlobeCursorState& state, WPARAM, LPARAM lParam) {
    state.globePressed = false;
    state.secondPress = false;
    if (!globe_) {
        return 0;
    }
    // The right edge is a fixed window coordinate while the bottom counts from the rectangle's
    // top: at (44, 108) the square runs to (356, 420).
    const RECT view{globe_->globeRect.left, globe_->globeRect.top, kViewRight, globe_->globeRect.top + kViewHeight};
    if (!PointInRectangle(view, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) {
        state.currentCursor = state.defaultCursor;
        SetCursorUnlessWaiting(state.defaultCursor);
    }
    return 0;
}
