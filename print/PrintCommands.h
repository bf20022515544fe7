// The File menu's print commands as the main window calls them, over the kept printer
// set-up: Print Setup..., Print Screen... and Print Data... (a country profile, or the
// statistics chart's pages through the kept printer DC).
#pragma once

#include "platform/win.h"

#include <functional>
#include <string>

// Print Setup...: the set-up dialog; its choice is kept for later jobs.
void PrintSetup(HWND owner);
// Print Screen...: the window's picture on one page. 1 when a job ran.
int PrintScreen(HWND window, HPALETTE palette);
// Print Data... in the statistics mode: `printChart` draws the chart's pages on the kept
// printer DC, which the print dialog gives the first time. 0 when there is no DC, else
// the chart's result.
int PrintChartData(HWND owner, const std::function<int(HDC)>& printChart);
// Frees the kept set-up and its DC (when the main window goes).
void EndPrinting();
