// The clipboard. Text also goes to and comes from the desktop's own clipboard when the
// desktop is a real screen.
#pragma once

#include "platform/types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard owns the data from now on: a global-memory handle for CF_TEXT and CF_DIB,
// a bitmap for CF_BITMAP.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The clipboard's own handle; valid until the clipboard is emptied.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
