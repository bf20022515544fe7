// Accelerator tables: from resources or built by the program; TranslateAccelerator
// turns a matching key into a WM_COMMAND (high word 1) sent to the window, unless the
// window's menu has the command disabled.
#include "platform/kernel/ResTemplates.h"
#include "platform/user/menu.h"
#include "platform/win.h"

#include <map>
#include <vector>

namespace {

// One key of a table. The flags decide whether key is a virtual key code or a character.
struct Entry {
    BYTE flags;
    WORD key;
    WORD command;
};

// Numbers start at 1 and are not reused, so the handle of a destroyed table can't come to mean a
// newer one.
struct AccelTable {
    std::map<std::uintptr_t, std::vector<Entry>> tables;
    std::uintptr_t next = 1;
};

AccelTable& Tables() {
    static auto* t = new AccelTable; // never destroyed: static objects call in at exit
    return *t;
}

HACCEL Store(std::vector<Entry> entries) {
    auto& t = Tables();
    const std::uintptr_t index = t.next++;
    t.tables[index] = std::move(entries);
    return HandleFromIndex<HACCEL>(index);
}

// The high bit of GetKeyState says the key is down; the low bit is only the toggle state.
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Virtual key entries are compared with key-down messages and character entries with character
// messages, so one keystroke can't match the same entry in both forms.
bool Matches(const Entry& e, const MSG& m) {
    const bool alt = Down(VK_MENU);
    if (e.flags & FVIRTKEY) {
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN)
            return false;
        if (e.key != static_cast<WORD>(m.wParam))
            return false;
        // Modifiers must agree exactly in both directions: an entry for Ctrl+S doesn't match
        // Ctrl+Shift+S.
        return ((e.flags & FSHIFT) != 0) == Down(VK_SHIFT) && ((e.flags & FCONTROL) != 0) == Down(VK_CONTROL) &&
               ((e.flags & FALT) != 0) == alt;
    }
    if (m.message != WM_CHAR && m.message != WM_SYSCHAR)
        return false;
    // Shift isn't checked since the character already reflects it. Alt shows in the message kind,
    // WM_SYSCHAR instead of WM_CHAR.
    return e.key == static_cast<WORD>(m.wParam) && ((e.flags & FALT) != 0) == (m.message == WM_SYSCHAR);
}

} // namespace

HACCEL LoadAccelerators(HINSTANCE, LPCSTR name) {
    const auto table = platform::LoadAcceleratorTable(name);
    if (!table)
        return nullptr;
    std::vector<Entry> entries;
    for (const auto& e : *table)
        entries.push_back(Entry{e.flags, e.key, e.command});
    return Store(std::move(entries));
}

HACCEL CreateAcceleratorTable(ACCEL* accel, int count) {
    if (!accel || count <= 0)
        return nullptr;
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(Entry{accel[i].fVirt, accel[i].key, accel[i].cmd});
    return Store(std::move(entries));
}

BOOL DestroyAcceleratorTable(HACCEL h) { return Tables().tables.erase(HandleIndex(h)) ? TRUE : FALSE; }

// Returns 1 when the key was used up, even if no command was sent, so the caller must not
// translate or dispatch the message as well. The first matching entry decides.
int TranslateAccelerator(HWND hwnd, HACCEL h, LPMSG msg) {
    if (!msg || !IsWindow(hwnd))
        return 0;
    const auto it = Tables().tables.find(HandleIndex(h));
    if (it == Tables().tables.end())
        return 0;
    for (const Entry& e : it->second) {
        if (!Matches(e, *msg))
            continue;
        // The menu gets its chance to update the command's state first.
        if (const HMENU menu = GetMenu(hwnd)) {
            // A disabled window with a menu swallows the key without a command.
            if (!IsWindowEnabled(hwnd))
                return 1;
            SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            const UINT state = GetMenuState(menu, e.command, MF_BYCOMMAND);
            // 0xFFFFFFFF means the menu has no such command. It must be ruled out first, as its
            // bits would pass for grayed; the command is then sent anyway.
            if (state != 0xFFFFFFFF && (state & (MF_GRAYED | MF_DISABLED)))
                return 1;
        }
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(e.command, 1), 0);
        return 1;
    }
    return 0;
}
