// Dialog boxes built from templates: creation, the modal loop and the dialog manager's
// state per box.
#pragma once

#include "platform/kernel/ResTemplates.h"
#include "platform/win.h"

namespace platform::user {

// Creates a dialog from a parsed template, sends WM_SETFONT and WM_INITDIALOG, and
// shows it when the template asks (or when `modal`). Null when a window could not be made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& tmpl, HWND parent, DLGPROC proc,
                              LPARAM initParam, bool modal);
// Runs a modal dialog from a template: the owner is disabled meanwhile, and the result is
// the EndDialog value (-1 when the box could not be made).
INT_PTR RunModalDialog(HINSTANCE instance, const DialogTemplate& tmpl, HWND parent, DLGPROC proc, LPARAM initParam);

// A visible child control of a template built in code (the layer's own dialogs).
DialogTemplateItem TemplateItem(const char* className, const char* text, int id, DWORD style, SHORT x, SHORT y,
                                SHORT cx, SHORT cy);

// The dialog's base units in pixels (4 horizontal and 8 vertical dialog units).
SIZE DialogBaseUnits(HWND dlg);
bool IsDialogWindow(HWND hwnd);
HWND NextDlgGroupItem(HWND dlg, HWND ctl, bool previous);

} // namespace platform::user
