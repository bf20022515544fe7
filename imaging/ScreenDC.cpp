/*
 * Borrows and returns the whole screen's DC through the null window.
 */
#include "imaging/ScreenDC.h"

HDC GetScreenDC() { return GetDC(nullptr); }

void ReleaseScreenDC(HDC hdc) { ReleaseDC(nullptr, hdc); }
