// Dialog boxes: windows of the "#32770" class (or a class of the template's own) made
// from a template, whose procedure DefDlgProc calls first; a procedure result of 0 means
// the default handling.
#include "platform/user/dialog.h"

#include "platform/user/controls/control.h"

#include <map>
#include <memory>

namespace platform::user {

namespace {

// The 52 letters are measured to find an average character width. The divisions by 26 and then by
// 2 in BaseUnitsOf depend on this length.
constexpr char kBaseUnitSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// What a dialog needs beyond its window. It is owned by the pending record while the window is
// being created, then by States() until WM_NCDESTROY.
struct DialogState {
    DLGPROC proc = nullptr; // also in DWL_DLGPROC when the class has the window bytes
    HFONT font = nullptr;
    bool ownsFont = false;
    HFONT givenFont = nullptr; // the last WM_SETFONT's, not owned
    SIZE baseUnits{8, 16};
    bool modal = false;
    // Set by EndDialog or by a quit in the modal loop. It only marks the box as finished; the loop
    // notices it on its next turn.
    bool ended = false;
    INT_PTR result = 0;
    // 0 means no default was set explicitly, and GetDefaultId then searches the buttons.
    int defaultId = 0;
    // Recorded when the dialog is deactivated and restored when it is activated or focused. The
    // control may be gone by then, so it is checked before each use.
    HWND lastFocus = nullptr;
    HWND disabledOwner = nullptr; // the owner a modal box's loop disabled, enabled again as it ends
};

std::map<HWND, std::unique_ptr<DialogState>>& States() {
    static auto* states =
        new std::map<HWND, std::unique_ptr<DialogState>>; // never destroyed: static objects call in at exit
    return *states;
}

// The dialog being created: its procedure and state serve the messages of its creation,
// before the handle is known.
struct Pending {
    // Kept beside the state so that CallDialogProc can reach the procedure before the window bytes
    // hold it.
    DLGPROC proc = nullptr;
    std::unique_ptr<DialogState> state;
};

Pending& PendingDialog() {
    static auto* pending = new Pending; // never destroyed: static objects call in at exit
    return *pending;
}

// A registered dialog is found by its handle. Any other handle gets the pending state, which is
// null unless a dialog is being created at that moment.
DialogState* StateOf(HWND dlg) {
    const auto it = States().find(dlg);
    if (it != States().end())
        return it->second.get();
    return PendingDialog().state.get();
}

SIZE BaseUnitsOf(HFONT font) {
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font ? reinterpret_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    GetTextExtentPoint32(hdc, kBaseUnitSample, static_cast<int>(sizeof kBaseUnitSample - 1), &extent);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    // Halves the width of a letter pair with rounding: an extent of 364 gives 14, then 15 / 2 = 7.
    // The minimum of 1 keeps an empty measurement from collapsing every control to nothing.
    return SIZE{std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

HFONT TemplateFont(const DialogTemplate& t) {
    if (!(t.style & DS_SETFONT) || t.faceName.empty())
        return nullptr;
    // Converts points to pixels at 96 per inch: 8 points give 10.67, rounded to 11. The negative
    // sign asks for character height rather than cell height.
    const int height = -MulDiv(t.pointSize, 96, 72);
    return CreateFont(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0, t.charset, 0, 0, PROOF_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, t.faceName.c_str());
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. Edges are scaled, not sizes, so neighbours meet: with a base width of 6, an item at x 1
// and 1 wide spans pixels 2 to 3, and an item at x 2 starts at 3.
RECT ToPixels(SIZE units, int x, int y, int cx, int cy) {
    return RECT{MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(x + cx, units.cx, 4),
                MulDiv(y + cy, units.cy, 8)};
}

// The returned text belongs to the template, which must outlive its use. An ordinal is returned as
// a resource number inside the pointer.
LPCSTR NameOrOrdinal(const TemplateName& n) {
    if (!n.present)
        return nullptr;
    return n.isOrdinal ? MAKEINTRESOURCE(n.ordinal) : n.text.c_str();
}

bool MakeControls(HWND dlg, HINSTANCE instance, const DialogTemplate& t, const DialogState& s) {
    for (const DialogTemplateItem& item : t.items) {
        const RECT r = ToPixels(s.baseUnits, item.x, item.y, item.cx, item.cy);
        LPCSTR text = item.text.present ? NameOrOrdinal(item.text) : "";
        void* data = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
        // WS_CHILD is forced and WS_POPUP removed whatever the template says. For a child window
        // the menu argument carries the control id, of which the low 16 bits are kept.
        const HWND ctl =
            CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), text,
                           (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top, dlg,
                           reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id & 0xFFFF)), instance, data);
        if (!ctl) {
            // One failed control abandons the whole dialog unless the template has
            // DS_NOFAILCREATE, which leaves that control out.
            if (!(t.style & DS_NOFAILCREATE))
                return false;
            continue;
        }
        if (s.font)
            SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), FALSE);
    }
    return true;
}

// Where the box goes: template units from the owner's client origin, or the screen's
// (DS_ABSALIGN), or centred (DS_CENTER).
RECT PlaceDialog(const DialogTemplate& t, HWND parent, SIZE units, DWORD style, DWORD exStyle, HMENU menu) {
    RECT r = ToPixels(units, t.x, t.y, t.cx, t.cy);
    const bool child = (style & WS_CHILD) != 0;
    // The template gives the size of the client area, so the frame, caption and menu are added
    // around it. A child dialog keeps its size and its position relative to the parent.
    if (!child)
        AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    const int width = r.right - r.left, height = r.bottom - r.top;
    POINT origin{0, 0};
    if (!child && parent && !(t.style & DS_ABSALIGN))
        ClientToScreen(parent, &origin);
    int x = r.left + origin.x, y = r.top + origin.y;
    if ((t.style & DS_CENTER) && !child) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    if (!child) {
        // Keeps the box on the screen: at 640 pixels wide, a 200-pixel box placed at 500 moves to
        // 440. A box wider than the screen starts at 0, because the inner maximum keeps the upper
        // bound from going negative.
        x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
        y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
    }
    return RECT{x, y, x + width, y + height};
}

LRESULT CallDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // The window bytes come first, so a program that replaces the procedure with SetWindowLong is
    // obeyed.
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLong(dlg, DWLP_DLGPROC));
    // Only an unregistered window may take the pending procedure. Otherwise messages to an
    // existing dialog during another one's creation could reach the wrong procedure.
    if (!proc && !States().count(dlg))
        proc = PendingDialog().proc;
    if (!proc)
        if (const DialogState* s = StateOf(dlg))
            proc = s->proc;
    handled = false;
    if (!proc)
        return 0;
    const INT_PTR r = proc(dlg, msg, wParam, lParam);
    handled = r != 0;
    return r;
}

// Messages whose dialog-procedure result is the message's own result; for the rest the
// procedure says "handled" and leaves the result in DWL_MSGRESULT.
bool ResultIsDirect(UINT msg) {
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Asks the direct children in window order and returns the first that reports itself as the
// default button.
HWND FindDefaultButton(HWND dlg) {
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return h;
    return nullptr;
}

LRESULT GetDefaultId(HWND dlg, DialogState& s) {
    if (s.defaultId)
        return MAKELRESULT(static_cast<WORD>(s.defaultId), DC_HASDEFID);
    if (const HWND b = FindDefaultButton(dlg))
        return MAKELRESULT(static_cast<WORD>(GetDlgCtrlID(b)), DC_HASDEFID);
    return 0;
}

void SetDefaultId(HWND dlg, DialogState& s, int id) {
    // The old default loses its style first, so that two buttons are not drawn as the default at
    // once.
    if (const HWND old = FindDefaultButton(dlg); old && GetDlgCtrlID(old) != id)
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // The id is stored even when no such control exists, and GetDefaultId then reports it as it
    // is.
    s.defaultId = id;
    // Only a push button that is not the default reports this code, so other kinds of control keep
    // their style.
    if (const HWND b = GetDlgItem(dlg, id); b && (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void FocusFirst(HWND dlg) {
    if (const HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE)) {
        SetFocus(first);
        // An edit control gets all its text selected, so typing replaces it.
        if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(first, EM_SETSEL, 0, -1);
    }
}

// Runs when the dialog procedure returned 0. The state may be null, so each use of it is guarded.
LRESULT DefaultHandling(HWND dlg, DialogState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dlg, IDCANCEL);
        // A disabled Cancel button means the dialog cannot be closed now.
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // Closing becomes a Cancel command and does not destroy the window, so the dialog
        // procedure decides how to end. It is posted, so it is handled after WM_CLOSE has
        // returned, and it goes out even when there is no Cancel control.
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        return s ? GetDefaultId(dlg, *s) : 0;
    case DM_SETDEFID:
        if (s)
            SetDefaultId(dlg, *s, static_cast<int>(wParam));
        return TRUE;
    case WM_SETFOCUS:
        // The dialog window does not keep the focus for itself: it goes to the control that last
        // had it, or else to the first tab stop.
        if (s && s->lastFocus && IsWindow(s->lastFocus) && IsChild(dlg, s->lastFocus))
            SetFocus(s->lastFocus);
        else
            FocusFirst(dlg);
        return 0;
    case WM_ACTIVATE:
        if (s && LOWORD(wParam) == WA_INACTIVE) {
            // The focus must be noted while the dialog is losing activation, because afterwards it
            // belongs to another window.
            const HWND focus = GetFocus();
            if (focus && IsChild(dlg, focus))
                s->lastFocus = focus;
            return 0;
        }
        if (s && s->lastFocus && IsWindow(s->lastFocus) && IsChild(dlg, s->lastFocus)) {
            SetFocus(s->lastFocus);
            return 0;
        }
        if (!GetFocus() || !IsChild(dlg, GetFocus()))
            FocusFirst(dlg);
        return 0;
    case WM_SETFONT:
        // The font is only remembered for WM_GETFONT. It stays the caller's, and the base units
        // and the laid-out controls do not change.
        if (s)
            s->givenFont = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(dlg, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return s ? reinterpret_cast<LRESULT>(s->givenFont ? s->givenFont : s->font) : 0;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(DefWindowProc(dlg, msg, wParam, lParam));
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(dlg, &r);
        // The brush is asked for by message, so the dialog procedure can colour its own background
        // by answering WM_CTLCOLORDLG.
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dlg)));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
        return 1;
    }
    case WM_NCDESTROY:
        // The count check leaves a state that is still pending alone: if creation fails,
        // CreateDialogFromTemplate frees its font. After the erase s is dangling and must not be
        // used.
        if (s && States().count(dlg)) {
            if (s->ownsFont && s->font)
                DeleteObject(s->font);
            States().erase(dlg);
        }
        return DefWindowProc(dlg, msg, wParam, lParam);
    default:
        return DefWindowProc(dlg, msg, wParam, lParam);
    }
}

} // namespace

// Builds an item for templates made in code. Position and size are in dialog units, and the child
// and visible styles are always added.
DialogTemplateItem TemplateItem(const char* className, const char* text, int id, DWORD style, SHORT x, SHORT y,
                                SHORT cx, SHORT cy) {
    DialogTemplateItem item;
    item.className = className;
    item.text.present = true;
    item.text.text = text;
    item.id = static_cast<DWORD>(id);
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

// A handle with no dialog state gets the units of the system font.
SIZE DialogBaseUnits(HWND dlg) {
    if (const DialogState* s = StateOf(dlg))
        return s->baseUnits;
    return BaseUnitsOf(nullptr);
}

bool IsDialogWindow(HWND hwnd) { return StateOf(hwnd) != nullptr; }

// Creates the window hidden, registers its state, adds the controls, sends WM_INITDIALOG and only
// then shows it. Window and dialog procedures run at several of these steps and may destroy the
// dialog, hence the repeated IsWindow checks. Returns null when no live dialog remains.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM initParam,
                              bool modal) {
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->modal = modal;
    state->font = TemplateFont(t);
    state->ownsFont = state->font != nullptr;
    // Needs the font chosen first, since every position below is scaled by these units.
    state->baseUnits = BaseUnitsOf(state->font);

    DWORD style = t.style;
    if (modal)
        style &= ~WS_CHILD;
    const DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0u);
    HMENU menu = t.menu.present ? LoadMenu(instance, NameOrOrdinal(t.menu)) : nullptr;
    const RECT place = PlaceDialog(t, parent, state->baseUnits, style, exStyle, menu);
    LPCSTR cls = t.windowClass.present ? NameOrOrdinal(t.windowClass) : WC_DIALOG;

    // Moving the unique_ptr does not move the state itself, so this pointer stays good while
    // ownership passes to the pending record and then to States().
    DialogState* s = state.get();
    // A handler that runs during creation may create another dialog, so the outer pending record
    // is put aside and restored afterwards.
    Pending saved = std::move(PendingDialog());
    PendingDialog() = Pending{proc, std::move(state)};
    const HWND dlg =
        CreateWindowEx(exStyle, cls, t.caption.c_str(), style & ~WS_VISIBLE, place.left, place.top,
                       place.right - place.left, place.bottom - place.top, parent, menu, instance, nullptr);
    // The state comes back from the pending record before the outer one is restored, so a
    // window that could not be made still has its state to free its font.
    std::unique_ptr<DialogState> unclaimed = std::move(PendingDialog().state);
    PendingDialog() = std::move(saved);
    if (!dlg) {
        if (unclaimed && unclaimed->ownsFont && unclaimed->font)
            DeleteObject(unclaimed->font);
        // A window that was created owns its menu; without one the menu has to be destroyed here.
        if (menu)
            DestroyMenu(menu);
        return nullptr;
    }
    if (unclaimed)
        States()[dlg] = std::move(unclaimed);
    SetWindowLong(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (s->font)
        SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    // If WM_SETFONT led to the dialog's destruction, the state behind s is gone too, so this must
    // come before s is used again.
    if (!IsWindow(dlg))
        return nullptr;
    if (!MakeControls(dlg, instance, t, *s)) {
        DestroyWindow(dlg);
        return nullptr;
    }
    const HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // TRUE from WM_INITDIALOG asks for the focus on the first tab stop.
    if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(dlg))
        FocusFirst(dlg);
    if (!IsWindow(dlg))
        return nullptr;
    // A procedure may call EndDialog during WM_INITDIALOG, and such a box is never shown. A modal
    // box is otherwise shown even if its template lacks WS_VISIBLE, because the user has to answer
    // it.
    if (DialogState* live = StateOf(dlg); live && !live->ended && ((t.style & WS_VISIBLE) || modal))
        ShowWindow(dlg, SW_SHOW);
    return IsWindow(dlg) ? dlg : nullptr;
}

INT_PTR RunModalDialog(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM initParam) {
    HWND owner = parent;
    // Disabling a child would leave the rest of its window usable, so the top-level window above
    // it becomes the owner.
    while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = GetParent(owner);
    // An owner that was already disabled, for instance by an outer modal box, is not enabled again
    // at the end.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    const HWND dlg = CreateDialogFromTemplate(instance, t, owner, proc, initParam, true);
    // Stays -1 if the box cannot be created or is destroyed without EndDialog.
    INT_PTR result = -1;
    if (dlg) {
        if (DialogState* s = StateOf(dlg); s && disableOwner)
            s->disabledOwner = owner;
        MSG m;
        bool quit = false;
        WPARAM quitCode = 0;
        for (;;) {
            // Looked up on every turn, because a dispatched message may have destroyed the dialog
            // and its state.
            DialogState* s = StateOf(dlg);
            if (!s || s->ended || !IsWindow(dlg))
                break;
            if (!GetMessage(&m, nullptr, 0, 0)) {
                quit = true;
                quitCode = m.wParam;
                // The session is over: the box goes the way its Cancel button would.
                if ((s = StateOf(dlg)) && !s->ended)
                    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
                // If the Cancel command did not end the box, it is ended here with IDCANCEL, so a
                // quit cannot be ignored.
                if ((s = StateOf(dlg)) && !s->ended) {
                    s->ended = true;
                    s->result = IDCANCEL;
                }
                break;
            }
            if (!IsDialogMessage(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
        if (const DialogState* s = StateOf(dlg))
            result = s->ended ? s->result : -1;
        // The owner is enabled before the box is destroyed, since a disabled window could not take
        // the activation. Repeating this after EndDialog has done it does no harm.
        if (disableOwner)
            EnableWindow(owner, TRUE);
        if (IsWindow(dlg)) {
            if (owner && IsWindow(owner) && (GetActiveWindow() == dlg || !GetActiveWindow()))
                SetActiveWindow(owner);
            DestroyWindow(dlg);
        }
        // This loop consumed the quit message, so it is posted again for the loop outside, with
        // the same exit code.
        if (quit)
            PostQuitMessage(static_cast<int>(quitCode));
        return result;
    }
    if (disableOwner)
        EnableWindow(owner, TRUE);
    return result;
}

} // namespace platform::user

using namespace platform::user;

// Gives the dialog procedure the first chance and falls back to DefaultHandling. The state is
// looked up after the call, because the procedure may have changed or destroyed the dialog.
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    const LRESULT r = CallDialogProc(dlg, msg, wParam, lParam, handled);
    if (handled)
        return ResultIsDirect(msg) ? r : GetWindowLong(dlg, DWLP_MSGRESULT);
    if (!IsWindow(dlg))
        return 0;
    return DefaultHandling(dlg, StateOf(dlg), msg, wParam, lParam);
}

namespace platform::user::controls {
LRESULT CALLBACK DialogClassProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dlg, msg, wParam, lParam);
}
} // namespace platform::user::controls

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam) {
    // The template lives in this frame for the whole modal run, which keeps the names borrowed
    // from it valid.
    const auto tmpl = platform::LoadDialogTemplate(name);
    if (!tmpl)
        return -1;
    return RunModalDialog(instance, *tmpl, parent, proc, initParam);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM initParam) {
    const auto tmpl = platform::LoadDialogTemplate(name);
    if (!tmpl)
        return nullptr;
    // The template is needed only during creation, so it may go when this returns. The caller's
    // own message loop then serves the dialog.
    return CreateDialogFromTemplate(instance, *tmpl, parent, proc, initParam, false);
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
    // Searches only registered dialogs, so a call made while the window is still being created
    // returns FALSE.
    auto it = States().find(dlg);
    if (it == States().end())
        return FALSE;
    DialogState& state = *it->second;
    state.ended = true;
    state.result = result;
    // For a modeless dialog only the result is recorded; the window stays until the program
    // destroys it.
    if (!state.modal)
        return TRUE;
    // A modal box disappears at once; its loop destroys it. Its owner is enabled first and
    // takes the activation back, so the keyboard reaches it without a click.
    if (const HWND owner = state.disabledOwner; owner && IsWindow(owner)) {
        state.disabledOwner = nullptr;
        EnableWindow(owner, TRUE);
        if (GetActiveWindow() == dlg)
            SetActiveWindow(owner);
    }
    ShowWindow(dlg, SW_HIDE);
    return TRUE;
}

// Converts each edge from dialog units to pixels in place: with base units of 8 by 16, an edge at
// 4 across becomes 8 and one at 8 down becomes 16. Fails without touching the rectangle when the
// window is not a dialog.
BOOL MapDialogRect(HWND dlg, LPRECT r) {
    if (!r || !StateOf(dlg))
        return FALSE;
    const SIZE u = DialogBaseUnits(dlg);
    *r = RECT{MulDiv(r->left, u.cx, 4), MulDiv(r->top, u.cy, 8), MulDiv(r->right, u.cx, 4), MulDiv(r->bottom, u.cy, 8)};
    return TRUE;
}

LONG GetDialogBaseUnits() {
    const SIZE units = DialogBaseUnits(nullptr);
    // The width is in the low word and the height in the high word, so 8 by 16 is returned as
    // 0x00100008.
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy)));
}
