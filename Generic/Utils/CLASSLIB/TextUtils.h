// Small text utilities over terminated byte strings: the Mac OS Roman to Windows ANSI
// conversion in place or by copy, accent folding, line-break tidying, word wrapping,
// fitting a text to a width and trimming the zeros of a number text.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <functional>

// Writes strlen(src) bytes to dst, each accented Latin-1 letter folded to its base letter;
// writes no terminator (the caller clears dst or terminates it).
void StripAccents(const char* src, char* dst);

// Converts len bytes in place from Mac OS Roman to Windows ANSI, dropping zero bytes (the
// rest moves down). Returns the new length; the bytes freed at the end are set to zero.
std::size_t MacToAnsiBuffer(char* data, std::size_t len);
// Converts a terminated text in place.
void MacToAnsi(char* text);
// Writes the converted text to dst and terminates it; returns a pointer to src's terminator.
const char* MacToAnsiCopy(const char* src, char* dst);

// Copies src to dst with each run of repeated CRs reduced to one CR and each run of
// repeated LFs to one LF (CR LF pairs stay); terminates dst and returns the bytes written
// before the terminator. dst may be src itself.
int CollapseLineBreaks(char* dst, const char* src);

// Breaks the text in place into lines by turning blanks (or other white space below 0x80)
// into CRs: each line holds at most width + 1 characters unless a word is longer. Returns
// the number of lines.
int WrapTextAtSpaces(char* text, int width);

// Measures a text of n bytes in the current font: its width.
using TextMeasure = std::function<int(const char* text, int n)>;
// Shortens the text in place, dropping one character after another and ending it in "...",
// until it measures at most `width` or no character of it is left. The buffer needs room
// for three more bytes than the text.
void FitTextEllipsisWith(char* text, int width, const TextMeasure& measure);
// The same, measured in the device context's current font.
void FitTextEllipsis(HDC hdc, char* text, int width);

// Removes trailing "0"s after the decimal point while the character before each is a digit
// (2.50 gives 2.5, 2.0 stays, 10.00 gives 10.0). Texts without a full stop, null or empty
// texts are left alone.
void TrimTrailingZeros(char* text);
