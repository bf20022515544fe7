// Where a label goes: its symbol square on the place, its text in the first of four
// positions around it (right, below, above, left) that stays inside the bounds and
// overlaps no box taken before.
#pragma once

#include "globe/labels/PlaceLabelQueue.h"

// Visible size of a place symbol by mini-icon id (the box is always 16 x 16).
int GetPlaceIconWidth(int iconId);
int GetPlaceIconHeight(int iconId);

// Moves a text box inside the bounds, size kept; a box with right = left is first made
// the measured text's size plus 2 each way. A box larger than the bounds ends aligned
// to their left and top.
void ClampLabelBox(HDC dc, const char* text, RECT& box, const RECT& bounds);
// Edges count: boxes that only touch overlap.
int LabelBoxesOverlap(const OccupiedBox& a, const OccupiedBox& b);
int LabelBoxesAreFree(const OccupiedList* list, const RECT& text, const RECT& symbol);
// Takes a box as a placed label does (within the budget).
void TakeOccupiedBox(OccupiedList* list, const OccupiedBox& box);

// 1 when a label's symbol square on `point` lies inside the bounds and touches no box
// taken before: only then can PlaceLabelFits find a free position for its text.
int PlaceSymbolIsFree(const OccupiedList* list, POINT point, const RECT& bounds);
// Places a label for the place at `point` (its window pixel): on success takes the
// boxes, sets point to the text's top-left, symbolOut to the symbol's, and returns 1.
int PlaceLabelFits(OccupiedList* list, const char* text, HDC dc, POINT& point, int iconId, POINT* symbolOut,
                   const RECT& bounds);

// Makes the text the queue's focus label, centred on (x, y) inside the bounds; its box
// is the first taken in a new occupied list. The text is trimmed and converted from the
// place tables' Mac text for display.
void SetFocusPlaceLabel(PlaceLabelQueue* queue, HDC dc, const char* text, int x, int y, const char* text2, int x2,
                        int y2, const RECT& bounds);
