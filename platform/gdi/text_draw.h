// Drawing a run of text onto a DC in device coordinates.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"

#include <string_view>

namespace platform::gdi {

// Width in pixels of a run (with `dx` giving each advance when not null).
int RunWidth(RealizedFont& font, std::string_view text, const int* dx = nullptr);
// Draws glyphs with their pen starting at (x, baseline) in surface coordinates, inside
// the DC's clip and `limit` (surface coordinates) when given; paints the cells with the
// background colour first when `opaque`. `underlineAt` >= 0 underlines that character.
void DrawRun(DeviceContext& dc, RealizedFont& font, int x, int baseline, std::string_view text, const int* dx,
             bool opaque, const RECT* limit, int underlineAt = -1);

// Told of every run drawn on a printer DC (surface coordinates; the run's width and the
// font's height in pixels), so that the printer can keep the page's text as text.
using PrinterTextSink = void (*)(DeviceContext& dc, int x, int baseline, std::string_view text, int width, int height);
void SetPrinterTextSink(PrinterTextSink sink);

} // namespace platform::gdi
