// The "Edit" class: single-line and multi-line text fields with a caret, selection,
// scrolling, a length limit, read-only mode, word wrapping through a word-break
// procedure, the clipboard, and one level of undo. EN_CHANGE follows every change of
// the text, the program's own WM_SETTEXT included.
#include "platform/user/controls/control.h"
#include "platform/user/controls/edit_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::user::controls {

namespace {

// Keeps one EditState per window and turns the messages reaching EditProc into edits, caret moves
// or queries on its EditText, which holds the characters, the selection and the laid-out lines.
// Edits made after creation end in Changed, which lays out the lines again, scrolls to the caret
// and then notifies the parent; plain caret moves end in CaretMoved, which leaves the layout
// alone. Layout depends on measured character widths, so WM_NCCREATE measures the font before
// WM_CREATE lays out. Painting, hit testing and caret placement share Width, TextArea and
// AlignOffset, so a change to one of these has to suit all three or clicks miss the drawn
// characters.
constexpr int kDefaultLimit = 30000;
constexpr int kMargin = 2;

struct EditState {
    EditText text;
    // Checked in UserReplace; WM_SETTEXT and EM_REPLACESEL do not apply it.
    int limit = kDefaultLimit;
    bool modified = false;
    bool focused = false;
    // Makes WM_GETTEXT and WM_GETTEXTLENGTH return the text with its soft breaks.
    bool fmtLines = false;
    // True from a button press until its release or the loss of the capture.
    bool tracking = false;
    // Index into the laid-out lines, so a wrapped paragraph counts once per row.
    int firstLine = 0;
    int scrollX = 0; // pixels scrolled left in a single-line field
    char passwordChar = '*';
    HFONT font = nullptr;
    EDITWORDBREAKPROC wordBreak = nullptr;
    // Advance in pixels for each byte value, filled by MeasureFont.
    std::array<int, 256> widths{};
    // Used as a divisor, so it has to stay at least 1.
    int lineHeight = 16;
};

StateTable<EditState>& States() {
    static auto* table = new StateTable<EditState>; // never destroyed: static objects call in at exit
    return *table;
}

DWORD StyleOf(HWND e) { return static_cast<DWORD>(GetWindowLong(e, GWL_STYLE)); }
bool Multi(HWND e) { return (StyleOf(e) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND e) { return (StyleOf(e) & ES_READONLY) != 0; }

// A client area of 100 by 20 gives (2, 1, 98, 19) for a single-line field and (2, 1, 98, 20) for a
// multi-line one, whose last row may run to the bottom edge.
RECT TextArea(HWND e) {
    RECT r;
    GetClientRect(e, &r);
    InflateRect(&r, -kMargin, Multi(e) ? 0 : -1);
    if (Multi(e))
        r.top += 1;
    return r;
}

// Has to run again after a change of font, and a Relayout has to follow, because the line breaks
// were computed from the old widths.
void MeasureFont(HWND e, EditState& s) {
    HDC hdc = GetDC(e);
    HGDIOBJ old = SelectObject(hdc, s.font ? s.font : DefaultControlFont());
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    s.lineHeight = std::max<int>(1, tm.tmHeight);
    // Zeroed first, so a failed GetCharWidth yields widths of 0 and not stray stack values.
    INT widths[256] = {};
    GetCharWidth(hdc, 0, 255, widths);
    for (int i = 0; i < 256; ++i)
        s.widths[static_cast<std::size_t>(i)] = widths[i];
    // The old font goes back before the release, so the DC does not keep a font that its owner may
    // delete.
    SelectObject(hdc, old);
    ReleaseDC(e, hdc);
}

// Adds up single bytes, with no kerning. In a single-line password field every byte counts as the
// mask character, so three bytes under a mask 8 pixels wide measure 24 whatever they are.
int Width(const EditState& s, HWND e, const char* text, int count) {
    int w = 0;
    const bool password = (StyleOf(e) & ES_PASSWORD) && !Multi(e);
    for (int i = 0; i < count; ++i)
        w += s.widths[password ? static_cast<unsigned char>(s.passwordChar) : static_cast<unsigned char>(text[i])];
    return w;
}

// Rebuilds the line table. It is needed after a change of the text, the font, the client width or
// the word-break procedure, since LineOf, Paint and hit testing read that table.
void Relayout(HWND e, EditState& s) {
    // A multi-line field that can scroll sideways keeps its long lines whole.
    const bool wrap = Multi(e) && !(StyleOf(e) & (ES_AUTOHSCROLL | WS_HSCROLL));
    const RECT area = TextArea(e);
    const std::string& t = s.text.Text();
    // Stays empty without a word-break procedure, which leaves the choice of break points to
    // Layout.
    std::function<bool(int)> delimiter;
    if (s.wordBreak)
        delimiter = [&](int i) {
            return s.wordBreak(const_cast<char*>(t.data()), i, static_cast<int>(t.size()), WB_ISDELIMITER) != 0;
        };
    s.text.Layout(
        wrap, area.right - area.left, [&](const char* p, int n) { return Width(s, e, p, n); }, delimiter);
}

// Counts whole rows: a height of 50 with lines of 16 gives 3. The minimum of 1 keeps paging and
// caret scrolling moving in a very low window.
int VisibleLines(HWND e, const EditState& s) {
    const RECT area = TextArea(e);
    return std::max(1, static_cast<int>(area.bottom - area.top) / s.lineHeight);
}

void UpdateScrollBar(HWND e, EditState& s) {
    if (!Multi(e) || !(StyleOf(e) & WS_VSCROLL))
        return;
    const int lines = static_cast<int>(s.text.Lines().size());
    // The range ends at the last line, so that line can be scrolled to the top: 5 lines give 0 to
    // 4. FALSE holds back the redraw, which SetScrollPos then does once.
    SetScrollRange(e, SB_VERT, 0, std::max(0, lines - 1), FALSE);
    SetScrollPos(e, SB_VERT, s.firstLine, TRUE);
}

// Scrolls so the caret shows.
void ScrollToCaret(HWND e, EditState& s) {
    if (Multi(e)) {
        const int line = s.text.LineOf(s.text.Caret());
        const int rows = VisibleLines(e, s);
        if (line < s.firstLine)
            s.firstLine = line;
        else if (line >= s.firstLine + rows)
            s.firstLine = line - rows + 1;
        UpdateScrollBar(e, s);
        return;
    }
    const RECT area = TextArea(e);
    const int width = area.right - area.left;
    const int x = Width(s, e, s.text.Text().data(), s.text.Caret());
    // Jumps a third of the width beyond the caret, so typing at the edge does not scroll at each
    // key. With a width of 90, no scroll yet and the caret at 200, scrollX becomes 140 and the
    // caret shows at 60.
    if (x - s.scrollX > width)
        s.scrollX = x - width + width / 3;
    // The same jump to the left, stopping at the start of the text: with scrollX at 140 and the
    // caret at 100, scrollX becomes 70.
    if (x < s.scrollX)
        s.scrollX = std::max(0, x - width / 3);
}

// The layout comes first because scrolling looks up the caret's line in it. From the first
// notification on, the steps use the window handle and no longer the state, as a parent may act on
// the field from its handler. A false `byUser` leaves the modified flag as it was and does not
// clear it.
void Changed(HWND e, EditState& s, bool byUser) {
    if (byUser)
        s.modified = true;
    Relayout(e, s);
    ScrollToCaret(e, s);
    NotifyParent(e, EN_UPDATE);
    InvalidateRect(e, nullptr, TRUE);
    NotifyParent(e, EN_CHANGE);
}

// Paint draws the caret itself, so a mere move needs a repaint too.
void CaretMoved(HWND e, EditState& s) {
    ScrollToCaret(e, s);
    InvalidateRect(e, nullptr, TRUE);
}

// Where a single-line field's text starts: centred or right-aligned text moves in.
int AlignOffset(HWND e, const EditState& s, const EditLine& l) {
    if (Multi(e))
        return 0;
    const RECT area = TextArea(e);
    // Held at 0 when the text is wider than the field, so long text starts at the left edge and
    // scrollX alone moves it. With a width of 90 and text of 30, centring gives 30 and right
    // alignment 60.
    const int room =
        std::max(0, static_cast<int>(area.right - area.left) - Width(s, e, s.text.Text().data() + l.start, l.length));
    if (StyleOf(e) & ES_CENTER)
        return room / 2;
    if (StyleOf(e) & ES_RIGHT)
        return room;
    return 0;
}

// Maps a client point to an index in the whole text. Points outside the area go to the nearest
// line and line end, which lets a drag beyond the border extend the selection. At least one
// laid-out line must exist, or the clamp has no valid range.
int CharFromPoint(HWND e, const EditState& s, int x, int y) {
    const RECT area = TextArea(e);
    const auto& lines = s.text.Lines();
    int line = 0;
    if (Multi(e))
        line = std::clamp(s.firstLine + (y - static_cast<int>(area.top)) / s.lineHeight, 0,
                          static_cast<int>(lines.size()) - 1);
    const EditLine& l = lines[static_cast<std::size_t>(line)];
    const char* p = s.text.Text().data() + l.start;
    // Undoes the shifts that Paint applies, leaving the distance from the line's first character.
    int px = x - static_cast<int>(area.left) - AlignOffset(e, s, l) + (Multi(e) ? 0 : s.scrollX);
    int i = 0;
    while (i < l.length) {
        const int w = Width(s, e, p + i, 1);
        // The nearer side of a character wins: with a width of 8, an offset of 3 stays before it
        // and an offset of 5 lands after it.
        if (px < w / 2)
            break;
        px -= w;
        ++i;
    }
    return l.start + i;
}

// The reverse of CharFromPoint. A line above the first visible one gives a y above the area, which
// moveToLine's round trip can cope with.
POINT PosFromChar(HWND e, const EditState& s, int index) {
    const RECT area = TextArea(e);
    const int line = s.text.LineOf(index);
    const EditLine& l = s.text.Lines()[static_cast<std::size_t>(line)];
    // An index inside the line break that ends a line is drawn at that line's end.
    const int x = Width(s, e, s.text.Text().data() + l.start, std::min(index, l.start + l.length) - l.start);
    return POINT{area.left + AlignOffset(e, s, l) + x - (Multi(e) ? 0 : s.scrollX),
                 area.top + (line - s.firstLine) * s.lineHeight};
}

void Paint(HWND e, EditState& s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(e, &ps);
    HGDIOBJ oldFont = SelectObject(hdc, s.font ? s.font : DefaultControlFont());
    // Read-only and disabled fields are coloured as statics are.
    const UINT colourMsg = (ReadOnly(e) || !IsWindowEnabled(e)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    // Asked for before the grey text colour is set below, so that a disabled field's grey wins
    // over the colour chosen here.
    const HBRUSH brush = ControlColours(e, hdc, colourMsg);
    RECT client;
    GetClientRect(e, &client);
    // Covers the whole client area, because WM_ERASEBKGND erases nothing.
    FillRect(hdc, &client, brush);
    if (!IsWindowEnabled(e))
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(hdc, TRANSPARENT);
    const RECT area = TextArea(e);
    // Keeps scrolled text and a partly visible last row out of the margins.
    IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
    const std::string& t = s.text.Text();
    const bool password = (StyleOf(e) & ES_PASSWORD) && !Multi(e);
    const auto& lines = s.text.Lines();
    // One row more than fits whole, for a last line that is cut off at the bottom.
    const int rows = VisibleLines(e, s) + 1;
    const int selStart = s.text.SelStart(), selEnd = s.text.SelEnd();
    const bool showSel = s.focused || (StyleOf(e) & ES_NOHIDESEL);
    for (int row = 0; row < rows; ++row) {
        const int index = s.firstLine + row;
        if (index >= static_cast<int>(lines.size()))
            break;
        const EditLine& l = lines[static_cast<std::size_t>(index)];
        // The mask replaces the characters before anything is drawn, and Width measures the same
        // mask, so selection and caret still line up.
        std::string shown = password ? std::string(static_cast<std::size_t>(l.length), s.passwordChar)
                                     : t.substr(static_cast<std::size_t>(l.start), static_cast<std::size_t>(l.length));
        const int y = area.top + row * s.lineHeight;
        const int x0 = area.left - (Multi(e) ? 0 : s.scrollX);
        const int x = x0 + AlignOffset(e, s, l);
        TextOut(hdc, x, y, shown.c_str(), static_cast<int>(shown.size()));
        // Cuts the selection down to this line. For a line from 10 to 20 and a selection from 5 to
        // 14 this gives 10 to 14; a line outside the selection gives an empty range.
        const int a = std::clamp(selStart, l.start, l.start + l.length);
        const int b = std::clamp(selEnd, l.start, l.start + l.length);
        if (showSel && b > a) {
            const int sx = x + Width(s, e, t.data() + l.start, a - l.start);
            const RECT sel{sx, y, sx + Width(s, e, t.data() + a, b - a), y + s.lineHeight};
            // The selected part is painted over the line already drawn, in its own colours.
            FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
            const COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const std::string part =
                shown.substr(static_cast<std::size_t>(a - l.start), static_cast<std::size_t>(b - a));
            TextOut(hdc, sx, y, part.c_str(), static_cast<int>(part.size()));
            SetTextColor(hdc, old);
        }
    }
    // The caret is a bar one pixel wide, drawn here and not a system caret.
    if (s.focused && !s.text.HasSelection()) {
        const POINT c = PosFromChar(e, s, s.text.Caret());
        const RECT caret{c.x, c.y, c.x + 1, c.y + s.lineHeight};
        FillRect(hdc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    SelectObject(hdc, oldFont);
    EndPaint(e, &ps);
}

// A single-line field keeps the text up to the first line break.
std::string Filtered(HWND e, std::string text) {
    if (!Multi(e)) {
        // A lone CR or LF is enough to cut: "ab\ncd" leaves "ab".
        const auto stop = text.find_first_of("\r\n");
        if (stop != std::string::npos)
            text.resize(stop);
    }
    return text;
}

// Typing, pasting and clearing: the selection gives way to `text`.
void UserReplace(HWND e, EditState& s, const std::string& typed) {
    // Tested here for typing, deleting and pasting alike. EM_REPLACESEL does not come this way and
    // works in a read-only field.
    if (ReadOnly(e))
        return;
    const std::string text = Filtered(e, typed);
    // Tests what is left after filtering, so pasting "12", a line break and letters into a
    // single-line field is accepted as "12". Empty text passes, which keeps deletion working.
    if ((StyleOf(e) & ES_NUMBER) && text.find_first_not_of("0123456789") != std::string::npos) {
        MessageBeep(0);
        return;
    }
    const int room = s.limit;
    // Worked out before the replacement, while the old length and selection still hold. A text of
    // 8 with 2 selected and 6 pasted would become 12; with a limit of 10 the parent gets
    // EN_MAXTEXT.
    const int after = s.text.Length() - (s.text.SelEnd() - s.text.SelStart()) + static_cast<int>(text.size());
    if (s.text.ReplaceSelection(text, room))
        Changed(e, s, true);
    if (after > room)
        NotifyParent(e, EN_MAXTEXT);
}

void CopySelection(HWND e, const EditState& s) {
    // Returns before the clipboard is opened, so an empty selection or a password field leaves its
    // present contents alone.
    if (!s.text.HasSelection() || (StyleOf(e) & ES_PASSWORD))
        return;
    const std::string text = s.text.Selected();
    if (!OpenClipboard(e))
        return;
    EmptyClipboard();
    // The clipboard needs movable memory, and CF_TEXT ends in a zero byte, hence the extra one.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (mem) {
        std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
        GlobalUnlock(mem);
        // On success the system owns the block, so it must not be freed here.
        SetClipboardData(CF_TEXT, mem);
    }
    CloseClipboard();
}

void Paste(HWND e, EditState& s) {
    if (!OpenClipboard(e))
        return;
    std::string text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        const HGLOBAL mem = static_cast<HGLOBAL>(h);
        if (const char* p = static_cast<const char*>(GlobalLock(mem))) {
            // The search for the terminator stops at the size of the block, since another program
            // filled it and may have left the terminator out.
            text.assign(p, strnlen(p, GlobalSize(mem)));
            GlobalUnlock(mem);
        }
    }
    // The text is copied out and the clipboard closed before the edit, because the edit notifies
    // the parent, whose handler may want the clipboard.
    CloseClipboard();
    if (!text.empty())
        UserReplace(e, s, text);
}

// Finds where a word move ends. In "one two", going right from 1 passes the word and then the
// blank to reach 4; going left from 4 passes the blank and then the word to reach 0. Tabs count as
// part of a word here. A word-break procedure replaces this rule altogether.
int WordEdge(HWND e, const EditState& s, int from, bool right) {
    const std::string& t = s.text.Text();
    if (s.wordBreak)
        return s.wordBreak(const_cast<char*>(t.data()), from, static_cast<int>(t.size()), right ? WB_RIGHT : WB_LEFT);
    (void)e;
    int i = from;
    auto blank = [&](int k) {
        return t[static_cast<std::size_t>(k)] == ' ' || t[static_cast<std::size_t>(k)] == '\r' ||
               t[static_cast<std::size_t>(k)] == '\n';
    };
    if (right) {
        while (i < static_cast<int>(t.size()) && !blank(i))
            ++i;
        while (i < static_cast<int>(t.size()) && blank(i))
            ++i;
    } else {
        while (i > 0 && blank(i - 1))
            --i;
        while (i > 0 && !blank(i - 1))
            --i;
    }
    return i;
}

// Keys that move the caret leave the switch and reach CaretMoved. Deletion and the clipboard keys
// return early, since the edit they start does its own scrolling and repainting.
void KeyDown(HWND e, EditState& s, int vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const int caret = s.text.Caret();
    const auto& lines = s.text.Lines();
    const int line = s.text.LineOf(caret);
    const EditLine& l = lines[static_cast<std::size_t>(line)];
    // Moves by pixels and not by character count: the caret's x is kept and hit-tested on the
    // target line. The y is relative to the first visible line, so a target outside the view is
    // found as well, and CaretMoved then scrolls to it.
    auto moveToLine = [&](int target) {
        target = std::clamp(target, 0, static_cast<int>(lines.size()) - 1);
        const POINT p = PosFromChar(e, s, caret);
        const RECT area = TextArea(e);
        const int y = area.top + (target - s.firstLine) * s.lineHeight;
        s.text.MoveCaret(CharFromPoint(e, s, p.x, y), shift);
    };
    switch (vk) {
    case VK_LEFT:
        // A plain Left with a selection just collapses it to its start. Otherwise it goes back one
        // character, or two when a CR LF pair lies before the caret, so the caret does not stop
        // inside the pair.
        if (!shift && s.text.HasSelection() && !ctrl)
            s.text.MoveCaret(s.text.SelStart(), false);
        else
            s.text.MoveCaret(ctrl ? WordEdge(e, s, caret, false)
                                  : caret - ((caret >= 2 && s.text.Text().compare(static_cast<std::size_t>(caret - 2),
                                                                                  2, "\r\n") == 0)
                                                 ? 2
                                                 : 1),
                             shift);
        break;
    case VK_RIGHT:
        if (!shift && s.text.HasSelection() && !ctrl)
            s.text.MoveCaret(s.text.SelEnd(), false);
        else
            s.text.MoveCaret(ctrl ? WordEdge(e, s, caret, true) : caret + 1, shift);
        break;
    case VK_HOME:
        s.text.MoveCaret(ctrl ? 0 : l.start, shift);
        break;
    case VK_END:
        s.text.MoveCaret(ctrl ? s.text.Length() : l.start + l.length, shift);
        break;
    case VK_UP:
        if (!Multi(e))
            return;
        moveToLine(line - 1);
        break;
    case VK_DOWN:
        if (!Multi(e))
            return;
        moveToLine(line + 1);
        break;
    case VK_PRIOR:
        if (!Multi(e))
            return;
        moveToLine(line - VisibleLines(e, s));
        break;
    case VK_NEXT:
        if (!Multi(e))
            return;
        moveToLine(line + VisibleLines(e, s));
        break;
    case VK_DELETE:
        if (ReadOnly(e))
            return;
        if (shift) {
            // Sent as a message and not called directly, so a procedure that subclasses the field
            // sees it.
            SendMessage(e, WM_CUT, 0, 0);
            return;
        }
        if (!s.text.HasSelection()) {
            // Treats a CR LF pair as one character. With the caret at the end of the text, compare
            // gets an empty rest and simply finds no match.
            const bool crlf = s.text.Text().compare(static_cast<std::size_t>(caret), 2, "\r\n") == 0;
            s.text.Select(caret, caret + (crlf ? 2 : 1));
        }
        UserReplace(e, s, "");
        return;
    case VK_INSERT:
        if (ctrl)
            SendMessage(e, WM_COPY, 0, 0);
        else if (shift)
            SendMessage(e, WM_PASTE, 0, 0);
        return;
    default:
        return;
    }
    CaretMoved(e, s);
}

void CharTyped(HWND e, EditState& s, char c) {
    // The cast keeps bytes from 128 up positive where char is signed; otherwise accented letters
    // would fail the test against the space below.
    switch (static_cast<unsigned char>(c)) {
    case 3: // Ctrl+C
        SendMessage(e, WM_COPY, 0, 0);
        return;
    case 22: // Ctrl+V
        SendMessage(e, WM_PASTE, 0, 0);
        return;
    case 24: // Ctrl+X
        SendMessage(e, WM_CUT, 0, 0);
        return;
    case 26: // Ctrl+Z
        SendMessage(e, WM_UNDO, 0, 0);
        return;
    case '\b':
        if (ReadOnly(e))
            return;
        if (!s.text.HasSelection()) {
            const int caret = s.text.Caret();
            if (caret == 0)
                return;
            // With the caret at 4 in "ab\r\n" this selects 2 to 4, so the whole break goes. The
            // selection is then removed through UserReplace, as any other edit is.
            const bool crlf = caret >= 2 && s.text.Text().compare(static_cast<std::size_t>(caret - 2), 2, "\r\n") == 0;
            s.text.Select(caret - (crlf ? 2 : 1), caret);
        }
        UserReplace(e, s, "");
        return;
    case '\r':
        if (Multi(e))
            UserReplace(e, s, "\r\n");
        return;
    case '\t':
        if (Multi(e))
            UserReplace(e, s, "\t");
        return;
    default:
        // Other control codes are dropped.
        if (static_cast<unsigned char>(c) >= ' ')
            UserReplace(e, s, std::string(1, c));
        return;
    }
}

LRESULT GetLine(const EditState& s, WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char*>(lParam);
    const auto& lines = s.text.Lines();
    if (!buffer || wParam >= lines.size())
        return 0;
    // The buffer's first WORD gives its size; the line is not terminated.
    WORD capacity = 0;
    // Has to be read before the copy, which overwrites the same bytes. A size of 4 and the line
    // "hello" give "hell" and a result of 4.
    std::memcpy(&capacity, buffer, sizeof capacity);
    const EditLine& l = lines[wParam];
    const auto n = std::min<std::size_t>(capacity, static_cast<std::size_t>(l.length));
    std::memcpy(buffer, s.text.Text().data() + l.start, n);
    return static_cast<LRESULT>(n);
}

// A null pointer counts as empty text. The scroll positions are reset before Changed, which then
// scrolls from the top to wherever the caret is.
void SetText(HWND e, EditState& s, LPCSTR text) {
    s.text.SetText(Filtered(e, text ? text : ""));
    s.modified = false;
    s.firstLine = 0;
    s.scrollX = 0;
    Changed(e, s, false);
}

// Moves the view and leaves the caret where it is, so the caret may go out of sight.
LRESULT Scroll(HWND e, EditState& s, WPARAM wParam) {
    const int lines = static_cast<int>(s.text.Lines().size());
    int first = s.firstLine;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        --first;
        break;
    case SB_LINEDOWN:
        ++first;
        break;
    case SB_PAGEUP:
        first -= VisibleLines(e, s);
        break;
    case SB_PAGEDOWN:
        first += VisibleLines(e, s);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        first = static_cast<SHORT>(HIWORD(wParam));
        break;
    case SB_TOP:
        first = 0;
        break;
    case SB_BOTTOM:
        // One past the last line; the clamp below brings it back.
        first = lines;
        break;
    default:
        return 0;
    }
    first = std::clamp(first, 0, std::max(0, lines - 1));
    // A request that changes nothing, such as line up at the top, causes no repaint and no
    // EN_VSCROLL.
    if (first != s.firstLine) {
        s.firstLine = first;
        UpdateScrollBar(e, s);
        InvalidateRect(e, nullptr, TRUE);
        NotifyParent(e, EN_VSCROLL);
    }
    return 0;
}

LRESULT EditMessage(HWND e, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_GETSEL: {
        // The packed result holds 16 bits for each end, so callers with longer text need the two
        // pointers.
        const auto start = static_cast<DWORD>(s.text.SelStart()), end = static_cast<DWORD>(s.text.SelEnd());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = end;
        return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    case EM_SETSEL:
        // The casts keep a -1 in either argument negative for Select.
        s.text.Select(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
        CaretMoved(e, s);
        return 0;
    case EM_REPLACESEL: {
        const std::string text = Filtered(e, lParam ? reinterpret_cast<const char*>(lParam) : "");
        // Passes -1 in place of the field's limit, and skips the digit test too. The undo copy is
        // dropped before Changed, so a parent asking EM_CANUNDO from its handler gets the final
        // answer.
        if (s.text.ReplaceSelection(text, -1)) {
            if (!wParam)
                s.text.ForgetUndo();
            Changed(e, s, true);
        }
        return 0;
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(s.text.Lines().size());
    case EM_LINEINDEX: {
        const auto& lines = s.text.Lines();
        // A negative index means the caret's line; an index past the last line gives -1.
        const auto line = static_cast<INT_PTR>(wParam) < 0 ? s.text.LineOf(s.text.Caret()) : static_cast<int>(wParam);
        return line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)].start : -1;
    }
    // Takes a character index, not a line number, and answers for the laid-out line that holds it.
    case EM_LINELENGTH: {
        if (static_cast<INT_PTR>(wParam) < 0)
            return s.text.Lines()[static_cast<std::size_t>(s.text.LineOf(s.text.Caret()))].length;
        return s.text.Lines()[static_cast<std::size_t>(s.text.LineOf(static_cast<int>(wParam)))].length;
    }
    case EM_LINEFROMCHAR:
        return s.text.LineOf(static_cast<INT_PTR>(wParam) < 0 ? s.text.SelStart() : static_cast<int>(wParam));
    case EM_GETLINE:
        // A single-line field ignores the index passed in.
        return GetLine(s, Multi(e) ? wParam : 0, lParam);
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. The cap also keeps a big value from turning negative in
        // the cast to int.
        s.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return s.limit;
    case EM_GETMODIFY:
        return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_SETREADONLY: {
        const DWORD style = StyleOf(e);
        SetWindowLong(e, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        // Paint picks its colours by this style bit.
        InvalidateRect(e, nullptr, TRUE);
        return TRUE;
    }
    case EM_FMTLINES:
        s.fmtLines = wParam != 0;
        return s.fmtLines ? TRUE : FALSE;
    case EM_SETWORDBREAKPROC:
        s.wordBreak = reinterpret_cast<EDITWORDBREAKPROC>(lParam);
        // The procedure decides where lines may wrap, so the old line table no longer holds.
        Relayout(e, s);
        InvalidateRect(e, nullptr, TRUE);
        return 0;
    case EM_GETWORDBREAKPROC:
        return reinterpret_cast<LRESULT>(s.wordBreak);
    case EM_CANUNDO:
        return s.text.CanUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        // With nothing to undo, the parent is not notified and the modified flag stays as it was.
        if (!s.text.Undo())
            return FALSE;
        Changed(e, s, true);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        s.text.ForgetUndo();
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return Multi(e) ? s.firstLine : 0;
    case EM_LINESCROLL:
        if (Multi(e)) {
            // lParam counts lines and may be negative; the horizontal amount in wParam is not
            // used.
            s.firstLine = std::clamp(s.firstLine + static_cast<int>(lParam), 0,
                                     std::max(0, static_cast<int>(s.text.Lines().size()) - 1));
            UpdateScrollBar(e, s);
            InvalidateRect(e, nullptr, TRUE);
        }
        return TRUE;
    case EM_SCROLLCARET:
        CaretMoved(e, s);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        s.passwordChar = static_cast<char>(wParam);
        InvalidateRect(e, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(s.passwordChar);
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = TextArea(e);
        return 0;
    case EM_POSFROMCHAR: {
        const POINT p = PosFromChar(e, s, static_cast<int>(wParam));
        // Each coordinate is cut to 16 bits, so a position left of or above the field has to be
        // read back as signed.
        return MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS:
        return CharFromPoint(e, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    default:
        return DefWindowProc(e, msg, wParam, lParam);
    }
}

// DLGC_HASSETSEL tells the dialog manager that the field takes EM_SETSEL. `lParam` is null when
// the dialog asks in general and not about one message, hence the test of `m`.
LRESULT DialogCode(HWND e, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    // Enter stays in a multi-line field only with ES_WANTRETURN; otherwise it presses
    // the dialog's default button.
    if (Multi(e) && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN && (StyleOf(e) & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    return code;
}

} // namespace

LRESULT CALLBACK EditProc(HWND e, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditState* s = States().Find(e);
    // Messages can arrive before WM_NCCREATE or after WM_NCDESTROY, when there is no state. Beyond
    // this test `s` is valid, except in WM_NCCREATE, which makes the state.
    if (!s && msg != WM_NCCREATE)
        return DefWindowProc(e, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        EditState& made = States().Make(e);
        MeasureFont(e, made);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The name can be a resource number in place of a pointer, and must not be read as a
        // string then. The text goes in without a notification; WM_CREATE lays it out.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            made.text.SetText(cs->lpszName);
        return DefWindowProc(e, msg, wParam, lParam);
    }
    case WM_CREATE:
        Relayout(e, *s);
        UpdateScrollBar(e, *s);
        return 0;
    case WM_NCDESTROY:
        // `s` dangles after this, so nothing may use it.
        States().Drop(e);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(e, lParam);
    case WM_SETTEXT:
        SetText(e, *s, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // Must choose the same form of the text as WM_GETTEXTLENGTH, or a caller's buffer sized
        // from that would not fit.
        const std::string text = s->fmtLines ? s->text.WithSoftBreaks() : s->text.Text();
        // wParam includes the terminator: a size of 5 and the text "hello" copy "hell" and return
        // 4.
        const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->fmtLines ? s->text.WithSoftBreaks().size() : s->text.Text().size());
    case WM_PAINT:
        Paint(e, *s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, since Paint fills the background; erasing here as well would
        // flicker.
        return 1;
    case WM_SIZE:
        // A new width can wrap the lines differently, which also changes the scroll range.
        Relayout(e, *s);
        UpdateScrollBar(e, *s);
        return 0;
    case WM_SETFONT:
        // The handle is kept but not owned: the field does not delete it, so the caller must keep
        // the font alive while it is set.
        s->font = reinterpret_cast<HFONT>(wParam);
        MeasureFont(e, *s);
        Relayout(e, *s);
        if (LOWORD(static_cast<std::uintptr_t>(lParam)))
            InvalidateRect(e, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateRect(e, nullptr, TRUE);
        NotifyParent(e, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateRect(e, nullptr, TRUE);
        NotifyParent(e, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(e, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(e);
        // SetFocus runs focus handlers before it returns, and one of them may destroy this window.
        // The state is therefore looked up again.
        if (!(s = States().Find(e)))
            return 0;
        SetCapture(e);
        s->tracking = true;
        s->text.MoveCaret(CharFromPoint(e, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
        CaretMoved(e, *s);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking && GetCapture() == e) {
            s->text.MoveCaret(CharFromPoint(e, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
            CaretMoved(e, *s);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->tracking) {
            // Cleared before the release, which itself sends WM_CAPTURECHANGED to this window.
            s->tracking = false;
            if (GetCapture() == e)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int at = CharFromPoint(e, *s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Selects the word and the blanks after it: a double click inside "one" of "one two"
        // selects 0 to 4.
        s->text.Select(WordEdge(e, *s, at, false), WordEdge(e, *s, at, true));
        CaretMoved(e, *s);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Ends the drag when another window takes the capture, as no button release may arrive
        // here then.
        s->tracking = false;
        return 0;
    case WM_KEYDOWN:
        KeyDown(e, *s, static_cast<int>(wParam));
        return 0;
    case WM_CHAR:
        CharTyped(e, *s, static_cast<char>(wParam));
        return 0;
    case WM_VSCROLL:
        return Scroll(e, *s, wParam);
    case WM_COPY:
        CopySelection(e, *s);
        return 0;
    case WM_CUT:
        if (ReadOnly(e))
            return 0;
        // The copy comes first, while the selection still exists.
        CopySelection(e, *s);
        if (s->text.HasSelection())
            UserReplace(e, *s, "");
        return 0;
    case WM_CLEAR:
        if (!ReadOnly(e) && s->text.HasSelection())
            UserReplace(e, *s, "");
        return 0;
    case WM_PASTE:
        if (!ReadOnly(e))
            Paste(e, *s);
        return 0;
    default:
        return EditMessage(e, *s, msg, wParam, lParam);
    }
}

} // namespace platform::user::controls
