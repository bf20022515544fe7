// Reaching a dialog's controls by id, their text and numbers, and the tab and group
// order the keyboard moves through.
#include "platform/user/dialog.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Controls are found by walking the dialog's direct children in sibling order, and the text,
// number and message calls all go through one id lookup, so with duplicate ids the first child
// wins. The keyboard-order functions take a snapshot of the same sibling list and step through it
// by index with wraparound, which makes sibling order the tab order. Nothing is cached between
// calls, so a control added, removed or restyled counts from the next call on.
bool IsTabStop(HWND h) {
    const auto style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

std::vector<HWND> ChildrenOf(HWND dlg) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
    return out;
}

} // namespace

HWND GetDlgItem(HWND dlg, int id) {
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetDlgCtrlID(h) == id)
            return h;
    return nullptr;
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    const HWND h = GetDlgItem(dlg, id);
    return h ? SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, LPSTR buffer, int max) {
    const HWND h = GetDlgItem(dlg, id);
    if (!h) {
        if (buffer && max > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(h, buffer, max));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    // The longest results, "-2147483648" and "4294967295", need at most 12 bytes with the
    // terminator.
    char text[16];
    wsprintf(text, isSigned ? "%d" : "%u", value);
    return SetDlgItemText(dlg, id, text);
}

// Blanks may surround the number; anything else, or a value out of range, fails.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
    // Cleared first so that each early return below reports failure; the returned 0 alone cannot,
    // since "0" is also a valid number.
    if (translated)
        *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dlg, id))
        return 0;
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked per digit, so the 64-bit accumulator cannot overflow however long the digit run
        // is.
        if (value > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    // The negative side reaches one further: "-2147483648" passes, while "2147483648" fails when
    // signed and passes when unsigned.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated)
        *translated = TRUE;
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND h = GetDlgItem(dlg, id);
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    const std::vector<HWND> children = ChildrenOf(dlg);
    const int n = static_cast<int>(children.size());
    if (n == 0)
        return nullptr;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (children[static_cast<std::size_t>(i)] == ctl)
            at = i;
    // A null ctl, or one that is not a direct child, starts just outside the list: forward, n - 1
    // steps to child 0; backward, 0 steps to the last child.
    if (at < 0)
        at = previous ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        // The added n * 2 keeps the dividend positive: with n = 5, at = 1, k = 3 going back, (1 -
        // 3 + 10) % 5 = 3. As k runs up to n, ctl itself is tried last.
        const int i = previous ? (at - k + n * 2) % n : (at + k) % n;
        if (IsTabStop(children[static_cast<std::size_t>(i)]))
            return children[static_cast<std::size_t>(i)];
    }
    return nullptr;
}

namespace platform::user {

// The next (or previous) visible, enabled control of ctl's group: the controls from a
// WS_GROUP one up to the next, wrapping within the group.
HWND NextDlgGroupItem(HWND dlg, HWND ctl, bool previous) {
    const std::vector<HWND> children = ChildrenOf(dlg);
    const int n = static_cast<int>(children.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (children[static_cast<std::size_t>(i)] == ctl)
            at = i;
    if (at < 0)
        return nullptr;
    auto group = [&](int i) {
        return (GetWindowLong(children[static_cast<std::size_t>(i)], GWL_STYLE) & WS_GROUP) != 0;
    };
    // With WS_GROUP on children 0 and 3 of six, at = 4 gives first = 3 and last = 5. Without any
    // WS_GROUP the whole list is one group.
    int first = at;
    while (first > 0 && !group(first))
        --first;
    int last = at;
    while (last + 1 < n && !group(last + 1))
        ++last;
    const int size = last - first + 1;
    for (int k = 1; k < size; ++k) {
        const int i = first + (previous ? (at - first - k + size * 2) % size : (at - first + k) % size);
        const auto style = static_cast<DWORD>(GetWindowLong(children[static_cast<std::size_t>(i)], GWL_STYLE));
        if ((style & WS_VISIBLE) && !(style & WS_DISABLED))
            return children[static_cast<std::size_t>(i)];
    }
    return ctl;
}

} // namespace platform::user
