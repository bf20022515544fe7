// Fonts at a pixel size: a FreeType face found by face name, its metrics in the
// TEXTMETRIC sense, and a cache of rendered glyphs. Text is Windows-1252 bytes.
#pragma once

#include "platform/gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace platform::gdi {

struct DeviceContext;

struct Glyph {
    int advance = 0;       // pixels to the next character
    int left = 0, top = 0; // bitmap position from the pen, y up from the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage; // width * height, 0..255
};

class RealizedFont {
public:
    RealizedFont(FT_FaceRec_* face, const LOGFONT& lf, int cellHeight, int emHeight);
    ~RealizedFont();
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;

    // Metrics in device pixels.
    const TEXTMETRIC& Metrics() const { return metrics_; }
    int Advance(unsigned char c);
    // The glyph of a character; `smooth` asks for grey coverage, otherwise 0 or 255.
    const Glyph& GlyphFor(unsigned char c, bool smooth);
    int UnderlinePosition() const { return underlinePos_; } // pixels below the baseline
    int UnderlineThickness() const { return underlineThickness_; }
    const std::string& FaceName() const { return faceName_; }
    const std::string& Path() const { return path_; }
    void SetPath(std::string p) { path_ = std::move(p); }

private:
    void ComputeMetrics(const LOGFONT& lf, int emHeight);
    Glyph Render(unsigned char c, bool smooth);
    unsigned long CodeOf(unsigned char c) const;

    FT_FaceRec_* face_;
    bool unicode_ = true;
    TEXTMETRIC metrics_{};
    int underlinePos_ = 1, underlineThickness_ = 1;
    std::string faceName_, path_;
    std::array<std::optional<Glyph>, 256> smooth_, sharp_;
    std::array<int, 256> advances_;
};

// The font selected into a DC at the DC's current scale.
RealizedFont* FontFor(DeviceContext& dc);
// Forgets the sized fonts of a file (it was removed).
void DropFontsOf(const std::string& path);
// How many sized fonts the cache holds.
std::size_t RealizedFontCount();
// Unicode of a Windows-1252 byte.
std::uint32_t UnicodeOf(unsigned char c);

} // namespace platform::gdi
