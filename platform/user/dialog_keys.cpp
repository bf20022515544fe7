// IsDialogMessage: the dialog keyboard. Tab and Shift+Tab move through the tab stops,
// arrows through a group, Enter presses the focused push button or the default one
// (IDOK without one), Esc gives IDCANCEL, and letters press the control they underline;
// a control keeps the keys its WM_GETDLGCODE asks for.
#include "platform/user/dialog.h"

#include <cctype>
#include <string>

using namespace platform::user;

namespace {

// Key-down and character messages are first shown to their target control through WM_GETDLGCODE,
// and the returned bits decide whether the key becomes navigation or a command, or goes on through
// TranslateMessage and DispatchMessage. Commands are sent, not posted, so the dialog procedure has
// run by the time IsDialogMessage returns. On TRUE the message was either consumed or already
// dispatched here, so the caller must not dispatch it again.
LRESULT DialogCode(HWND ctl, const MSG* msg) {
    return ctl ? SendMessage(ctl, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

void FocusControl(HWND ctl) {
    SetFocus(ctl);
    // Selecting the whole text (0 to -1) lets typing replace it, as is usual when tabbing into an
    // edit control.
    if (DialogCode(ctl, nullptr) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

void Command(HWND dlg, int id, HWND ctl) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

void PressEnter(HWND dlg, HWND focus) {
    // A focused push button takes precedence over the default one; if it is disabled, Enter does
    // nothing and does not fall back to the default.
    if (focus && (DialogCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        if (IsWindowEnabled(focus))
            Command(dlg, GetDlgCtrlID(focus), focus);
        return;
    }
    const LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    const int id =
        HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def)) : IDOK;
    const HWND button = GetDlgItem(dlg, id);
    // Only an existing, disabled button blocks the command. When no control has the id, WM_COMMAND
    // still goes out with a null control, so a dialog without an OK button receives IDOK.
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    Command(dlg, id, button);
}

char Mnemonic(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        // A doubled ampersand is a literal one, so both are skipped: "Save && &Exit" gives 'E'.
        // The loop bound ignores a lone ampersand at the end.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// A letter underlined in a control's text: a button is pressed, a label gives the focus
// to the control after it.
bool PressMnemonic(HWND dlg, char c) {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        // Skipping hidden and disabled controls lets a later control with the same letter answer
        // instead.
        if (!IsWindowVisible(h) || !IsWindowEnabled(h))
            continue;
        char text[256];
        GetWindowText(h, text, sizeof text);
        if (Mnemonic(text) != key)
            continue;
        const LRESULT code = DialogCode(h, nullptr);
        if (code & DLGC_STATIC) {
            if (HWND next = GetWindow(h, GW_HWNDNEXT))
                FocusControl(next);
        } else if (code & DLGC_BUTTON) {
            SetFocus(h);
            SendMessage(h, BM_CLICK, 0, 0);
        } else {
            FocusControl(h);
        }
        return true;
    }
    return false;
}

} // namespace

BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
    // FALSE leaves messages for windows outside this dialog to the caller's own dispatch.
    if (!msg || !IsWindow(dlg) || (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)))
        return FALSE;
    const HWND focus = GetFocus();
    const HWND target = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: {
        // The message itself is passed along, so the control can decide for this particular key.
        const LRESULT code = DialogCode(target, msg);
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        switch (msg->wParam) {
        case VK_TAB:
            // This break leaves only the inner switch; the one after it leaves the outer switch,
            // and the key is then dispatched to the control.
            if (code & DLGC_WANTTAB)
                break;
            if (const HWND next = GetNextDlgTabItem(dlg, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0))
                FocusControl(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            const HWND next = focus ? NextDlgGroupItem(dlg, focus, back) : nullptr;
            // NextDlgGroupItem returns the control it was given when no other in the group can
            // take the focus; skipping that case avoids clicking a radio button again.
            if (next && next != focus) {
                FocusControl(next);
                // Moving onto a radio button chooses it.
                if (DialogCode(next, nullptr) & DLGC_RADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            PressEnter(dlg, focus);
            return TRUE;
        case VK_ESCAPE:
            Command(dlg, IDCANCEL, GetDlgItem(dlg, IDCANCEL));
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        // An edit control normally answers DLGC_WANTCHARS, so plain letters typed into it stay
        // text instead of pressing buttons.
        const LRESULT code = DialogCode(target, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        if (PressMnemonic(dlg, static_cast<char>(msg->wParam)))
            return TRUE;
        break;
    }
    // Alt+letter does not ask the control for its code, so mnemonics also work while the focus is
    // in an edit control.
    case WM_SYSCHAR:
        if (PressMnemonic(dlg, static_cast<char>(msg->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
