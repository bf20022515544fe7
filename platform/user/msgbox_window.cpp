/*
 * Shows a message box as a real window with its own button controls and runs a nested message loop
 * until it is answered. RunMessageBoxWindow keeps the box's state on its stack, and the window
 * procedures reach it through the box's user data. Clicks and keys end up in Answer, which records
 * an id and sets a flag that stops the loop. Other windows are disabled before the box is created
 * and enabled again before it is destroyed, so activation can return to the owner.
 */
#include "platform/user/msgbox_window.h"

#include "platform/user/window.h"
#include "platform/win.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform::user {

namespace {

constexpr char kBoxClass[] = "TerroxMessageBox";
constexpr char kButtonClass[] = "TerroxBoxButton";
// Layout sizes in pixels, shared by CreateBox, TextRect and the painting code, which must agree on
// them.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct ButtonSpec {
    int id;
    const char* label;
    char key; // the underlined letter, 0 for none
};

// Belongs to one run of RunMessageBoxWindow. The box's user data points here, so that pointer has
// to be cleared before the function returns.
struct BoxState {
    UINT type = 0;
    std::string text;
    std::vector<HWND> buttons;
    // Index into `buttons`, which has the same left-to-right order as the list from ButtonsFor.
    int defaultIndex = 0;
    int cancelId = 0; // 0 when the box cannot be cancelled
    int answer = 0;
    // Once set, the message loop stops and later answers are ignored.
    bool done = false;
};

std::vector<ButtonSpec> ButtonsFor(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK", 0}, {IDCANCEL, "Cancel", 0}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort", 'A'}, {IDRETRY, "&Retry", 'R'}, {IDIGNORE, "&Ignore", 'I'}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes", 'Y'}, {IDNO, "&No", 'N'}, {IDCANCEL, "Cancel", 0}};
    case MB_YESNO:
        return {{IDYES, "&Yes", 'Y'}, {IDNO, "&No", 'N'}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry", 'R'}, {IDCANCEL, "Cancel", 0}};
    default:
        return {{IDOK, "OK", 0}};
    }
}

// Made on first use and shared from then on, so callers select it but must not delete it. The
// negative height asks for a character height of 11 pixels.
HFONT BoxFont() {
    static HFONT font = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    return font;
}

// Null until CreateBox has stored the pointer, and null again once the box is being torn down, so
// callers have to test it.
BoxState* StateOf(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLong(box, GWL_USERDATA)); }

// ---- Buttons: raised push buttons that report a click to the box with WM_COMMAND.

bool Pressed(HWND b) { return GetWindowLong(b, GWL_USERDATA) != 0; }

// An unchanged state returns early, otherwise each mouse move during a drag would cause a repaint.
void SetPressed(HWND b, bool pressed) {
    if (Pressed(b) == pressed)
        return;
    SetWindowLong(b, GWL_USERDATA, pressed ? 1 : 0);
    InvalidateRect(b, nullptr, FALSE);
}

void PaintButton(HWND b) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(b, &ps);
    RECT r;
    GetClientRect(b, &r);
    const HWND box = GetParent(b);
    const bool focused = GetFocus() == b;
    const BoxState* s = StateOf(box);
    // The focused button gets the default frame. If no button has the focus, the one at
    // defaultIndex gets it instead.
    const bool isDefault = focused || (s && s->defaultIndex < static_cast<int>(s->buttons.size()) &&
                                       s->buttons[s->defaultIndex] == b && !IsChild(box, GetFocus()));
    if (isDefault) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        // Moves the edge inside the black frame, which would otherwise be painted over.
        InflateRect(&r, -1, -1);
    }
    DrawEdge(hdc, &r, Pressed(b) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    char label[32];
    GetWindowText(b, label, sizeof label);
    HGDIOBJ old = SelectObject(hdc, BoxFont());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    // The label moves one pixel down and right so the button looks pushed in.
    if (Pressed(b))
        OffsetRect(&r, 1, 1);
    DrawText(hdc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        RECT f = r;
        InflateRect(&f, -3, -3);
        FrameRect(hdc, &f, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    SelectObject(hdc, old);
    EndPaint(b, &ps);
}

// Reports like a standard button, with the id in the low word. BoxProc passes that word to Answer,
// so the button id is the box's result.
void Click(HWND b) {
    SendMessage(GetParent(b), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(b)), BN_CLICKED),
                reinterpret_cast<LPARAM>(b));
}

LRESULT CALLBACK ButtonProc(HWND b, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        PaintButton(b);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two fast presses arrives as this message and must
    // count as a press as well.
    case WM_LBUTTONDBLCLK:
        SetFocus(b);
        // Capture brings in moves and the release even when the mouse has left the button.
        SetCapture(b);
        SetPressed(b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == b) {
            RECT r;
            GetClientRect(b, &r);
            // Dragging off the button releases it and dragging back presses it again, so a user
            // can still back out of a click.
            SetPressed(b, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == b) {
            // Read before the state is reset below. A release outside the button finds it false
            // and does not click.
            const bool pressed = Pressed(b);
            ReleaseCapture();
            SetPressed(b, false);
            if (pressed)
                Click(b);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The default frame moves with the focus.
        for (HWND sibling : StateOf(GetParent(b)) ? StateOf(GetParent(b))->buttons : std::vector<HWND>{})
            InvalidateRect(sibling, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            Click(b);
            return 0;
        }
        // The focus sits on a button, so the box sees Enter, Escape, Tab, arrows and letters only
        // because they are passed on here.
        return SendMessage(GetParent(b), msg, wParam, lParam);
    case WM_CHAR:
        return SendMessage(GetParent(b), msg, wParam, lParam);
    default:
        return DefWindowProc(b, msg, wParam, lParam);
    }
}

// ---- The box.

void Answer(HWND box, int id) {
    // The first answer wins. The box is not destroyed here; RunMessageBoxWindow does that after
    // its loop sees `done`.
    if (BoxState* s = StateOf(box); s && !s->done) {
        s->answer = id;
        s->done = true;
    }
}

// With the focus outside the buttons, keys act as if the default button had it.
int FocusIndex(const BoxState& s) {
    const auto it = std::find(s.buttons.begin(), s.buttons.end(), GetFocus());
    return it == s.buttons.end() ? s.defaultIndex : static_cast<int>(it - s.buttons.begin());
}

void KeyDown(HWND box, BoxState& s, int vk) {
    const int count = static_cast<int>(s.buttons.size());
    const int focus = FocusIndex(s);
    switch (vk) {
    case VK_RETURN:
        Answer(box, GetDlgCtrlID(s.buttons[focus]));
        return;
    case VK_ESCAPE:
        // Boxes without a cancel answer, such as Yes/No, ignore Escape.
        if (s.cancelId)
            Answer(box, s.cancelId);
        return;
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_LEFT:
    case VK_UP: {
        const bool back = vk == VK_LEFT || vk == VK_UP || (vk == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000));
        // Wraps at both ends. With 3 buttons, going back from 0 gives (0 + 2) % 3 = 2, and going
        // on from 2 gives 3 % 3 = 0.
        SetFocus(s.buttons[(focus + (back ? count - 1 : 1)) % count]);
        return;
    }
    default:
        break;
    }
    // Letter key codes equal the upper-case ASCII letters, so the character after the ampersand is
    // compared directly: Y picks "&Yes", with no Alt needed.
    for (HWND b : s.buttons) {
        char label[32];
        GetWindowText(b, label, sizeof label);
        const char* amp = std::strchr(label, '&');
        if (amp && amp[1] && std::toupper(static_cast<unsigned char>(amp[1])) == vk)
            Answer(box, GetDlgCtrlID(b));
    }
}

void DrawBoxIcon(HDC hdc, UINT icon, int x, int y) {
    LPCSTR id = nullptr;
    switch (icon) {
    case MB_ICONHAND:
        id = IDI_HAND;
        break;
    case MB_ICONQUESTION:
        id = IDI_QUESTION;
        break;
    case MB_ICONEXCLAMATION:
        id = IDI_EXCLAMATION;
        break;
    case MB_ICONASTERISK:
        id = IDI_ASTERISK;
        break;
    default:
        return;
    }
    DrawIcon(hdc, x, y, LoadIcon(nullptr, id));
}

// Where the text goes: right of the icon, and wrapped within `maxWidth`.
RECT TextRect(const BoxState& s, int maxWidth) {
    // The screen's device context is used because CreateBox measures the text before the box
    // exists.
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, BoxFont());
    RECT r{0, 0, maxWidth, 0};
    // DT_CALCRECT draws nothing and shrinks or grows `r` to the size of the wrapped text. The
    // other flags match those in PaintBox, so both break lines alike.
    DrawText(hdc, s.text.c_str(), static_cast<int>(s.text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    const int left = (s.type & MB_ICONMASK) ? kMargin + kIconSize + kMargin : kMargin;
    const int height = r.bottom - r.top;
    // Text lower than the icon is centred beside it: a height of 13 starts at 12 + (32 - 13) / 2 =
    // 21. Taller text starts at the margin.
    const int top = (s.type & MB_ICONMASK) && height < kIconSize ? kMargin + (kIconSize - height) / 2 : kMargin;
    return RECT{left, top, left + (r.right - r.left), top + height};
}

void PaintBox(HWND box) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(box, &ps);
    if (const BoxState* s = StateOf(box)) {
        DrawBoxIcon(hdc, s->type & MB_ICONMASK, kMargin, kMargin);
        // The same limit as in CreateBox, three quarters of the screen width, so the text wraps as
        // it did when the box was sized.
        RECT r = TextRect(*s, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
        HGDIOBJ old = SelectObject(hdc, BoxFont());
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        DrawText(hdc, s->text.c_str(), static_cast<int>(s->text.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(hdc, old);
    }
    EndPaint(box, &ps);
}

LRESULT CALLBACK BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null for messages sent while the window is being created or destroyed, hence the tests
    // below.
    BoxState* s = StateOf(box);
    switch (msg) {
    case WM_PAINT:
        PaintBox(box);
        return 0;
    case WM_COMMAND:
        Answer(box, LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        if (s)
            KeyDown(box, *s, static_cast<int>(wParam));
        return 0;
    case WM_SETFOCUS:
        // The box hands the focus on to its default button, so that keys work as soon as it is
        // active.
        if (s && !s->buttons.empty())
            SetFocus(s->buttons[s->defaultIndex]);
        return 0;
    // Does not go to DefWindowProc, which would destroy the window. Closing counts as the cancel
    // answer, or does nothing if there is none.
    case WM_CLOSE:
        if (s && s->cancelId)
            Answer(box, s->cancelId);
        return 0;
    default:
        return DefWindowProc(box, msg, wParam, lParam);
    }
}

void RegisterBoxClasses() {
    WNDCLASS wc{};
    // Runs for every box, so each class is registered only if it is not there yet.
    if (!GetClassInfo(nullptr, kBoxClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = &BoxProc;
        wc.hInstance = platform::SystemInstance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour used as a class brush is given as its index plus one, since 0 would mean
        // no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_3DFACE + 1));
        wc.lpszClassName = kBoxClass;
        RegisterClass(&wc);
    }
    if (!GetClassInfo(nullptr, kButtonClass, &wc)) {
        // GetClassInfo may have written to `wc`, so it is cleared before reuse. No background
        // brush is set, because PaintButton fills the whole button.
        wc = WNDCLASS{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &ButtonProc;
        wc.hInstance = platform::SystemInstance();
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kButtonClass;
        RegisterClass(&wc);
    }
}

HWND CreateBox(HWND owner, const std::string& caption, BoxState& s) {
    const auto specs = ButtonsFor(s.type);
    const RECT text = TextRect(s, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    const int iconBottom = (s.type & MB_ICONMASK) ? kMargin + kIconSize : 0;
    // The button row starts below the lower of text and icon. With an icon and one short line that
    // is 44 + 12 = 56.
    const int buttonsTop = std::max<int>(text.bottom, iconBottom) + kMargin;
    // The last button has no gap after it: three buttons take 3 * 81 - 6 = 237 pixels.
    const int buttonsWidth = static_cast<int>(specs.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    RECT client{0, 0, std::max<int>(text.right + kMargin, buttonsWidth + 2 * kMargin),
                buttonsTop + kButtonHeight + kMargin};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | ((s.type & MB_SYSTEMMODAL) ? WS_EX_TOPMOST : 0u);
    // Grows the client size to the outer size, adding the caption and borders that CreateWindowEx
    // counts in.
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const HWND box = CreateWindowEx(exStyle, kBoxClass, caption.c_str(), style, x, y, width, height, owner, nullptr,
                                    platform::SystemInstance(), nullptr);
    if (!box)
        return nullptr;
    SetWindowLong(box, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&s));
    RECT inner;
    GetClientRect(box, &inner);
    int bx = (inner.right - buttonsWidth) / 2;
    for (const ButtonSpec& button : specs) {
        // For a child window the menu argument is its control id, which GetDlgCtrlID reads back
        // when the button is chosen.
        s.buttons.push_back(CreateWindowEx(
            0, kButtonClass, button.label, WS_CHILD | WS_VISIBLE, bx, buttonsTop, kButtonWidth, kButtonHeight, box,
            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(button.id)), platform::SystemInstance(), nullptr));
        if (button.id == IDCANCEL)
            s.cancelId = IDCANCEL;
        bx += kButtonWidth + kButtonGap;
    }
    // A box with only OK can be closed too; it answers OK.
    if ((s.type & MB_TYPEMASK) == MB_OK)
        s.cancelId = IDOK;
    // The default button is held in the second byte of the type: MB_DEFBUTTON2 is 0x100 and gives
    // index 1.
    const int defaultButton = static_cast<int>((s.type & MB_DEFMASK) >> 8);
    // A number past the last button picks the last one: MB_DEFBUTTON3 on an OK/Cancel box gives
    // index 1.
    s.defaultIndex = std::min<int>(defaultButton, static_cast<int>(s.buttons.size()) - 1);
    return box;
}

// Disables the windows the box blocks; returns them to enable again afterwards.
std::vector<HWND> DisableBlockedWindows(HWND ownerTop, UINT type) {
    std::vector<HWND> disabled;
    auto block = [&](HWND h) {
        // Only windows that were enabled are recorded, so one the program had disabled itself
        // stays that way afterwards. It also keeps the owner from being listed twice.
        if (IsWindow(h) && IsWindowEnabled(h)) {
            EnableWindow(h, FALSE);
            disabled.push_back(h);
        }
    };
    if (ownerTop)
        block(ownerTop);
    // Without an owner, or task- or system-modal, the box blocks the whole program.
    if (!ownerTop || (type & (MB_TASKMODAL | MB_SYSTEMMODAL)))
        for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
            if (IsWindowVisible(top))
                block(top);
    return disabled;
}

} // namespace

int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type, int fallback) {
    RegisterBoxClasses();
    HWND ownerTop = nullptr;
    // A child control may be passed as owner; its top-level window is the one to block and to own
    // the box.
    if (Window* w = Find(owner))
        if (Window* top = TopLevelOf(w))
            ownerTop = top->handle;
    const HWND previouslyActive = GetActiveWindow();
    BoxState state;
    state.type = type;
    state.text = text;
    // Done before the box exists, so the box can't end up among the windows it blocks.
    const std::vector<HWND> disabled = DisableBlockedWindows(ownerTop, type);
    const HWND box = CreateBox(ownerTop, caption, state);
    bool quit = false;
    WPARAM quitCode = 0;
    if (box) {
        ShowWindow(box, SW_SHOW);
        SetFocus(state.buttons[state.defaultIndex]);
        MSG m;
        // Also ends when something else destroys the box, which would otherwise leave the loop
        // waiting for an answer.
        while (!state.done && IsWindow(box)) {
            // WM_QUIT is meant for the program's own loop, so its code is kept and posted again
            // once the box is gone.
            if (!GetMessage(&m, nullptr, 0, 0)) {
                quit = true;
                quitCode = m.wParam;
                break;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Enable first, so activation can go back to the owner when the box goes.
    for (HWND h : disabled)
        EnableWindow(h, TRUE);
    if (IsWindow(box)) {
        // Cuts the link to `state` first, so messages sent during destruction don't change an
        // answer or use the state.
        SetWindowLong(box, GWL_USERDATA, 0);
        DestroyWindow(box);
    }
    if (IsWindow(previouslyActive) && IsWindowVisible(previouslyActive))
        SetActiveWindow(previouslyActive);
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    // `fallback` is returned when the box could not be created, was destroyed from outside or was
    // ended by WM_QUIT.
    return state.done ? state.answer : fallback;
}

} // namespace platform::user
