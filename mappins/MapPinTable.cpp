/*
 * Keeps the map pins in one table that lives as long as the program. An id is an index into the
 * entries plus one, so entries are only marked dead and never erased; that keeps ids from being
 * handed out twice. The display order is a separate list of live ids closed by a 0, and adding,
 * removing and clearing must keep the two in step. Lookups go through FindMapPin, which hides dead
 * entries.
 */
#include "mappins/MapPinTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Entries are held by pointer so that a pin's entry keeps its address while the table grows.
struct PinTable {
    std::vector<std::unique_ptr<MapPinEntry>> entries; // entry i has id i + 1
    std::vector<std::uint16_t> order{0};               // display order, ending in 0
    std::string currentFile;
};

PinTable& Pins() {
    static PinTable table;
    return table;
}

constexpr int kLargestPinId = 0xFFFF; // ids travel as 16-bit place numbers

} // namespace

MapPinEntry* FindMapPin(int pinId) {
    auto& pins = Pins();
    if (pinId < 1 || static_cast<std::size_t>(pinId) > pins.entries.size()) {
        return nullptr;
    }
    MapPinEntry* entry = pins.entries[static_cast<std::size_t>(pinId - 1)].get();
    return entry->live ? entry : nullptr;
}

int FindMapPinAt(BinaryAngle lat, BinaryAngle lon) {
    for (const std::uint16_t* id = GetMapPinOrder(); *id != 0; ++id) {
        const MapPinEntry* entry = FindMapPin(*id);
        if (entry && entry->place.latitude == lat && entry->place.longitude == lon) {
            return *id;
        }
    }
    return -1;
}

int GetMapPinCount() { return static_cast<int>(Pins().order.size() - 1); }

const char* GetMapPinName(int pinId) {
    const MapPinEntry* entry = FindMapPin(pinId);
    return entry ? entry->name : nullptr;
}

// The pointer goes straight into the vector, so it must be fetched again after a pin is added.
const std::uint16_t* GetMapPinOrder() { return Pins().order.data(); }

std::uint16_t MapPinIconID(std::uint16_t iconField) { return static_cast<std::uint16_t>(iconField & ~kBuiltInPinFlag); }

int AddMapPin(BinaryAngle lat, BinaryAngle lon, const char* name, std::uint16_t iconField, const char* textFile,
              const char* pictureFile, Chunk* pictureChunk) {
    auto& pins = Pins();
    // Removed pins count towards the limit too, since their entries stay.
    if (pins.entries.size() >= static_cast<std::size_t>(kLargestPinId)) {
        return 0;
    }
    auto entry = std::make_unique<MapPinEntry>();
    const auto id = static_cast<std::uint16_t>(pins.entries.size() + 1);
    entry->place = {lat, lon, 0, id, id, iconField};
    if (name) {
        // At most 32 characters are copied; the 33rd byte is still 0 from construction, so a
        // longer name is cut but stays terminated.
        std::strncpy(entry->name, name, kMapPinNameLength);
    }
    entry->textFile = textFile ? textFile : kNullPinFileName;
    entry->pictureFile = pictureFile ? pictureFile : kNullPinFileName;
    entry->pictureChunk = pictureChunk;
    entry->live = true;
    pins.entries.push_back(std::move(entry));
    // Inserted before the closing 0, which must remain last: {1, 2, 0} becomes {1, 2, 3, 0}.
    pins.order.insert(pins.order.end() - 1, id);
    return id;
}

bool RemoveMapPin(int pinId) {
    MapPinEntry* entry = FindMapPin(pinId);
    if (!entry) {
        return false;
    }
    entry->live = false;
    auto& order = Pins().order;
    // The id is sure to be found, because a live pin is in the order exactly once.
    order.erase(std::find(order.begin(), order.end(), static_cast<std::uint16_t>(pinId)));
    return true;
}

void ClearMapPins() {
    auto& pins = Pins();
    for (auto& entry : pins.entries) {
        entry->live = false;
    }
    pins.order.assign(1, 0);
}

const char* GetCurrentPinFileName() { return Pins().currentFile.c_str(); }

HWND GetMapPinDialog() { return nullptr; }

// Without the pin dialog there is no cross-hair to draw.
void RedrawPinCrossHair(int) {}
