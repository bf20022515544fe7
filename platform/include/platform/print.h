// Print jobs on a printer DC: documents, pages, the abort procedure and the escapes.
#pragma once

#include "platform/types.h"

using ABORTPROC = BOOL(CALLBACK*)(HDC hdc, int code);

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file to print to; null: the printer asks for one
    LPCSTR lpszDatatype;
    DWORD fwType;
};
using LPDOCINFO = DOCINFO*;

// Spooler results (and the codes the abort procedure may be called with).
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

// Escapes.
constexpr int NEWFRAME = 1;
constexpr int ABORTDOC = 2;
constexpr int NEXTBAND = 3;
constexpr int QUERYESCSUPPORT = 8;
constexpr int BANDINFO = 24;

// Starts a document; the job's number (> 0), or SP_ERROR. SP_USERABORT when the user
// cancelled the choice of the file to print to.
int StartDoc(HDC hdc, const DOCINFO* info);
int EndDoc(HDC hdc);
// Starts a page on a white sheet; > 0 on success.
int StartPage(HDC hdc);
// Sends the page; > 0 on success, SP_APPABORT when the abort procedure stopped the job.
int EndPage(HDC hdc);
// Drops the document; SP_ERROR when there is none.
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);
// Printers here draw whole pages: QUERYESCSUPPORT answers 0 for the banding escapes and
// every other escape answers 0 (not supported).
int Escape(HDC hdc, int escape, int inCount, LPCSTR inData, LPVOID outData);
