// The place selected in the main window's places list box.
#pragma once

#include "globe/records/PlaceRecord.h"
#include "platform/types.h"

#include <functional>

// What the main window gives of its places list box (control 2): the selected line
// (-1 when none) and a line's item data (false when it cannot be read).
struct MainPlacesList {
    std::function<int()> currentSelection;
    std::function<bool(int index, LPARAM* data)> itemData;
};
// The main window fills the hooks while it exists; empty hooks: no list box.
void SetMainPlacesList(MainPlacesList list);

// The place id (low 16 bits of the item data) of the selected line. With no line
// selected the answer is 0, no place; a missing list box or an unreadable line is
// reported and also gives 0.
placeID getSelectedPlaceID();
