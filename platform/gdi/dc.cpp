/*
 * Manages device contexts: their creation and deletion, selected objects, saved states, cached
 * clip, capabilities and drawing attributes. Each handle held by a current or saved state counts
 * as one selection of its object, and an object marked for deletion is removed when its last
 * selection goes. Code that changes a DC's surface, origin, visible area or user clip must also
 * drop the cached clip. Memory DCs draw on the surface of their selected bitmap, other DCs on the
 * one they were created with.
 */
#include "platform/gdi/dc.h"

#include "platform/gdi/dc_internal.h"
#include "platform/gdi/font_object.h"
#include "platform/gdi/palette.h"

#include <algorithm>

namespace platform::gdi {

namespace {

// Meant for a new DC only: it overwrites the handles in the state without deselecting them, so a
// second call would leave the old objects' counts too high.
void SelectDefaults(DeviceContext& dc) {
    EnsureStockObjects();
    dc.state.pen = GetStockObject(BLACK_PEN);
    dc.state.brush = GetStockObject(WHITE_BRUSH);
    dc.state.font = GetStockObject(SYSTEM_FONT);
    dc.state.palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // Each default is counted like any other selection, so the Deselect in a later Swap balances
    // it.
    for (HGDIOBJ h : {dc.state.pen, dc.state.brush, dc.state.font, reinterpret_cast<HGDIOBJ>(dc.state.palette)})
        SelectInto(h);
    // A DC made for a given surface keeps that surface; only a memory DC starts on the shared
    // default bitmap.
    if (dc.memory) {
        dc.state.bitmap = DefaultBitmapHandle();
        SelectInto(dc.state.bitmap);
        dc.surface = FindBitmap(dc.state.bitmap)->surface;
    }
}

// Every object handle the current state holds.
std::vector<HGDIOBJ> StateObjects(const DcState& s) {
    // The list can contain handles that name no object, such as the bitmap of a DC made for a
    // surface; SelectInto and Deselect skip those.
    return {s.bitmap, s.pen, s.brush, s.font, reinterpret_cast<HGDIOBJ>(s.palette)};
}

// The bitmap's owner is cleared first, because the Deselect that follows may remove the bitmap and
// leave b dangling. The handles stay in the state, so the caller must replace the state or remove
// the DC afterwards.
void DropState(DeviceContext& dc) {
    if (Bitmap* b = FindBitmap(dc.state.bitmap))
        b->selectedInto = nullptr;
    for (HGDIOBJ h : StateObjects(dc.state))
        Deselect(h);
}

// The new object is counted before the old one is released. If both are the same object, with one
// selection and a pending delete, the other order would remove it while it is being selected. The
// returned handle may already be gone if its delete was pending.
HGDIOBJ Swap(HGDIOBJ& slot, HGDIOBJ h) {
    const HGDIOBJ old = slot;
    SelectInto(h);
    slot = h;
    Deselect(old);
    return old;
}

HGDIOBJ SelectBitmap(DeviceContext& dc, HGDIOBJ h) {
    Bitmap* bmp = FindBitmap(h);
    // Only memory DCs take bitmaps; for the others the drawing surface is fixed.
    if (!dc.memory || !bmp)
        return nullptr;
    const HDC self = DcHandle(&dc);
    // A bitmap draws in one DC at a time; the shared 1x1 default is the exception.
    if (!bmp->stock && bmp->selectedInto && bmp->selectedInto != self)
        return nullptr;
    // The old bitmap is released before the new one is claimed, as they may be the same: selecting
    // the current bitmap again clears the owner and then sets it back.
    if (Bitmap* old = FindBitmap(dc.state.bitmap))
        old->selectedInto = nullptr;
    if (!bmp->stock)
        bmp->selectedInto = self;
    dc.surface = bmp->surface;
    // The clip starts from the surface's size, so one cached for the previous bitmap may be too
    // large or too small.
    dc.InvalidateClip();
    return Swap(dc.state.bitmap, h);
}

// Answers describe the screen whichever DC asks; differences for a single DC come from its
// overrides, which GetDeviceCaps consults first.
int ScreenCaps(const DeviceContext& dc, int index) {
    const Surface& screen = Screen();
    const bool palette = screen.bpp == 8;
    (void)dc;
    constexpr int kDpi = 96;
    switch (index) {
    // clang-format off
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 dots per inch, in whole numbers: a width of 1024 gives 1024 * 254 / 960 =
    // 270.
    case HORZSIZE: return screen.width * 254 / (kDpi * 10);
    case VERTSIZE: return screen.height * 254 / (kDpi * 10);
    case HORZRES:
    case DESKTOPHORZRES: return screen.width;
    case VERTRES:
    case DESKTOPVERTRES: return screen.height;
    case BITSPIXEL: return screen.bpp;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    // An 8-bit screen reports its 20 static colours; deeper screens report -1, for more colours
    // than this index counts.
    case NUMCOLORS: return palette ? 20 : -1;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        // clang-format on
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (palette ? RC_PALETTE : 0);
    // clang-format off
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect above: the square root of 2592 is about 50.9, rounded to
    // 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDpi;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 24;
    case VREFRESH: return 60;
    default: return 0;
        // clang-format on
    }
}

} // namespace

// Rebuilds the clip only after InvalidateClip and returns it in surface coordinates: the surface's
// bounds, cut by the visible area and then by the user clip. The reference is to the cached
// region, so a later rebuild changes what it shows.
const Region& DeviceContext::Clip() {
    if (!clipValid_) {
        // Without a surface this is an empty rectangle, so nothing can be drawn.
        Region r = Region::FromRect(RECT{0, 0, surface ? surface->width : 0, surface ? surface->height : 0});
        if (visible)
            r = r.Intersect(*visible);
        if (state.clip) {
            // Works on a copy, because the stored user clip must stay in device coordinates. With
            // origin (100, 50), a clip starting at (0, 0) starts at (100, 50) here.
            Region user = *state.clip;
            user.Offset(origin.x, origin.y);
            r = r.Intersect(user);
        }
        clip_ = std::move(r);
        clipValid_ = true;
    }
    return clip_;
}

DeviceContext* FindDc(HDC hdc) { return Find<DeviceContext>(hdc); }
HDC DcHandle(const DeviceContext* dc) { return dc ? dc->self : nullptr; }
Bitmap* FindBitmap(HGDIOBJ h) { return Find<Bitmap>(h); }
// Gives null for a DC that is not a memory DC, so callers need no separate test.
Bitmap* SelectedBitmap(DeviceContext& dc) { return dc.memory ? FindBitmap(dc.state.bitmap) : nullptr; }
bool IsPaletteDevice(const DeviceContext& dc) { return dc.surface && dc.surface->model == ColourModel::System; }

void SelectInto(HGDIOBJ h) {
    if (GdiObject* o = FindObject(HandleIndex(h)))
        ++o->selections;
}

// Undoes one SelectInto. The object may be destroyed here, so pointers to it must not be used
// afterwards.
void Deselect(HGDIOBJ h) {
    GdiObject* o = FindObject(HandleIndex(h));
    if (!o)
        return;
    // The count stops at zero, so an unmatched call cannot make it negative.
    if (o->selections > 0)
        --o->selections;
    if (o->selections == 0 && o->deletePending)
        RemoveObject(HandleIndex(h));
}

HDC AddDc(std::unique_ptr<DeviceContext> dc) {
    // The raw pointer is taken before ownership moves into the handle table and stays usable
    // because the table keeps the object.
    DeviceContext* raw = dc.get();
    const HDC h = AddHandle<HDC>(std::move(dc));
    // The DC needs to know its own handle, since SelectBitmap records it as the bitmap's owner.
    raw->self = h;
    SelectDefaults(*raw);
    return h;
}

// The origin is where device point (0, 0) lies on the surface. The visible region is given in
// surface coordinates, as Clip() intersects it without shifting; nullopt leaves the whole surface
// reachable.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible) {
    if (!surface)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->visible = std::move(visible);
    return AddDc(std::move(dc));
}

// Moves the DC to another area without touching its state. A user clip moves along with the
// origin, because it is stored in device coordinates.
bool SetSurfaceDCArea(HDC hdc, POINT origin, std::optional<Region> visible) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || dc->memory)
        return false;
    dc->origin = origin;
    dc->visible = std::move(visible);
    dc->InvalidateClip();
    return true;
}

bool SetDeviceCapsOverride(HDC hdc, int index, int value) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return false;
    // The override wins over the screen's answer and is also passed to compatible DCs created from
    // this one later.
    dc->caps[index] = value;
    return true;
}

BOOL ReleaseSurfaceDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    // Memory DCs are refused here and end through DeleteDC instead.
    if (!dc || dc->memory)
        return FALSE;
    return DeleteDC(hdc);
}

} // namespace platform::gdi

using namespace platform::gdi;

HDC CreateCompatibleDC(HDC hdc) {
    // A null handle asks for a DC like the screen, while a handle that finds no DC is an error.
    DeviceContext* like = hdc ? FindDc(hdc) : nullptr;
    if (hdc && !like)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    if (like)
        dc->caps = like->caps; // a memory DC answers for the device it is compatible with
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // Every selection must be given back, those of the current state and those of each saved one,
    // or objects waiting for deletion would never go. The DC is removed last, because the loop
    // still reads it.
    DropState(*dc);
    for (const DcState& saved : dc->saved)
        for (HGDIOBJ h : StateObjects(saved))
            Deselect(h);
    RemoveObject(HandleIndex(hdc));
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    DeviceContext* dc = FindDc(hdc);
    GdiObject* o = FindObject(HandleIndex(h));
    if (!dc || !o)
        return nullptr;
    switch (o->kind) {
    // clang-format off
    case ObjectKind::Bitmap: return SelectBitmap(*dc, h);
    case ObjectKind::Pen: return Swap(dc->state.pen, h);
    case ObjectKind::Brush: return Swap(dc->state.brush, h);
    case ObjectKind::Font: return Swap(dc->state.font, h);
    // A region is copied into the clip, not held: no selection is counted, and the returned handle
    // is really the clip's complexity code.
    case ObjectKind::Region:
        // clang-format on
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(h))));
    // Kinds without a case above cannot be selected through this call.
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    // clang-format off
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_PAL: return reinterpret_cast<HGDIOBJ>(dc->state.palette);
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return nullptr;
        // clang-format on
    }
}

int SaveDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return 0;
    // Saved states hold their objects selected so they cannot vanish before a restore.
    for (HGDIOBJ h : StateObjects(dc->state))
        SelectInto(h);
    // Copies the whole state, user clip included; surface, origin and visible area are not part of
    // it. The new depth is the level to give RestoreDC, so the first save returns 1.
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest: at depth 3, -1 gives 3 + 1 - 1 = 3 and -3 gives
    // 1. Level 0 fails the range check below.
    const int target = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (target < 1 || target > depth)
        return FALSE;
    // Levels above the target are discarded, and each gives up the selections SaveDC made for it.
    while (static_cast<int>(dc->saved.size()) > target) {
        for (HGDIOBJ h : StateObjects(dc->saved.back()))
            Deselect(h);
        dc->saved.pop_back();
    }
    // The saved state already holds one selection of each of its objects (from SaveDC),
    // which the current state takes over.
    DcState restored = std::move(dc->saved.back());
    dc->saved.pop_back();
    // The current state is dropped only after the saved one has been taken out. A bitmap in both
    // survives, because the saved selection still counts, and its cleared owner is set again
    // below.
    DropState(*dc);
    dc->state = std::move(restored);
    if (Bitmap* b = SelectedBitmap(*dc)) {
        if (!b->stock)
            b->selectedInto = hdc;
        // The surface is not saved with the state, so it is taken from the restored bitmap.
        dc->surface = b->surface;
    }
    // The user clip, and perhaps the surface, has just changed.
    dc->InvalidateClip();
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return 0;
    auto it = dc->caps.find(index);
    return it != dc->caps.end() ? it->second : ScreenCaps(*dc, index);
}

// Defines a setter and getter pair for one state field. The setter takes any value without a range
// check and returns the previous one; both return the fail value when the handle finds no DC.
#define TERROX_DC_ATTRIBUTE(Type, Set, Get, field, fail)                                                               \
    Type Set(HDC hdc, Type value) {                                                                                    \
        DeviceContext* dc = FindDc(hdc);                                                                               \
        if (!dc)                                                                                                       \
            return fail;                                                                                               \
        const Type old = dc->state.field;                                                                              \
        dc->state.field = value;                                                                                       \
        return old;                                                                                                    \
    }                                                                                                                  \
    Type Get(HDC hdc) {                                                                                                \
        DeviceContext* dc = FindDc(hdc);                                                                               \
        return dc ? dc->state.field : fail;                                                                            \
    }

// Colours are stored as given, without matching them to the surface, so a palette-relative
// COLORREF reads back unchanged.
TERROX_DC_ATTRIBUTE(COLORREF, SetTextColor, GetTextColor, textColour, CLR_INVALID)
TERROX_DC_ATTRIBUTE(COLORREF, SetBkColor, GetBkColor, bkColour, CLR_INVALID)
TERROX_DC_ATTRIBUTE(UINT, SetTextAlign, GetTextAlign, textAlign, GDI_ERROR)
#undef TERROX_DC_ATTRIBUTE

#define TERROX_DC_MODE(Set, Get, field, low, high)                                                                     \
    int Set(HDC hdc, int value) {                                                                                      \
        DeviceContext* dc = FindDc(hdc);                                                                               \
        if (!dc || value < (low) || value > (high))                                                                    \
            return 0;                                                                                                  \
        const int old = dc->state.field;                                                                               \
        dc->state.field = value;                                                                                       \
        return old;                                                                                                    \
    }                                                                                                                  \
    int Get(HDC hdc) {                                                                                                 \
        DeviceContext* dc = FindDc(hdc);                                                                               \
        return dc ? dc->state.field : 0;                                                                               \
    }

TERROX_DC_MODE(SetBkMode, GetBkMode, bkMode, TRANSPARENT, OPAQUE)
TERROX_DC_MODE(SetROP2, GetROP2, rop2, R2_BLACK, R2_WHITE)
TERROX_DC_MODE(SetStretchBltMode, GetStretchBltMode, stretchMode, BLACKONWHITE, HALFTONE)
TERROX_DC_MODE(SetPolyFillMode, GetPolyFillMode, polyFillMode, ALTERNATE, WINDING)
#undef TERROX_DC_MODE

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // The previous origin must be copied out before the next assignment replaces it; callers that
    // do not want it pass null.
    if (old)
        *old = dc->state.brushOrg;
    dc->state.brushOrg = POINT{x, y};
    return TRUE;
}
