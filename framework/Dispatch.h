// Message routing: the window procedures of the framework's windows and dialogs, and the
// one table that turns a message into a call of its object's handler.
#pragma once

#include "framework/WObj.h"

#include <sstream>

// Set while a key or mouse-button handler runs. One flag for the whole program: a key or
// mouse-button message for any framework window meanwhile is answered 0 and lost.
extern int inputGuard;

// The one window whose WM_LBUTTONUP still passes while the guard is set (null: none). An
// auto-repeat button sets it around its press loop so its own release ends the loop.
void SetInputGuardExemption(HWND hwnd);
HWND InputGuardExemption();

LRESULT DispatchToObject(Base_WObj* object, UINT msg, WPARAM wParam, LPARAM lParam);

// The procedures of "WOBJClass" and "ChildClass" windows (and of subclassed controls):
// the bound object's handler, or DefWindowProc when no object is bound to the window.
LRESULT WObjWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ChildWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The procedure of every framework dialog: binds the dialog object passed as the
// WM_INITDIALOG parameter and routes the dialog's messages to it; 0 when none is bound.
INT_PTR DlgBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Register the two window classes with appInstance; the class atom, 0 on failure. The
// forms with a template fill the caller's record with the class and register that.
ATOM RegisterWObjClass();
ATOM RegisterChildClass();
ATOM RegisterWObjClass(WNDCLASS& templ);
ATOM RegisterChildClass(WNDCLASS& templ);

// Appends ". Function: <function>, line: <line>" and a line end to the message, writes it
// to the error stream and shows it in a task-modal "Error" box.
void ShowSourceError(std::ostringstream& stream, const char* function, int line);
