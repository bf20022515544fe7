// Start-up facts about the screen that many parts of the main window read. Start-up
// measures them once, before the main window is built.
#pragma once

// 1 when the screen is at most 480 pixels high (the window then covers it).
extern int smallScreen;
// On a small screen the height of the caption, the menu bar and one window edge; 0
// otherwise. Every fixed y position of the 640x480 layout moves up by it.
extern int smallScreenOffset;
// Bits per pixel of the screen; 8 selects the palette paths and the 8-bit pictures. 0
// until start-up measured it.
extern int screenBitsPerPixel;

// smallScreenOffset on a small screen, else 0.
int GetSmallScreenOffset();
int GetScreenBitsPerPixel();
