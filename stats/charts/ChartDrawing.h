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

// The fonts a chart writes its texts in: on the screen the program's faces "Terrox 10",
// "TerroxB 11" and "TerroxXB 11" (the stock variable-width font without them); on a printed
// page, which maps the chart's window units onto the paper, Arial of the same heights in
// those units, so that the texts grow with the chart instead of staying screen-sized.
class ChartFonts {
public:
    explicit ChartFonts(bool printing);
    ~ChartFonts();
    ChartFonts(const ChartFonts&) = delete;
    ChartFonts& operator=(const ChartFonts&) = delete;
    HFONT text() const { return pick(0); }
    HFONT bold() const { return pick(1); }
    HFONT heavy() const { return pick(2); }

private:
    HFONT pick(int i) const;
    HFONT print_[3] = {};
};

// The short form of an axis value: the largest of the suffixes K, M, B and T that leaves at
// least 1 before it, with at most two significant digits ("300K", "1.3M", "7T"); zero is
// "0", the tiniest values a bare exponent form ("2E-7"), the others their ordinary text.
std::string ShortAxisText(double value);
// Texts of the label column keep this many pixels from the window's left edge.
constexpr int kLabelEdgeMargin = 2;
// An axis label that fits in the selected font between the edge margin and `width` pixels
// from the window's edge: its text, else the short form, else "" (the label is left out).
std::string FitAxisLabel(HDC dc, const std::string& text, double value, int width);
// The "log scale" note under the label column, in the selected font: centred on x 37 with
// its top at y `top` (less the small-screen offset `o`), moved right when it would start
// within the edge margin. Answers the x where the note ends.
constexpr int kLogScaleNoteTop = 424;
int DrawLogScaleNote(HDC dc, int o, int top = kLogScaleNoteTop);
