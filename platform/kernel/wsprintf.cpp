// wsprintf with the rules of Windows: no floating point and no "*" width, "l" means 32
// bits (a long was 32 bits there), "I64" and "ll" 64 bits, "%s" of null prints "(null)",
// and the output stops at 1024 characters.
#include "platform/kernel.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Formats into a growing string and copies it to the caller's buffer at the end. For each "%",
// wvsprintf fills a Conversion from the flags, width, precision and size, then the type letter
// decides which argument to fetch; Digits turns numbers into text and Pad brings the result to its
// width. No buffer size is passed in, so the caller must have room for the output and its
// terminator, at most 1025 bytes.
constexpr std::size_t kMaxOutput = 1024;

// Made anew for each "%", so no flag carries over to the next. A precision of -1 means none was
// given, which differs from 0: "%.0s" prints nothing.
struct Conversion {
    bool left = false, zero = false, alternate = false, plus = false, space = false;
    int width = 0;
    int precision = -1;
    bool wide64 = false;
};

// The width is a minimum, so a longer body is never cut. Left alignment wins over zeros, and text
// ignores the zero flag: "%05s" fills with blanks.
void Pad(std::string& out, const std::string& body, const Conversion& conv, bool numeric) {
    const std::size_t width = static_cast<std::size_t>(conv.width);
    if (body.size() >= width) {
        out += body;
        return;
    }
    const std::size_t fill = width - body.size();
    if (conv.left) {
        out += body;
        out.append(fill, ' ');
    } else if (conv.zero && numeric) {
        // Zeros go after any sign or "0x" prefix.
        std::size_t prefix = 0;
        // For "%05d" and -42 the fill is 2 and the prefix 1, giving "-0042".
        if (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' '))
            prefix = 1;
        else if (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
            prefix = 2;
        out += body.substr(0, prefix);
        out.append(fill, '0');
        out += body.substr(prefix);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

std::string Digits(std::uint64_t v, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    // Runs at least once, so zero gives "0" and not an empty string. Digits come out lowest first,
    // hence the insertion at the front.
    do {
        s.insert(s.begin(), digits[v % base]);
        v /= base;
    } while (v);
    return s;
}

} // namespace

int wvsprintf(LPSTR lpOut, LPCSTR lpFmt, va_list args) {
    if (!lpOut)
        return 0;
    std::string out;
    const char* f = lpFmt ? lpFmt : "";
    // The limit is tested between steps, so one conversion can overshoot it; the excess is cut off
    // after the loop.
    while (*f && out.size() < kMaxOutput) {
        if (*f != '%') {
            out.push_back(*f++);
            continue;
        }
        ++f;
        Conversion conv;
        // Flags may come in any order. A leading zero is taken here, so "%08x" sets the zero flag
        // and leaves a width of 8.
        for (;; ++f) {
            if (*f == '-')
                conv.left = true;
            else if (*f == '0')
                conv.zero = true;
            else if (*f == '#')
                conv.alternate = true;
            else if (*f == '+')
                conv.plus = true;
            else if (*f == ' ')
                conv.space = true;
            else
                break;
        }
        // Clamping at every digit, not once at the end, keeps a long run of digits from
        // overflowing the int.
        for (; *f >= '0' && *f <= '9'; ++f)
            conv.width = std::min(conv.width * 10 + (*f - '0'), static_cast<int>(kMaxOutput));
        if (*f == '.') {
            // A dot without digits counts as precision 0.
            conv.precision = 0;
            for (++f; *f >= '0' && *f <= '9'; ++f)
                conv.precision = std::min(conv.precision * 10 + (*f - '0'), static_cast<int>(kMaxOutput));
        }
        if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
            conv.wide64 = true;
            f += 3;
        } else if (f[0] == 'l' && f[1] == 'l') {
            // Tested before the single "l"; otherwise the second "l" would be taken for the type
            // letter.
            conv.wide64 = true;
            f += 2;
        } else if (*f == 'l' || *f == 'h' || *f == 'w') {
            ++f; // "l" is 32 bits here; "h" and "w" change nothing for these types
        }
        const char type = *f;
        // A format that ends inside a conversion stops here, before the pointer could move past
        // the terminator.
        if (type == '\0')
            break;
        ++f;
        switch (type) {
        case 'c':
            Pad(out, std::string(1, static_cast<char>(va_arg(args, int))), conv, false);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            // The whole string is copied before the precision cuts it, so the argument needs a
            // terminator even with "%.3s".
            std::string body = s ? s : "(null)";
            if (conv.precision >= 0 && body.size() > static_cast<std::size_t>(conv.precision))
                body.resize(static_cast<std::size_t>(conv.precision));
            Pad(out, body, conv, false);
            break;
        }
        case 'd':
        case 'i': {
            // The type fetched must match what the caller passed, so a 64-bit value needs "I64" or
            // "ll". An int is widened with its sign.
            const std::int64_t v = conv.wide64 ? va_arg(args, long long) : va_arg(args, int);
            // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and
            // negating it as signed would overflow.
            const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
            std::string digits = Digits(magnitude, 10, false);
            if (conv.precision >= 0 && digits.size() < static_cast<std::size_t>(conv.precision))
                digits.insert(0, static_cast<std::size_t>(conv.precision) - digits.size(), '0');
            const char* sign = v < 0 ? "-" : conv.plus ? "+" : conv.space ? " " : "";
            Pad(out, sign + digits, conv, true);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'p': {
            std::uint64_t v;
            if (type == 'p')
                v = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
            else
                v = conv.wide64 ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
            const unsigned base = type == 'u' ? 10 : 16;
            std::string digits = Digits(v, base, type == 'X' || type == 'p');
            // Pointers always show every digit, 16 of them where a pointer has 8 bytes, in
            // uppercase and without "0x".
            if (type == 'p' && digits.size() < sizeof(void*) * 2)
                digits.insert(0, sizeof(void*) * 2 - digits.size(), '0');
            if (conv.precision >= 0 && digits.size() < static_cast<std::size_t>(conv.precision))
                digits.insert(0, static_cast<std::size_t>(conv.precision) - digits.size(), '0');
            // Added after the precision zeros so that it stays in front: "%#.4x" of 255 gives
            // "0x00ff". Zero gets no prefix.
            if (conv.alternate && base == 16 && v != 0 && type != 'p')
                digits.insert(0, type == 'X' ? "0X" : "0x");
            Pad(out, digits, conv, true);
            break;
        }
        default:
            out.push_back(type); // "%%" and unknown types print the character
            break;
        }
    }
    if (out.size() > kMaxOutput)
        out.resize(kMaxOutput);
    // Copies by length because "%c" with 0 puts a zero byte inside the text; the returned count
    // includes that byte.
    std::memcpy(lpOut, out.c_str(), out.size() + 1);
    return static_cast<int>(out.size());
}

int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...) {
    va_list args;
    va_start(args, lpFmt);
    const int n = wvsprintf(lpOut, lpFmt, args);
    va_end(args);
    return n;
}
