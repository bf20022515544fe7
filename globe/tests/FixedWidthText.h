// A fixed-width measure for label tests: every character 6 pixels wide, lines 10 high.
#pragma once

#include "globe/labels/LabelText.h"

namespace testdata {

constexpr int kCharWidth = 6;
constexpr int kLineHeight = 10;

inline SIZE FixedWidthMeasure(HDC, const char*, int length) { return {kCharWidth * length, kLineHeight}; }

// Installs the fixed-width measure for one test's life.
struct FixedWidthText {
    FixedWidthText() : previous(SetLabelTextMeasure(FixedWidthMeasure)) {}
    ~FixedWidthText() { SetLabelTextMeasure(previous); }
    LabelTextMeasure previous;
};

} // namespace testdata
