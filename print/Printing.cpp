/*
 * Frames a print job with a cancel box and keeps the chosen printer between jobs, all in one
 * static PrintState. InitPrinting puts up the box, disables the owner and starts the document and
 * first page. During the job PrintAbortProc pumps messages, so a click reaches PrintingDlgProc,
 * which sets the cancelled flag that the abort procedure answers with FALSE. A job that
 * InitPrinting started must be closed by TermPrinting or AbandonPrinting, or the owner stays
 * disabled. Both printer dialogs go through RunPrintDialog, which writes the set-up blocks back
 * through the caller's handles.
 */
#include "print/Printing.h"

#include "Generic/Utils/ERROR/Error.h"
#include "print/PrintIds.h"

#include <string>

namespace {

constexpr char kSource[] = "PRINT";
constexpr WORD kAllPages = 0xFFFF;

struct PrintState {
    // Cleared only by InitPrinting, so PrintCancelled() still answers for the last job after it
    // has ended.
    int cancelled = 0;
    int spoolerError = 0; // the code a spooler error stopped the job with, 0 when none
    HWND owner = nullptr;
    HWND dialog = nullptr;
    HGLOBAL devMode = nullptr;
    HGLOBAL devNames = nullptr;
    int orientation = kPrinterPortrait;
    HDC keptDC = nullptr;
};

PrintState& State() {
    static PrintState state;
    return state;
}

// A failed print step, with what the printer said about it when it said something.
void ReportStep(int line, const char* text) {
    const std::string said = platform::PrinterErrorText();
    if (said.empty())
        ErrorReport(kSource, line, "%s", text);
    else
        ErrorReport(kSource, line, "%s\n%s", text, said.c_str());
}

// The SP_ codes are negative, with SP_OUTOFMEMORY (-5) the lowest and SP_ERROR (-1) the highest; a
// code of 0 is no error.
bool IsSpoolerError(int code) { return (code >= SP_OUTOFMEMORY && code <= SP_ERROR) || code == 0x4000; }

// The cancel box goes and its owner can be used again.
void CloseCancelBox() {
    PrintState& s = State();
    // The owner is enabled before the box goes, or Windows would pass the activation to some other
    // window.
    if (s.owner)
        EnableWindow(s.owner, TRUE);
    if (s.dialog) {
        const HWND dialog = s.dialog;
        // Cleared before DestroyWindow, so that code run by its messages does not find a dying
        // window in the state.
        s.dialog = nullptr;
        DestroyWindow(dialog);
    }
}

// The caller's handles are overwritten even after a cancel, since PrintDlg may have replaced the
// blocks behind them. The DC is handed over only on OK, and the caller then owns it.
int RunPrintDialog(HWND owner, DWORD flags, HGLOBAL* devMode, HGLOBAL* devNames, HDC* dc) {
    platform::UseSystemPrinters();
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.hDevMode = *devMode;
    pd.hDevNames = *devNames;
    pd.Flags = flags;
    pd.nFromPage = pd.nToPage = kAllPages;
    const BOOL ok = PrintDlg(&pd);
    *devMode = pd.hDevMode;
    *devNames = pd.hDevNames;
    *dc = ok ? pd.hDC : nullptr;
    return ok;
}

} // namespace

int PrintSetAbortProc(HDC hdc, ABORTPROC proc) { return SetAbortProc(hdc, proc) > 0 ? 0 : kPrintErrorSetAbortProc; }

int PrintStartDoc(HDC hdc, const char* documentName) {
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = documentName;
    const int job = StartDoc(hdc, &info);
    // Lets InitPrinting tell a user's cancel, which it passes over in silence, from a failure that
    // it reports.
    if (job == SP_USERABORT)
        State().cancelled = 1;
    return job > 0 ? 0 : kPrintErrorStartDoc;
}

int PrintStartPage(HDC hdc) { return StartPage(hdc) > 0 ? 0 : kPrintErrorStartPage; }
int PrintEndPage(HDC hdc) { return EndPage(hdc) > 0 ? 0 : kPrintErrorEndPage; }
int PrintEndDoc(HDC hdc) { return EndDoc(hdc) > 0 ? 0 : kPrintErrorEndDoc; }

int InitPrinting(HDC hdc, HWND owner, HINSTANCE instance, const char* documentName) {
    PrintState& s = State();
    s.owner = owner;
    // The last job's flags are cleared before the abort procedure is set; a leftover cancel would
    // stop the new job at its first call.
    s.cancelled = 0;
    s.spoolerError = 0;
    s.dialog = CreateDialog(instance, MAKEINTRESOURCE(IDD_PRINTING), owner, &PrintingDlgProc);
    if (!s.dialog)
        return 0;
    SetWindowText(s.dialog, documentName);
    if (owner)
        EnableWindow(owner, FALSE);
    bool started = false;
    if (PrintSetAbortProc(hdc, &PrintAbortProc))
        ReportStep(172, "InitPrinting:  SetAbortProc FAILED");
    else if (PrintStartDoc(hdc, documentName)) {
        // The user who cancels the choice of the output file has cancelled the job.
        if (!s.cancelled)
            ReportStep(182, "InitPrinting:  StartDoc FAILED");
    } else if (PrintStartPage(hdc)) {
        // Only here has the document already begun, so this is the one failure that needs
        // AbortDoc.
        ReportStep(192, "InitPrinting:  StartPage FAILED");
        AbortDoc(hdc);
    } else
        started = true;
    if (!started)
        CloseCancelBox();
    return started ? 1 : 0;
}

int TermPrinting(HDC hdc) {
    PrintState& s = State();
    int whole = 0;
    // A job cancelled earlier skips EndPage and EndDoc and is aborted straight away. Otherwise the
    // flag is read again after EndPage, which can run the abort procedure.
    if (!s.cancelled) {
        const int endPage = PrintEndPage(hdc);
        // The abort procedure may have stopped the job while the page went out: the
        // user's cancel is no failure.
        if (s.cancelled)
            AbortDoc(hdc);
        else if (endPage) {
            ReportStep(222, "TermPrinting:  EndPage FAILED");
            AbortDoc(hdc);
        } else if (PrintEndDoc(hdc)) {
            ReportStep(226, "TermPrinting:  EndDoc FAILED");
            AbortDoc(hdc);
        } else
            whole = 1;
    } else if (AbortDoc(hdc) == SP_ERROR)
        ErrorReport(kSource, 263, "TermPrinting:  AbortDoc FAILED");
    // A spooler error also sets cancelled, so the steps above passed over its cause; it is told
    // here, before the code is cleared.
    if (s.spoolerError)
        ErrorReport(kSource, 268, "TermPrinting:  the printer stopped the job (error %d)", s.spoolerError);
    CloseCancelBox();
    s.spoolerError = 0;
    return whole;
}

// Unlike TermPrinting, this drops a pending spooler error without a report.
void AbandonPrinting(HDC hdc) {
    AbortDoc(hdc);
    CloseCancelBox();
    State().spoolerError = 0;
}

int PrintCancelled() { return State().cancelled; }
HWND PrintDialogWindow() { return State().dialog; }

BOOL CALLBACK PrintAbortProc(HDC, int code) {
    PrintState& s = State();
    if (IsSpoolerError(code)) {
        s.cancelled = 1;
        s.spoolerError = code;
    }
    MSG msg;
    // PeekMessage does not wait, so the loop ends when the queue is empty and printing goes on.
    // The flag is tested after each message, so a cancel stops the pumping at once.
    while (!s.cancelled && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Gives the box its keyboard handling. The handle is read anew each time, because a
        // message just dispatched may have closed the box.
        if (s.dialog && IsDialogMessage(s.dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return s.cancelled ? FALSE : TRUE;
}

INT_PTR CALLBACK PrintingDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // The box closes itself here, with its owner enabled first. CloseCancelBox later finds no
        // dialog and has just the owner to see to.
        PrintState& s = State();
        s.cancelled = 1;
        if (s.owner)
            EnableWindow(s.owner, TRUE);
        s.dialog = nullptr;
        DestroyWindow(dialog);
        return TRUE;
    }
    return FALSE;
}

void PrinterSetupDialog(HWND owner) {
    PrintState& s = State();
    HGLOBAL devMode = s.devMode;
    HGLOBAL devNames = s.devNames;
    HDC dc = nullptr;
    const int ok = RunPrintDialog(owner, PD_PRINTSETUP | PD_RETURNDC, &devMode, &devNames, &dc);
    // The dialog hands back the blocks it was given when cancelled, and may have made
    // new ones: they are the kept ones either way.
    s.devMode = devMode;
    s.devNames = devNames;
    if (!ok)
        return;
    // The old DC goes before the new one is stored; the other way round, the new one would be
    // deleted.
    ReleasePrinterDC();
    s.keptDC = dc;
    TakePrinterOrientation(s.devMode);
}

HDC GetPrinterDC(HWND owner, HGLOBAL* devMode, HGLOBAL* devNames) {
    HDC dc = nullptr;
    RunPrintDialog(owner, PD_RETURNDC, devMode, devNames, &dc);
    return dc;
}

// After a cancel nothing is kept, so the next call asks again. The DC belongs to the state:
// callers must leave its deletion to ReleasePrinterDC.
HDC KeptPrinterDC(HWND owner) {
    PrintState& s = State();
    if (!s.keptDC)
        s.keptDC = GetPrinterDC(owner, &s.devMode, &s.devNames);
    return s.keptDC;
}

HDC PeekKeptPrinterDC() { return State().keptDC; }

void ReleasePrinterDC() {
    PrintState& s = State();
    if (s.keptDC)
        DeleteDC(s.keptDC);
    s.keptDC = nullptr;
}

// Frees the blocks but not the kept DC, which ReleasePrinterDC handles.
void FreePrinterSetup() {
    PrintState& s = State();
    if (s.devMode)
        GlobalFree(s.devMode);
    if (s.devNames)
        GlobalFree(s.devNames);
    s.devMode = s.devNames = nullptr;
    s.orientation = kPrinterPortrait;
}

// Gives the address of the kept handle, so that a dialog can put a new block in its place.
HGLOBAL* PrinterDevMode() { return &State().devMode; }
HGLOBAL* PrinterDevNames() { return &State().devNames; }
int PrinterOrientation() { return State().orientation; }
void SetPrinterOrientation(int orientation) { State().orientation = orientation; }

void TakePrinterOrientation(HGLOBAL devMode) {
    if (!devMode)
        return;
    // When the lock fails, the orientation stays as it was.
    if (const auto* dm = static_cast<const DEVMODE*>(GlobalLock(devMode))) {
        State().orientation = dm->dmOrientation;
        GlobalUnlock(devMode);
    }
}
