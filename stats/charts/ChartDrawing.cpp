#include "stats/charts/ChartDrawing.h"

#include <algorithm>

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
        RECT measure = box;
        const int h = DrawText(dc, text, -1, &measure, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
        at.top += std::max(0, static_cast<int>(box.bottom - box.top - h) / 2);
    }
    DrawText(dc, text, -1, &at, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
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
    SetMapMode(printer, MM_ISOTROPIC);
    SetWindowExtEx(printer, 426, 480, nullptr);
    SetViewportExtEx(printer, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES), nullptr);
}
