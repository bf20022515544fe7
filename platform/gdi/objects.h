// The table of GDI objects. Every handle of this layer (HDC, HBITMAP, HBRUSH, HPEN,
// HFONT, HPALETTE, HRGN) is a small index into one table; an object is found by its
// handle and its kind is checked on every lookup, so a stale or foreign handle fails
// the call instead of reaching memory.
#pragma once

#include "platform/types.h"

#include <memory>

namespace platform::gdi {

enum class ObjectKind { Dc, Bitmap, Brush, Pen, Font, Palette, Region };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    const ObjectKind kind;
    bool stock = false;         // stock objects are never deleted
    int selections = 0;         // how many DCs have it selected
    bool deletePending = false; // DeleteObject came while it was selected
};

constexpr std::uintptr_t kReservedIndices = 64;

// Stores an object and returns its table index (never 0).
std::uintptr_t AddObject(std::unique_ptr<GdiObject> object);
GdiObject* FindObject(std::uintptr_t index);
// Removes and destroys the object at `index`.
void RemoveObject(std::uintptr_t index);

template <typename T, typename H> T* Find(H handle) {
    GdiObject* o = FindObject(HandleIndex(handle));
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}

template <typename H, typename T> H AddHandle(std::unique_ptr<T> object) {
    return HandleFromIndex<H>(AddObject(std::move(object)));
}

// Creates the stock objects once; every entry point that can reach them calls it.
void EnsureStockObjects();

} // namespace platform::gdi
