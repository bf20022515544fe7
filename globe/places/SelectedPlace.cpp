/*
 * Keeps one program-wide set of list box hooks and turns the selected line into a place id; until
 * hooks are set, the lookup reports a missing list box.
 */
#include "globe/places/SelectedPlace.h"

#include "globe/GlobeErrors.h"

#include <utility>

namespace {
MainPlacesList& TheList() {
    static MainPlacesList list;
    return list;
}
} // namespace

void SetMainPlacesList(MainPlacesList list) { TheList() = std::move(list); }

placeID getSelectedPlaceID() {
    const MainPlacesList& list = TheList();
    if (!list.currentSelection || !list.itemData) {
        GlobeError(true, "Cannot find the main places list box");
        return 0;
    }
    const int index = list.currentSelection();
    if (index < 0) {
        return 0;
    }
    LPARAM data = 0;
    // Item data of -1 counts as unreadable too, since the mask below would turn it into place
    // 65535.
    if (!list.itemData(index, &data) || data == -1) {
        GlobeError(true, "Cannot retrieve place ID from main places list box");
        return 0;
    }
    return static_cast<placeID>(data & 0xFFFF);
}
