// The colour-keyed blit of thumbs, list icons and label symbols drawn over artwork.
#pragma once

#include "platform/win.h"

// Draws the bitmap at (x, y) of the DC leaving every pixel of the key colour transparent.
// x and y are read as signed 16-bit values. The bitmap is unchanged afterwards.
void BltTransparent(HDC hdc, HBITMAP bitmap, int x, int y, COLORREF key);
