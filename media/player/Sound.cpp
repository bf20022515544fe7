#include "media/player/Sound.h"

#include <cstdint>

int Sound::hash() const { return static_cast<int>(reinterpret_cast<std::uintptr_t>(fileName.c_str())); }

int Sound::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    // std::char_traits<char> compares as unsigned char, which is the order wanted.
    return fileName < static_cast<const Sound&>(other).fileName ? 1 : 0;
}
