// The program's error handler: every failure is reported through these entry points as a
// numbered error whose text comes from the string table (ErrorCodes.h), shown in a
// task-modal message box whose caption, icon and buttons follow the severity. A fatal
// error, or one the user refuses to continue, ends the process unless ErrorSetNoExit(1).
//
// Formats follow the Windows conventions the texts were written for: an `l` on an integer
// conversion (%ld, %lu, %lx) means 32 bits, so pass int, LONG or DWORD values for them.
// `%n` is never honoured. A format must be the program's own text: put a path, a chunk
// name, a URL or any other outside text into the arguments (Error(3005, 1, "%s", path)).
#pragma once

#include "platform/win.h"

#include <cstdarg>
#include <cstdint>

enum ErrorSeverity : int {
    ErrorSeverityFatal = 0,    // "Fatal Error", OK; the program ends
    ErrorSeverityInternal = 1, // "Internal Error", Yes/No; No ends the program
    ErrorSeverityError = 2,    // "Error", warning icon, OK
    ErrorSeverityWarning = 3,  // "Warning", information icon, OK
};

// Size of every error text buffer, terminator included.
constexpr int kErrorTextSize = 400;

// ---- Set-up and teardown.
// Creates the error stack if needed and keeps the instance whose string table holds the texts.
void ErrorInit(HINSTANCE hInstance);
// When set, a fatal or refused error returns to its caller instead of ending the process.
void ErrorSetNoExit(int flag);
// The owner window of every later box (null: none).
void ErrorSetWindow(HWND hwnd);
// Frees every queued text and the stack.
void ErrorStackDestroy();

// ---- Reports shown at once.
// The everyday report. Fatal when `continuable` is 0, else Internal. The code's text is the
// format of the arguments; for code 3005 the first argument is the format instead. Returns
// only when the user chose to continue or noExit is set.
void Error(int code, int continuable, ...);
// Shows the code's text, a blank and `format` (may be null), filled from the arguments.
// Returns 1 to go on, 0 when refused or fatal (seen only with noExit set).
int ErrorShow(int code, int severity, const char* format, ...);
int ErrorShowV(int code, int severity, const char* format, va_list args);
// ErrorShow with severity Fatal.
int ErrorFatal(int code, const char* format, ...);
// A failed internal check: "<sourceName>, line <line> : " and the message, as an Internal
// box. Returns 1 on Yes; on No the process aborts unless noExit is set (then 0).
int ErrorReport(const char* sourceName, int line, const char* format, ...);

// ---- The queue of reports not yet shown (the chunk and URL layers post; their callers show).
int ErrorPost(int code, int severity, const char* format, ...);
int ErrorPostV(int code, int severity, const char* format, va_list args);
// Shows the queued errors oldest first, stopping after the first refused one, then empties
// the queue. Returns the last box result, 1 when nothing was queued.
int ErrorShowPending();
// Drops every queued error; returns 1.
int ErrorClear();
// Number of queued errors.
std::int16_t ErrorCount();
// Copies the fields of the queued entry with that serial; 1 on success, 0 (after a failed
// check report) when no queued entry has it. `text` points into the entry; may be null.
int ErrorGetCodeAndSeverity(std::uint16_t serial, int* code, int* severity, const char** text);

// ---- The pieces the entry points are made of.
// The finished text of an entry in a new MemAlloc block of kErrorTextSize bytes; null for
// code 3300, which has no text.
char* BuildErrorMessage(int code, int severity, const char* format, va_list args);
// Loads the code's string-table text; 1 when found, 0 when the instance is unset or the
// string is missing.
int GetErrorMessage(int code, char* buffer, int size);
// Shows the box of the severity. `text` must be a kErrorTextSize buffer: Fatal and Internal
// boxes add their closing line to it in place.
int ErrorMessageBox(char* text, int severity);
