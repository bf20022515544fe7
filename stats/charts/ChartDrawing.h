// Drawing steps the line, ranking and scatter charts share: the message a chart shows
// instead of its data, and the start of a printed chart page.
#pragma once

#include "stats/charts/StatChart.h"

#include <string>

// Fills `box` black and writes `text` in it, white, bold and word-wrapped, centred across
// and, when `middle`, also up and down.
void DrawChartMessage(HDC dc, const RECT& box, const char* text, bool middle);

// Starts the print job of a chart page: repaints what the print dialog covered and prints the
// footer. False when the job cannot start (nothing is printed; the caller returns 1).
bool StartChartPage(StatChart& chart, HDC printer, HWND mainWindow);
// Maps the chart's 426 x 480 window units onto the whole page.
void MapChartOntoPage(HDC printer);

// The short form of an axis value: the largest of the suffixes K, M, B and T that leaves at
// least 1 before it, with at most two significant digits ("300K", "1.3M", "7T"); values
// below 1000 keep their ordinary text.
std::string ShortAxisText(double value);
// An axis label that fits `width` pixels in the selected font: its text, else the short form.
std::string FitAxisLabel(HDC dc, const std::string& text, double value, int width);
