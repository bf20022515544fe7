/*
 * Owns the window records and turns handles into them, and answers questions about geometry,
 * visibility and ancestry by walking parent handles. A handle is an index into one shared slot
 * table, so a lookup is a bounds check and an array read. Records link to each other by handle and
 * not by pointer, so a link to a freed window yields null from Find until its slot is reused. The
 * desktop is built on first request and is the root at which the walks end.
 */
#include "platform/user/window.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace platform::user {

namespace {

// Handles stay below 0x10000: the program compares window handles with the low word of
// an LPARAM. Freed slots are reused oldest first, so a stale handle stays invalid as
// long as possible. Slot 0 is never used and HWND_BOTTOM (1) and HWND_BROADCAST
// (0xFFFF) are never handed out.
constexpr std::uintptr_t kFirstHandle = 0x10;
// The limit is exclusive, so 0xFFFE is the highest index given out.
constexpr std::uintptr_t kHandleLimit = 0xFFFF;

struct WindowTable {
    std::vector<std::unique_ptr<Window>> slots;
    std::deque<std::uintptr_t> freeSlots;
    HWND desktop = nullptr;
};

WindowTable& Table() {
    static auto* table = new WindowTable; // never destroyed: static objects call in at exit
    return *table;
}

Window& MakeDesktop(WindowTable& table) {
    Window& desktop = NewWindow();
    // Recorded at once, since IsDesktop and IsTopLevel compare against this field. The desktop's
    // own parent stays null, which ends walks up the tree.
    table.desktop = desktop.handle;
    desktop.style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    desktop.text = "Desktop";
    const DesktopMode mode = CurrentDesktopMode();
    desktop.rect = RECT{0, 0, mode.width, mode.height};
    desktop.client = desktop.rect;
    return desktop;
}

} // namespace

Window* Find(HWND hwnd) {
    auto& table = Table();
    const auto index = HandleIndex(hwnd);
    if (index < kFirstHandle || index >= table.slots.size())
        return nullptr;
    return table.slots[index].get();
}

Window& Desktop() {
    auto& table = Table();
    if (Window* desktop = Find(table.desktop))
        return *desktop;
    return MakeDesktop(table);
}

HWND DesktopHandle() { return Desktop().handle; }
bool IsDesktop(const Window& w) { return w.handle == Table().desktop; }
bool IsTopLevel(const Window& w) { return w.parent == Table().desktop && !IsDesktop(w); }

// Fresh indexes are used up before a freed one is recycled. Records are held by pointer, so a
// returned reference stays valid when the slot vector grows.
Window& NewWindow() {
    auto& table = Table();
    if (table.slots.size() < kFirstHandle)
        table.slots.resize(kFirstHandle);
    std::uintptr_t index = 0;
    if (table.slots.size() < kHandleLimit) {
        index = table.slots.size();
        table.slots.emplace_back();
    } else if (!table.freeSlots.empty()) {
        index = table.freeSlots.front();
        table.freeSlots.pop_front();
    } else {
        throw std::length_error("no window handles left");
    }
    table.slots[index] = std::make_unique<Window>();
    Window& w = *table.slots[index];
    w.handle = HandleFromIndex<HWND>(index);
    return w;
}

void FreeWindow(HWND hwnd) {
    auto& table = Table();
    const auto index = HandleIndex(hwnd);
    // An empty slot is ignored, so freeing a handle twice cannot queue its index twice and give it
    // to two windows.
    if (index < kFirstHandle || index >= table.slots.size() || !table.slots[index])
        return;
    table.slots[index].reset();
    table.freeSlots.push_back(index);
}

// The result is a snapshot that includes the desktop. Windows may be destroyed while it is walked,
// so look each handle up again before use.
std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    for (const auto& slot : Table().slots)
        if (slot)
            out.push_back(slot->handle);
    return out;
}

// Records are dropped without sending messages, and numbering starts over, so an old handle value
// may later name a new window.
void ResetWindows() {
    auto& table = Table();
    table.slots.clear();
    table.freeSlots.clear();
    table.desktop = nullptr;
}

// Sums client offsets up to the desktop: a client at 11, 21 inside a parent whose client is at 53,
// 62 starts at 64, 83.
POINT ClientOrigin(const Window& w) {
    if (IsDesktop(w))
        return POINT{0, 0};
    POINT origin{w.client.left, w.client.top};
    if (const Window* parent = Find(w.parent)) {
        const POINT p = ClientOrigin(*parent);
        origin.x += p.x;
        origin.y += p.y;
    }
    return origin;
}

RECT ScreenWindowRect(const Window& w) {
    if (IsDesktop(w))
        return w.rect;
    POINT p{0, 0};
    // The window rectangle is relative to the parent's client area, so the parent's origin is
    // added, not the window's own.
    if (const Window* parent = Find(w.parent))
        p = ClientOrigin(*parent);
    return RectOffset(w.rect, p.x, p.y);
}

RECT ScreenClientRect(const Window& w) {
    const POINT origin = ClientOrigin(w);
    const RECT area = ClientArea(w);
    return RectOffset(area, origin.x, origin.y);
}

RECT ClientArea(const Window& w) {
    // A frame larger than the window would make the size negative, so it is clamped to an empty
    // area.
    return RECT{0, 0, std::max<LONG>(0, w.client.right - w.client.left),
                std::max<LONG>(0, w.client.bottom - w.client.top)};
}

bool IsShown(const Window& w) {
    for (const Window* p = &w; p; p = Find(p->parent)) {
        if (!(p->style & WS_VISIBLE) || (p->style & WS_MINIMIZE))
            return false;
        if (IsDesktop(*p))
            return true;
    }
    // A chain that breaks before reaching the desktop counts as not shown.
    return false;
}

bool IsAncestor(HWND ancestor, HWND hwnd) {
    const Window* w = Find(hwnd);
    if (!w)
        return false;
    for (const Window* p = Find(w->parent); p; p = Find(p->parent))
        if (p->handle == ancestor)
            return true;
    return false;
}

// Gives null for null and for the desktop, which has no top-level window above it.
Window* TopLevelOf(Window* w) {
    while (w && !IsTopLevel(*w))
        w = Find(w->parent);
    return w;
}

// Appends to `out` without clearing it. Each child comes before its own subtree, as in a, a1, b.
void CollectDescendants(const Window& w, std::vector<HWND>& out) {
    for (HWND child : w.children) {
        out.push_back(child);
        if (const Window* c = Find(child))
            CollectDescendants(*c, out);
    }
}

LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessage(hwnd, msg, wParam, lParam); }

} // namespace platform::user
