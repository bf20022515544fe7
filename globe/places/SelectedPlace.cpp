#include "globe/places/SelectedPlace.h"

#include "globe/GlobeErrors.h"

namespace {
const MainPlacesList* gList = nullptr;
}

void SetMainPlacesList(const MainPlacesList* list) { gList = list; }

placeID getSelectedPlaceID() {
    if (!gList || !gList->currentSelection || !gList->itemData) {
        GlobeError(true, "Cannot find the main places list box");
        return 0;
    }
    const int index = gList->currentSelection();
    if (index < 0) {
        return 0;
    }
    LPARAM data = 0;
    if (!gList->itemData(index, &data) || data == -1) {
        GlobeError(true, "Cannot retrieve place ID from main places list box");
        return 0;
    }
    return static_cast<placeID>(data & 0xFFFF);
}
