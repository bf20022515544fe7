// The labels written onto the globe picture: a focus label (the highlighted country)
// and up to the label budget of place labels, each a 16 x 16 symbol at the place's
// pixel with its text beside it where it overlaps no label placed before. Positions
// are window coordinates.
#pragma once

#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>

constexpr int kLabelTextLength = 35; // characters; the buffers hold one more for the end
constexpr int kMostQueuedLabels = 320;
constexpr int kDefaultLabelBudget = 80;
constexpr int kSymbolSize = 16;

struct PlaceLabel {
    char name[kLabelTextLength + 1] = {};
    std::int32_t id = 0;
    std::int32_t kind = 0;
    POINT textPos{};
    std::int32_t iconID = 0;
    POINT symbolPos{};
    std::int32_t highlighted = 0;
};

struct OccupiedBox {
    RECT text;
    RECT symbol; // (-1, -1, -1, -1) for the focus label
};

// Boxes already taken: room for the largest budget and the focus label. Each box is also
// entered in the 32-pixel cells of the window its rectangles reach (coordinates outside
// 0..1023 count in the edge cells), so that a new box is checked only against the boxes
// near it.
struct OccupiedList {
    static constexpr int kCellShift = 5;
    static constexpr int kCellsPerSide = 32;
    static constexpr int kWords = (kMostQueuedLabels + 1 + 63) / 64;
    std::int32_t count = 0;
    OccupiedBox boxes[kMostQueuedLabels + 1] = {};
    std::uint64_t cells[kCellsPerSide * kCellsPerSide][kWords] = {}; // box bits by cell
};

struct PlaceLabelQueue {
    std::unique_ptr<OccupiedList> occupied;
    char focusText[kLabelTextLength + 1] = {};
    POINT focusPos{};
    char secondText[kLabelTextLength + 1] = {};
    POINT secondPos{10, 10};
    std::int32_t selectedID = 0;
    std::int32_t selectedType = 0;
    std::int32_t measuredID = 0;
    std::int32_t measuredType = 0;
    std::int32_t count = 0;
    PlaceLabel labels[kMostQueuedLabels];
};

PlaceLabelQueue* CreatePlaceLabelQueue();
void FreePlaceLabelQueue(PlaceLabelQueue* queue);
void ClearPlaceLabelQueue(PlaceLabelQueue* queue);
void InitPlaceLabels();
// Sets the label budget, kept within 0..320, and returns the previous one.
int SetMaxQueuedLabels(int n);
int GetMaxQueuedLabels();

// Copies a name cut before " (" or at ", " ("Falkland Islands (UK)" gives "Falkland
// Islands", "Longview, TX" gives "Longview"), at most size - 1 characters.
void TrimPlaceLabel(const char* source, char* destination, std::size_t size);

// Appends a label (not highlighted); null when the queue holds the budget.
PlaceLabel* AddPlaceToQueue(PlaceLabelQueue* queue, const char* text, int id, PlaceType kind, int textX, int textY,
                            int iconId, int symbolX, int symbolY);

PlaceLabel* FindPlaceLabel(PlaceLabelQueue* queue, int id, PlaceType kind);
PlaceLabel* FindSelectedPlaceLabel(PlaceLabelQueue* queue);
PlaceLabel* FindMeasuredPlaceLabel(PlaceLabelQueue* queue);
// The label whose symbol or text holds the point, else the nearest one closer than
// maxDistance, else null.
PlaceLabel* FindPlaceLabelAt(PlaceLabelQueue* queue, HDC dc, int x, int y, int maxDistance);

// Moves the selection (or the measured place) highlight to the place's label.
void SetSelectedPlaceLabel(PlaceLabelQueue* queue, int id, PlaceType kind);
void SetMeasuredPlaceLabel(PlaceLabelQueue* queue, int id, PlaceType kind);

int GetPlaceLabelID(const PlaceLabel* label);
int GetPlaceLabelType(const PlaceLabel* label);
int GetPlaceLabelIcon(const PlaceLabel* label);
POINT GetPlaceLabelSymbolPos(const PlaceLabel* label);
int IsPiconCity(int id);
