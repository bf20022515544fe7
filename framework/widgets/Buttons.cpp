/*
 * Wraps the stock Windows button class in plain, bitmap, auto-repeat and two-state buttons that
 * draw their own faces. Bitmap buttons are created owner-drawn, so painting arrives as a
 * DRAWITEMSTRUCT in drawItem, which picks a face handle and copies it to the item's DC through a
 * memory DC. Construct the object first, since that fixes its faces, then call CreateW once to
 * attach a window. Presses go through busy counters shared across objects, except on the
 * auto-repeat button, which stays inside its press handler and pumps messages until the release.
 */
#include "framework/widgets/Buttons.h"

#include "framework/AppInstance.h"
#include "framework/Dispatch.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "framework/Registry.h"
#include "framework/widgets/WidgetHelpers.h"
#include "imaging/DIB.h"

#include <cstdint>
#include <cstring>

namespace {

// The zero high word is BN_CLICKED, so parents see an ordinary click. Only the low 16 bits of the
// id survive: 70000 would arrive as 4464.
WPARAM CommandOf(int id) { return MAKEWPARAM(static_cast<WORD>(id), 0); }

// The face's size in the DC's logical units.
SIZE FaceSize(HDC hdc, HBITMAP face) {
    // Zeroed first, so a handle GetObject rejects gives a 0 by 0 size and nothing is copied.
    BITMAP bm{};
    GetObject(face, sizeof bm, &bm);
    POINT size{bm.bmWidth, bm.bmHeight};
    DPtoLP(hdc, &size, 1);
    return {size.x, size.y};
}

// Guards against a second press handled inside the pumps a press handler runs.
int bitmapPressBusy = 0;
// One counter serves all toggle buttons, separate from the one above, so a toggle press is not
// held up by a bitmap button's press in progress.
int togglePressBusy = 0;

} // namespace

// ---- Button

Button::Button(int dialogCode) : Control(0), buttonDialogCode(dialogCode) {}
Button::Button(int id, int dialogCode) : Control(id), buttonDialogCode(dialogCode) {}
Button::Button(int id, int a, int b, int dialogCode) : Control(id, a, b), buttonDialogCode(dialogCode) {}

// Works once per object: it returns 0 if a window is already attached, and also when creation
// fails.
BOOL Button::CreateW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect) {
    if (getHwnd())
        return 0;
    if (!Control::CreateW(parent, font, "button", text, style | WS_CHILD | WS_VISIBLE, rect))
        return 0;
    setFont(font);
    return 1;
}

BOOL Button::CreateW(HWND parent, HFONT font) {
    return CreateW(parent, font, "Button", WS_CHILD | WS_VISIBLE, WindowRect(10, 10, 30, 30));
}

BOOL Button::CreateDefaultW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect) {
    return CreateW(parent, font, text, style | BS_DEFPUSHBUTTON, rect);
}

// ---- BitmapButton

BitmapButton::BitmapButton() : Button(0, 0) {}

BitmapButton::BitmapButton(const String& upName, const String& downName, const String& disabledName,
                           const String& focusName, int round_)
    : Button(0, 0), round(round_) {
    loadFaces(upName, downName, disabledName, focusName);
}

BitmapButton::BitmapButton(int id_, const String& upName, const String& downName, const String& disabledName,
                           const String& focusName, int round_)
    : Button(id_, 0), round(round_) {
    loadFaces(upName, downName, disabledName, focusName);
}

BitmapButton::BitmapButton(int id_, int a, int b, const String& upName, const String& downName,
                           const String& disabledName, const String& focusName, int round_)
    : Button(id_, a, b, 0), round(round_) {
    loadFaces(upName, downName, disabledName, focusName);
}

// Takes ownership of the bitmaps, since the destructor deletes them; callers must not delete them
// too. Only a null focus face falls back to the up face.
BitmapButton::BitmapButton(int id_, HBITMAP up_, HBITMAP down_, HBITMAP disabled_, HBITMAP focus_, int round_)
    : Button(id_, 0), up(up_), down(down_), disabled(disabled_), focus(focus_ ? focus_ : up_), round(round_) {}

void BitmapButton::loadFaces(const String& upName, const String& downName, const String& disabledName,
                             const String& focusName) {
    // The up face must be loaded first, because faceOf can hand back that same handle for the
    // other faces instead of loading another.
    up = LoadBitmap(appInstance, upName.text());
    auto faceOf = [this](const String& name) {
        return std::strcmp(name.text(), "") == 0 ? up : LoadBitmap(appInstance, name.text());
    };
    down = faceOf(downName);
    disabled = faceOf(disabledName);
    focus = faceOf(focusName);
}

// Deletes each distinct handle once, as several slots may share one. With up, disabled and focus
// all A and down B, A goes at i = 0, B at i = 1, and the last two are skipped. Clearing the slots
// makes a second call do nothing.
void BitmapButton::deleteFaces() {
    HBITMAP faces[4] = {up, down, disabled, focus};
    for (int i = 0; i < 4; ++i) {
        if (!faces[i])
            continue;
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || faces[j] == faces[i];
        if (!seen)
            DeleteObject(faces[i]);
    }
    up = down = disabled = focus = nullptr;
}

BitmapButton::~BitmapButton() { deleteFaces(); }

BOOL BitmapButton::CreateW(HWND parent, DWORD style, const WindowRect& rect) {
    if (getHwnd())
        return 0;
    // BS_OWNERDRAW makes Windows ask the parent to paint the button through WM_DRAWITEM instead of
    // drawing the standard look.
    HWND hwnd = CreateWindowEx(0, "button", nullptr, style | WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect.x, rect.y,
                               rect.width, rect.height, parent, framework::ChildMenuId(id), appInstance, nullptr);
    if (!hwnd)
        return 0;
    setHwnd(hwnd);
    RegisterWindowObject(this);
    subclass();
    return 1;
}

void BitmapButton::setState(int state) { SendMessageIfWindow(getHwnd(), BM_SETSTATE, static_cast<WPARAM>(state), 0); }

LRESULT BitmapButton::ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) {
    return RunUnlessBusy(bitmapPressBusy, [&] { return DefaultProc(msg, wParam, lParam); });
}

// Later tests override earlier ones, so their order sets the priority: disabled beats selection,
// which beats focus, which beats a full redraw. With ODA_FOCUS and ODA_SELECT both set on a
// focused, pressed button, focus is chosen first and then replaced by down. An action with none of
// these bits on an enabled button yields null.
HBITMAP BitmapButton::chooseFace(UINT action, UINT state) const {
    HBITMAP face = nullptr;
    if (action & ODA_DRAWENTIRE)
        face = (state & ODS_FOCUS) ? focus : (state & ODS_DISABLED) ? disabled : up;
    if (action & ODA_FOCUS)
        face = (state & ODS_FOCUS) ? focus : up;
    if (action & ODA_SELECT)
        face = (state & ODS_SELECTED) ? down : up;
    if (state & ODS_DISABLED)
        face = disabled;
    return face;
}

BOOL BitmapButton::drawFace(HDC itemDC, HBITMAP face, bool palette, bool clipRound) {
    HDC mem = CreateCompatibleDC(itemDC);
    if (!mem)
        return 0;
    HPALETTE pal = palette ? GetAppPalette() : nullptr;
    HPALETTE oldMemPal = nullptr;
    if (pal) {
        oldMemPal = SelectPalette(mem, pal, FALSE);
        RealizePalette(mem);
    }
    // Selecting fails for a null handle or a bitmap held by another DC, so the palette and DC are
    // undone before returning.
    HGDIOBJ oldBitmap = SelectObject(mem, face);
    if (!oldBitmap) {
        if (pal)
            SelectPalette(mem, oldMemPal, FALSE);
        DeleteDC(mem);
        return 0;
    }
    // Both DCs must share a mapping mode before sizes and origin are converted, or BitBlt would
    // stretch the units differently on each side.
    SetMapMode(mem, GetMapMode(itemDC));
    SIZE size = FaceSize(itemDC, face);
    POINT origin{0, 0};
    DPtoLP(mem, &origin, 1);
    HPALETTE oldItemPal = nullptr;
    if (pal) {
        oldItemPal = SelectPalette(itemDC, pal, FALSE);
        RealizePalette(itemDC);
    }
    if (clipRound) {
        HRGN region = CreateEllipticRgn(0, 0, size.cx, size.cy);
        SelectClipRgn(itemDC, region);
        SelectClipRgn(mem, region);
        BitBlt(itemDC, 0, 0, size.cx, size.cy, mem, origin.x, origin.y, SRCCOPY);
        // SelectClipRgn works on a copy, so the region can be deleted here. Passing null removes
        // clipping from the item DC altogether, including any set before the call.
        SelectClipRgn(itemDC, nullptr);
        SelectClipRgn(mem, nullptr);
        DeleteObject(region);
    } else {
        BitBlt(itemDC, 0, 0, size.cx, size.cy, mem, origin.x, origin.y, SRCCOPY);
    }
    if (pal) {
        SelectPalette(itemDC, oldItemPal, FALSE);
        SelectPalette(mem, oldMemPal, FALSE);
    }
    // The face must leave the memory DC, because a bitmap still selected into a DC can't be
    // deleted later.
    SelectObject(mem, oldBitmap);
    DeleteDC(mem);
    return 1;
}

BOOL BitmapButton::drawItem(DRAWITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_BUTTON || item->hwndItem != getHwnd())
        return 0;
    HBITMAP face = chooseFace(item->itemAction, item->itemState);
    if (!face)
        return 0;
    // The application palette is used only on 8-bit screens, where colours are looked up in a
    // palette.
    return drawFace(item->hDC, face, GetScreenBitsPerPixel() == 8, round != 0);
}

int RegisterBitmapButtonClass() { return 1; }

// Copies a face without palette or clipping; a null face returns 0 and leaves the DC untouched.
BOOL DrawFacePlain(HDC hdc, HBITMAP face) {
    if (!face)
        return 0;
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem)
        return 0;
    HGDIOBJ old = SelectObject(mem, face);
    if (!old) {
        DeleteDC(mem);
        return 0;
    }
    SetMapMode(mem, GetMapMode(hdc));
    SIZE size = FaceSize(hdc, face);
    BitBlt(hdc, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return 1;
}

// ---- AutoRepeatButton

AutoRepeatButton::AutoRepeatButton(const String& upName, const String& downName, const String& disabledName,
                                   const String& focusName)
    : Button(0, 0), BitmapButton(upName, downName, disabledName, focusName, 0) {}

// Button is a virtual base, so the id has to be given here too: the Button initializer in
// BitmapButton's constructor is skipped when a derived class is built.
AutoRepeatButton::AutoRepeatButton(int id_, const String& upName, const String& downName, const String& disabledName,
                                   const String& focusName)
    : Button(id_, 0), BitmapButton(id_, upName, downName, disabledName, focusName, 0) {}

// The two unnamed integers are ignored.
AutoRepeatButton::AutoRepeatButton(int id_, int, int, const String& upName, const String& downName,
                                   const String& disabledName, const String& focusName)
    : Button(id_, 0), BitmapButton(id_, upName, downName, disabledName, focusName, 0) {}

LRESULT AutoRepeatButton::ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) {
    DefaultProc(msg, wParam, lParam);
    HWND self = getHwnd();
    // Capture brings the release to this window even when the pointer has left the button.
    SetCapture(self);
    repeating = 1;
    // The release must reach ProcessLeftBU although this press handler still runs.
    HWND previousExemption = InputGuardExemption();
    SetInputGuardExemption(self);
    PumpMessagesFor(1);
    // ProcessLeftBU clears repeating from within the pump, which ends the loop. The first pump
    // runs before the first command, so a release handled there sends none from this loop.
    // IsWindow stops it if a command handler destroys the button's window.
    while (repeating == 1 && IsWindow(self)) {
        SendMessage(getParentHwnd(), WM_COMMAND, CommandOf(id), reinterpret_cast<LPARAM>(self));
        PumpMessagesFor(1);
    }
    SetInputGuardExemption(previousExemption);
    return 0;
}

LRESULT AutoRepeatButton::ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A release with no repeat under way is swallowed and never reaches the default procedure.
    if (repeating == 0)
        return 0;
    ReleaseCapture();
    repeating = 0;
    return DefaultProc(msg, wParam, lParam);
}

// ---- DibBitmapButton

DibBitmapButton::DibBitmapButton(int id_, int upResource, int downResource) : Button(id_, 0), BitmapButton() {
    up = BitmapFromDibResource(appInstance, upResource, GetAppPalette(), DIB_RGB_COLORS, 0);
    down = BitmapFromDibResource(appInstance, downResource, GetAppPalette(), DIB_RGB_COLORS, 0);
    // Shares the up handle; deleteFaces copes with the duplicate.
    focus = up;
}

// ---- DibToggleButton

DibToggleButton::DibToggleButton(int initialState, int id_, int upResource, int downResource)
    : Button(id_, 0), DibBitmapButton(id_, upResource, downResource) {
    takeState(initialState);
}

// Any non-zero value counts as on and is stored as 1. The current face is borrowed from up or
// down, so it is never deleted on its own.
void DibToggleButton::takeState(int on) {
    state = on ? 1 : 0;
    current = on ? down : up;
}

void DibToggleButton::setState(int on) {
    takeState(on);
    if (getHwnd())
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT DibToggleButton::ProcessLeftBD(UINT, WPARAM, LPARAM) {
    return RunUnlessBusy(togglePressBusy, [&] {
        HWND parent = getParentHwnd();
        // Posted rather than sent, so the parent gets the command from its queue, normally after
        // the state below has flipped. The default procedure is not called for this press.
        PostMessage(parent, WM_COMMAND, CommandOf(id), reinterpret_cast<LPARAM>(getHwnd()));
        SetFocus(parent);
        takeState(state ? 0 : 1);
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return LRESULT{0};
    });
}

LRESULT DibToggleButton::ProcessOther(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Lets BM_SETSTATE from outside switch the toggle and repaint at once, without posting a
    // command to the parent.
    if (msg == BM_SETSTATE) {
        takeState(wParam != 0);
        RedrawWindow(getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    return DefaultProc(msg, wParam, lParam);
}

BOOL DibToggleButton::drawItem(DRAWITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_BUTTON || item->hwndItem != getHwnd())
        return 0;
    // Only the on or off state decides the face; the item's focus, selected and disabled flags are
    // not consulted.
    return DrawFacePlain(item->hDC, current);
}
