#include "platform/kernel.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::map<UINT, std::string>& Strings() {
    static std::map<UINT, std::string> strings;
    return strings;
}

} // namespace

namespace platform {

void RegisterString(UINT id, std::string text) { Strings()[id] = std::move(text); }

} // namespace platform

int LoadString(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax <= 0)
        return 0;
    const auto it = Strings().find(uID);
    if (it == Strings().end()) {
        lpBuffer[0] = '\0';
        return 0;
    }
    const auto length = std::min<std::size_t>(it->second.size(), static_cast<std::size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, it->second.data(), length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}
