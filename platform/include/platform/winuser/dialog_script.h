// Common dialogs in headless runs: answers queued by tests, and a log of the dialogs
// shown, as message boxes have in platform/winuser/session.h.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

struct DEVMODE;

namespace platform {

// Each file dialog takes the next queued answers, one after another: a text typed into
// the file name field and confirmed with OK (the dialog and its hook take it as the
// user's OK, and may refuse it: the next answer follows), or Cancel. When the answers
// run out the dialog is cancelled.
void QueueFileDialogAnswer(const std::string& typedName);
void QueueFileDialogCancel();
struct FileDialogRecord {
    bool save = false;
    std::string caption;
    std::string initialFolder;
    std::string result; // the full path chosen, "" when cancelled
};
const std::vector<FileDialogRecord>& FileDialogLog();

// Each print dialog takes the next answer: OK with an orientation (DMORIENT_PORTRAIT or
// DMORIENT_LANDSCAPE), the printer chosen by its name in the list ("" keeps the one the
// dialog showed) and the number of copies (0 keeps the one shown), or Cancel (ok false).
// With none queued it answers OK and keeps what it showed.
void QueuePrintDialogAnswer(bool ok, short orientation = 1, const std::string& printer = "", int copies = 0);
int PrintDialogCount();
// The printers the last print dialog listed, in its order.
const std::vector<std::string>& PrintDialogPrinters();

void ClearCommonDialogScript();
// Headless common dialogs show as windows too, answered by scripted input.
void ShowCommonDialogWindowsHeadless(bool on);

// The printing side of the layer makes the printer DC PrintDlg returns for PD_RETURNDC;
// without one installed no DC is made.
using PrinterDCFactory = HDC (*)(const DEVMODE& devMode, const std::string& device);
void SetPrinterDCFactory(PrinterDCFactory factory);

// The printer that writes PDF files, listed last in every print dialog.
inline constexpr char kPdfPrinterName[] = "PDF file";
// A printer the print dialog lists, with the orientation it prints in unless told.
struct PrinterChoice {
    std::string name;
    short orientation = 1;
};
// The printing side also names the system's printers the dialog lists before "PDF file"
// (the first is shown first); without a lister only "PDF file" is listed.
using PrinterLister = std::vector<PrinterChoice> (*)();
void SetPrinterLister(PrinterLister lister);

} // namespace platform
