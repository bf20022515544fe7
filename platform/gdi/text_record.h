// A record of the text on each surface, kept while a test asks for it: every run drawn
// with its ink box, moved along when its pixels are copied to another surface and dropped
// where later painting covers it, so that what is left is the text a person would see.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::gdi {

struct TextRecord {
    std::string text;
    RECT ink{};     // the glyphs' pixels, whole, in surface coordinates
    RECT shown{};   // the box of the ink's parts still showing
    Region showing; // those parts
    RECT room{};    // where the text may show: its window's client area, its rectangle, the bitmap
    HWND window = nullptr;
};

// The window a DC draws into and that window's area (client or whole) in surface
// coordinates; null for DCs of no window. Told by the windows layer.
using WindowOfDc = HWND (*)(HDC hdc, RECT* area);

// Switching on (or off) forgets everything recorded.
void RecordTexts(bool on, WindowOfDc windowOf);
bool RecordingTexts();
// The texts still showing on a surface, in the order they were drawn.
std::vector<TextRecord> RecordedTexts(const Surface& surface);

// Told by the drawing code (each returns at once while nothing is recorded).
void NoteText(DeviceContext& dc, std::string_view text, const RECT& ink, const RECT& bound);
// `area` (surface coordinates) painted over through the DC's clip, hiding what was under it.
void NoteCovered(DeviceContext& dc, const RECT& area);
// Every pixel of the surface replaced.
void NoteReplaced(const Surface& surface);
// A copy of source pixels (sx, sy, sw, sh) onto the destination rectangle `to` (surface
// coordinates); `opaque` when the destination's old pixels do not show through.
void NoteCopied(DeviceContext& dst, const RECT& to, const Surface* src, int sx, int sy, int sw, int sh, bool opaque);

} // namespace platform::gdi
