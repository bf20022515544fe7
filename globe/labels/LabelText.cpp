#include "globe/labels/LabelText.h"

#include <cstring>

namespace {

// Until the drawing layer measures text, labels are laid out in cells of the label
// font's average size.
SIZE AverageCellMeasure(HDC, const char*, int length) { return {7 * length, 13}; }

LabelTextMeasure gMeasure = AverageCellMeasure;

} // namespace

LabelTextMeasure SetLabelTextMeasure(LabelTextMeasure measure) {
    LabelTextMeasure previous = gMeasure;
    gMeasure = measure ? measure : AverageCellMeasure;
    return previous;
}

SIZE MeasureLabelText(HDC dc, const char* text) {
    return gMeasure(dc, text, static_cast<int>(std::strlen(text)));
}
