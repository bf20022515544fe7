/*
 * Runs dialog objects through binding, handling and teardown, both by calling the dialog procedure
 * directly and through real modal and modeless dialogs. WM_INITDIALOG carries the object in its
 * lParam and binds it to the window; later messages reach that object's handlers until destruction
 * unbinds it. Modal tests post their commands from the init handler, because runModal returns only
 * after the dialog has ended. The registered window count is shared by the program, and its fall
 * to zero posts a quit, which some tests collect.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/Dispatch.h"
#include "framework/DlgBox.h"
#include "framework/Registry.h"

namespace {

// A plain window standing in for a dialog: its procedure is the dialog procedure, with
// the default procedure for what that leaves at 0, as a dialog manager does.
LRESULT PlainDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Zero means "not handled" here, so a handler that really answers 0 also falls through to the
    // default procedure.
    if (const INT_PTR r = DlgBoxProc(hwnd, msg, wParam, lParam))
        return r;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A dialog object recording its handlers; ProcessInitDialog runs `onInit`.
class RecDlg : public DlgBox {
public:
    RecDlg(const char* name, HWND owner = nullptr) : DlgBox(WindowHandle(owner), FrameworkTest::Instance(), name) {}
    std::vector<std::string> calls;
    std::function<void(RecDlg&)> onInit;
    std::function<LRESULT(RecDlg&, WPARAM)> onOther;
    LRESULT userAnswer = 0;

    LRESULT ProcessInitDialog(UINT, WPARAM, LPARAM) override {
        calls.push_back("init");
        if (onInit)
            onInit(*this);
        return 0;
    }
    LRESULT Process_USER(UINT, WPARAM, LPARAM) override {
        calls.push_back("user");
        return userAnswer;
    }
    LRESULT onOtherCommand(UINT msg, WPARAM wParam, LPARAM lParam) override {
        calls.push_back("other " + std::to_string(wParam));
        return onOther ? onOther(*this, wParam) : DlgBox::onOtherCommand(msg, wParam, lParam);
    }
    LRESULT Process_DESTROY() override {
        calls.push_back("destroy");
        // The base handler has to run as well: it is what unbinds the object at WM_DESTROY.
        return DlgBox::Process_DESTROY();
    }
};

class Dialogs : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &PlainDialogProc;
        wc.lpszClassName = "PlainDialog";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    static HWND PlainDialog() {
        return CreateWindowEx(0, "PlainDialog", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, Instance(), nullptr);
    }
    static LPARAM Param(Object* object) { return reinterpret_cast<LPARAM>(object); }
};

TEST_F(Dialogs, TheProcedureBindsAtInitDialogAndAnswersZeroBefore) {
    RecDlg dlg("unused");
    HWND w = PlainDialog();
    // Before WM_INITDIALOG nothing is bound and everything gets 0.
    EXPECT_EQ(DlgBoxProc(w, WM_SETFONT, 0, 0), 0);
    EXPECT_EQ(DlgBoxProc(w, WM_USER, 0, 0), 0);
    // An init message without an object, or with nilObject, binds nothing, so the WM_USER after it
    // still gets 0 and the count stays at 0.
    EXPECT_EQ(DlgBoxProc(w, WM_INITDIALOG, 0, 0), 0);
    EXPECT_EQ(DlgBoxProc(w, WM_INITDIALOG, 0, Param(nilObject)), 0);
    EXPECT_EQ(DlgBoxProc(w, WM_USER, 0, 0), 0);
    EXPECT_TRUE(dlg.calls.empty());
    EXPECT_EQ(registeredWindowCount, 0);

    EXPECT_EQ(DlgBoxProc(w, WM_INITDIALOG, 0, Param(&dlg)), 0);
    EXPECT_EQ(dlg.getHwnd(), w);
    EXPECT_EQ(FindWindowObject(w), &dlg);
    EXPECT_EQ(registeredWindowCount, 1);
    // A handler's -1000 reaches the caller as 0, while its neighbour -999 passes unchanged. Both
    // calls are recorded, so the 0 does not come from a skipped handler.
    dlg.userAnswer = -1000;
    EXPECT_EQ(DlgBoxProc(w, WM_USER, 0, 0), 0);
    dlg.userAnswer = -999;
    EXPECT_EQ(DlgBoxProc(w, WM_USER, 0, 0), -999);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init", "user", "user"}));

    // Destroying the only registered window ends the program's loop.
    DestroyWindow(w);
    EXPECT_EQ(dlg.getHwnd(), nullptr);
    EXPECT_EQ(registeredWindowCount, 0);
    EXPECT_EQ(DrainQuits(), std::vector<int>{0});
}

TEST_F(Dialogs, AClassThatStaysBoundPastDestroyIsUnboundAtNcDestroy) {
    class Sticky : public DlgBox {
    public:
        Sticky() : DlgBox(WindowHandle(), FrameworkTest::Instance(), "unused") {}
        // Leaves out the base call, so the object is still bound when WM_NCDESTROY arrives. That
        // message must then reach the handler once and drop the binding and the count, or the
        // registry would keep an entry for a dead window.
        LRESULT Process_DESTROY() override { return 0; }
        LRESULT Process_NCDESTROY(UINT, WPARAM, LPARAM) override {
            ++ncDestroys;
            return 0;
        }
        int ncDestroys = 0;
    } sticky;
    HWND w = PlainDialog();
    DlgBoxProc(w, WM_INITDIALOG, 0, Param(&sticky));
    EXPECT_EQ(registeredWindowCount, 1);
    DestroyWindow(w);
    EXPECT_EQ(sticky.ncDestroys, 1);
    EXPECT_EQ(sticky.getHwnd(), nullptr);
    EXPECT_EQ(FindWindowObject(w), nilObject);
    EXPECT_EQ(registeredWindowCount, 0);
    EXPECT_EQ(DrainQuits(), std::vector<int>{0});
}

TEST_F(Dialogs, OkCancelAndOtherCommandsEndOrKeepTheDialog) {
    for (const WPARAM last : {WPARAM{1}, WPARAM{2}}) {
        RecDlg dlg("DLG_EMPTY");
        dlg.onInit = [last](RecDlg& d) {
            // Posted messages wait until the modal loop runs, after this handler has returned.
            // Command 5 comes first and leaves the dialog open; otherwise the second command could
            // not decide the result.
            PostMessage(d.getHwnd(), WM_COMMAND, 5, 0);
            PostMessage(d.getHwnd(), WM_COMMAND, last, 0);
        };
        EXPECT_EQ(dlg.runModal(), static_cast<INT_PTR>(last));
        // Commands 1 and 2 end the dialog without passing through onOtherCommand, so just 5 is
        // recorded there.
        EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init", "other 5", "destroy"}));
        EXPECT_EQ(dlg.getHwnd(), nullptr);
        EXPECT_EQ(registeredWindowCount, 0);
    }
}

TEST_F(Dialogs, AMissingTemplateRunsNoHandler) {
    RecDlg dlg("NO_SUCH_DIALOG");
    // With no window created there is no WM_INITDIALOG, so neither way of opening calls the
    // object.
    EXPECT_EQ(dlg.runModal(), -1);
    EXPECT_TRUE(dlg.calls.empty());
    EXPECT_EQ(dlg.openModeless(), nullptr);
    EXPECT_TRUE(dlg.calls.empty());
}

TEST_F(Dialogs, YesNoAnswers) {
    struct Case {
        std::function<void(HWND)> act;
        INT_PTR result;
    };
    // Yes and No return their own command numbers, and OK returns 1. Escape and closing the window
    // both count as cancel, which is 2. Escape is sent as a scripted key press, so it takes the
    // keyboard's path through the dialog's loop.
    const Case cases[] = {
        {[](HWND d) { PostMessage(d, WM_COMMAND, 6, 0); }, 6},
        {[](HWND d) { PostMessage(d, WM_COMMAND, 7, 0); }, 7},
        {[](HWND d) { PostMessage(d, WM_COMMAND, IDOK, 0); }, 1},
        {[](HWND) { platform::ScriptKeyPress(VK_ESCAPE); }, 2},
        {[](HWND d) { PostMessage(d, WM_CLOSE, 0, 0); }, 2},
    };
    for (const Case& c : cases) {
        class Asking : public YesNoDlg {
        public:
            Asking(std::function<void(HWND)> act_)
                : YesNoDlg("Question", "Go on?", WindowHandle(), FrameworkTest::Instance()), act(std::move(act_)) {}
            LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override {
                // The base fills in the caption and the question and sets the focus, so it runs
                // before they are read. Its answer is returned unchanged, since that tells the
                // dialog manager whether to set the focus itself.
                const LRESULT r = YesNoDlg::ProcessInitDialog(msg, wParam, lParam);
                char text[32] = "";
                GetWindowText(getHwnd(), text, sizeof text);
                caption = text;
                GetWindowText(GetDlgItem(getHwnd(), kYesNoText), text, sizeof text);
                question = text;
                focusOnYes = GetFocus() == GetDlgItem(getHwnd(), kYesNoYes);
                act(getHwnd());
                return r;
            }
            std::function<void(HWND)> act;
            std::string caption;
            std::string question;
            bool focusOnYes = false;
        } dlg(c.act);
        EXPECT_EQ(dlg.runModal(), c.result);
        EXPECT_EQ(dlg.caption, "Question");
        EXPECT_EQ(dlg.question, "Go on?");
        EXPECT_TRUE(dlg.focusOnYes);
    }
}

TEST_F(Dialogs, YesNoWithoutItsTextItemStillShowsTheCaption) {
    class NoText : public YesNoDlg {
    public:
        NoText() : YesNoDlg("Caption only", "unseen", WindowHandle(), FrameworkTest::Instance()) {
            // Set after the base constructor and before runModal, so the dialog is built from a
            // template that lacks the text item.
            templateName = "DLG_YESNO_NOTEXT";
        }
        LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override {
            const LRESULT r = YesNoDlg::ProcessInitDialog(msg, wParam, lParam);
            char text[32] = "";
            GetWindowText(getHwnd(), text, sizeof text);
            caption = text;
            PostMessage(getHwnd(), WM_COMMAND, 7, 0);
            return r;
        }
        std::string caption;
    } dlg;
    EXPECT_EQ(dlg.runModal(), 7);
    EXPECT_EQ(dlg.caption, "Caption only");
}

TEST_F(Dialogs, DeletingTheObjectDuringItsModalLoopEndsTheDialogSafely) {
    // A second registered window keeps the count above zero, so the end of the dialog posts no
    // quit. As the owner it also shows whether the modal loop enables it again.
    Probe main;
    ASSERT_TRUE(main.Create());
    // On the heap, because a handler deletes it while runModal is still on the stack.
    auto* dlg = new RecDlg("DLG_EMPTY", main.getHwnd());
    HWND window = nullptr;
    // The handle is stored outside the object, since the checks after runModal can no longer ask
    // the object for it.
    dlg->onInit = [&window](RecDlg& d) {
        window = d.getHwnd();
        PostMessage(d.getHwnd(), WM_COMMAND, 9, 0);
        // Queued behind the command that deletes the object, so it must not reach a handler of the
        // deleted dialog.
        PostMessage(d.getHwnd(), WM_USER, 0, 0);
    };
    dlg->onOther = [](RecDlg& d, WPARAM) -> LRESULT {
        // This lambda is itself stored in the object, so after the delete it may use neither d nor
        // captured state; it just returns a constant.
        delete &d;
        return 1;
    };
    // No command chose a result, so a dialog whose object is deleted reports cancel.
    EXPECT_EQ(dlg->runModal(), IDCANCEL);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FindWindowObject(window), nilObject);
    EXPECT_EQ(registeredWindowCount, 1);
    EXPECT_TRUE(DrainQuits().empty());
    EXPECT_TRUE(IsWindowEnabled(main.getHwnd()));
}

TEST_F(Dialogs, AModelessDialogIsBoundAndDestroyedWithItsObject) {
    HWND window = nullptr;
    {
        // The inner scope ends the object's life while its window is still open; its destructor
        // must take the window along.
        RecDlg dlg("DLG_EMPTY");
        window = dlg.openModeless();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(dlg.getModelessWindow(), window);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(FindWindowObject(window), &dlg);
        SendMessage(window, WM_USER, 0, 0);
        EXPECT_EQ(dlg.calls, (std::vector<std::string>{"init", "user"}));
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(registeredWindowCount, 0);

    RecDlg again("DLG_EMPTY");
    window = again.openModeless();
    ASSERT_NE(window, nullptr);
    // For a modeless dialog, end destroys the window at once and clears the stored handle, while
    // the object lives on.
    EXPECT_TRUE(again.end(1));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(again.getModelessWindow(), nullptr);
}

} // namespace
