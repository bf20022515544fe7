// The layer's printer: pages drawn at the printer's resolution and written as one PDF
// file per document. Tests script failing steps and watch the pages go out.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct DEVMODE;

namespace platform {

// Installs the PDF printer as the DC PrintDlg returns (SetPrinterDCFactory).
void UsePdfPrinter();
// A printer DC on the PDF printer with the DEVMODE's orientation; null on failure.
HDC CreatePdfPrinterDC(const DEVMODE& devMode);

// Resolution of the printer DCs made from now on (dots per inch; 150 at start).
void SetPrinterResolution(int dpi);

enum class PrintStep { SetAbortProc, StartDoc, StartPage, EndPage, EndDoc, AbortDoc };
// The step fails once after `succeedFirst` more successful calls of it.
void FailPrintStep(PrintStep step, int succeedFirst = 0);
// Called at every EndPage before the abort procedure, with the number of the page.
void SetPrintPageHook(void (*hook)(HDC hdc, int page));
void ClearPrintScript();

struct PrintedDocument {
    std::string name;     // the document name StartDoc was given
    std::string hostPath; // the PDF file
    int pages = 0;
    bool finished = false; // EndDoc wrote it (else it was aborted and no file is left)
};
// Every document started since the last ClearPrintScript.
const std::vector<PrintedDocument>& PrintLog();

} // namespace platform
