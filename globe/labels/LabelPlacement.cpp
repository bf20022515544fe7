/*
 * Finds room for labels by testing each new text and symbol box against those already taken. The
 * occupied list keeps the boxes in order, plus a coarse grid whose cells hold one bit per box, so
 * a test looks only at boxes near the new one. A placement first checks the symbol square, then
 * measures the text and tries four positions, and takes the first free one. SetFocusPlaceLabel
 * starts a fresh list, so it has to run before the labels that must avoid the focus text.
 */
#include "globe/labels/LabelPlacement.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "globe/labels/LabelText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kHalfSymbol = kSymbolSize / 2;
// Stands in for the symbol the focus label lacks: a single point just outside the origin, which
// still takes part in the overlap tests.
constexpr RECT kNoSymbol{-1, -1, -1, -1};

// Horizontal and vertical moves of the four text positions, tried in this order.
enum class Shift { None, Centre, Far };
struct Position {
    Shift x;
    Shift y;
};
constexpr Position kPositions[] = {
    {Shift::None, Shift::None},     // right of the symbol
    {Shift::Centre, Shift::Centre}, // below, centred
    {Shift::Centre, Shift::Far},    // above, centred
    {Shift::Far, Shift::None},      // left of the symbol
};

bool Touch(const RECT& a, const RECT& b) {
    return a.bottom >= b.top && b.bottom >= a.top && a.right >= b.left && b.right >= a.left;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

int Budget() { return GetMaxQueuedLabels(); }

// The limit is one box above the label budget, which leaves room for the focus label's box. Take
// stops at the same limit.
bool IsFull(const OccupiedList& list) { return list.count >= Budget() + 1 || list.count >= kMostQueuedLabels + 1; }

// Coordinates beyond the grid fall into its edge cells. Boxes are entered and looked up through
// the same clamp, so two that overlap outside the grid still share a cell.
int CellOf(LONG v) {
    return std::clamp(static_cast<int>(v >> OccupiedList::kCellShift), 0, OccupiedList::kCellsPerSide - 1);
}

// Calls f(cell words) for each cell the rectangle (edges included) reaches.
template <typename F> void ForCells(const RECT& r, F f) {
    const int x0 = CellOf(std::min(r.left, r.right)), x1 = CellOf(std::max(r.left, r.right));
    const int y0 = CellOf(std::min(r.top, r.bottom)), y1 = CellOf(std::max(r.top, r.bottom));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            f(y * OccupiedList::kCellsPerSide + x);
        }
    }
}

void Take(OccupiedList& list, const OccupiedBox& box) {
    // A box beyond the limit is dropped without notice, so callers that need to know ask IsFull
    // first.
    if (list.count < Budget() + 1 && list.count < kMostQueuedLabels + 1) {
        const int i = list.count++;
        list.boxes[i] = box;
        for (const RECT& r : {box.text, box.symbol}) {
            // Box i owns bit i of every cell it reaches: box 70 is bit 6 of word 1.
            ForCells(r, [&](int cell) { list.cells[cell][i / 64] |= std::uint64_t{1} << (i % 64); });
        }
    }
}

// Whether a box near the rectangles meets the test: only the boxes entered in the cells
// the rectangles reach are tried, in their order.
template <typename Test> bool AnyNear(const OccupiedList& list, std::initializer_list<RECT> rects, Test test) {
    // Merging the cells' bits first means a box that spans several cells is tested just once.
    std::uint64_t near[OccupiedList::kWords] = {};
    for (const RECT& r : rects) {
        ForCells(r, [&](int cell) {
            for (int w = 0; w < OccupiedList::kWords; ++w) {
                near[w] |= list.cells[cell][w];
            }
        });
    }
    for (int w = 0; w < OccupiedList::kWords; ++w) {
        // Clearing the lowest set bit each round visits the boxes in ascending index order.
        for (std::uint64_t bits = near[w]; bits != 0; bits &= bits - 1) {
            const int i = w * 64 + std::countr_zero(bits);
            if (i < list.count && test(list.boxes[i])) {
                return true;
            }
        }
    }
    return false;
}

bool OverlapsAny(const OccupiedList& list, const OccupiedBox& box) {
    return AnyNear(list, {box.text, box.symbol}, [&](const OccupiedBox& taken) { return LabelBoxesOverlap(taken, box); });
}

// The square has the same size for every icon, however small its visible part; the point is its
// centre.
RECT SymbolBox(POINT point) {
    return {point.x - kHalfSymbol, point.y - kHalfSymbol, point.x + kHalfSymbol, point.y + kHalfSymbol};
}

// A box taken touches the symbol: then every text position around it is taken too.
bool SymbolTouchesAny(const OccupiedList& list, const RECT& symbol) {
    return AnyNear(list, {symbol}, [&](const OccupiedBox& taken) {
        return Touch(taken.text, symbol) || Touch(taken.symbol, symbol);
    });
}

} // namespace

void TakeOccupiedBox(OccupiedList* list, const OccupiedBox& box) {
    if (list) {
        Take(*list, box);
    }
}

int PlaceSymbolIsFree(const OccupiedList* list, POINT point, const RECT& bounds) {
    const RECT symbol = SymbolBox(point);
    if (!list || !Inside(symbol, bounds)) {
        return 0;
    }
    // An empty list is free without asking IsFull; otherwise the list needs both spare room and no
    // contact with the symbol.
    return list->count == 0 || (!IsFull(*list) && !SymbolTouchesAny(*list, symbol)) ? 1 : 0;
}

// The visible size decides how close the text sits to the symbol, not how much room the symbol
// takes. Ids without a case count as 16.
int GetPlaceIconWidth(int iconId) {
    switch (iconId) {
    case 300:
    case 301:
        return 6;
    case 306:
        return 14;
    case 308:
        return 10;
    default:
        return 16;
    }
}

int GetPlaceIconHeight(int iconId) {
    switch (iconId) {
    case 300:
        return 6;
    case 301:
    case 303:
        return 8;
    case 306:
        return 12;
    case 308:
        return 10;
    default:
        return 16;
    }
}

void ClampLabelBox(HDC dc, const char* text, RECT& box, const RECT& bounds) {
    LONG w = box.right - box.left, h = box.bottom - box.top;
    // Zero width is the caller's request to measure the text; the height passed in is then
    // replaced too.
    if (box.right == box.left) {
        SIZE s = MeasureLabelText(dc, text);
        w = s.cx + 2;
        h = s.cy + 2;
    }
    LONG left = box.left, top = box.top;
    // Right and bottom are corrected before left and top, so the latter win when both fail. In
    // bounds 0 to 100, a box 120 wide at 10 moves to -20, then to 0.
    if (bounds.right < left + w) {
        left = bounds.right - w;
    }
    if (bounds.bottom < top + h) {
        top = bounds.bottom - h;
    }
    if (left < bounds.left) {
        left = bounds.left;
    }
    if (top < bounds.top) {
        top = bounds.top;
    }
    box = {left, top, left + w, top + h};
}

int LabelBoxesOverlap(const OccupiedBox& a, const OccupiedBox& b) {
    return Touch(a.text, b.text) || Touch(a.symbol, b.text) || Touch(a.text, b.symbol) || Touch(a.symbol, b.symbol);
}

int LabelBoxesAreFree(const OccupiedList* list, const RECT& text, const RECT& symbol) {
    if (!list || list->count == 0) {
        return 1;
    }
    if (IsFull(*list)) {
        return 0;
    }
    return OverlapsAny(*list, {text, symbol}) ? 0 : 1;
}

// On failure point keeps the place's pixel, but symbolOut has been written already.
int PlaceLabelFits(OccupiedList* list, const char* text, HDC dc, POINT& point, int iconId, POINT* symbolOut,
                   const RECT& bounds) {
    const int w = GetPlaceIconWidth(iconId), h = GetPlaceIconHeight(iconId);
    const RECT symbol = SymbolBox(point);
    if (symbolOut) {
        *symbolOut = {symbol.left, symbol.top};
    }
    // This also turns away a null list, so the code below may dereference it.
    if (!PlaceSymbolIsFree(list, point, bounds)) {
        return 0; // no position can be free, so the text need not be measured
    }
    const SIZE s = MeasureLabelText(dc, text);
    // The base position puts the text against the icon's visible right edge, centred on its
    // height. With a 6-wide icon at x 100 and text 40 wide, left is 103; Far gives 56, ending one
    // pixel before the icon, and Centre gives 80, centred on 100. The text may enter its own
    // symbol square, as the two are never tested against each other.
    const LONG baseLeft = point.x + w / 2, baseTop = point.y - s.cy / 2;
    for (const Position& p : kPositions) {
        LONG left = baseLeft, top = baseTop;
        if (p.x == Shift::Far) {
            left -= w + s.cx + 1;
        } else if (p.x == Shift::Centre) {
            left -= (w + s.cx) / 2;
        }
        if (p.y == Shift::Far) {
            top -= (h + s.cy) / 2;
        } else if (p.y == Shift::Centre) {
            top += (h + s.cy) / 2 - 1;
        }
        const RECT textBox{left, top, left + s.cx, top + s.cy};
        RECT clamped = textBox;
        ClampLabelBox(dc, text, clamped, bounds);
        // The clamp serves as a test here: it keeps the size, so an unchanged top-left means the
        // whole box was inside.
        if (clamped.left != textBox.left || clamped.top != textBox.top) {
            continue; // it would not stay inside: the next position
        }
        const OccupiedBox box{textBox, symbol};
        if (list->count != 0 && (IsFull(*list) || OverlapsAny(*list, box))) {
            continue;
        }
        Take(*list, box);
        point = {left, top};
        return 1;
    }
    return 0;
}

void SetFocusPlaceLabel(PlaceLabelQueue* queue, HDC dc, const char* text, int x, int y, const char* text2, int x2,
                        int y2, const RECT& bounds) {
    if (!queue) {
        return;
    }
    // The new list forgets the boxes of all earlier labels, which matches the count being set to 0
    // at the end.
    queue->occupied = std::make_unique<OccupiedList>();
    TrimPlaceLabel(text ? text : "", queue->focusText, sizeof queue->focusText);
    MacToAnsi(queue->focusText);
    // The label font must be selected before measuring, or the box would not match the text as
    // drawn.
    const LabelFontSelection font(dc);
    const SIZE s = MeasureLabelText(dc, queue->focusText);
    // The box is left with no width on purpose, so that ClampLabelBox gives it the measured size
    // plus 2 before moving it inside.
    RECT box{x - s.cx / 2, y - s.cy / 2, x - s.cx / 2, y - s.cy / 2};
    ClampLabelBox(dc, queue->focusText, box, bounds);
    Take(*queue->occupied, {box, kNoSymbol});
    queue->focusPos = {box.left, box.top};
    if (text2) {
        std::strncpy(queue->secondText, text2, kLabelTextLength);
        // strncpy writes no terminator when text2 fills the whole length, so it is set by hand.
        queue->secondText[kLabelTextLength] = 0;
        queue->secondPos = {x2, y2};
    } else {
        queue->secondText[0] = 0;
        queue->secondPos = {10, 10};
    }
    queue->count = 0;
}
