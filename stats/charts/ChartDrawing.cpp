/*
 * Holds the drawing and text helpers the charts have in common: a message in place of data, the
 * start and scaling of a printed page, axis labels that shrink to fit, and fonts for screen or
 * paper. FitAxisLabel measures with whatever font is selected in the device context, so the caller
 * selects the font first.
 */
#include "stats/charts/ChartDrawing.h"

#include "framework/widgets/MainWindowLink.h"
#include "stats/StatData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void DrawChartMessage(HDC dc, const RECT& box, const char* text, bool middle) {
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    RECT at = box;
    if (middle) {
        // DT_CALCRECT draws nothing and alters its rectangle, hence the copy. A 40-high text in a
        // 200-high box moves down 80; a text taller than the box stays at the top.
        RECT measure = box;
        const int h = DrawText(dc, text, -1, &measure, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
        at.top += std::max(0, static_cast<int>(box.bottom - box.top - h) / 2);
    }
    DrawText(dc, text, -1, &at, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    // GDI does not delete a font that is still selected, so the old one goes back first.
    SelectObject(dc, old);
    if (font)
        DeleteObject(font);
}

bool StartChartPage(StatChart& chart, HDC printer, HWND mainWindow) {
    StatPrinting* printing = GetStatPrinting();
    if (!printing || !printing->initPrinting(printer, mainWindow, "Terrox '97"))
        return false;
    if (mainWindow)
        UpdateWindow(mainWindow);
    chart.printFooter(printer);
    return true;
}

void MapChartOntoPage(HDC printer) {
    // In this mode the window extent must be set before the viewport extent. GDI then shrinks one
    // viewport side to keep both scales equal, so the chart is not distorted on paper of other
    // proportions.
    SetMapMode(printer, MM_ISOTROPIC);
    SetWindowExtEx(printer, 426, 480, nullptr);
    SetViewportExtEx(printer, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES), nullptr);
}

std::string ShortAxisText(double value) {
    static constexpr struct {
        double scale;
        char suffix;
    } kSuffixes[] = {{1e12, 'T'}, {1e9, 'B'}, {1e6, 'M'}, {1e3, 'K'}};
    const double a = std::fabs(value);
    for (const auto& s : kSuffixes) {
        if (a < s.scale)
            continue;
        const double m = value / s.scale;
        char text[32];
        // A decimal is shown only below 10 and when it would not round away: 1300000 gives "1.3M",
        // 2040 gives "2K", 9970 gives "10K" and 12600 gives "13K".
        if (std::fabs(m) < 10 && std::fabs(m - std::round(m)) >= 0.05)
            std::snprintf(text, sizeof text, "%.1f%c", m, s.suffix);
        else
            std::snprintf(text, sizeof text, "%.0f%c", std::round(m), s.suffix);
        return text;
    }
    if (a == 0)
        return "0";
    if (a <= 1e-6) {
        // The exponent form without its padding: "2E-7".
        char text[32];
        std::snprintf(text, sizeof text, "%.0E", value);
        std::string s = text;
        // For "2E-07" the E is at 1, so `digits` starts at 3, past the sign; the loop drops
        // leading zeros but leaves at least one digit.
        const std::size_t e = s.find('E');
        std::size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0')
            s.erase(digits, 1);
        return s;
    }
    return FormatStatValue(value, 2);
}

std::string FitAxisLabel(HDC dc, const std::string& text, double value, int width) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (size.cx <= width - kLabelEdgeMargin)
        return text;
    const std::string shortText = ShortAxisText(value);
    GetTextExtentPoint32(dc, shortText.c_str(), static_cast<int>(shortText.size()), &size);
    return size.cx <= width - kLabelEdgeMargin ? shortText : std::string();
}

int DrawLogScaleNote(HDC dc, int o, int top) {
    SIZE size{};
    GetTextExtentPoint32(dc, "log scale", 9, &size);
    // A note 30 wide runs from x 6 to 38; one 50 wide would start left of the margin, so it runs
    // from 1 to 53.
    const int left = std::max(kLabelEdgeMargin - 1, 36 - static_cast<int>(size.cx));
    RECT box{left, top - o, left + size.cx + 2, top - o + size.cy};
    DrawText(dc, "log scale", -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    return box.right;
}

// On the screen print_ stays null, which makes pick use the program's shared fonts; the destructor
// deletes only fonts created here.
ChartFonts::ChartFonts(bool printing) {
    if (!printing)
        return;
    constexpr struct { int height, weight; } kFaces[] = {{-10, FW_NORMAL}, {-11, FW_BOLD}, {-11, FW_HEAVY}};
    for (int i = 0; i < 3; ++i)
        print_[i] = CreateFont(kFaces[i].height, 0, 0, 0, kFaces[i].weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

ChartFonts::~ChartFonts() {
    for (HFONT f : print_)
        if (f)
            DeleteObject(f);
}

// A print font that could not be created falls back to the screen face, and that to the stock
// font.
HFONT ChartFonts::pick(int i) const {
    HFONT f = print_[i];
    if (!f)
        f = i == 0 ? GetTerrox10Font() : i == 1 ? GetTerroxB11Font() : GetTerroxXB11Font();
    return f ? f : reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}
