/*
 * Translates SDL's keys and text into virtual-key codes and code-page characters. Runs of
 * neighbouring codes, such as letters and digits, are computed by their distance from the first of
 * the run, and the remaining keys are looked up in two tables, one by key code and one by place. A
 * caller asks for the key code first and for the place only when that gives 0. Text takes a
 * separate path, one code point at a time. No state is kept between calls.
 */
#include "platform/backend/sdl_keys.h"

#include "platform/kernel.h"
#include "platform/user.h"

#include <cstddef>

namespace platform::backend {

namespace {

template <typename Code> struct KeyPair {
    Code code;
    int vk;
};

// Searches from the start and returns the first match. 0 can mean "not found" because no entry
// maps to it.
template <typename Code, std::size_t N> int Lookup(const KeyPair<Code> (&table)[N], Code code) {
    for (const KeyPair<Code>& k : table)
        if (k.code == code)
            return k.vk;
    return 0;
}

// Several keys may share a virtual key: left and right Shift both give VK_SHIFT, and keypad Enter
// gives VK_RETURN, so the side is lost here.
constexpr KeyPair<SDL_Keycode> kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_APPLICATION, VK_APPS},
};

// Keys by their place on the keyboard, for layouts whose keys make characters that have
// no key code of their own (a German "ä", a French "é"): the code of the US key there.
constexpr KeyPair<SDL_Scancode> kPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},   {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},   {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},       {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},   {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_5},
};

} // namespace

int VirtualKeyForPlace(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    // SDL's scancodes run from 1 to 9 with 0 after the 9, so 0 needs its own test. SDL_SCANCODE_2
    // gives '1' + 1, which is '2'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return Lookup(kPlaces, scancode);
}

std::vector<int> TextCharacters(std::string_view utf8) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // One code point: a lead byte and its continuation bytes.
        std::size_t n = 1;
        // Continuation bytes have the form 10xxxxxx. A stray one at the start still counts as a
        // point of one byte, so the loop always moves on.
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
            ++n;
        const std::string_view point = utf8.substr(i, n);
        i += n;
        const std::string ansi = platform::Utf8ToAnsi(point);
        // A "?" is accepted only if it was typed as such; for any other code point it means that
        // the code page has no match. The cast keeps 0xE9 at 233, where a signed char would give
        // -23.
        if (ansi.size() == 1 && (ansi[0] != '?' || point == "?"))
            out.push_back(static_cast<unsigned char>(ansi[0]));
    }
    return out;
}

int VirtualKeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    // F13 and above are outside this run and not in the table, so they give 0.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // As with the scancodes, the keypad's 0 comes after its 9 in SDL and is handled apart.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return VK_NUMPAD0;
    return Lookup(kKeys, key);
}

} // namespace platform::backend
