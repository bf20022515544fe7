// The dark box behind a label's text: the frame picture is halved in brightness under
// the text (a flat dark grey on 8-bit screens, as the picture toolkit's screen depth
// says), framed for highlighted labels.
#pragma once

#include "platform/types.h"

// pos is the text's window position; origin the window position of the frame the DC
// holds. A framed box is outlined with the DC's selected pen.
void DrawLabelBox(HDC dc, POINT pos, const char* text, int framed, POINT origin);
