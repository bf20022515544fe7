// Invalidation and validation, and the WM_PAINT the queue makes from them.
#include "platform/user/update.h"

#include "platform/user/nonclient.h"
#include "platform/user/queue.h"
#include "platform/user/screen_dc.h"

namespace platform::user {

namespace {

// Children's rectangles are in the parent's client coordinates, as `area` is.
void ChangeChildren(Window& w, const RectRegion& area, UINT flags, HWND skip) {
    const bool invalidate = (flags & RDW_INVALIDATE) != 0;
    // RDW_ALLCHILDREN goes down whatever the parent's style. Without it, invalidation stops at a
    // WS_CLIPCHILDREN parent, while validation goes down unless RDW_NOCHILDREN is set.
    const bool descend =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && (!invalidate || !(w.style & WS_CLIPCHILDREN)));
    if (!descend)
        return;
    for (HWND h : std::vector<HWND>(w.children)) {
        Window* child = Find(h);
        if (!child || h == skip || !(child->style & WS_VISIBLE))
            continue;
        if (!area.Intersects(child->rect))
            continue;
        RectRegion part = area;
        part.Intersect(child->rect);
        // Moves the part over the child's client area into the child's own coordinates: with
        // client.left at 10, x 15 in the parent becomes 5.
        const RectRegion inClient = [&] {
            RectRegion r = part;
            r.Intersect(child->client);
            r.Offset(-child->client.left, -child->client.top);
            return r;
        }();
        // What remains after the client is taken away lies over the child's border. Touching it
        // turns RDW_FRAME on for the child, even if an invalidating caller did not pass that flag.
        RectRegion frame = part;
        frame.Subtract(child->client);
        UINT childFlags = flags & ~RDW_FRAME;
        if (!frame.Empty() && (flags & (RDW_INVALIDATE | RDW_FRAME)))
            childFlags |= RDW_FRAME;
        // inClient is empty when just the border is hit. Its address is still passed, because a
        // null area would mean the whole client.
        ChangeUpdate(*child, &inClient, childFlags, skip);
    }
}

} // namespace

bool NeedsPaint(const Window& w) { return !w.update.Empty() || w.internalPaint; }

// A null `area` stands for the whole client area; a given one is clipped to it. RDW_INVALIDATE
// wins if RDW_VALIDATE is set as well. The change recurses through ChangeChildren, so `skip`
// leaves out that window and everything below it.
void ChangeUpdate(Window& w, const RectRegion* area, UINT flags, HWND skip) {
    if (w.handle == skip)
        return;
    const RECT whole = ClientArea(w);
    RectRegion part = area ? *area : RectRegion(whole);
    part.Intersect(whole);
    if (flags & RDW_INVALIDATE) {
        // A hidden window collects no update area, and returning here leaves its children alone
        // too.
        if (!IsShown(w) && !IsDesktop(w))
            return;
        w.update.Add(part);
        if ((flags & RDW_ERASE) && !part.Empty())
            w.eraseNeeded = true;
        if ((flags & RDW_FRAME) && !IsDesktop(w))
            w.frameNeeded = true;
        if (flags & RDW_INTERNALPAINT)
            w.internalPaint = true;
    } else if (flags & RDW_VALIDATE) {
        w.update.Subtract(part);
        // The erase mark also goes once nothing is left to paint, even without RDW_NOERASE.
        if ((flags & RDW_NOERASE) || w.update.Empty())
            w.eraseNeeded = false;
        if (flags & RDW_NOFRAME)
            w.frameNeeded = false;
        if (flags & RDW_NOINTERNALPAINT)
            w.internalPaint = false;
    }
    // Children lie in the parent's client coordinates offset by their own origin.
    RectRegion inParent = part;
    ChangeChildren(w, inParent, flags, skip);
    NoteQueueChange();
}

void InvalidateScreenArea(const RECT& screen, HWND skip) {
    Window& desktop = Desktop();
    // Screen coordinates serve unchanged as the desktop's client coordinates.
    RectRegion area(screen);
    ChangeUpdate(desktop, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN, skip);
}

void PaintFrameIfNeeded(Window& w) {
    if (!w.frameNeeded)
        return;
    // Cleared before the send, so a frame marked again by the WM_NCPAINT handler is not lost.
    w.frameNeeded = false;
    if (SameRect(w.rect, w.client))
        return; // no frame to draw
    Send(w.handle, WM_NCPAINT, 1, 0);
}

void PaintNow(HWND hwnd, bool withChildren, bool eraseOnly) {
    Window* w = Find(hwnd);
    if (!w || !IsShown(*w))
        return;
    if (IsDesktop(*w)) {
        PaintDesktop();
    } else {
        PaintFrameIfNeeded(*w);
        // The WM_NCPAINT handler may have destroyed the window, so the handle is looked up again.
        if (!(w = Find(hwnd)))
            return;
        if (eraseOnly) {
            if (w->eraseNeeded) {
                // The update region is not touched here, so a WM_PAINT stays due after the erase.
                w->eraseNeeded = false;
                HDC hdc = GetDCEx(hwnd, nullptr, DCX_CACHE);
                Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
                ReleaseDC(hwnd, hdc);
            }
        } else if (NeedsPaint(*w)) {
            Send(hwnd, WM_PAINT, 0, 0);
        }
    }
    if (!withChildren || !(w = Find(hwnd)))
        return;
    // Reversed, since the list runs front to back, and copied, since the handlers may change it.
    const std::vector<HWND> children(w->children.rbegin(), w->children.rend());
    for (HWND child : children)
        PaintNow(child, true, eraseOnly);
}

namespace {

// Searches depth first, a parent before its children. Pending frames are painted on the way, even
// for windows the filter rejects, and a hidden window cuts off its whole subtree.
Window* FirstNeedingPaint(Window& w, HWND filter) {
    if (!IsShown(w))
        return nullptr;
    if (!IsDesktop(w)) {
        PaintFrameIfNeeded(w);
        if (NeedsPaint(w) && MatchesWindowFilter(filter, w.handle))
            return &w;
    }
    // Back to front, so lower windows paint first.
    const std::vector<HWND> children(w.children.rbegin(), w.children.rend());
    for (HWND h : children)
        if (Window* child = Find(h))
            if (Window* found = FirstNeedingPaint(*child, filter))
                return found;
    return nullptr;
}

} // namespace

bool FindPaintMessage(HWND filter, MSG& out, bool remove) {
    Window& desktop = Desktop();
    // The desktop is painted directly; the search below never returns it.
    if (!desktop.update.Empty())
        PaintDesktop();
    Window* w = FirstNeedingPaint(Desktop(), filter);
    if (!w)
        return false;
    out = MSG{w->handle, WM_PAINT, 0, 0, 0, {}};
    // With an empty update region the message came from internalPaint alone, so taking it clears
    // the flag. A non-empty region stays, and the message is made again until the region is
    // validated.
    if (remove && w->update.Empty())
        w->internalPaint = false;
    return true;
}

// Works in screen coordinates. Climbs from the window towards the desktop, clipping to the
// parents' client areas and cutting out siblings in front.
RectRegion VisibleRegion(const Window& w, bool wholeWindow, bool clipChildren) {
    RectRegion visible(wholeWindow ? ScreenWindowRect(w) : ScreenClientRect(w));
    if (!IsShown(w))
        return RectRegion();
    for (const Window* x = &w; x && !IsDesktop(*x); x = Find(x->parent)) {
        const Window* parent = Find(x->parent);
        if (!parent)
            break;
        if (x != &w || !IsDesktop(*parent))
            visible.Intersect(ScreenClientRect(*parent));
        if (IsTopLevel(*x) || (x->style & WS_CLIPSIBLINGS)) {
            for (HWND h : parent->children) {
                // Siblings are listed front to back: in {A, B, C}, C loses the areas of A and B,
                // and A loses nothing.
                if (h == x->handle)
                    break;
                const Window* sibling = Find(h);
                if (sibling && IsShown(*sibling))
                    visible.Subtract(ScreenWindowRect(*sibling));
            }
        }
    }
    if (clipChildren)
        for (HWND h : w.children)
            if (const Window* child = Find(h); child && IsShown(*child))
                visible.Subtract(ScreenWindowRect(*child));
    return visible;
}

} // namespace platform::user
