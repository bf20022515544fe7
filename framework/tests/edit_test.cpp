/*
 * Tests the edit field wrapper on a real child window: reading its text whole and by line, its
 * creation styles and its colours. The fixture uses the platform's "edit" class if there is one
 * and otherwise registers a small procedure that answers line requests from the window text.
 * Either way the wrapper sends the same messages.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/EditField.h"

#include <cstring>

namespace {

// The platform's "edit" class, or a stand-in that keeps its text in lines split at CR LF
// and answers EM_GETLINE (no terminator, at most the capacity in the first word).
LRESULT StandInEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != EM_GETLINE)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1);
    GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
    std::string all(text.data());
    std::size_t start = 0;
    for (WPARAM i = 0; i < wParam; ++i) {
        const std::size_t end = all.find("\r\n", start);
        if (end == std::string::npos)
            return 0;
        start = end + 2;
    }
    const std::size_t end = all.find("\r\n", start);
    const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto* out = reinterpret_cast<char*>(lParam);
    // The capacity sits in the buffer that receives the text, so it is read before anything is
    // copied over it.
    WORD capacity = 0;
    std::memcpy(&capacity, out, sizeof capacity);
    const std::size_t n = std::min<std::size_t>(line.size(), capacity);
    std::memcpy(out, line.data(), n);
    return static_cast<LRESULT>(n);
}

class Edit : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        WNDCLASS wc{};
        // An existing class is kept; wc is cleared after a failed lookup so that registration
        // starts from known values.
        if (!GetClassInfo(nullptr, "edit", &wc)) {
            wc = WNDCLASS{};
            wc.lpfnWndProc = &StandInEditProc;
            wc.lpszClassName = "edit";
            ASSERT_NE(RegisterClass(&wc), 0);
        }
        ASSERT_TRUE(parent.Create());
    }
    Probe parent;
};

TEST_F(Edit, TextAsAStringAndLineByLine) {
    EditField field(3);
    ASSERT_TRUE(field.CreateMultiLineW(parent.getHwnd(), nullptr, "", WS_VISIBLE, WindowRect(0, 0, 200, 60)));
    EXPECT_STREQ(field.getTextString().text(), "");
    // Longer than the 128-byte line buffer below: 127 characters fit beside the terminator, and
    // the rest is cut.
    const std::string longLine(140, 'q');
    ASSERT_TRUE(field.setEditText(("first\r\n" + longLine).c_str()));
    EXPECT_EQ(std::string(field.getTextString().text()), "first\r\n" + longLine);
    char line[128];
    // The result is 0 although five characters were copied, so it is not a length.
    EXPECT_EQ(field.getLine(0, line), 0);
    EXPECT_STREQ(line, "first");
    field.getLine(1, line);
    EXPECT_EQ(std::string(line), std::string(127, 'q'));
    // The buffer still holds the long line here, so a line past the end has to empty it.
    field.getLine(5, line);
    EXPECT_STREQ(line, "");
    const auto style = static_cast<DWORD>(GetWindowLong(field.getHwnd(), GWL_STYLE));
    // WS_VISIBLE was the one style passed in; the multi-line create adds these.
    EXPECT_EQ(style & (ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_CHILD),
              ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_CHILD);
}

TEST_F(Edit, FieldsStayHiddenUnlessAskedAndCreateOnce) {
    EditField single(4);
    ASSERT_TRUE(single.CreateSingleLineW(parent.getHwnd(), nullptr, "abc", 0, WindowRect(0, 0, 50, 14)));
    EXPECT_FALSE(IsWindowVisible(single.getHwnd()));
    EXPECT_TRUE(GetWindowLong(single.getHwnd(), GWL_STYLE) & ES_AUTOHSCROLL);
    EXPECT_FALSE(single.CreateSingleLineW(parent.getHwnd(), nullptr, "again", 0, WindowRect(0, 0, 50, 14)));
    EditField bare(5);
    ASSERT_TRUE(bare.CreateW(parent.getHwnd(), nullptr));
    EXPECT_STREQ(bare.getTextString().text(), "Edit");
    EXPECT_EQ(bare.getRect().width, 28); // 30 less the border
    // A field without a window still gives empty strings, overwriting what the caller's buffer
    // held.
    EditField none;
    char line[128] = "junk";
    none.getLine(0, line);
    EXPECT_STREQ(line, "");
    EXPECT_STREQ(none.getTextString().text(), "");
}

TEST_F(Edit, ColoursComeFromTheOwnBrushAndTextColour) {
    EditField field(6);
    ASSERT_TRUE(field.CreateSingleLineW(parent.getHwnd(), nullptr, "", 0, WindowRect(0, 0, 50, 14)));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    field.inheritBrush(nullptr, brush);
    field.setTextColour(RGB(200, 100, 50));
    HDC dc = GetDC(field.getHwnd());
    EXPECT_EQ(field.ctlColour(WM_CTLCOLOREDIT, dc, field.getHwnd()), brush);
    // No background colour was set, so it comes from the brush. Matching the two keeps the area
    // behind the characters the same as the rest of the field.
    EXPECT_EQ(GetBkColor(dc), RGB(7, 8, 9));
    EXPECT_EQ(GetTextColor(dc), RGB(200, 100, 50));
    ReleaseDC(field.getHwnd(), dc);
    // The test created the brush and deletes it itself, after its last use.
    DeleteObject(brush);
}

} // namespace
