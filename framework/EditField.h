// The framework's text-entry control over the system "edit" class: single line, multi
// line or a bare default, the text as a String or line by line, and colours from the
// control's own brush and text colour.
#pragma once

#include "Generic/Utils/CLASSLIB/String.h"
#include "framework/ChildWindow.h"

class EditField : public Control {
public:
    EditField() = default;
    explicit EditField(int id) : Control(id) {}
    ~EditField() override = default;

    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        return Control::DefaultProc(msg, wParam, lParam);
    }
    // The system edit control paints itself.
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override { return DefaultProc(msg, wParam, lParam); }
    HBRUSH ctlColour(UINT msg, HDC hdc, HWND hwnd) override;

    // None of the three adds WS_VISIBLE: the caller's style or a later show decides.
    virtual BOOL CreateW(HWND parent, HFONT font);
    virtual BOOL CreateMultiLineW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect);
    virtual BOOL CreateSingleLineW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect);
    virtual BOOL setEditText(const char* text);
    // The whole text; "" when empty or unreadable.
    virtual String getTextString();

    // Copies the zero-based line, cut to 127 characters, into dst (128 bytes); "" beyond
    // the last line or without a window. Returns 0.
    int getLine(int line, char* dst);
};
