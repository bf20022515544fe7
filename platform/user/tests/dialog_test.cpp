// Dialog boxes from templates: the modal loop driven by scripted keys, the procedure
// protocol, dialog units, the dialog keyboard and the item helpers.
#include "controls_ids.h"
#include "recorder.h"

#include <string>

namespace {

using usertest::DesktopTest;

struct FormResult {
    std::vector<UINT> order; // WM_SETFONT and WM_INITDIALOG as they came
    LPARAM initParam = 0;
    bool ownerEnabledDuring = true;
    HWND owner = nullptr;
    std::string name;
    UINT one = 0, two = 0, check = 0;
    int listSelection = -2;
    bool closeHandledByDefault = false;
};

FormResult* gForm = nullptr;

INT_PTR CALLBACK FormProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    FormResult& r = *gForm;
    switch (msg) {
    case WM_SETFONT:
        r.order.push_back(msg);
        return FALSE;
    case WM_INITDIALOG:
        r.order.push_back(msg);
        r.initParam = lParam;
        r.ownerEnabledDuring = r.owner && IsWindowEnabled(r.owner);
        for (const char* s : {"Andes", "Alps"})
            SendDlgItemMessage(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            char text[64];
            GetDlgItemText(dlg, IDC_NAME, text, sizeof text);
            r.name = text;
            r.one = IsDlgButtonChecked(dlg, IDC_ONE);
            r.two = IsDlgButtonChecked(dlg, IDC_TWO);
            r.check = IsDlgButtonChecked(dlg, IDC_CHECK);
            r.listSelection = static_cast<int>(SendDlgItemMessage(dlg, IDC_LIST, LB_GETCURSEL, 0, 0));
            EndDialog(dlg, LOWORD(wParam) == IDOK ? 42 : 7);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

class DialogTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        owner = Top(0, 0, 640, 480, WS_OVERLAPPED | WS_VISIBLE);
        form.owner = owner;
        gForm = &form;
    }
    void TearDown() override {
        gForm = nullptr;
        DesktopTest::TearDown();
    }
    INT_PTR RunForm() { return DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, &FormProc, 1234); }
    // Keys a little apart, so each goes to the control the one before left the focus on.
    static void Key(int vk) { platform::ScriptKeyPress(vk, 5); }
    static void TypeKeys(const std::string& keys) {
        for (char c : keys)
            Key(static_cast<unsigned char>(c));
    }

    HWND owner = nullptr;
    FormResult form;
};

TEST_F(DialogTest, ModalFormFilledWithScriptedKeys) {
    // The first tab stop (the name field) has the focus; Tab goes to the radio group,
    // Down moves to and chooses "Two", Tab to the check box, Space ticks it, Tab to
    // the list, Down picks its first item, Enter is the default button.
    TypeKeys("LIMA");
    for (int vk : {VK_TAB, VK_DOWN, VK_TAB, VK_SPACE, VK_TAB, VK_DOWN, VK_RETURN})
        Key(vk);
    const INT_PTR result = RunForm();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(form.order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    EXPECT_EQ(form.initParam, 1234);
    EXPECT_FALSE(form.ownerEnabledDuring) << "the owner is disabled while the box runs";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(form.name, "lima");
    EXPECT_EQ(form.one, BST_UNCHECKED);
    EXPECT_EQ(form.two, BST_CHECKED);
    EXPECT_EQ(form.check, BST_CHECKED);
    EXPECT_EQ(form.listSelection, 0);
}

TEST_F(DialogTest, EscapeAndTheCloseBoxGiveCancel) {
    platform::ScriptKeyPress(VK_ESCAPE);
    EXPECT_EQ(RunForm(), 7);
    // The procedure leaves WM_CLOSE to the default handling, which asks for IDCANCEL.
    struct Closer {
        static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
            if (msg == WM_INITDIALOG)
                PostMessage(dlg, WM_CLOSE, 0, 0);
            return FormProc(dlg, msg, wParam, lParam);
        }
    };
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, &Closer::Proc, 0), 7);
}

TEST_F(DialogTest, EnterInAMultiLineFieldWithoutWantReturnPressesTheDefaultButton) {
    // The procedure puts the focus on the notes field itself.
    struct Focuser {
        static INT_PTR CALLBACK Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
            if (msg == WM_INITDIALOG) {
                FormProc(dlg, msg, wParam, lParam);
                SetFocus(GetDlgItem(dlg, IDC_NOTES));
                return FALSE;
            }
            return FormProc(dlg, msg, wParam, lParam);
        }
    };
    platform::ScriptKeyPress(VK_RETURN);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, &Focuser::Proc, 0), 42);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), owner, &FormProc, 0), -1);
    EXPECT_EQ(CreateDialogParam(nullptr, "NO_SUCH_DIALOG", owner, &FormProc, 0), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// The state of a box whose window cannot be made is freed once, after its font.
TEST_F(DialogTest, ABoxWhoseWindowCannotBeMadeGivesNothing) {
    EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_NOCLASS), owner, &Quiet, 0), nullptr);
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NOCLASS), owner, &Quiet, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, DialogUnitsFollowTheTemplateFont) {
    const HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, &Quiet, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(dlg)) << "a modeless box shows only with WS_VISIBLE";
    // Base units from the template's font: its average letter width and its height.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dlg, IDC_NAME), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC hdc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, font);
    SIZE extent{};
    GetTextExtentPoint32(hdc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
    const int baseX = (extent.cx / 26 + 1) / 2, baseY = tm.tmHeight;
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    EXPECT_EQ(units.right, baseX);
    EXPECT_EQ(units.bottom, baseY);
    // The name field sits at (40, 10) and is 70 x 12 dialog units.
    RECT r{40, 10, 110, 22};
    MapDialogRect(dlg, &r);
    RECT field;
    GetWindowRect(GetDlgItem(dlg, IDC_NAME), &field);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&field), 2);
    EXPECT_EQ(field.left, r.left);
    EXPECT_EQ(field.top, r.top);
    EXPECT_EQ(field.right - field.left, r.right - r.left);
    EXPECT_EQ(field.bottom - field.top, r.bottom - r.top);
    RECT client;
    GetClientRect(dlg, &client);
    RECT size{0, 0, 200, 120};
    MapDialogRect(dlg, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // The box answers for its font: the template's, then one given to it, which stays the
    // giver's when the box goes.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)), font);
    HFONT given = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(given), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)), given);
    DestroyWindow(dlg);
    LOGFONT kept{};
    EXPECT_NE(GetObject(given, sizeof kept, &kept), 0);
    DeleteObject(given);
}

TEST_F(DialogTest, ItemTextAndNumbers) {
    const HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_FORM), owner, &Quiet, 0);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-12), TRUE));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dlg, IDC_NAME, &ok, TRUE)), -12);
    EXPECT_TRUE(ok);
    const struct {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } cases[] = {{" 42 ", FALSE, TRUE, 42},       {"-7", TRUE, TRUE, static_cast<UINT>(-7)},
                 {"-7", FALSE, FALSE, 0},         {"12a", FALSE, FALSE, 0},
                 {"", FALSE, FALSE, 0},           {"4294967295", FALSE, TRUE, 4294967295u},
                 {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0}};
    for (const auto& c : cases) {
        SetDlgItemText(dlg, IDC_NAME, c.text);
        ok = !c.ok;
        EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    char text[8] = "zzz";
    EXPECT_EQ(GetDlgItemText(dlg, 4321, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetDlgItem(dlg, 4321), nullptr);
    EXPECT_EQ(SendDlgItemMessage(dlg, IDC_LIST, LB_GETCOUNT, 0, 0), 0);
    // The tab order runs through the tab stops and wraps.
    const HWND name = GetDlgItem(dlg, IDC_NAME);
    EXPECT_EQ(GetNextDlgTabItem(dlg, name, FALSE), GetDlgItem(dlg, IDC_ONE));
    EXPECT_EQ(GetNextDlgTabItem(dlg, name, TRUE), GetDlgItem(dlg, IDCANCEL));
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ModelessBoxWithItsOwnLoop) {
    const HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_TINY), owner, &FormProc, 5);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "a modeless box leaves its owner alone";
    ShowWindow(dlg, SW_SHOW);
    platform::ScriptKeyPress(VK_RETURN);
    MSG m;
    while (platform::PendingScriptedInput() > 0 || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!GetMessage(&m, nullptr, 0, 0))
            break;
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    EXPECT_EQ(form.initParam, 5);
    EXPECT_EQ(form.order.back(), static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(form.listSelection, 0) << "Enter pressed the button";
    DestroyWindow(dlg);
}

} // namespace
