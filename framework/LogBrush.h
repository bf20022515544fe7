// Comparing brushes by what they paint: style, colour and hatch.
#pragma once

#include "platform/win.h"

int LogBrushEqual(const LOGBRUSH& a, const LOGBRUSH& b);
int LogBrushNotEqual(const LOGBRUSH& a, const LOGBRUSH& b);
