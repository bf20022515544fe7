// Test stand-ins for the platform's dialog boxes, built only while the platform layer has
// none. A dialog is a plain pop-up window whose procedure calls the dialog procedure; the
// templates are "DLG_YESNO" (items 6, 7 and 1001), "DLG_YESNO_NOTEXT" (items 6 and 7) and
// "DLG_EMPTY"; any other name fails. Escape and the close box give IDCANCEL, Enter IDOK.
#include "platform/win.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// State of one open dialog. EndDialog sets ended and result, and the loop in DialogBoxParam reads
// them.
struct Dialog {
    DLGPROC proc = nullptr;
    bool ended = false;
    INT_PTR result = 0;
};

std::map<HWND, Dialog>& Dialogs() {
    static std::map<HWND, Dialog> dialogs;
    return dialogs;
}

// Until Make has stored the procedure there is no entry for the window, so messages sent during
// creation fall through to DefWindowProc.
LRESULT StandInDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto it = Dialogs().find(hwnd);
    if (it != Dialogs().end() && it->second.proc) {
        // Copied out of the map because the dialog procedure may destroy the window, which erases
        // the entry that the iterator points to.
        const DLGPROC proc = it->second.proc;
        // WM_NCDESTROY is the last message a window gets, so the entry goes once the procedure has
        // seen it. DialogBoxParam notices the missing entry and leaves its loop.
        if (msg == WM_NCDESTROY) {
            const INT_PTR r = proc(hwnd, msg, wParam, lParam);
            Dialogs().erase(hwnd);
            DefWindowProc(hwnd, msg, wParam, lParam);
            return r;
        }
        if (const INT_PTR r = proc(hwnd, msg, wParam, lParam))
            return r;
        // Closing becomes a cancel command and the default procedure is skipped, so the window
        // stays until the dialog procedure decides to end it.
        if (msg == WM_CLOSE) {
            SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The classes are registered again whenever the desktop has been reset since.
bool RegisterOnce() {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, "StandInDialog", &existing))
        return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = &StandInDialogProc;
    wc.lpszClassName = "StandInDialog";
    WNDCLASS item{};
    item.lpfnWndProc = &DefWindowProc;
    item.lpszClassName = "StandInItem";
    return RegisterClass(&wc) != 0 && RegisterClass(&item) != 0;
}

// The result tells an unknown template from an empty one: "DLG_EMPTY" gives true with no ids.
// Integer resource names are turned away first because strcmp would read them as addresses.
bool ItemsOf(LPCSTR name, std::vector<int>& ids) {
    if (IS_INTRESOURCE(name))
        return false;
    if (std::strcmp(name, "DLG_YESNO") == 0)
        ids = {6, 7, 1001};
    else if (std::strcmp(name, "DLG_YESNO_NOTEXT") == 0)
        ids = {6, 7};
    else if (std::strcmp(name, "DLG_EMPTY") == 0)
        ids = {};
    else
        return false;
    return true;
}

HWND Make(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    std::vector<int> ids;
    if (!RegisterOnce() || !ItemsOf(name, ids))
        return nullptr;
    HWND dlg = CreateWindowEx(0, "StandInDialog", "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 300,
                              150, owner, nullptr, instance, nullptr);
    if (!dlg)
        return nullptr;
    // The id sets the vertical position: 6 lands at y 16, 7 at 17 and 1001 at 11.
    for (int id : ids)
        CreateWindowEx(0, "StandInItem", "", WS_CHILD | WS_VISIBLE, 10, 10 + id % 100, 50, 14, dlg,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), instance, nullptr);
    // Stored after the children exist, so the procedure first hears of the dialog through
    // WM_SETFONT and then WM_INITDIALOG, when its items can already be looked up.
    Dialogs()[dlg].proc = proc;
    proc(dlg, WM_SETFONT, 0, 0);
    proc(dlg, WM_INITDIALOG, 0, param);
    return dlg;
}

} // namespace

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    HWND dlg = Make(instance, name, owner, proc, param);
    if (!dlg)
        return -1;
    // An owner that was disabled beforehand is left alone, so nested modal dialogs do not enable
    // it too early.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    MSG msg{};
    bool quit = false;
    int quitCode = 0;
    // The count test must come first, since operator[] would insert a fresh entry for a dialog
    // already gone.
    while (Dialogs().count(dlg) && !Dialogs()[dlg].ended) {
        // GetMessage returns 0 for WM_QUIT and thereby consumes it. The code is kept and posted
        // again at the end, so the outer message loop also stops.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN) &&
            (msg.hwnd == dlg || IsChild(dlg, msg.hwnd))) {
            SendMessage(dlg, WM_COMMAND, msg.wParam == VK_ESCAPE ? IDCANCEL : IDOK, 0);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // A dialog destroyed without EndDialog has no entry left and yields 0.
    const INT_PTR result = Dialogs().count(dlg) ? Dialogs()[dlg].result : 0;
    // The owner is enabled before the dialog is destroyed, because a disabled window could not
    // take the activation back.
    if (ownerWasEnabled)
        EnableWindow(owner, TRUE);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    if (quit)
        PostQuitMessage(quitCode);
    return result;
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    return Make(instance, name, owner, proc, param);
}

// Marks the dialog and returns; the window remains until DialogBoxParam sees the mark after the
// current message.
BOOL EndDialog(HWND dlg, INT_PTR result) {
    auto it = Dialogs().find(dlg);
    if (it == Dialogs().end())
        return FALSE;
    it->second.ended = true;
    it->second.result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dlg, int id) {
    for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    HWND item = GetDlgItem(dlg, id);
    return item ? SetWindowText(item, text) : FALSE;
}
