/*
 * Opens a dialog from a template, modal or modeless, and ends both kinds through the same calls.
 * openModeless and runModal hand the object to DlgBoxProc as the creation parameter; commands then
 * pass through ProcessCommand to a handler, which calls end with the result. modelessWindow picks
 * the way out: DestroyWindow when it is set, EndDialog when it is null.
 */
#include "framework/DlgBox.h"

#include "framework/Dispatch.h"
#include "framework/Registry.h"

DlgBox::DlgBox(WindowHandle owner_, HINSTANCE instance, const char* templateName_)
    : dialogInstance(instance), owner(owner_), templateName(templateName_), modelessWindow(nullptr) {}

DlgBox::~DlgBox() {
    // Kept in a local because the member is cleared below, before EndDialog needs the handle.
    HWND hwnd = getHwnd();
    if (!hwnd)
        return;
    UnregisterWindowObject(this);
    setHwnd(nullptr);
    if (modelessWindow) {
        DestroyWindow(modelessWindow);
        modelessWindow = nullptr;
    } else {
        EndDialog(hwnd, IDCANCEL);
    }
}

LRESULT DlgBox::DefaultProc(UINT, WPARAM, LPARAM) { return 0; }

// The whole wParam is compared, so a value whose high word is not 0 goes to onOtherCommand even if
// its low word is 1 or 2.
LRESULT DlgBox::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam == static_cast<WPARAM>(IDOK))
        return onOK(msg, wParam, lParam);
    if (wParam == static_cast<WPARAM>(IDCANCEL))
        return onCancel(msg, wParam, lParam);
    return onOtherCommand(msg, wParam, lParam);
}

HWND DlgBox::openModeless() {
    // The dialog procedure binds only the object given as the creation parameter, so the
    // modeless dialog is bound to this object like a modal one.
    modelessWindow = CreateDialogParam(dialogInstance, templateName, owner.handle(), &DlgBoxProc,
                                       reinterpret_cast<LPARAM>(static_cast<Object*>(this)));
    if (modelessWindow)
        ShowWindow(modelessWindow, SW_SHOW);
    return modelessWindow;
}

INT_PTR DlgBox::runModal() {
    return DialogBoxParam(dialogInstance, templateName, owner.handle(), &DlgBoxProc,
                          reinterpret_cast<LPARAM>(static_cast<Object*>(this)));
}

BOOL DlgBox::end(int result) {
    if (modelessWindow) {
        HWND hwnd = modelessWindow;
        // Cleared first, since DestroyWindow sends messages while it runs: code they reach finds
        // no modeless window to destroy a second time.
        modelessWindow = nullptr;
        return DestroyWindow(hwnd);
    }
    return EndDialog(getHwnd(), result);
}

LRESULT DlgBox::onOtherCommand(UINT, WPARAM, LPARAM) { return 0; }

LRESULT DlgBox::onOK(UINT, WPARAM, LPARAM) {
    end(IDOK);
    return 1;
}

LRESULT DlgBox::onCancel(UINT, WPARAM, LPARAM) {
    end(IDCANCEL);
    return 1;
}

// ---- YesNoDlg

YesNoDlg::YesNoDlg(const char* title_, const char* text_, WindowHandle owner_, HINSTANCE instance)
    : DlgBox(owner_, instance, "DLG_YESNO"), title(title_), text(text_) {}

LRESULT YesNoDlg::ProcessInitDialog(UINT, WPARAM, LPARAM) {
    SetWindowText(getHwnd(), title.text());
    if (WindowHandle item(GetDlgItem(getHwnd(), kYesNoText)); IsEqual(item, WindowHandle()) == false)
        SetWindowText(item.handle(), text.text());
    if (HWND yes = GetDlgItem(getHwnd(), kYesNoYes))
        SetFocus(yes);
    // After WM_INITDIALOG, 0 makes the dialog manager leave the focus where SetFocus put it.
    return 0;
}

LRESULT YesNoDlg::onOtherCommand(UINT, WPARAM wParam, LPARAM) {
    if (wParam == static_cast<WPARAM>(kYesNoYes)) {
        end(kYesNoYes);
        return 1;
    }
    if (wParam == static_cast<WPARAM>(kYesNoNo)) {
        end(kYesNoNo);
        return 1;
    }
    return 0;
}
