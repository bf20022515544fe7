/*
 * Wraps std::string as a library object, turning null into empty text and supplying hash and order
 * for use in collections.
 */
#include "Generic/Utils/CLASSLIB/String.h"

#include <cstdint>
#include <cstring>

String::String(const char* text) : text_(text ? text : "") {}

String& String::operator=(const char* text) {
    if (text != text_.c_str())
        text_ = text ? text : "";
    return *this;
}

int String::hash() const {
    constexpr std::uint32_t kModulus = 8388593;
    std::uint32_t h = 0;
    // For "ab" the steps are 98, then 98 * 128 + 97 = 12641. A byte of 0x80 or above is negative
    // and wraps: 0xE9 alone counts as 4294967273, which leaves 7657.
    for (auto it = text_.rbegin(); it != text_.rend(); ++it) {
        const auto byte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*it)));
        h = (h * 128u + byte) % kModulus;
    }
    return static_cast<int>(h);
}

int String::isLess(const Object& other) const {
    if (!IsMemberOf(other, className))
        return 0;
    return std::strcmp(text(), static_cast<const String&>(other).text()) < 0 ? 1 : 0;
}

String operator+(const String& a, const String& b) { return String((std::string(a.text()) + b.text()).c_str()); }
