// The word-break rule of the pin text edit and of the About box's credits: words are
// moved over by spaces and line feeds, and lines wrap after any of thirteen delimiters
// (space, "`", ";", tab, "=", "+", "-", LF, CR, "|", ">", "<" and NUL).
#pragma once

#include "platform/types.h"

// The edit control's word-break procedure: action WB_LEFT, WB_RIGHT or WB_ISDELIMITER.
int EditWordBreakProc(char* text, int position, int length, int action);
// Installs EditWordBreakProc on the edit.
void SetupEditControlWordBreakProc(HWND edit);
