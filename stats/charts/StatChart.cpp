/*
 * Holds what the chart types share: the printed footer, the link to the statistics list and its
 * category combo, clipping for y labels and a saved copy of the legend's background. The state
 * sits in globals and is therefore common to all charts. The legend background follows a fixed
 * order: it is saved, drawn back as often as needed, and freed, with a new save replacing the old
 * copy.
 */
#include "stats/charts/StatChart.h"

#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/PopList.h"
#include "globe/minicons/minicons.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "stats/StatData.h"

#include <cstring>

int statChartHasData = 1;
int statisticChanged = 0;
int statLoadState = 0;

const char* const kStatPrintFooter =
    "Printed from Terrox '97, the world reference. Statistics from public country profiles and Gapminder.";

namespace {
// Only borrowed: nothing here deletes it. The legend background below is owned and released by
// FreeLegendBackground.
StatPrinting* gPrinting = nullptr;
HDIB gLegendBackground = nullptr;
} // namespace

void SetStatPrinting(StatPrinting* printing) { gPrinting = printing; }
StatPrinting* GetStatPrinting() { return gPrinting; }

StatChart::StatChart() { GlobalCompact(0); }

int StatChart::printFooter(HDC printer) {
    HFONT font = CreateFont(-7, 0, 0, 0, 100, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
    if (!font)
        return 0;
    const int saved = SaveDC(printer);
    SetMapMode(printer, MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent has to be set before the viewport extent, or the scale is
    // not adjusted properly.
    SetWindowExtEx(printer, 426, 480, nullptr);
    SetViewportExtEx(printer, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES), nullptr);
    HGDIOBJ oldFont = SelectObject(printer, font);
    SIZE size{};
    GetTextExtentPoint32(printer, kStatPrintFooter, static_cast<int>(std::strlen(kStatPrintFooter)), &size);
    // Square units mean the page bottom is rarely at 480, so it is converted back: 2400 by 3000
    // device pixels put it near 532.
    POINT bottom{0, GetDeviceCaps(printer, VERTRES)};
    DPtoLP(printer, &bottom, 1);
    const int h = size.cy;
    const int y = bottom.y - 2 * h;
    HGDIOBJ oldPen = SelectObject(printer, GetStockObject(BLACK_PEN));
    MoveToEx(printer, 0, y - 2, nullptr);
    LineTo(printer, 426, y - 2);
    SelectObject(printer, oldPen);
    RECT box{0, y, 426, y + h};
    SetBkMode(printer, TRANSPARENT);
    SetTextColor(printer, RGB(0, 0, 0));
    DrawText(printer, kStatPrintFooter, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(printer, oldFont);
    RestoreDC(printer, saved);
    DeleteObject(font);
    return 1;
}

void StatChart::setCategory(int category) {
    HWND list = GetDlgItem(framework::MainWindow(), kStatListControl);
    if (list)
        FillStatListBox(list, category);
    // Runs after the refill, because each chart's override reads its selection from the list.
    reloadFromList();
}

// No list or no selection counts as success with kUserStatistic; false is kept for a selected row
// without a statistic.
bool SelectedStatistic(HWND mainWindow, int& n) {
    n = kUserStatistic;
    HWND list = mainWindow ? GetDlgItem(mainWindow, kStatListControl) : nullptr;
    if (!list)
        return true;
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at == LB_ERR)
        return true;
    const LRESULT data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (data == -1 || data == LB_ERR)
        return false;
    n = static_cast<int>(data);
    return true;
}

int ClipYAxisLabels(HDC hdc) {
    if (!hdc)
        return 0;
    const int offset = GetSmallScreenOffset();
    HRGN region = CreateRectRgn(0, 92 - offset, 44, 480 - offset);
    if (!region)
        return 0;
    // SelectClipRgn works on a copy, so the region can be deleted at once.
    const int result = SelectClipRgn(hdc, region);
    DeleteObject(region);
    return result == ERROR ? 0 : 1;
}

int UnclipYAxisLabels(HDC hdc) { return hdc && SelectClipRgn(hdc, nullptr) != ERROR ? 1 : 0; }

void SaveLegendBackground(HDIB dib, int left, int top, int right, int bottom) {
    // The old copy goes first, so a null dib simply clears it.
    FreeLegendBackground();
    if (dib)
        gLegendBackground = CopyDibRect(dib, left, top, right - left, bottom - top);
}

void DrawLegendBackground(HBITMAP bitmap, int x, int y) {
    if (!gLegendBackground || !bitmap)
        return;
    DibLock lock(gLegendBackground);
    const BITMAPINFOHEADER* info = lock.get();
    if (!info)
        return;
    // The height of a top-down DIB is negative, hence the absolute value.
    StretchDibOntoBitmap(nullptr, bitmap, info, x, y, info->biWidth, std::abs(info->biHeight), AppPaletteHandle());
}

void FreeLegendBackground() {
    if (gLegendBackground)
        GlobalFree(gLegendBackground);
    gLegendBackground = nullptr;
}

void FillStatCategoryCombo(PopList* list) {
    if (!list)
        return;
    list->clear();
    for (int c = 0; c < kStatCategoryCount; ++c) {
        HBITMAP icon = GetMiniIcon(GetStatCategoryIcon(c));
        list->addItem(GetStatCategoryName(c), icon, c);
        if (icon)
            DeleteObject(icon);
    }
    // Items carry their category number as data, so the selection does not depend on row order.
    list->setCurSel(list->findItemData(GetStatCategory()));
}

void RefreshStatCategoryCombo(int controlId) {
    auto* list = dynamic_cast<PopList*>(framework::MainWindowControl(controlId));
    if (!list)
        return;
    HWND hwnd = list->getHwnd();
    // Hidden while it is refilled, so the half-built list is not seen.
    if (hwnd)
        ShowWindow(hwnd, SW_HIDE);
    FillStatCategoryCombo(list);
    if (hwnd)
        ShowWindow(hwnd, SW_SHOW);
}
