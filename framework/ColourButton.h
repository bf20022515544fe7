// Colour buttons: system push buttons ("Button") whose procedure is replaced so that they
// paint themselves bevelled in shades of one colour. They work on plain window handles: a
// process-wide table maps each such button to its brushes, pens and state.
#pragma once

#include "platform/win.h"

#include <vector>

struct ColourButtonEntry {
    HWND window = nullptr; // 0: a free entry
    HBRUSH lightBrush = nullptr;
    HBRUSH faceBrush = nullptr;
    HBRUSH darkBrush = nullptr;
    int state = 1; // 1 normal, 2 pressed, 3 disabled
    HPEN lightPen = nullptr;
    HPEN facePen = nullptr;
    HPEN darkPen = nullptr;
    HPALETTE palette = nullptr;
    COLORREF disabledTextColour = 0;
    WNDPROC previousProc = nullptr;
};

class ColourButtonTable {
public:
    // Makes `window` the current entry: its own, else a free one (or a new last one) that
    // takes a copy of the template.
    ColourButtonEntry& findEntry(HWND window);

    HPEN focusPen = nullptr;
    std::vector<ColourButtonEntry> entries;
    int current = 0;
    int scan = 0;
    // The button being set up, until its first message enters it in the table.
    ColourButtonEntry templateEntry;
};

// The one table. Set up with ten free entries and the focus pen (at start-up, or at the
// first use before that), released at exit.
ColourButtonTable& TheColourButtonTable();
void InitColourButtonTable();
void FreeColourButtonTable();

// Turns the push button into a colour button of `colour`, painting through `palette` when
// given. 0 when the class name cannot be read; a nonzero comparison result when the window
// is not of class "Button" (it is left alone); else WM_CREATE's answer.
LRESULT MakeColourButton(HWND button, COLORREF colour, HPALETTE palette);
LRESULT ColourButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The three shades of a colour: light (half way to white), face, dark (two thirds).
COLORREF ColourButtonLight(COLORREF colour);
COLORREF ColourButtonFace(COLORREF colour);
COLORREF ColourButtonDark(COLORREF colour);
