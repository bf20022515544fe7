// Text comparisons of list items: without regard to case, in Windows-1252.
#pragma once

#include "platform/win.h"

#include <string>
#include <string_view>

namespace platform::user::controls {

inline int CompareNoCase(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()); }

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size())
        return false;
    const std::string head(text.substr(0, prefix.size()));
    return lstrcmpi(head.c_str(), std::string(prefix).c_str()) == 0;
}

} // namespace platform::user::controls
