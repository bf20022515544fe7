/*
 * Keeps the labels of a globe picture in a fixed array and answers which label belongs to a place
 * or lies at a point. Labels are appended until the budget is used up, and the earliest one wins
 * when several match. The selected and measured places are remembered by id and kind beside the
 * labels, so they outlast a clear, while the highlight marks sit in the labels themselves and must
 * be set again after a refill. Label pointers handed out point into the queue's own array, so they
 * must not be used once the queue is freed.
 */
#include "globe/labels/PlaceLabelQueue.h"

#include "globe/GlobeErrors.h"
#include "globe/labels/LabelText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

// One budget shared by the queues, not a setting of each.
int gBudget = kDefaultLabelBudget;

constexpr int kPiconCities[] = {387, 1722, 1997, 2113, 2634, 3056};

// Labels of different kinds may carry the same id, so the id alone does not identify a place.
bool Matches(const PlaceLabel& label, int id, PlaceType kind) { return label.id == id && label.kind == kind; }

// Squared distance from a point to a rectangle whose edges belong to it; 0 inside.
long long DistanceSquared(int x, int y, const RECT& r) {
    // With edges 10 and 26, x = 30 gives dx = 4; if y lies within the box the result is 16. The
    // 64-bit type keeps the squares from overflowing.
    const long long dx = x < r.left ? r.left - x : (x > r.right ? x - r.right : 0);
    const long long dy = y < r.top ? r.top - y : (y > r.bottom ? y - r.bottom : 0);
    return dx * dx + dy * dy;
}

RECT SymbolSquare(const PlaceLabel& l) {
    return {l.symbolPos.x, l.symbolPos.y, l.symbolPos.x + kSymbolSize, l.symbolPos.y + kSymbolSize};
}

RECT TextBox(HDC dc, const PlaceLabel& l) {
    // Uses the font selected in the DC, so the caller selects the label font first if the box is
    // to fit the written text.
    SIZE s = MeasureLabelText(dc, l.name);
    return {l.textPos.x, l.textPos.y, l.textPos.x + s.cx, l.textPos.y + s.cy};
}

void Highlight(PlaceLabelQueue* queue, int id, PlaceType kind, int on) {
    if (PlaceLabel* label = FindPlaceLabel(queue, id, kind)) {
        label->highlighted = on;
    }
}

} // namespace

PlaceLabelQueue* CreatePlaceLabelQueue() { return new (std::nothrow) PlaceLabelQueue(); }

void FreePlaceLabelQueue(PlaceLabelQueue* queue) { delete queue; }

void ClearPlaceLabelQueue(PlaceLabelQueue* queue) {
    if (!queue) {
        return;
    }
    queue->focusText[0] = 0;
    // The old entries stay in the array but out of reach; AddPlaceToQueue resets each slot before
    // using it again.
    queue->count = 0;
    queue->occupied.reset();
}

void InitPlaceLabels() {}

int SetMaxQueuedLabels(int n) {
    const int previous = gBudget;
    // -5 becomes 0 and 500 becomes 320. Labels queued beyond a lowered budget stay; only further
    // additions are refused.
    gBudget = std::clamp(n, 0, kMostQueuedLabels);
    return previous;
}

int GetMaxQueuedLabels() { return gBudget; }

void TrimPlaceLabel(const char* source, char* destination, std::size_t size) {
    if (size == 0) {
        return;
    }
    std::size_t n = 0;
    // 0xFF is neither a blank nor a comma, so the first character cannot trigger the cut and n is
    // at least 1 when it is decremented.
    unsigned char previous = 0xFF;
    for (const char* p = source; *p && n + 1 < size; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c == '(' && previous == ' ') || (c == ' ' && previous == ',')) {
            --n; // the blank before "(" or the comma goes too
            break;
        }
        destination[n++] = *p;
        previous = c;
    }
    destination[n] = 0;
}

PlaceLabel* AddPlaceToQueue(PlaceLabelQueue* queue, const char* text, int id, PlaceType kind, int textX, int textY,
                            int iconId, int symbolX, int symbolY) {
    if (!queue) {
        GlobeError(false, "Void queue passed to AddPlaceToQueue!");
        return nullptr;
    }
    if (queue->count >= gBudget || queue->count >= kMostQueuedLabels) {
        return nullptr;
    }
    PlaceLabel& label = queue->labels[queue->count++];
    label = PlaceLabel{};
    // A text of 35 characters or more gets no terminator from strncpy; the zero left in the last
    // byte by the reset above ends it.
    std::strncpy(label.name, text ? text : "", kLabelTextLength);
    label.id = id;
    label.kind = kind;
    label.textPos = {textX, textY};
    label.iconID = iconId;
    label.symbolPos = {symbolX, symbolY};
    return &label;
}

PlaceLabel* FindPlaceLabel(PlaceLabelQueue* queue, int id, PlaceType kind) {
    // Id 0 means no place, so an unset selection finds no label.
    if (!queue || id == 0) {
        return nullptr;
    }
    for (int i = 0; i < queue->count; ++i) {
        if (Matches(queue->labels[i], id, kind)) {
            return &queue->labels[i];
        }
    }
    return nullptr;
}

PlaceLabel* FindSelectedPlaceLabel(PlaceLabelQueue* queue) {
    return queue ? FindPlaceLabel(queue, queue->selectedID, queue->selectedType) : nullptr;
}

PlaceLabel* FindMeasuredPlaceLabel(PlaceLabelQueue* queue) {
    return queue ? FindPlaceLabel(queue, queue->measuredID, queue->measuredType) : nullptr;
}

PlaceLabel* FindPlaceLabelAt(PlaceLabelQueue* queue, HDC dc, int x, int y, int maxDistance) {
    if (!queue || queue->count == 0) {
        return nullptr;
    }
    // A direct hit ends the search, so a label under the point is preferred whatever the distances
    // to others.
    for (int i = 0; i < queue->count; ++i) {
        const PlaceLabel& l = queue->labels[i];
        if (DistanceSquared(x, y, SymbolSquare(l)) == 0 || DistanceSquared(x, y, TextBox(dc, l)) == 0) {
            return &queue->labels[i];
        }
    }
    PlaceLabel* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    for (int i = 0; i < queue->count; ++i) {
        const PlaceLabel& l = queue->labels[i];
        const long long d = std::min(DistanceSquared(x, y, SymbolSquare(l)), DistanceSquared(x, y, TextBox(dc, l)));
        if (d < best) {
            best = d;
            nearest = &queue->labels[i];
        }
    }
    // The limit is exclusive: a label 3 across and 4 down has d = 25, which maxDistance 5 rejects
    // and 6 accepts.
    return best < static_cast<long long>(maxDistance) * maxDistance ? nearest : nullptr;
}

void SetSelectedPlaceLabel(PlaceLabelQueue* queue, int id, PlaceType kind) {
    if (!queue) {
        return;
    }
    // The old mark goes off before the new one is set, so choosing the same place again leaves it
    // highlighted.
    Highlight(queue, queue->selectedID, queue->selectedType, 0);
    queue->selectedID = id;
    queue->selectedType = kind;
    Highlight(queue, id, kind, 1);
}

void SetMeasuredPlaceLabel(PlaceLabelQueue* queue, int id, PlaceType kind) {
    if (!queue) {
        return;
    }
    Highlight(queue, queue->measuredID, queue->measuredType, 0);
    queue->measuredID = id;
    queue->measuredType = kind;
    if (id != 0) {
        Highlight(queue, id, kind, 1);
    }
}

int GetPlaceLabelID(const PlaceLabel* label) { return label ? label->id : 0; }
int GetPlaceLabelType(const PlaceLabel* label) { return label ? label->kind : 0; }
int GetPlaceLabelIcon(const PlaceLabel* label) { return label ? label->iconID : 0; }
POINT GetPlaceLabelSymbolPos(const PlaceLabel* label) { return label ? label->symbolPos : POINT{-1, -1}; }

int IsPiconCity(int id) {
    return std::find(std::begin(kPiconCities), std::end(kPiconCities), id) != std::end(kPiconCities) ? 1 : 0;
}
