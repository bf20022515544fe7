// Edit controls: the messages the program sends as a table of cases, typing and the
// limit, EN_CHANGE for the program's own text, lines, wrapping with a word-break
// procedure, soft breaks, the clipboard and undo.
#include "recorder.h"

#include <cstring>
#include <string>

namespace {

using usertest::DesktopTest;
using usertest::Logged;

class EditTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        top = Top(0, 0, 400, 300);
    }
    // The id 8 goes in the menu argument. The default size suits a single line; multi-line tests
    // pass their own, since width decides where text wraps.
    HWND Edit(DWORD style, int w = 200, int h = 24) {
        return CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, top,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(8)), nullptr, nullptr);
    }
    // An edit control reports to its parent with WM_COMMAND and puts the notification code in the
    // high word of wParam. The codes come in the order received since the log was last cleared.
    std::vector<WORD> Notifications() const {
        std::vector<WORD> codes;
        for (const Logged& l : recorder.Only(WM_COMMAND))
            codes.push_back(HIWORD(l.wParam));
        return codes;
    }
    static std::string Text(HWND e) {
        char buffer[512] = {};
        GetWindowText(e, buffer, sizeof buffer);
        return buffer;
    }
    // Sends the characters straight to the control, so neither focus nor the message queue
    // matters. The cast keeps characters above 0x7F from being sign-extended in wParam; \b and \r
    // act as Backspace and Enter.
    static void Type(HWND e, const std::string& s) {
        for (char c : s)
            SendMessage(e, WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    HWND top = nullptr;
};

TEST_F(EditTest, ProgramTextRaisesEnChangeAndClearsTheModifiedFlag) {
    const HWND e = Edit(ES_AUTOHSCROLL);
    Type(e, "ab");
    EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
    // Typing raises notifications of its own, and an EN_CHANGE among them would satisfy the search
    // below without SetWindowText having sent one.
    recorder.Clear();
    SetWindowText(e, "Lima");
    EXPECT_EQ(Text(e), "Lima");
    const auto codes = Notifications();
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_CHANGE), codes.end());
    EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, SingleLineMessages) {
    const HWND e = Edit(ES_AUTOHSCROLL);
    SetWindowText(e, "Buenos Aires");
    // The first case expects 0 and 12, so a call that left these at 9 would be noticed.
    DWORD start = 9, end = 9;
    // The text has 12 characters. An end of -1 means the end of the text, a reversed pair is put
    // in order (3, 1 becomes 1, 3), an end of 99 is held to 12, and a start of -1 leaves an empty
    // selection at 12.
    const struct {
        WPARAM selStart;
        LPARAM selEnd;
        DWORD expectStart;
        DWORD expectEnd;
    } selections[] = {{0, -1, 0, 12}, {3, 1, 1, 3}, {5, 99, 5, 12}, {static_cast<WPARAM>(-1), 0, 12, 12}};
    for (const auto& s : selections) {
        SendMessage(e, EM_SETSEL, s.selStart, s.selEnd);
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, s.expectStart) << s.selStart << "," << s.selEnd;
        EXPECT_EQ(end, s.expectEnd) << s.selStart << "," << s.selEnd;
    }
    SendMessage(e, EM_SETSEL, 0, 6);
    // Replaces "Buenos", the characters 0 to 6. The TRUE in wParam makes the replacement undoable,
    // which the EM_UNDO below relies on.
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Santa"));
    EXPECT_EQ(Text(e), "Santa Aires");
    EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
    SendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(e), "Buenos Aires");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);
    // A single-line field keeps the first line of what it is given.
    SetWindowText(e, "one\r\ntwo");
    EXPECT_EQ(Text(e), "one");
}

TEST_F(EditTest, TypingStopsAtTheLimitAndReadOnlyRefusesIt) {
    const HWND e = Edit(ES_AUTOHSCROLL);
    // Of the seven typed characters five fit; the refused ones raise EN_MAXTEXT.
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    Type(e, "abcdefg");
    EXPECT_EQ(Text(e), "abcde");
    const auto codes = Notifications();
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
    Type(e, "\b\b");
    EXPECT_EQ(Text(e), "abc");
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
    // The backspace is there to show that deleting is refused as well as inserting.
    Type(e, "xyz\b");
    EXPECT_EQ(Text(e), "abc");
    SendMessage(e, EM_SETREADONLY, FALSE, 0);
    // The caret is still behind "abc", so the new character lands at the end.
    Type(e, "d");
    EXPECT_EQ(Text(e), "abcd");
}

TEST_F(EditTest, MultiLineLines) {
    // ES_AUTOHSCROLL turns wrapping off, so the line counts below come from the line breaks in the
    // text and not from the width.
    const HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 300, 100);
    SetWindowText(e, "one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    const struct {
        WPARAM line;
        WORD capacity;
        LRESULT copied;
        const char* expected;
    } lines[] = {{0, 10, 3, "one"}, {1, 10, 3, "two"}, {2, 10, 5, "three"}, {2, 2, 2, "th"}, {7, 10, 0, ""}};
    for (const auto& l : lines) {
        char buffer[16];
        // The filling has to come before the capacity is written into the first two bytes, where
        // EM_GETLINE reads it. Any byte the control leaves alone stays '#'.
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, &l.capacity, sizeof l.capacity);
        const LRESULT n = SendMessage(e, EM_GETLINE, l.line, reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(n, l.copied) << l.line;
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), l.expected);
        // When nothing is copied the buffer still begins with the capacity and not with '#', so
        // the check would fail for the wrong reason.
        if (n > 0) {
            EXPECT_EQ(buffer[n], '#') << "no terminator is written";
        }
    }
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 10);
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 6, 0), 1);
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 10, 0), 5);
    // Enter in a multi-line field breaks the line.
    SendMessage(e, EM_SETSEL, 3, 3);
    Type(e, "\r");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 4);
}

// Breaks only after a hyphen.
int CALLBACK HyphenBreaks(LPSTR text, int current, int length, int action) {
    switch (action) {
    case WB_ISDELIMITER:
        return text[current] == '-';
    // Walks back to the place just behind the previous hyphen, or to 0 if there is none. In
    // "aaaa-bbbbbbbb cc" a start at 10 ends at 5.
    case WB_LEFT:
        while (current > 0 && text[current - 1] != '-')
            --current;
        return current;
    // Other actions look to the right and stop on the next hyphen itself, or at length when none
    // follows: from 2 in the same text the answer is 4.
    default:
        while (current < length && text[current] != '-')
            ++current;
        return current;
    }
}

TEST_F(EditTest, WrappingSoftBreaksAndTheWordBreakProcedure) {
    // Without ES_AUTOHSCROLL the text wraps at the 60 pixel width.
    const HWND e = Edit(ES_MULTILINE, 60, 200);
    const std::string text = "aaaa bbbb cccc dddd-eeee ffff";
    SetWindowText(e, text.c_str());
    const LRESULT wrapped = SendMessage(e, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(wrapped, 1);
    EXPECT_EQ(Text(e), text) << "soft breaks are not in the text";
    // From here on reading the text shows the soft breaks as \r\r\n, which tells them from a typed
    // \r\n.
    SendMessage(e, EM_FMTLINES, TRUE, 0);
    const std::string formatted = Text(e);
    EXPECT_NE(formatted.find("\r\r\n"), std::string::npos);
    std::string plain = formatted;
    // Taking out the markers must give back the exact text, so wrapping neither drops nor adds
    // blanks.
    for (std::size_t p; (p = plain.find("\r\r\n")) != std::string::npos;)
        plain.erase(p, 3);
    EXPECT_EQ(plain, text);
    SendMessage(e, EM_FMTLINES, FALSE, 0);

    // Without blanks in reach the line is cut where it fills; the procedure lets it
    // break after the hyphen instead.
    auto firstLine = [&] {
        char buffer[64] = {};
        // The capacity is passed in the buffer itself, and the returned length is used because the
        // copied line has no terminator.
        const WORD capacity = sizeof buffer - 1;
        std::memcpy(buffer, &capacity, sizeof capacity);
        const LRESULT n = SendMessage(e, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer));
        return std::string(buffer, static_cast<std::size_t>(n));
    };
    SetWindowText(e, "aaaa-bbbbbbbb cc");
    // Shows the default break first, so that the later match can be credited to the procedure.
    EXPECT_NE(firstLine(), "aaaa-");
    // Installing the procedure wraps the present text again; it is not set a second time before
    // the first line is read.
    SendMessage(e, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&HyphenBreaks));
    EXPECT_EQ(SendMessage(e, EM_GETWORDBREAKPROC, 0, 0), reinterpret_cast<LRESULT>(&HyphenBreaks));
    EXPECT_EQ(firstLine(), "aaaa-");
}

TEST_F(EditTest, CutCopyPasteAndClearGoThroughTheClipboard) {
    const HWND e = Edit(ES_AUTOHSCROLL);
    SetWindowText(e, "Quito Lima");
    SendMessage(e, EM_SETSEL, 0, 5);
    SendMessage(e, WM_CUT, 0, 0);
    EXPECT_EQ(Text(e), " Lima");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // " Lima" has five characters, so 5 is the end of the text and the paste appends there.
    SendMessage(e, EM_SETSEL, 5, 5);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), " LimaQuito");
    SendMessage(e, EM_SETSEL, 0, 1);
    SendMessage(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(e), "LimaQuito");
    SendMessage(e, EM_SETSEL, 0, 4);
    SendMessage(e, WM_COPY, 0, 0);
    // Opening succeeds only if the control closed the clipboard after WM_COPY.
    ASSERT_TRUE(OpenClipboard(top));
    const auto mem = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    ASSERT_NE(mem, nullptr);
    // The memory belongs to the clipboard: it is locked for reading and unlocked, but not freed
    // here.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(mem)), "Lima");
    GlobalUnlock(mem);
    CloseClipboard();
    // A read-only field copies but never changes.
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    SendMessage(e, WM_CUT, 0, 0);
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(e), "LimaQuito");
}

TEST_F(EditTest, ClipboardFormatsAndOwnership) {
    const HWND other = Top(0, 0, 10, 10);
    ASSERT_TRUE(OpenClipboard(top));
    EXPECT_FALSE(OpenClipboard(other)) << "one window at a time";
    // Emptying makes the window that opened the clipboard its owner, so it comes before the data
    // is set.
    EXPECT_TRUE(EmptyClipboard());
    const HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    const HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 64);
    // Once accepted, a handle belongs to the clipboard, which is why the test deletes neither the
    // bitmap nor the memory block.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    EXPECT_EQ(SetClipboardData(CF_DIB, dib), dib);
    EXPECT_EQ(SetClipboardData(99, dib), nullptr) << "formats the layer does not keep";
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), top);
    // Asking whether a format is there works while the clipboard is closed; fetching the data does
    // not.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr) << "closed";
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
    // The second window's EmptyClipboard drops the first one's formats and takes over the
    // ownership.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), other);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(CloseClipboard());
    // Nothing is open any more, so a second close fails.
    EXPECT_FALSE(CloseClipboard());
}

TEST_F(EditTest, AlignedTextPlacesTheCaretWhereTheTextIs) {
    const HWND left = Edit(ES_LEFT);
    const HWND centred = Edit(ES_CENTER);
    const HWND right = Edit(ES_RIGHT);
    for (HWND e : {left, centred, right})
        SetWindowText(e, "abcd");
    // EM_POSFROMCHAR packs x into the low word and y into the high word; x is read as a signed
    // value.
    auto x = [](HWND e, int index) {
        return GET_X_LPARAM(SendMessage(e, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
    };
    EXPECT_LT(x(left, 0), x(centred, 0));
    EXPECT_LT(x(centred, 0), x(right, 0));
    for (HWND e : {left, centred, right}) {
        const int at = x(e, 2);
        // A point one pixel inside character 2 must map back to 2, so hit testing has to apply the
        // same alignment offset as placing. The high word of the result is the line, here 0, which
        // lets the whole value be compared.
        EXPECT_EQ(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(at + 1), 5)), 2) << "a click finds it";
    }
}

TEST_F(EditTest, KeysMoveTheCaretAndShiftSelects) {
    const HWND e = Edit(ES_AUTOHSCROLL);
    SetWindowText(e, "abcdef");
    // Scripted keys travel through the queue to the window with the focus, unlike the characters
    // sent by Type.
    SetFocus(e);
    platform::ScriptKeyPress(VK_END);
    // End puts the caret at 6. With Shift held, two steps left move it to 4 while the other end of
    // the selection stays at 6.
    platform::ScriptKey(VK_SHIFT, true);
    platform::ScriptKeyPress(VK_LEFT);
    platform::ScriptKeyPress(VK_LEFT);
    platform::ScriptKey(VK_SHIFT, false);
    Drain();
    DWORD start = 0, end = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(end, 6u);
    // Delete removes the selected "ef", Home goes to 0, and the X key without Shift types a small
    // x: "abcdef" becomes "xabcd".
    platform::ScriptKeyPress(VK_DELETE);
    platform::ScriptKeyPress(VK_HOME);
    platform::ScriptKeyPress('X');
    Drain();
    EXPECT_EQ(Text(e), "xabcd");
}

} // namespace
