/*
 * Turns a text such as "640x480x8" into a display mode. ReadNumber moves a shared position past
 * each number, and ModeFromText checks the separator there before reading the next. Without a
 * third number the mode keeps its default depth.
 */
#include "platform/backend/backend.h"

#include <charconv>

namespace platform::backend {

namespace {

// Reads a decimal number at `pos`, advancing it; nullopt when there is none.
std::optional<int> ReadNumber(const std::string& text, std::size_t& pos) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    // A number too large for int is an error too. A minus sign is accepted here and left to the
    // range check.
    if (error != std::errc() || end == text.data() + pos)
        return std::nullopt;
    pos = static_cast<std::size_t>(end - text.data());
    return value;
}

constexpr int kLargestSide = 8192;

} // namespace

std::optional<Mode> ModeFromText(const std::string& text) {
    std::size_t pos = 0;
    Mode mode;
    const auto width = ReadNumber(text, pos);
    if (!width || pos >= text.size() || (text[pos] != 'x' && text[pos] != 'X'))
        return std::nullopt;
    ++pos;
    const auto height = ReadNumber(text, pos);
    if (!height)
        return std::nullopt;
    mode.width = *width;
    mode.height = *height;
    if (pos < text.size()) {
        if (text[pos] != 'x' && text[pos] != 'X')
            return std::nullopt;
        ++pos;
        const auto bits = ReadNumber(text, pos);
        if (!bits || (*bits != 8 && *bits != 24))
            return std::nullopt;
        mode.bitsPerPixel = *bits;
    }
    // Leftover text is refused, so "800x600 " fails with pos at 7 of 8.
    if (pos != text.size() || mode.width < 1 || mode.height < 1 || mode.width > kLargestSide ||
        mode.height > kLargestSide)
        return std::nullopt;
    return mode;
}

} // namespace platform::backend
