// Measuring label text in a device context's font. Every label position depends on it,
// so it sits behind one function that tests can replace with a fixed-width measure.
#pragma once

#include "platform/types.h"

using LabelTextMeasure = SIZE (*)(HDC dc, const char* text, int length);

// Installs the measure and returns the previous one; null restores the default.
LabelTextMeasure SetLabelTextMeasure(LabelTextMeasure measure);
// (cx, cy) of the text in the DC's selected font.
SIZE MeasureLabelText(HDC dc, const char* text);
