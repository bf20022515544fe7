/*
 * An owner-drawn button whose look follows state_ and not the mouse. A press posts the command,
 * then switches this button and the pressed ones of its group, and each switch repaints at once
 * through drawItem. setState only picks the face, so redraw has to follow it.
 */
#include "stats/charts/StatChartButton.h"

namespace {
bool gPressing = false; // a press is being handled: a second one waits for nothing
} // namespace

StatChartButton::StatChartButton(int id, HBITMAP pressed, HBITMAP released, int state)
    : Button(id, 0), BitmapButton(id, pressed, pressed, pressed, released, 0), state_(state) {
    face_ = state == 1 ? pressed : released;
}

void StatChartButton::setState(int state) {
    state_ = state;
    face_ = state == 1 ? upFace() : focusFace();
}

void StatChartButton::redraw() {
    if (HWND hwnd = getHwnd()) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
    }
}

BOOL StatChartButton::drawItem(DRAWITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_BUTTON || item->hwndItem != getHwnd() || !face_)
        return 0;
    BITMAP bm{};
    GetObject(face_, sizeof bm, &bm);
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, face_);
    POINT size{bm.bmWidth, bm.bmHeight};
    // BitBlt takes logical units while the bitmap's size is in pixels, so the size is converted
    // for the target's mapping mode.
    DPtoLP(item->hDC, &size, 1);
    BitBlt(item->hDC, 0, 0, size.x, size.y, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return 1;
}

LRESULT StatChartButton::ProcessLeftBD(UINT, WPARAM, LPARAM) {
    if (gPressing || state_ != 0)
        return 0;
    gPressing = true;
    HWND hwnd = getHwnd();
    if (HWND parent = hwnd ? GetParent(hwnd) : nullptr) {
        // Posted, not sent: the parent handles the command after this method has finished
        // switching the faces. The zero high word reads as BN_CLICKED.
        PostMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), reinterpret_cast<LPARAM>(hwnd));
        SetFocus(parent);
    }
    setState(1);
    redraw();
    for (StatChartButton* other : group_)
        if (other && other->state_ == 1) {
            other->setState(0);
            other->redraw();
        }
    gPressing = false;
    return 0;
}
