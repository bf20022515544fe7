// DIB printing: the screen print, the destination rectangle on the page, packed DIBs from
// bitmaps, and a general DIB printer (whole pages or bands) with its error word.
#pragma once

#include "platform/win.h"

// Bits of the DIB printer's error word (the print steps' bits are in Printing.h). The
// text of bit i is string 801 + i; string 800 says that no bit is set.
constexpr int kDibErrorNoDib = 1;
constexpr int kDibErrorNoPrinterDC = 2;
constexpr int kDibErrorNoNextBand = 4;
constexpr int kDibErrorBandInfo = 8;
constexpr int kDibErrorSetDIBitsToDevice = 16;
constexpr int kDibErrorStretchDIBits = 32;
constexpr int kDibErrorNextBand = 2048;
constexpr int kDibErrorBits = 17;

// Where ComputePrintRect puts the picture.
enum PrintRectOption : int {
    kPrintRectInches = 0,  // the rectangle is given in inches
    kPrintRectPage = 1,    // the whole printable area
    kPrintRectMargins = 2, // half-inch margins; 4:3 in portrait
    kPrintRectScaled = 3,  // left and top hold x and y factors of the DIB's size
};

// The main window's picture (maximised for the capture) printed on one page through the
// print dialog over the given set-up blocks, which are stored back. 1 when a job ran, 0
// when the user cancelled the dialog.
int PrintScreen(HWND window, HPALETTE palette, HGLOBAL* devMode, HGLOBAL* devNames);
// Pixels of the window's client area the screen print captures: 632 x 472, or 632 x 440
// on screens of fewer than 600 lines.
SIZE ScreenCaptureSize();

void ComputePrintRect(HDC hdc, RECT* rect, int option, int dibWidth, int dibHeight);
// A packed DIB (header, colour table, pixels) in a movable block; null on failure.
// bitsPerPixel 0 takes the bitmap's own depth; palette null takes the default palette.
HGLOBAL BitmapToDib(HBITMAP bitmap, DWORD compression, WORD bitsPerPixel, HPALETTE palette);
// Bytes of a packed DIB's colour table (3 a colour for the old 12-byte header).
DWORD DibColorTableSize(const void* packedDib);
// The first pixel byte of a packed DIB.
const BYTE* DibPixels(const void* packedDib);
int DibWidth(const void* packedDib);
int DibHeight(const void* packedDib);

// Prints a packed DIB into the rectangle (ComputePrintRect's option) as one page, or band
// by band when asked and the printer bands. Returns the error word, 0 when all went well.
int DIBPrint(HWND window, HGLOBAL dib, const RECT& rect, int option, bool banding, const char* documentName,
             HGLOBAL* devMode, HGLOBAL* devNames);
// Draws the part of the DIB that falls in `band` of its destination `rect`: 1:1 when the
// scale is one, else stretched. Returns 0 or the error bit of the call that failed.
int DrawDibBand(HDC hdc, const void* packedDib, const RECT& rect, const RECT& band);
// A message box for each set bit, lowest first (a beep when its text is missing); the
// "no error" text when none is set.
void ReportPrintErrors(HWND window, int errorWord);
// The text of an error word's lowest bit, or the "no error" text; "" when missing.
std::string PrintErrorText(HINSTANCE instance, int errorWord);

// The DIB printer's progress box: WM_COMMAND cancels, kProgressMessage shows wParam
// percent.
constexpr UINT kProgressMessage = WM_USER + 1000;
INT_PTR CALLBACK DibPrintProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DibPrintProgress(int percent);
