/*
 * Edits terminated texts and raw buffers, mostly in place: character conversion, line breaking,
 * shortening to a width and number clean-up. The conversions look each byte up in a table by way
 * of Through. WrapTextAtSpaces takes its positions from BreakPosition, and FitTextEllipsis hands a
 * GDI measurement to FitTextEllipsisWith, which does the shortening.
 */
#include "Generic/Utils/CLASSLIB/TextUtils.h"

#include "Generic/Utils/CLASSLIB/CharTables.h"

#include <cctype>
#include <cstring>

namespace {

// Where char is signed, a character above 0x7F would otherwise be a negative table index.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

char Through(const ByteTable& table, char c) { return static_cast<char>(table[Byte(c)]); }

// Bytes from 0x80 up are excluded because isspace may accept some of them, depending on the
// locale.
bool IsBreak(char c) { return Byte(c) < 0x80 && std::isspace(Byte(c)); }

// The position where a text longer than width is broken: width + 1, else the nearest
// white space before it (down to position 1), else the first one after it; -1 when none.
int BreakPosition(const char* text, int length, int width) {
    // The caller ensures length > width, so width + 1 is at most the terminator, which is no
    // break. Position 0 is not tried.
    for (int i = width + 1; i >= 1; --i)
        if (IsBreak(text[i]))
            return i;
    for (int i = width + 2; i < length; ++i)
        if (IsBreak(text[i]))
            return i;
    return -1;
}

} // namespace

void StripAccents(const char* src, char* dst) {
    const std::size_t length = std::strlen(src);
    for (std::size_t i = 0; i < length; ++i)
        dst[i] = Through(AccentFoldTable(), src[i]);
}

std::size_t MacToAnsiBuffer(char* data, std::size_t len) {
    std::size_t out = 0;
    // Zero bytes are dropped and the rest close up, so out never passes i. Three bytes with a zero
    // in the middle give two converted bytes, a zero and the answer 2.
    for (std::size_t i = 0; i < len; ++i)
        if (data[i] != '\0')
            data[out++] = Through(MacToAnsiTable(), data[i]);
    std::memset(data + out, 0, len - out);
    return out;
}

void MacToAnsi(char* text) {
    for (; *text; ++text)
        *text = Through(MacToAnsiTable(), *text);
}

const char* MacToAnsiCopy(const char* src, char* dst) {
    for (; *src; ++src)
        *dst++ = Through(MacToAnsiTable(), *src);
    *dst = '\0';
    // By now src stands at its own terminator, so the caller can get the length by subtracting the
    // start.
    return src;
}

int CollapseLineBreaks(char* dst, const char* src) {
    int out = 0;
    char previous = '\0';
    for (; *src; ++src) {
        const char c = *src;
        // Only a repeat of the same character is dropped: CR CR CR becomes one CR, while CR LF CR
        // LF stays whole.
        const bool repeat = (c == '\r' || c == '\n') && c == previous;
        previous = c;
        if (!repeat)
            dst[out++] = c;
    }
    dst[out] = '\0';
    return out;
}

int WrapTextAtSpaces(char* text, int width) {
    if (width < 0)
        width = 0;
    int lines = 1;
    for (;;) {
        const int length = static_cast<int>(std::strlen(text));
        if (length <= width)
            return lines;
        const int at = BreakPosition(text, length, width);
        if (at < 0)
            return lines;
        // The break replaces the white space, so the length is unchanged. With width 3, "ab cd ef"
        // is broken at position 2 and again after "cd", giving 3 lines.
        text[at] = '\r';
        text += at + 1;
        ++lines;
    }
}

void FitTextEllipsisWith(char* text, int width, const TextMeasure& measure) {
    int length = static_cast<int>(std::strlen(text));
    if (length == 0 || measure(text, length) <= width)
        return;
    // The first pass puts three dots over the last character, so the buffer needs two bytes beyond
    // the old terminator. At length 0 the dots stay, even if they are too wide.
    do {
        --length;
        std::memcpy(text + length, "...", 4);
    } while (length > 0 && measure(text, length + 3) > width);
}

void FitTextEllipsis(HDC hdc, char* text, int width) {
    FitTextEllipsisWith(text, width, [hdc](const char* t, int n) {
        SIZE extent{};
        GetTextExtentPoint32(hdc, t, n, &extent);
        return static_cast<int>(extent.cx);
    });
}

void TrimTrailingZeros(char* text) {
    if (!text || !std::strchr(text, '.'))
        return;
    std::size_t length = std::strlen(text);
    // Stops at a zero that follows the point, so "2.500" becomes "2.5" but "2.00" becomes "2.0".
    // Text without a point, such as "100", was left alone above.
    while (length >= 3 && text[length - 1] == '0' && std::isdigit(Byte(text[length - 2])))
        text[--length] = '\0';
}
