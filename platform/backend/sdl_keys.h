// SDL key codes to virtual-key codes.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <string_view>
#include <vector>

namespace platform::backend {

// The virtual key for an SDL key, 0 for keys without one.
int VirtualKeyFor(SDL_Keycode key);
// The virtual key of the US key at a place on the keyboard, 0 for places without one.
int VirtualKeyForPlace(SDL_Scancode scancode);
// The Windows-1252 characters of UTF-8 text; characters the code page lacks are left out.
std::vector<int> TextCharacters(std::string_view utf8);

} // namespace platform::backend
