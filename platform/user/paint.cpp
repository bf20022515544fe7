// The painting calls: invalidation, BeginPaint/EndPaint, window DCs.
#include "platform/user/desktop.h"
#include "platform/user/nonclient.h"
#include "platform/user/queue.h"
#include "platform/user/screen_dc.h"
#include "platform/user/update.h"

#include <map>

namespace platform::user {

namespace {

// What a DC was opened on. `hwnd` is null when the DC was asked for with a null window.
struct DcRecord {
    HWND hwnd;
    bool wholeWindow = false;
};

// An entry lives from OpenWindowDC to ReleaseDC, keyed by the handle that OpenScreenDC gave.
std::map<HDC, DcRecord>& OpenDcs() {
    static auto* dcs = new std::map<HDC, DcRecord>; // never destroyed: static objects call in at exit
    return *dcs;
}

} // namespace

// Opens a DC clipped to the visible part of the window. `restrictTo` is in screen coordinates like
// that region; null sets no further limit, while an empty region leaves nothing to draw on.
HDC OpenWindowDC(HWND hwnd, const RectRegion* restrictTo, bool wholeWindow, bool forceClipChildren) {
    // The desktop's DC draws on the screen, which opens with the backend.
    if (!hwnd)
        TheBackend();
    Window* w = hwnd ? Find(hwnd) : &Desktop();
    if (!w)
        return nullptr;
    RectRegion clip;
    POINT origin{0, 0};
    if (IsDesktop(*w)) {
        clip = RectRegion(ScreenWindowRect(*w));
    } else {
        const bool clipChildren = forceClipChildren || (w->style & WS_CLIPCHILDREN);
        clip = VisibleRegion(*w, wholeWindow, clipChildren);
        const RECT r = wholeWindow ? ScreenWindowRect(*w) : ScreenClientRect(*w);
        origin = POINT{r.left, r.top};
    }
    if (restrictTo)
        clip.Intersect(*restrictTo);
    HDC hdc = OpenScreenDC(origin, clip);
    if (hdc)
        OpenDcs()[hdc] = DcRecord{hwnd, wholeWindow};
    return hdc;
}

// Gives the area in screen coordinates. The result is null, and `area` untouched, for a DC not on
// record, one opened with a null window or one whose window can't be found.
HWND WindowAndAreaOfDC(HDC hdc, RECT* area) {
    const auto it = OpenDcs().find(hdc);
    if (it == OpenDcs().end() || !it->second.hwnd)
        return nullptr;
    const Window* w = Find(it->second.hwnd);
    if (!w)
        return nullptr;
    if (area)
        *area = it->second.wholeWindow ? ScreenWindowRect(*w) : ScreenClientRect(*w);
    return it->second.hwnd;
}

void PaintDesktop() {
    Window& desktop = Desktop();
    RectRegion area = desktop.update;
    desktop.update.Clear();
    desktop.eraseNeeded = false;
    // Shown top-level windows are cut out, so the background isn't painted over them.
    for (HWND top : desktop.children)
        if (const Window* w = Find(top); w && IsShown(*w))
            area.Subtract(ScreenWindowRect(*w));
    if (!area.Empty())
        FillScreen(area, GetSysColor(COLOR_BACKGROUND));
}

} // namespace platform::user

using namespace platform::user;

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
    Window* w = hwnd ? Find(hwnd) : &Desktop();
    if (!w)
        return FALSE;
    RectRegion area;
    const RectRegion* areaPtr = nullptr;
    // A region wins over a rectangle. With neither, the pointer stays null, which stands for the
    // whole window.
    if (rgn) {
        area = RegionRects(rgn);
        areaPtr = &area;
    } else if (rect) {
        area = RectRegion(*rect);
        areaPtr = &area;
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
        ChangeUpdate(*w, areaPtr, flags);
    } else if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
        NoteQueueChange();
    }
    // Painting comes after the update region has changed, so RDW_INVALIDATE with RDW_UPDATENOW
    // paints the new area within this call. RDW_UPDATENOW wins over RDW_ERASENOW.
    if (flags & RDW_UPDATENOW)
        PaintNow(w->handle, !(flags & RDW_NOCHILDREN), false);
    else if (flags & RDW_ERASENOW)
        PaintNow(w->handle, !(flags & RDW_NOCHILDREN), true);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // Validating everything leaves no update region to bring on a BeginPaint, which would draw a
    // pending frame, so the frame is drawn first.
    if (!rect)
        PaintFrameIfNeeded(*w);
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (!rgn)
        PaintFrameIfNeeded(*w);
    return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = Find(hwnd);
    if (!w)
        return FALSE;
    // Read before any erasing, so the caller gets the area as it stood on entry.
    const RECT bounds = w->update.Bounds();
    if (rect)
        *rect = bounds;
    if (erase && !w->update.Empty())
        PaintNow(hwnd, false, true);
    return w->update.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Window* w = Find(hwnd);
    if (!w)
        return 0; // ERROR
    SetRegionRects(rgn, w->update);
    // Worked out before the erase, so that it describes the region just copied to `rgn`: no
    // rectangle gives 1, a single one 2, more give 3.
    const int kind = w->update.Empty() ? 1 : (w->update.Rects().size() == 1 ? 2 : 3);
    if (erase && !w->update.Empty())
        PaintNow(hwnd, false, true);
    return kind; // NULLREGION, SIMPLEREGION, COMPLEXREGION
}

BOOL UpdateWindow(HWND hwnd) {
    // The handle is checked here because RedrawWindow takes a null one for the desktop.
    if (!Find(hwnd))
        return FALSE;
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = Find(hwnd);
    if (!w || !ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    PaintFrameIfNeeded(*w);
    // Painting the frame can run window code that destroys the window, so the old pointer can't be
    // used again.
    if (!(w = Find(hwnd)))
        return nullptr;
    // The update region is taken (and so validated) before the background is erased.
    RectRegion area = w->update;
    const bool erase = w->eraseNeeded;
    // Cleared before WM_ERASEBKGND goes out, so an area the handler invalidates is kept for the
    // next paint.
    w->update.Clear();
    w->eraseNeeded = false;
    w->internalPaint = false;
    ps->rcPaint = area.Bounds();
    // The update region is in client coordinates, the DC's clip in screen ones. With the client
    // area at (100, 50), 0, 0, 20, 10 becomes 100, 50, 120, 60. rcPaint was taken before the shift
    // and stays in client coordinates.
    const POINT origin = ClientOrigin(*w);
    area.Offset(origin.x, origin.y);
    HDC hdc = OpenWindowDC(hwnd, &area, false, false);
    ps->hdc = hdc;
    // A zero answer means the handler didn't erase, and fErase then tells the caller to do it.
    if (erase)
        ps->fErase = Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

// Just gives the DC back; the update region was already validated in BeginPaint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc)
        ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) { return OpenWindowDC(hwnd, nullptr, false, false); }
HDC GetWindowDC(HWND hwnd) { return OpenWindowDC(hwnd, nullptr, hwnd != nullptr, false); }

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    RectRegion area;
    const RectRegion* areaPtr = nullptr;
    // Without DCX_INTERSECTRGN the region is ignored.
    if (clip && (flags & DCX_INTERSECTRGN)) {
        area = RegionRects(clip);
        areaPtr = &area;
    }
    return OpenWindowDC(hwnd, areaPtr, (flags & DCX_WINDOW) != 0, (flags & DCX_CLIPCHILDREN) != 0);
}

// The handle alone finds the record, so the window argument isn't used. A DC already released is
// no longer on record: it returns 0 and isn't closed twice.
int ReleaseDC(HWND, HDC hdc) {
    auto& dcs = OpenDcs();
    const auto it = dcs.find(hdc);
    if (it == dcs.end())
        return 0;
    dcs.erase(it);
    CloseScreenDC(hdc);
    return 1;
}

HWND WindowFromDC(HDC hdc) {
    const auto it = OpenDcs().find(hdc);
    return it == OpenDcs().end() ? nullptr : it->second.hwnd;
}
