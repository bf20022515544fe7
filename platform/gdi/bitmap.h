// Bitmap objects: device-dependent bitmaps in the screen's format or monochrome, and
// DIB sections.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/dib_view.h"

namespace platform::gdi {

// A device bitmap's pixels: word-aligned rows, top row first, the screen's colours.
std::shared_ptr<Surface> MakeDeviceSurface(int width, int height, int bpp);
// The surface CreateCompatibleBitmap makes for a DC.
std::shared_ptr<Surface> MakeCompatibleSurface(DeviceContext& dc, int width, int height);
HBITMAP AddBitmap(std::shared_ptr<Surface> surface, bool dibSection);
// A DC (outside the handle table) drawing on a surface with another DC's palette, for
// DIB calls that read or write a bitmap that is not selected anywhere.
std::unique_ptr<DeviceContext> MakeWorkDc(std::shared_ptr<Surface> surface, DeviceContext* paletteFrom);
// The 16 colours of 4-bit device bitmaps and DIBs read back at 4 bits.
std::vector<RGBQUAD> SixteenColours();

} // namespace platform::gdi
