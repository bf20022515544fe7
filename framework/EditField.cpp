/*
 * Wraps the system "edit" control: the create methods differ only in the styles and rectangle they
 * pass to Control::CreateW, and the readers copy text out through bounded buffers.
 */
#include "framework/EditField.h"

#include <cstring>
#include <vector>

namespace {
constexpr int kLineBuffer = 128;
}

HBRUSH EditField::ctlColour(UINT, HDC hdc, HWND) {
    LOGBRUSH lb{};
    // The text background takes the brush's colour, so letters do not stand in boxes of another
    // colour.
    if (ReadLogBrush(getBackgroundBrush(), lb))
        SetBkColor(hdc, lb.lbColor);
    SetTextColor(hdc, getTextColour());
    return getBackgroundBrush();
}

BOOL EditField::CreateW(HWND parent, HFONT font) {
    return Control::CreateW(parent, font, "edit", "Edit", WS_CHILD | WS_BORDER, WindowRect(10, 10, 30, 30));
}

BOOL EditField::CreateMultiLineW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect) {
    return Control::CreateW(
        parent, font, "edit", text,
        style | WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, rect);
}

BOOL EditField::CreateSingleLineW(HWND parent, HFONT font, const char* text, DWORD style, const WindowRect& rect) {
    return Control::CreateW(parent, font, "edit", text, style | WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rect);
}

BOOL EditField::setEditText(const char* text) { return setText(text); }

String EditField::getTextString() {
    const int length = GetWindowTextLength(getHwnd());
    if (length < 1)
        return String("");
    // One byte more for the terminator, which GetWindowText counts in its limit: 5 characters need
    // 6.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (!GetWindowText(getHwnd(), buffer.data(), length + 1))
        return String("");
    return String(buffer.data());
}

int EditField::getLine(int line, char* dst) {
    char buffer[kLineBuffer] = {};
    LRESULT count = 0;
    if (getHwnd()) {
        const WORD capacity = kLineBuffer - 1;
        // EM_GETLINE reads the buffer's size from its first WORD. Passing 127 keeps the last byte
        // for the terminator, which the message does not write.
        std::memcpy(buffer, &capacity, sizeof capacity);
        count = SendMessage(getHwnd(), EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
        if (count < 0 || count > kLineBuffer - 1)
            count = count < 0 ? 0 : kLineBuffer - 1;
    }
    // With a count of 0 this also wipes the first capacity byte, so dst gets "".
    buffer[count] = '\0';
    std::memcpy(dst, buffer, static_cast<std::size_t>(count) + 1);
    return 0;
}
