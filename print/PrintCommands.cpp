/*
 * Runs the main window's print commands on the printer set-up that the print functions share;
 * EndPrinting deletes the DC first, then frees the blocks.
 */
#include "print/PrintCommands.h"

#include "print/DibPrint.h"
#include "print/Printing.h"

void PrintSetup(HWND owner) { PrinterSetupDialog(owner); }

int PrintScreen(HWND window, HPALETTE palette) {
    return PrintScreen(window, palette, PrinterDevMode(), PrinterDevNames());
}

int PrintChartData(HWND owner, const std::function<int(HDC)>& printChart) {
    HDC dc = KeptPrinterDC(owner);
    return dc && printChart ? printChart(dc) : 0;
}

void EndPrinting() {
    ReleasePrinterDC();
    FreePrinterSetup();
}
