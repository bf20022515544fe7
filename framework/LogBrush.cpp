/*
 * Compares two LOGBRUSH records field by field; the second function negates the first.
 */
#include "framework/LogBrush.h"

int LogBrushEqual(const LOGBRUSH& a, const LOGBRUSH& b) {
    return a.lbStyle == b.lbStyle && a.lbColor == b.lbColor && a.lbHatch == b.lbHatch ? 1 : 0;
}

int LogBrushNotEqual(const LOGBRUSH& a, const LOGBRUSH& b) { return LogBrushEqual(a, b) ? 0 : 1; }
