// The Group List: a small modeless dialog beside the globe listing countries (all of
// them, or the members of one continent or group) under a type-ahead search field.
// Choosing a country turns the globe to it; OK, Enter or a double click opens its
// country view. Only one exists at a time.
#pragma once

#include "platform/win.h"

class EditListBox;

INT_PTR CALLBACK GroupListDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Closes the dialog when it exists: 1, or 0 when there was none.
int CloseGroupListDialog();
void DestroyGroupListDialog();
HWND GetGroupListDialog();
EditListBox* GetGroupListBox();
