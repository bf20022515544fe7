#include "globe/labels/LabelText.h"

#include "platform/gdi.h"

#include <cstring>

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

} // namespace

LabelTextMeasure SetLabelTextMeasure(LabelTextMeasure measure) {
    LabelTextMeasure previous = gMeasure;
    gMeasure = measure ? measure : DeviceMeasure;
    return previous;
}

void SetPlaceLabelFont(HFONT font) { gLabelFont = font; }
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

SIZE MeasureLabelText(HDC dc, const char* text) { return gMeasure(dc, text, static_cast<int>(std::strlen(text))); }
