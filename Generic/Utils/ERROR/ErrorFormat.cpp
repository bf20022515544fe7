#include "Generic/Utils/ERROR/ErrorFormat.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsIntegerConversion(char c) { return std::strchr("diouxX", c) != nullptr; }
bool IsKnownConversion(char c) { return c != '\0' && std::strchr("diouxXcspeEfFgGaA", c) != nullptr; }

// Copies a width or precision: '*' or digits.
const char* CopyCount(std::string& out, const char* p) {
    if (*p == '*') {
        out += *p;
        return p + 1;
    }
    while (*p >= '0' && *p <= '9')
        out += *p++;
    return p;
}

// Appends the conversion that starts at `start` (just after its '%') to `out` in the host's
// form, and returns the position after it. A conversion the host must not obey is written
// so that it prints as the text it was.
const char* AppendConversion(std::string& out, const char* start) {
    const char* p = start;
    std::string flagsWidth;
    while (*p && std::strchr("-+ #0", *p))
        flagsWidth += *p++;
    p = CopyCount(flagsWidth, p);
    if (*p == '.') {
        flagsWidth += *p++;
        p = CopyCount(flagsWidth, p);
    }

    std::string length;
    if (p[0] == 'h' && p[1] == 'h') {
        length = "hh";
        p += 2;
    } else if (p[0] == 'l' && p[1] == 'l') {
        length = "ll";
        p += 2;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        length = "ll";
        p += 3;
    } else if (*p == 'l') {
        // A Windows long is 32 bits: the argument is an int.
        p += 1;
    } else if (*p && std::strchr("hLzjt", *p)) {
        length = *p++;
    }

    const char conversion = *p;
    const bool lengthFits =
        length.empty() || IsIntegerConversion(conversion) || (length == "L" && std::strchr("eEfFgGaA", conversion));
    if (!IsKnownConversion(conversion) || !lengthFits) {
        // Not a conversion this handler obeys: print the '%' itself and carry on after it.
        out += "%%";
        return start;
    }
    out += '%';
    out += flagsWidth;
    out += length;
    out += conversion;
    return p + 1;
}

std::string HostFormat(const char* format) {
    std::string out;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            out += *p++;
        } else if (p[1] == '%') {
            out += "%%";
            p += 2;
        } else {
            p = AppendConversion(out, p + 1);
        }
    }
    return out;
}

} // namespace

int FormatErrorText(char* out, std::size_t size, const char* format, va_list args) {
    if (size == 0)
        return 0;
    out[0] = '\0';
    if (!format)
        return 0;
    const std::string hostFormat = HostFormat(format);
    va_list copy;
    va_copy(copy, args);
    const int wanted = std::vsnprintf(out, size, hostFormat.c_str(), copy);
    va_end(copy);
    if (wanted < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<int>(std::strlen(out));
}
