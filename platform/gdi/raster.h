// The raster engine: moves pixels between surfaces through a DC's clip with a ternary
// raster operation (pattern, source, destination), converting colours on the way.
#pragma once

#include "platform/gdi/dc.h"

#include <cstdint>
#include <vector>

namespace platform::gdi {

// The brush a pattern comes from, resolved for one destination DC.
class Pattern {
public:
    // The DC's selected brush.
    explicit Pattern(DeviceContext& dc);
    Pattern(DeviceContext& dc, const Brush* brush);
    // One colour (pens, text): a device value.
    static Pattern Solid(std::uint32_t value);
    bool IsNull() const { return kind_ == Kind::None; }
    // The device value at surface position (x, y).
    std::uint32_t At(int x, int y) const;
    // For hatched brushes: whether (x, y) is a hatch pixel (the rest is background).
    bool IsSolid() const { return kind_ == Kind::Solid; }

private:
    enum class Kind { None, Solid, Hatch, Bitmap };
    Pattern() = default;
    Kind kind_ = Kind::None;
    std::uint32_t value_ = 0;
    std::uint32_t background_ = 0;
    int hatch_ = 0;
    POINT org_{0, 0};
    std::shared_ptr<Surface> bitmap_;
    std::vector<std::uint32_t> lut_; // bitmap pattern value -> device value
};

struct BlitRequest {
    DeviceContext* dst = nullptr;
    int x = 0, y = 0, w = 0, h = 0;     // destination in device coordinates; negative extents mirror
    const Surface* src = nullptr;       // null for pattern-only operations
    DeviceContext* srcDc = nullptr;     // null for DIB sources (no DC colours)
    int sx = 0, sy = 0, sw = 0, sh = 0; // source in surface coordinates, top-down
    DWORD rop = SRCCOPY;
    // Device value of each source index, for indexed sources whose colours the caller
    // has already matched (DIB colour tables).
    const std::vector<std::uint32_t>* lut = nullptr;
};

bool Blit(const BlitRequest& r);

// The operation's code byte and whether it reads the pattern, source or destination.
inline std::uint8_t RopCode(DWORD rop) { return static_cast<std::uint8_t>(rop >> 16); }
inline bool RopUsesPattern(std::uint8_t c) { return ((c >> 4) ^ c) & 0x0F; }
inline bool RopUsesSource(std::uint8_t c) { return ((c >> 2) ^ c) & 0x33; }
inline bool RopUsesDest(std::uint8_t c) { return ((c >> 1) ^ c) & 0x55; }
// The ternary code that applies a binary (pen) raster operation with P as the pen.
std::uint8_t Rop3FromRop2(int rop2);
std::uint32_t ApplyRop(std::uint8_t code, std::uint32_t p, std::uint32_t s, std::uint32_t d);

// Paints the parts of `area` (surface coordinates) inside the DC's clip.
void PaintRect(DeviceContext& dc, RECT area, const Pattern& pattern, std::uint8_t code);
void PaintRegion(DeviceContext& dc, const Region& area, const Pattern& pattern, std::uint8_t code);
// Paints single pixels (surface coordinates) inside the clip.
void PaintPixels(DeviceContext& dc, const std::vector<POINT>& pixels, const Pattern& pattern, std::uint8_t code);

// A deep copy with its own memory.
std::shared_ptr<Surface> CopySurface(const Surface& s);
// A top-down copy of rows top .. top + count - 1.
std::shared_ptr<Surface> CopyRows(const Surface& s, int top, int count);

} // namespace platform::gdi
