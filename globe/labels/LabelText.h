// Measuring label text in a device context's font. Every label position depends on it,
// so it sits behind one function that tests can replace with a fixed-width measure.
#pragma once

#include <cstdint>

#include "platform/types.h"

using LabelTextMeasure = SIZE (*)(HDC dc, const char* text, int length);

// Installs the measure and returns the previous one; null restores the default.
LabelTextMeasure SetLabelTextMeasure(LabelTextMeasure measure);
// (cx, cy) of the text in the DC's selected font. The default measure remembers each
// text's extent until the DC's font, its description or the fonts on offer change.
SIZE MeasureLabelText(HDC dc, const char* text);
// Drops the remembered extents.
void ForgetLabelTextExtents();

// The font labels are measured and written in: the main window's "Terrox 10", which it
// sets once it has made it. Null leaves the DC's font.
void SetPlaceLabelFont(HFONT font);
// Counts the changes of the label font and of the way texts are measured: label layouts
// worked out before are stale.
std::uint32_t LabelTextGeneration();
HFONT GetPlaceLabelFont();

// Selects the label font into a DC for a scope.
class LabelFontSelection {
public:
    explicit LabelFontSelection(HDC dc);
    ~LabelFontSelection();
    LabelFontSelection(const LabelFontSelection&) = delete;
    LabelFontSelection& operator=(const LabelFontSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};
