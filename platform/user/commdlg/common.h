// What the common dialogs share: the error of the last one and the script's reset.
#pragma once

#include "platform/win.h"

namespace platform::user::commdlg {

void SetCommonDialogError(DWORD error);
void ResetFileDialogs();
void ShowFileDialogWindows(bool on);
void ResetPrintDialogs();
void ShowPrintDialogWindows(bool on);
// Everything above, for a fresh desktop.
void ResetCommonDialogs();

} // namespace platform::user::commdlg
