// A caller's DIB (header, colour table and bits) seen as a surface, after its header
// has been checked. The surface points into the caller's memory.
#pragma once

#include "platform/gdi/dc.h"

#include <optional>

namespace platform::gdi {

struct DibView {
    Surface surface;
    int headerSize = 0;   // bytes before the colour table
    int tableEntries = 0; // colour table entries the header announces
    bool topDown = false;

    // `bits` may be null to only read the format. DIB_PAL_COLORS tables are WORD
    // indices into `dc`'s selected palette. Refuses headers it cannot draw.
    static std::optional<DibView> From(const BITMAPINFO* bmi, const void* bits, DeviceContext* dc, UINT usage);
    // A packed DIB: header, colour table and bits in one block.
    static std::optional<DibView> FromPacked(const void* packed, DeviceContext* dc, UINT usage);
};

// Checks a header's format; returns the size of its pixel data, or -1 when refused.
std::int64_t DibImageBytes(const BITMAPINFOHEADER& h);
// Colour table entries a header implies (biClrUsed, or 1 << bits at 8 bits or less).
int DibTableEntries(const BITMAPINFOHEADER& h);

} // namespace platform::gdi
