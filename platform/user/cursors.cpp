// Cursors and icons. System ones are fixed handles; resource ones get a handle each
// time they are loaded. The backend shows resource cursors by their images.
#include "platform/user/cursors.h"

#include "platform/kernel/ResTemplates.h"
#include "platform/user/desktop.h"
#include "platform/win.h"

#include <cstdlib>
#include <map>

namespace platform::user {

namespace {

// System cursors and icons are handles 1..kSystemHandles; loaded ones follow.
constexpr std::uintptr_t kSystemHandles = 0x40;
// The position in the table makes the handle: 32512 at index 0 is handle 1, and the last of the 15
// entries is handle 15. The table has to stay short enough to end before kFirstIconHandle, or
// cursor and icon handles would overlap.
constexpr WORD kSystemCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                     32643, 32644, 32645, 32646, 32648, 32650, 32651};
// These take handles 0x20 to 0x25. Some numbers also stand in the cursor table, so the handle
// range, not the number, tells an icon from a cursor.
constexpr WORD kSystemIconIds[] = {32512, 32513, 32514, 32515, 32516, 32517};
constexpr std::uintptr_t kFirstIconHandle = 0x20;

struct CursorState {
    // Entries are appended and stay until ResetCursors, so a handle's position never shifts.
    std::vector<IconInfo> loaded; // index + kSystemHandles
    HCURSOR current = nullptr;
    int showCount = 0;
    // An image that could not be read is kept as nullopt, so it is tried once and not at each
    // change of pointer.
    std::map<WORD, std::optional<backend::Image>> images; // by cursor image
};

CursorState& C() {
    static auto* state = new CursorState; // never destroyed: static objects call in at exit
    return *state;
}

// Returns null when the id is not in the table, so LoadCursor and LoadIcon fail for unknown system
// numbers.
HICON SystemHandle(const WORD* ids, std::size_t count, std::uintptr_t first, WORD id) {
    for (std::size_t i = 0; i < count; ++i)
        if (ids[i] == id)
            return HandleFromIndex<HICON>(first + i);
    return nullptr;
}

// The image of a group closest to the standard 32 pixels, preferring more colours.
WORD BestImage(const platform::IconGroup& group) {
    const platform::IconGroupEntry* best = nullptr;
    // Lower is better. One pixel of size difference costs 100, so colour depth decides only
    // between images equally far from 32: 32 pixels at 8 bits scores -8 and beats 4 bits at -4,
    // while 48 pixels at 32 bits scores 1568.
    auto score = [](const platform::IconGroupEntry& e) {
        // Icon directories store a width of 256 as 0.
        const int size = e.width ? e.width : 256;
        return std::abs(size - 32) * 100 - e.bitCount;
    };
    // The strict comparison keeps the earlier entry on a tie.
    for (const auto& e : group.entries)
        if (!best || score(e) < score(*best))
            best = &e;
    return best ? best->id : 0;
}

// Each successful call appends a record, so loading the same name twice gives two different
// handles.
HICON LoadFromResource(LPCSTR name, bool cursor) {
    if (!name)
        return nullptr;
    const auto group = platform::LoadIconGroup(name, cursor);
    if (!group || group->entries.empty())
        return nullptr;
    auto& c = C();
    c.loaded.push_back(IconInfo{cursor ? IconKind::ResourceCursor : IconKind::ResourceIcon, 0, BestImage(*group)});
    // The size is taken after the append, so the first loaded handle is 0x41 and DescribeIcon
    // subtracts one more to find index 0.
    return HandleFromIndex<HICON>(kSystemHandles + c.loaded.size());
}

} // namespace

void ShowPointer() {
    auto& c = C();
    backend::Backend& b = TheBackend();
    if (c.showCount < 0 || !c.current) {
        b.SetPointer(backend::Pointer::Hidden);
        return;
    }
    const IconInfo info = DescribeIcon(c.current);
    if (info.kind == IconKind::ResourceCursor) {
        auto it = c.images.find(info.imageId);
        if (it == c.images.end())
            it = c.images.emplace(info.imageId, ImageFor(c.current)).first;
        // When the image is unreadable, control falls through to PointerFor, which gives the arrow
        // for a resource cursor.
        if (it->second) {
            b.SetPointerImage(*it->second);
            return;
        }
    }
    b.SetPointer(PointerFor(c.current));
}

// Turns a handle back into what it stands for by testing the three ranges in turn. Index 0, the
// gaps between the ranges and numbers past the last loaded entry all give IconKind::None.
IconInfo DescribeIcon(HICON icon) {
    const auto index = HandleIndex(icon);
    if (index >= 1 && index <= std::size(kSystemCursorIds))
        return IconInfo{IconKind::SystemCursor, kSystemCursorIds[index - 1]};
    if (index >= kFirstIconHandle && index < kFirstIconHandle + std::size(kSystemIconIds))
        return IconInfo{IconKind::SystemIcon, kSystemIconIds[index - kFirstIconHandle]};
    const auto& loaded = C().loaded;
    if (index > kSystemHandles && index - kSystemHandles <= loaded.size())
        return loaded[index - kSystemHandles - 1];
    return IconInfo{};
}

// Maps only system cursors to backend shapes. Icons, resource cursors and unknown handles become
// the arrow, and null hides the pointer.
backend::Pointer PointerFor(HCURSOR cursor) {
    if (!cursor)
        return backend::Pointer::Hidden;
    const IconInfo info = DescribeIcon(cursor);
    if (info.kind != IconKind::SystemCursor)
        return backend::Pointer::Arrow;
    switch (info.systemId) {
    case 32513:
        return backend::Pointer::IBeam;
    case 32514:
    case 32650:
        return backend::Pointer::Wait;
    case 32515:
        return backend::Pointer::Cross;
    case 32516:
        return backend::Pointer::UpArrow;
    case 32640:
    case 32646:
        return backend::Pointer::SizeAll;
    case 32642:
        return backend::Pointer::SizeNWSE;
    case 32643:
        return backend::Pointer::SizeNESW;
    case 32644:
        return backend::Pointer::SizeWE;
    case 32645:
        return backend::Pointer::SizeNS;
    case 32648:
        return backend::Pointer::No;
    // Of the ids in the cursor table, 32512, 32641 and 32651 end here.
    default:
        return backend::Pointer::Arrow;
    }
}

// Empties the state in place, so the reference C() returns stays valid. Numbering starts again at
// 0x41, so handles loaded earlier must not be used afterwards.
void ResetCursors() { C() = CursorState{}; }

} // namespace platform::user

using namespace platform::user;

// A null instance selects the system table, with the number carried in the pointer value of the
// name. For example, 32513 gives handle 2 here but 0x21 from LoadIcon.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        if (!IS_INTRESOURCE(name))
            return nullptr;
        return SystemHandle(kSystemCursorIds, std::size(kSystemCursorIds), 1,
                            static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)));
    }
    return LoadFromResource(name, true);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        if (!IS_INTRESOURCE(name))
            return nullptr;
        return SystemHandle(kSystemIconIds, std::size(kSystemIconIds), kFirstIconHandle,
                            static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)));
    }
    return LoadFromResource(name, false);
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto& c = C();
    const HCURSOR old = c.current;
    c.current = cursor;
    // Without a backend the cursor is only remembered, and TheBackend shows it when it opens.
    // Calling ShowPointer here regardless would open the desktop too early.
    if (HaveBackend() && cursor != old)
        ShowPointer();
    return old;
}

HCURSOR GetCursor() { return C().current; }

int ShowCursor(BOOL show) {
    auto& c = C();
    // The count starts at 0, which shows the cursor. Two hides bring it to -2, and two shows are
    // then needed before it appears again.
    c.showCount += show ? 1 : -1;
    if (HaveBackend())
        ShowPointer();
    return c.showCount;
}

// Releases nothing: the answer only says whether the handle is known, and the handle keeps working
// after the call.
BOOL DestroyCursor(HCURSOR cursor) { return DescribeIcon(cursor).kind != IconKind::None ? TRUE : FALSE; }
BOOL DestroyIcon(HICON icon) { return DescribeIcon(icon).kind != IconKind::None ? TRUE : FALSE; }
