// The layer's printers: pages drawn at the printer's resolution and made into one PDF
// document per job, which goes into a file ("PDF file") or to one of the system's
// printers as a CUPS job. Tests script failing steps and watch the pages go out.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct DEVMODE;

namespace platform {

// Installs the printers as the print dialog lists them and the DC PrintDlg returns
// (SetPrinterLister, SetPrinterDCFactory): the system's printers, then "PDF file".
void UseSystemPrinters();
// A printer DC on the PDF printer with the DEVMODE's orientation; null on failure.
HDC CreatePdfPrinterDC(const DEVMODE& devMode);
// A printer DC on the named printer: "PDF file", or a CUPS destination ("name" or
// "name/instance") whose page size, margins and resolution it takes. A destination that
// cannot be asked gives a US Letter page; its job then fails with the server's words.
HDC CreatePrinterDC(const DEVMODE& devMode, const std::string& printer);
// What the printer said when its last step failed ("" when it said nothing): the user
// reads it with the failure.
std::string PrinterErrorText();
// How long a wait for the print server may last (3 seconds at start).
void SetPrinterTimeout(int milliseconds);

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
    std::string hostPath; // the PDF file ("" for a system printer)
    std::string printer;  // the system printer, "" for a PDF file
    int cupsJob = 0;      // the printer's job number
    int pages = 0;
    bool finished = false; // EndDoc wrote it (else it was aborted and no file is left)
};
// Every document started since the last ClearPrintScript.
const std::vector<PrintedDocument>& PrintLog();

} // namespace platform
