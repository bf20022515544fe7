// Conversions between the program's Windows-1252 text and UTF-16 (resources) or UTF-8
// (Linux file names, fonts).
#include "platform/kernel.h"

#include <array>

namespace {

// Code points of bytes 0x80 to 0x9F; the five unassigned bytes map to the C1 controls
// of the same value so that every byte round-trips.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80 to 0x9F the code page agrees with Latin-1, so the byte is its own code point.
// Callers cast to unsigned char first, because a negative char such as '\xE9' would be converted
// wrongly.
char16_t ByteToCodePoint(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F)
        return kHighControls[b - 0x80];
    return static_cast<char16_t>(b);
}

// Windows-1252 byte of a code point, or '?' for one the code page lacks.
char CodePointToByte(char32_t c) {
    // 0x80 to 0x9F is left out on purpose: those code points go to the table search, which finds
    // 0x81 but gives '?' for 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The index gives the byte: 0x2019 is at 18, so it becomes 0x92.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are the longest form written, enough for the 16-bit values from ByteToCodePoint;
// 0x20AC becomes E2 82 AC. A code point above 0xFFFF must not be passed.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

namespace platform {

std::string Utf16ToAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is joined and its second half skipped, so it yields one '?' and not
        // two. A lone half also becomes '?'.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.push_back(CodePointToByte(c));
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string AnsiToUtf8(std::string_view text) {
    std::string out;
    // Only a starting size, as one byte can grow to three.
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back('?'); // a stray or cut byte
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is dropped, so the byte that broke the sequence is read again: C3
            // followed by 'A' gives "?A".
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(CodePointToByte(c));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace platform
