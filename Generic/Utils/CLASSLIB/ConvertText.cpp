/*
 * Converts text between the Mac and Windows forms, changing line ends first and then mapping the
 * bytes through a table. Every non-null result is a new buffer from the MEMORY allocator, which
 * passes to the caller; the input is left untouched.
 */
#include "Generic/Utils/CLASSLIB/CharTables.h"
#include "Generic/Utils/CLASSLIB/TextForm.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <cstring>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

char* Copy(const char* text, std::size_t length) {
    auto* copy = static_cast<char*>(MemAlloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void Translate(char* text, std::size_t length, const ByteTable& table) {
    // char may be signed, so the inner cast keeps bytes above 127 from becoming negative indexes.
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
}

char* MacToWindows(const char* text, std::size_t length) {
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < length; ++i)
        lineEnds += (text[i] == CR || text[i] == LF) ? 1 : 0;
    // Each line end grows from one byte to two: "a\rb" has length 3 and one end, giving 4 bytes
    // plus the terminator.
    const std::size_t resultLength = length + lineEnds;
    auto* result = static_cast<char*>(MemAlloc(resultLength + 1));
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == CR || text[i] == LF) {
            result[out++] = CR;
            result[out++] = LF;
        } else {
            result[out++] = text[i];
        }
    }
    result[out] = '\0';
    Translate(result, out, MacToAnsiTable());
    return result;
}

char* WindowsToMac(const char* text, std::size_t length) {
    // A buffer of the input's size is enough, because line ends only shrink or keep their length.
    char* result = Copy(text, length);
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != CR && c != LF) {
            result[out++] = c;
            continue;
        }
        // One line end: a CR LF or LF CR pair, or a lone CR or LF. Each is its own line, so
        // blank lines survive.
        result[out++] = CR;
        const char other = c == CR ? LF : CR;
        // Skips the pair's second half: "a\r\n\r\nb" becomes "a\r\rb", 6 bytes down to 4.
        if (i + 1 < length && text[i + 1] == other)
            ++i;
    }
    result[out] = '\0';
    Translate(result, out, AnsiToMacTable());
    return static_cast<char*>(MemRealloc(result, out + 1)); // trimmed to the result
}

} // namespace

char* ConvertText(const char* text, int fromForm, int toForm) {
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    // Tested before TextFormNone, so equal forms give a copy even when both are TextFormNone.
    if (fromForm == toForm)
        return Copy(text, length);
    if (fromForm == TextFormNone)
        return nullptr;
    if (fromForm == TextFormMac && toForm == TextFormWindows)
        return MacToWindows(text, length);
    if (fromForm == TextFormWindows && toForm == TextFormMac)
        return WindowsToMac(text, length);
    // Other pairs, such as TextFormMac to TextFormNone, get the text unchanged.
    return Copy(text, length);
}
