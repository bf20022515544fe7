/*
 * Registers the window classes of the standard controls and gives their window procedures common
 * ways to reach the parent and to draw. RegisterSystemClasses ties each class name to its
 * procedure through RegisterOne. NotifyParent reports an event upwards, while ControlColours asks
 * the parent for a brush and lets it set up the DC. No state is kept here: the helpers work from
 * the window handles they are given.
 */
#include "platform/user/controls/control.h"

#include <cstdint>

namespace platform::user::controls {

namespace {

void RegisterOne(const char* name, WNDPROC proc, UINT style, HBRUSH background, LPCSTR cursor = IDC_ARROW,
                 int windowExtra = 0) {
    WNDCLASS wc{};
    wc.style = style;
    wc.cbWndExtra = windowExtra;
    wc.lpfnWndProc = proc;
    wc.hInstance = platform::SystemInstance();
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// A class background may be a system colour's index plus one in place of a brush; the added one
// keeps colour 0 from reading as no brush.
HBRUSH SysBrush(int colour) { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(colour + 1)); }

} // namespace

void RegisterSystemClasses() {
    RegisterOne("Button", &ButtonProc, CS_DBLCLKS | CS_PARENTDC, nullptr);
    RegisterOne("Static", &StaticProc, CS_PARENTDC, nullptr);
    RegisterOne("Edit", &EditProc, CS_DBLCLKS | CS_PARENTDC, nullptr, IDC_IBEAM);
    RegisterOne("ListBox", &ListBoxProc, CS_DBLCLKS | CS_PARENTDC, nullptr);
    RegisterOne("ComboBox", &ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, nullptr);
    // Shares ListBoxProc with "ListBox". CS_SAVEBITS suits a popup shown briefly, as what it
    // covers can be put back without a repaint.
    RegisterOne("ComboLBox", &ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, nullptr);
    RegisterOne("ScrollBar", &ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, nullptr);
    // Dialogs keep DWL_MSGRESULT, DWL_DLGPROC and DWL_USER in their window bytes.
    RegisterOne("#32770", &DialogClassProc, CS_SAVEBITS | CS_DBLCLKS, SysBrush(COLOR_3DFACE), IDC_ARROW,
                DWL_USER + static_cast<int>(sizeof(LONG_PTR)));
}

int ControlId(HWND ctl) { return GetDlgCtrlID(ctl); }

// The parent handles this before the call returns and may change or destroy the control meanwhile.
void NotifyParent(HWND ctl, WORD code) {
    const HWND parent = GetParent(ctl);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(ctl)), code),
                    reinterpret_cast<LPARAM>(ctl));
}

HBRUSH ControlColours(HWND ctl, HDC hdc, UINT message, HWND asker) {
    const HWND parent = asker ? asker : GetParent(ctl);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(ctl)));
    // A parent that gives no brush leaves the choice to the default handling, which also sets
    // default colours in the DC.
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(
            DefWindowProc(ctl, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(ctl)));
    return brush;
}

HFONT DefaultControlFont() { return reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

std::string WindowTextOf(HWND hwnd) {
    const int n = GetWindowTextLength(hwnd);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

void DrawFocusFrame(HDC hdc, const RECT& r) { FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); }

// True when every bit given is set, so alternatives need a call each, as in OwnerDrawn.
bool HasStyle(HWND hwnd, DWORD bits) { return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & bits) == bits; }

} // namespace platform::user::controls
