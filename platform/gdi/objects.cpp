#include "platform/gdi/objects.h"

#include <deque>
#include <vector>

namespace platform::gdi {

namespace {

struct ObjectTable {
    // Indices up to kReservedIndices are never used: small values passed where a brush
    // is expected name system colours (COLOR_x + 1), as on Windows.
    std::vector<std::unique_ptr<GdiObject>> slots{kReservedIndices + 1};
    std::deque<std::uintptr_t> freeSlots; // reused oldest first, so stale handles rarely alias
};

ObjectTable& Table() {
    static auto* table = new ObjectTable; // never destroyed: static objects call in at exit
    return *table;
}

} // namespace

std::uintptr_t AddObject(std::unique_ptr<GdiObject> object) {
    auto& t = Table();
    // Keep a reserve of free slots before reusing any, so a handle that was just
    // deleted does not come straight back as a different object.
    if (t.freeSlots.size() > 64) {
        const std::uintptr_t index = t.freeSlots.front();
        t.freeSlots.pop_front();
        t.slots[index] = std::move(object);
        return index;
    }
    t.slots.push_back(std::move(object));
    return t.slots.size() - 1;
}

GdiObject* FindObject(std::uintptr_t index) {
    auto& t = Table();
    return index < t.slots.size() ? t.slots[index].get() : nullptr;
}

void RemoveObject(std::uintptr_t index) {
    auto& t = Table();
    if (index == 0 || index >= t.slots.size() || !t.slots[index])
        return;
    t.slots[index].reset();
    t.freeSlots.push_back(index);
}

} // namespace platform::gdi
