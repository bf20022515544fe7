// Print jobs and the kept printer set-up. A job is framed by InitPrinting (the
// "Printing..." cancel box up, its owner disabled, the document and its first page
// started) and TermPrinting; the caller draws the pages in between, starting and ending
// each later page itself. The printer set-up (DEVMODE, DEVNAMES, orientation and one
// printer DC) is kept from the first print dialog until the main window goes.
#pragma once

#include "platform/win.h"

// Error bits of the print steps (the DIB printer's error word).
constexpr int kPrintErrorStartDoc = 64;
constexpr int kPrintErrorSetAbortProc = 128;
constexpr int kPrintErrorStartPage = 256;
constexpr int kPrintErrorEndPage = 512;
constexpr int kPrintErrorEndDoc = 1024;

constexpr SHORT kPrinterPortrait = DMORIENT_PORTRAIT;
constexpr SHORT kPrinterLandscape = DMORIENT_LANDSCAPE;

// ---- The print steps: 0 on success, else the step's error bit.
int PrintSetAbortProc(HDC hdc, ABORTPROC proc);
int PrintStartDoc(HDC hdc, const char* documentName);
int PrintStartPage(HDC hdc);
int PrintEndPage(HDC hdc);
int PrintEndDoc(HDC hdc);

// ---- A job.
// 1 when the job runs and its first page started; else 0 with everything undone (a
// failure is reported; the user's cancelling the choice of the output file is not, and
// leaves PrintCancelled() set).
int InitPrinting(HDC hdc, HWND owner, HINSTANCE instance, const char* documentName);
// Ends the job, or aborts it when it was cancelled; the cancel box goes and the owner is
// enabled again in every case. 1 when the document went out whole.
int TermPrinting(HDC hdc);
// Ends a job whose page could not be started: the document aborted, the box gone.
void AbandonPrinting(HDC hdc);
// Set by the cancel box, or by a spooler error the abort procedure was told of.
int PrintCancelled();
// The cancel box while a job runs, else null.
HWND PrintDialogWindow();
BOOL CALLBACK PrintAbortProc(HDC hdc, int code);
INT_PTR CALLBACK PrintingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The kept set-up.
// The set-up dialog (Print Setup...): on OK the returned DC, DEVMODE and DEVNAMES replace
// the kept ones and the orientation is read. Cancelled: nothing changes.
void PrinterSetupDialog(HWND owner);
// The print dialog over the given blocks, which are stored back whatever the user does.
// The printer DC, or null when the user cancelled.
HDC GetPrinterDC(HWND owner, HGLOBAL* devMode, HGLOBAL* devNames);
// The kept printer DC, fetched through the print dialog the first time; null when the
// user cancels it.
HDC KeptPrinterDC(HWND owner);
// The kept printer DC as it is, null when none.
HDC PeekKeptPrinterDC();
void ReleasePrinterDC();
void FreePrinterSetup();
HGLOBAL* PrinterDevMode();
HGLOBAL* PrinterDevNames();
// kPrinterPortrait at start; the set-up and print dialogs update it.
int PrinterOrientation();
void SetPrinterOrientation(int orientation);
// Reads the orientation of a DEVMODE block into PrinterOrientation(); nothing for null.
void TakePrinterOrientation(HGLOBAL devMode);
