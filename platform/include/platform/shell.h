// Files dropped on windows from the desktop, and the help window.
#pragma once

#include "platform/types.h"

// WS_EX_ACCEPTFILES on or off: a window that accepts files gets WM_DROPFILES (wParam the
// HDROP) when files are dropped on it or on a child that does not take them itself.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// With iFile 0xFFFFFFFF, the number of files; else the length of that file's path
// (Windows form), copied into the buffer when one is given (cut to cch - 1).
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
// Where the files were let go, in the window's client coordinates; TRUE when inside
// the client area.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);

// ---- Help. A help file is Windows-1252 text: its first line is the title of the help
// window, the rest is shown as it stands.
constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_FORCEFILE = 0x0009;
// HELP_CONTENTS, HELP_INDEX, HELP_CONTEXT and HELP_FORCEFILE show the file's help window
// (one per file); HELP_QUIT closes it. FALSE when the file cannot be read.
BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
