#include "globe/labels/LabelText.h"

#include "platform/fonts.h"
#include "platform/gdi.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// The text's extent in the DC's selected font; nothing measurable gives (0, 0).
SIZE DeviceMeasure(HDC dc, const char* text, int length) {
    SIZE size{0, 0};
    if (!GetTextExtentPoint32(dc, text, length, &size)) {
        return {0, 0};
    }
    return size;
}

LabelTextMeasure gMeasure = DeviceMeasure;
HFONT gLabelFont = nullptr;

// The label layout measures the same names on every redraw, and each measure through
// the device looks the font up again. Extents are kept per text for the font they were
// measured in: the DC's font object, its description and the fonts on offer. Any change
// of these starts the table afresh.
class ExtentCache {
public:
    SIZE measure(HDC dc, const char* text, int length) {
        if (!sameFont(dc)) {
            return DeviceMeasure(dc, text, length);
        }
        const std::string_view key(text, static_cast<std::size_t>(length));
        if (auto it = sizes_.find(key); it != sizes_.end()) {
            return it->second;
        }
        const SIZE size = DeviceMeasure(dc, text, length);
        if (sizes_.size() >= kMostTexts) {
            sizes_.clear();
        }
        sizes_.emplace(key, size);
        return size;
    }
    void clear() {
        sizes_.clear();
        valid_ = false;
    }

private:
    static constexpr std::size_t kMostTexts = 16384;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // True when the table holds extents in the DC's font, after starting it afresh if
    // the font changed; false when the DC's extents cannot be kept (no font object, or
    // a mapping mode that scales them).
    bool sameFont(HDC dc) {
        HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
        LOGFONT log{};
        if (!font || GetObject(font, sizeof log, &log) != static_cast<int>(sizeof log) || GetMapMode(dc) != MM_TEXT) {
            return false;
        }
        const unsigned generation = platform::FontResourceGeneration();
        if (!valid_ || font != font_ || generation != generation_ || std::memcmp(&log, &log_, sizeof log) != 0) {
            sizes_.clear();
            font_ = font;
            log_ = log;
            generation_ = generation;
            valid_ = true;
        }
        return true;
    }

    bool valid_ = false;
    HGDIOBJ font_ = nullptr;
    LOGFONT log_{};
    unsigned generation_ = 0;
    std::unordered_map<std::string, SIZE, Hash, std::equal_to<>> sizes_;
};

ExtentCache& Extents() {
    static ExtentCache cache;
    return cache;
}

std::uint32_t gTextGeneration = 0;

} // namespace

std::uint32_t LabelTextGeneration() { return gTextGeneration; }

LabelTextMeasure SetLabelTextMeasure(LabelTextMeasure measure) {
    LabelTextMeasure previous = gMeasure;
    gMeasure = measure ? measure : DeviceMeasure;
    Extents().clear();
    ++gTextGeneration;
    return previous;
}

void SetPlaceLabelFont(HFONT font) {
    gLabelFont = font;
    ++gTextGeneration;
}
HFONT GetPlaceLabelFont() { return gLabelFont; }

LabelFontSelection::LabelFontSelection(HDC dc) : dc_(dc) {
    if (dc_ && gLabelFont) {
        old_ = SelectObject(dc_, gLabelFont);
    }
}

LabelFontSelection::~LabelFontSelection() {
    if (old_) {
        SelectObject(dc_, old_);
    }
}

SIZE MeasureLabelText(HDC dc, const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    return gMeasure == DeviceMeasure ? Extents().measure(dc, text, length) : gMeasure(dc, text, length);
}

void ForgetLabelTextExtents() {
    Extents().clear();
    ++gTextGeneration;
}
