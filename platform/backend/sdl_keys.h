// SDL key codes to virtual-key codes.
#pragma once

#include <SDL2/SDL_keycode.h>

namespace platform::backend {

// The virtual key for an SDL key, 0 for keys without one.
int VirtualKeyFor(SDL_Keycode key);

} // namespace platform::backend
