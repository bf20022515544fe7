// The key tables: the one GetKeyState reads follows the messages taken from the queue;
// the one GetAsyncKeyState reads follows the keys themselves.
#include "platform/user/input_state.h"

#include <array>
#include <cctype>

namespace platform::user {

namespace {

// Filled with kUsKeyboard so that a key with no reported character falls through to the US table
// in CharacterForKey.
constexpr std::array<int, 256> MakeUntyped() {
    std::array<int, 256> a{};
    a.fill(kUsKeyboard);
    return a;
}

// Two views of the same keys that can differ while messages wait: `sync` moves with
// NoteMessageTaken, `down` with NoteAsyncKey.
struct KeyTables {
    std::array<BYTE, 256> sync{}; // 0x80 down, 0x01 toggled
    std::array<bool, 256> down{}; // now
    // Set when a key goes from up to down, cleared when GetAsyncKeyState reads it.
    std::array<bool, 256> pressedSinceAsked{};
    std::array<int, 256> typed = MakeUntyped(); // the layout's character for a key's last press
    POINT cursor{0, 0};
};

KeyTables& K() {
    static auto* tables = new KeyTables; // never destroyed: static objects call in at exit
    return *tables;
}

// The toggle bit flips on a change from up to down, so auto-repeat leaves it alone. From 0x00, a
// press gives 0x81, a repeat 0x81, the release 0x01, and the next press 0x80.
void SetSync(int vk, bool down) {
    BYTE& state = K().sync[static_cast<std::size_t>(vk & 0xFF)];
    if (down && !(state & 0x80))
        state ^= 0x01;
    state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
}

// Returns 0 for other messages. A double-click message counts as a press, because it arrives in
// place of the second button-down.
int ButtonKey(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

// Does not mask `vk`, so callers must pass a code from 0 to 255.
bool SyncDown(int vk) { return (K().sync[static_cast<std::size_t>(vk)] & 0x80) != 0; }

// Characters of the US keyboard for the punctuation keys: unshifted, shifted.
struct OemChar {
    int vk;
    char plain;
    char shifted;
};
constexpr OemChar kOemChars[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit: '0' gives ')' and '1' gives '!'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

} // namespace

POINT CursorPosition() { return K().cursor; }
void SetCursorPosition(POINT p) { K().cursor = p; }

void NoteMessageTaken(const MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        SetSync(static_cast<int>(msg.wParam), true);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        SetSync(static_cast<int>(msg.wParam), false);
        return;
    default:
        break;
    }
    if (const int vk = ButtonKey(msg.message)) {
        const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_MBUTTONUP;
        SetSync(vk, !up);
    }
}

void NoteAsyncKey(int vk, bool down) {
    auto& k = K();
    const auto i = static_cast<std::size_t>(vk & 0xFF);
    // A repeat while the key is held does not count as a new press.
    if (down && !k.down[i])
        k.pressedSinceAsked[i] = true;
    k.down[i] = down;
}

// Unlike GetAsyncKeyState, leaves the pressed-since-asked mark in place.
bool AsyncKeyDown(int vk) { return K().down[static_cast<std::size_t>(vk & 0xFF)]; }

void NoteTypedCharacter(int vk, int ch) { K().typed[static_cast<std::size_t>(vk & 0xFF)] = ch; }

int CharacterForKey(int vk) {
    if (int& typed = K().typed[static_cast<std::size_t>(vk & 0xFF)]; typed != kUsKeyboard) {
        const int ch = typed;
        // Used up here, so a later call falls back to the US table unless a new character is
        // noted.
        typed = kUsKeyboard;
        return ch >= 0 ? ch : -1;
    }
    const bool shift = SyncDown(VK_SHIFT);
    const bool control = SyncDown(VK_CONTROL);
    const bool caps = (K().sync[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Control makes the ASCII control code: Ctrl+C is 67 - 65 + 1 = 3.
        if (control)
            return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other, so both together give lower case.
        return (shift != caps) ? vk : std::tolower(vk);
    }
    // Tested before the tables below, so Control with a key other than a letter makes no
    // character, Enter and Tab included.
    if (control)
        return -1;
    if (vk >= '0' && vk <= '9')
        return shift ? kShiftedDigits[vk - '0'] : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_MULTIPLY:
        return '*';
    case VK_ADD:
        return '+';
    case VK_SUBTRACT:
        return '-';
    case VK_DECIMAL:
        return '.';
    case VK_DIVIDE:
        return '/';
    default:
        break;
    }
    for (const OemChar& c : kOemChars)
        if (c.vk == vk)
            return shift ? c.shifted : c.plain;
    return -1;
}

// Reads the `down` table, so the flags show the keys at the time of the call, not at the last
// message taken.
WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (AsyncKeyDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (AsyncKeyDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (AsyncKeyDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (AsyncKeyDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (AsyncKeyDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

// Assigns over the existing tables, so the object K() hands out stays the same one. The typed
// characters go back to kUsKeyboard and the cursor to (0, 0).
void ResetInputState() { K() = KeyTables{}; }

} // namespace platform::user

using namespace platform::user;

SHORT GetKeyState(int vk) {
    const BYTE state = K().sync[static_cast<std::size_t>(vk & 0xFF)];
    // 0x8000 is the sign bit of a SHORT, so callers can test for a negative result. State 0x81
    // becomes 0x8001.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    auto& k = K();
    const auto i = static_cast<std::size_t>(vk & 0xFF);
    const SHORT result = static_cast<SHORT>((k.down[i] ? 0x8000 : 0) | (k.pressedSinceAsked[i] ? 1 : 0));
    // The low bit reports a press once; the next call starts afresh.
    k.pressedSinceAsked[i] = false;
    return result;
}

// Copies the message-driven table. `out` must have room for 256 bytes.
BOOL GetKeyboardState(LPBYTE out) {
    if (!out)
        return FALSE;
    for (std::size_t i = 0; i < 256; ++i)
        out[i] = K().sync[i];
    return TRUE;
}

BOOL GetCursorPos(LPPOINT p) {
    if (!p)
        return FALSE;
    *p = CursorPosition();
    return TRUE;
}

// In milliseconds.
DWORD GetDoubleClickTime() { return 500; }
