// The common dialogs: the file dialog with the program's template and hook (answered
// from the script and with scripted keys), its checks, and the print dialog.
#include "controls_ids.h"
#include "platform/kernel/tests/TempFolder.h"
#include "recorder.h"

#include <cstring>
#include <string>

namespace {

using usertest::DesktopTest;

// A hook of the program's kind: it centres nothing but keeps the focus on the name
// field, refuses an empty name, forces the ".pin" extension and refuses names over 30
// characters with a message box.
struct HookLog {
    LPARAM initParam = 0;
    std::vector<std::string> files; // the file list when the dialog opened
    std::vector<std::string> folders;
    // Counted before the hook judges the name, so a refused OK counts as well.
    int oks = 0;
    bool destroyed = false;
};
// Points at the running fixture's log, from SetUp to TearDown. PinHook uses it without a null
// test, so a dialog with that hook may only run in between.
HookLog* gHook = nullptr;

// Reads a list box of the dialog by its control id. An error count of -1 or a count of 0 skips the
// loop and gives an empty vector. LB_GETTEXT takes no buffer size, so an entry has to fit in 260
// bytes with its terminator.
std::vector<std::string> ListItems(HWND dlg, int id) {
    std::vector<std::string> out;
    const auto n = SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[260] = {};
        SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// For the OK button, TRUE keeps the press from the dialog, which stays open, and FALSE lets the
// dialog go on with whatever the name field then holds.
UINT_PTR CALLBACK PinHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        gHook->initParam = lParam;
        gHook->files = ListItems(dlg, lst1);
        gHook->folders = ListItems(dlg, lst2);
        // The focus is set here by hand, and FALSE is the WM_INITDIALOG answer that goes with
        // that.
        SetFocus(GetDlgItem(dlg, edt1));
        return FALSE;
    case WM_DESTROY:
        gHook->destroyed = true;
        return FALSE;
    case WM_COMMAND: {
        if (LOWORD(wParam) != IDOK)
            return FALSE;
        ++gHook->oks;
        char text[300] = {};
        GetDlgItemText(dlg, edt1, text, sizeof text);
        std::string name = text;
        // For a name of spaces only, the search gives npos and the erase takes the whole string,
        // so "   " ends up empty and is refused just below.
        name.erase(0, name.find_first_not_of(' '));
        // A bare extension counts as no name. This refusal shows no message box, which the tests
        // rely on when they count the boxes.
        if (name.empty() || name == ".pin")
            return TRUE;
        // A dot is an extension only after the last backslash: "lima.txt" is cut to "lima", while
        // "a.b\lima" keeps its folder and just gains ".pin".
        const auto slash = name.rfind('\\');
        const auto dot = name.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            name.resize(dot);
        name += ".pin";
        // The length is taken with the extension on: a typed name of 35 characters comes to 39
        // here and is refused.
        if (name.size() > 30) {
            MessageBox(dlg, "Please enter a filename with less than 30 characters.", "Filename too long", MB_OK);
            // Selects the whole name, so the next typing replaces it.
            SendDlgItemMessage(dlg, edt1, EM_SETSEL, 0, -1);
            return TRUE;
        }
        // The changed name has to be back in the field before FALSE is returned, since the dialog
        // takes its result from there.
        SetDlgItemText(dlg, edt1, name.c_str());
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Owns the buffers and strings that an OPENFILENAME from PinDialog points into, so such a
// structure is good only as long as the test object lives.
class CommonDialogTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        owner = Top(0, 0, 640, 480, WS_OVERLAPPED | WS_VISIBLE);
        // Two files match the pattern, notes.txt has to be filtered out, and old/keep.pin gives
        // the folder list an entry and the keyboard test a place to go.
        folder.Write("pins/alps.pin", "x");
        folder.Write("pins/andes.pin", "x");
        folder.Write("pins/notes.txt", "x");
        folder.Write("pins/old/keep.pin", "x");
        pins = platform::WindowsPathOf(folder.Path() + "/pins");
        ASSERT_FALSE(pins.empty());
        gHook = &hook;
        // The starting pattern also serves as a mark: a test can see from it that a cancelled
        // dialog left the buffer alone.
        std::strcpy(file, "*.pin");
    }
    void TearDown() override {
        gHook = nullptr;
        DesktopTest::TearDown();
    }
    // Fills the structure for a dialog with the given template and PinHook. It is returned by
    // value, so the address the hook receives is that of the caller's own variable.
    OPENFILENAME PinDialog(int templateId) {
        OPENFILENAME ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        // The filter list ends with two nulls: the one written here and the one the literal adds
        // itself.
        ofn.lpstrFilter = "Map Pin files(*.pin)\0*.pin\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrInitialDir = pins.c_str();
        ofn.Flags = OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        ofn.lpfnHook = &PinHook;
        ofn.lpTemplateName = MAKEINTRESOURCE(templateId);
        return ofn;
    }

    TempFolder folder;
    std::string pins;
    HWND owner = nullptr;
    HookLog hook;
    char file[256] = {};
    char title[260] = {};
};

TEST_F(CommonDialogTest, TheHookSeesTheDialogAndCanRefuseTheOk) {
    OPENFILENAME ofn = PinDialog(IDD_PINSAVE);
    // Each refusal keeps the same dialog open and uses up one answer, so these three make one
    // dialog with three presses of OK.
    platform::QueueFileDialogAnswer("   ");                                 // refused: empty
    platform::QueueFileDialogAnswer("a_name_much_too_long_for_a_pin_file"); // refused, with a box
    platform::QueueFileDialogAnswer("  lima.txt");                          // becomes lima.pin
    ASSERT_TRUE(GetSaveFileName(&ofn));
    // The hook gets the caller's structure itself, not a copy.
    EXPECT_EQ(hook.initParam, reinterpret_cast<LPARAM>(&ofn));
    // notes.txt does not match the filter, and keep.pin lies in a subfolder.
    EXPECT_EQ(hook.files, (std::vector<std::string>{"alps.pin", "andes.pin"}));
    EXPECT_EQ(hook.folders, (std::vector<std::string>{"[..]", "[old]"}));
    EXPECT_EQ(hook.oks, 3);
    EXPECT_TRUE(hook.destroyed);
    EXPECT_EQ(std::string(file), pins + "\\lima.pin");
    EXPECT_STREQ(title, "lima.pin");
    // Both offsets count from the start of the path. The name begins after the folder and one
    // backslash, and the extension begins after the five characters of "lima.".
    EXPECT_EQ(ofn.nFileOffset, pins.size() + 1);
    EXPECT_EQ(ofn.nFileExtension, pins.size() + 1 + 5);
    // Only the name that was too long brings up a box; the empty one is refused silently.
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_EQ(platform::MessageBoxLog()[0].caption, "Filename too long");
    // The owner must be usable again once the modal dialog is gone.
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(platform::FileDialogLog().size(), 1u);
    EXPECT_EQ(platform::FileDialogLog()[0].caption, "Save Map-pin file");
    EXPECT_EQ(platform::FileDialogLog()[0].result, pins + "\\lima.pin");
}

TEST_F(CommonDialogTest, SavingOverAFileAsksFirst) {
    OPENFILENAME ofn = PinDialog(IDD_PINSAVE);
    platform::QueueFileDialogAnswer("alps");
    // "No" returns to the open dialog instead of ending it, so one more answer, the cancel, is
    // needed for the call to return.
    platform::QueueMessageBoxAnswer(IDNO);
    platform::QueueFileDialogCancel();
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled, not failed";
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("already exists"), std::string::npos);
    platform::QueueFileDialogAnswer("alps");
    platform::QueueMessageBoxAnswer(IDYES);
    EXPECT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(std::string(file), pins + "\\alps.pin");
}

TEST_F(CommonDialogTest, OpeningWantsAFileThatExists) {
    OPENFILENAME ofn = PinDialog(IDD_PINOPEN);
    ofn.Flags |= OFN_FILEMUSTEXIST;
    // The hook makes this "missing.pin". The dialog reports it and stays open for the second
    // answer.
    platform::QueueFileDialogAnswer("missing");
    platform::QueueFileDialogAnswer("andes");
    ASSERT_TRUE(GetOpenFileName(&ofn));
    // PinDialog also sets OFN_OVERWRITEPROMPT, so a single box shows that opening the existing
    // andes.pin asks nothing.
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("File not found"), std::string::npos);
    EXPECT_EQ(std::string(file), pins + "\\andes.pin");
}

TEST_F(CommonDialogTest, MissingTemplateAndNoAnswers) {
    // No template has this id, so the call fails before an answer is needed, and the error code
    // tells it from a cancel.
    OPENFILENAME ofn = PinDialog(999);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
    ofn = PinDialog(IDD_PINOPEN);
    EXPECT_FALSE(GetOpenFileName(&ofn)) << "no answer queued: cancelled";
    EXPECT_EQ(hook.oks, 0);
    EXPECT_STREQ(file, "*.pin");
}

TEST_F(CommonDialogTest, TooSmallABufferFails) {
    OPENFILENAME ofn = PinDialog(IDD_PINOPEN);
    // The name with its backslash alone takes nine characters, so eight are too few whatever the
    // temporary folder is called. The real buffer is larger than the size stated.
    ofn.nMaxFile = 8;
    platform::QueueFileDialogAnswer("alps");
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
}

TEST_F(CommonDialogTest, TheBuiltInDialogRunsOnScriptedKeys) {
    // With the dialog's window really running, scripted keys drive it in place of queued answers.
    platform::ShowCommonDialogWindowsHeadless(true);
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "Text\0*.txt\0Pins\0*.pin\0";
    // The index counts from one, so 2 picks the "Pins" pair.
    ofn.nFilterIndex = 2;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = pins.c_str();
    // Neither template nor hook here: PinHook would turn the typed folder name into a ".pin" file
    // name.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    file[0] = '\0';
    // The name field has the focus and starts with the pattern, all selected. A folder's
    // name takes the dialog into it.
    for (int vk : std::initializer_list<int>{'O', 'L', 'D', VK_RETURN, 'K', 'E', 'E', 'P', VK_OEM_PERIOD, 'P', 'I', 'N',
                                             VK_RETURN})
        platform::ScriptKeyPress(vk, 5);
    // The first Return only enters the folder; the second accepts keep.pin and ends the dialog.
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::string(file), pins + "\\old\\keep.pin");
}

// A memory DC stands in for the printer's. Whoever gets it from PrintDlg has to delete it.
HDC MakePrinterDC(const DEVMODE&, const std::string&) { return CreateCompatibleDC(nullptr); }

// The last DC and the blocks go; no printer side is left installed.
void EndPrintDialogTest(PRINTDLG& pd) {
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    platform::SetPrinterDCFactory(nullptr);
    platform::SetPrinterLister(nullptr);
}

TEST_F(CommonDialogTest, PrintSetUpKeepsTheOrientationAndGivesADC) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
    pd.nFromPage = pd.nToPage = 0xFFFF;
    // This refused call still adds to PrintDialogCount, which is why the count further down is 3:
    // refused, accepted, cancelled.
    EXPECT_FALSE(PrintDlg(&pd)) << "no printer side installed";
    EXPECT_EQ(CommDlgExtendedError(), PDERR_CREATEICFAILURE);
    platform::SetPrinterDCFactory(&MakePrinterDC);
    platform::QueuePrintDialogAnswer(true, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    ASSERT_NE(pd.hDevMode, nullptr);
    ASSERT_NE(pd.hDevNames, nullptr);
    const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);
    const auto* names = static_cast<const char*>(GlobalLock(pd.hDevNames));
    // The DEVNAMES header is copied out, and its offsets count from the start of the block, so the
    // name is found from the block's pointer and not from the copy.
    DEVNAMES dn;
    std::memcpy(&dn, names, sizeof dn);
    EXPECT_STREQ(names + dn.wDeviceOffset, "PDF file");
    GlobalUnlock(pd.hDevNames);
    // The next successful call puts a new DC into pd.hDC, so this one has to go first or its
    // handle is lost.
    DeleteDC(pd.hDC);
    // Cancelled: the blocks stay as they were.
    const HGLOBAL mode = pd.hDevMode;
    platform::QueuePrintDialogAnswer(false);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDevMode, mode);
    EXPECT_EQ(platform::PrintDialogCount(), 3);
    // The next dialog starts from the kept orientation.
    ASSERT_TRUE(PrintDlg(&pd));
    // Nothing was queued for the call just made, yet it succeeds: a print dialog without an answer
    // is accepted, where a file dialog is cancelled.
    dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);
    EndPrintDialogTest(pd);
}

} // namespace

namespace {

std::string gMadeFor; // the printer the last DC was made for
HDC MakeNamedPrinterDC(const DEVMODE&, const std::string& device) {
    gMadeFor = device;
    return CreateCompatibleDC(nullptr);
}
// The order matters, as the first entry is the default. The orientations differ so that a test can
// tell whose was used.
std::vector<platform::PrinterChoice> TwoPrinters() {
    return {{"office", DMORIENT_LANDSCAPE}, {"lab", DMORIENT_PORTRAIT}};
}

// Copies the name into a string before the block is unlocked, since the pointer is not to be used
// afterwards.
std::string DeviceName(HGLOBAL devNames) {
    const auto* names = static_cast<const char*>(GlobalLock(devNames));
    DEVNAMES dn;
    std::memcpy(&dn, names, sizeof dn);
    std::string device = names + dn.wDeviceOffset;
    GlobalUnlock(devNames);
    return device;
}

// The dialog lists the system's printers then "PDF file", starts on the first (in its own
// orientation), takes the one chosen with the keys and keeps it for the next dialog.
TEST_F(CommonDialogTest, ThePrintDialogListsThePrintersAndKeepsTheChoice) {
    platform::SetPrinterDCFactory(&MakeNamedPrinterDC);
    platform::SetPrinterLister(&TwoPrinters);
    platform::ShowCommonDialogWindowsHeadless(true);
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.Flags = PD_RETURNDC;
    // Down moves from "office" to "lab", and Return accepts.
    for (int vk : {VK_DOWN, VK_RETURN})
        platform::ScriptKeyPress(vk, 5);
    ASSERT_TRUE(PrintDlg(&pd));
    const std::vector<std::string> listed = {"office", "lab", "PDF file"};
    EXPECT_EQ(platform::PrintDialogPrinters(), listed);
    EXPECT_EQ(gMadeFor, "lab");
    EXPECT_EQ(DeviceName(pd.hDevNames), "lab");
    const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    // "lab" was listed as portrait, so choosing another printer does not change the orientation
    // the dialog started with.
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE) << "a first dialog starts in the default printer's orientation";
    // pd.nCopies was zero going in, and the result is still one copy.
    EXPECT_EQ(dm->dmCopies, 1);
    GlobalUnlock(pd.hDevMode);
    DeleteDC(pd.hDC);
    // Back to queued answers for the rest of the test.
    platform::ShowCommonDialogWindowsHeadless(false);

    // The kept printer and copies asked for; a printer that is gone gives the first.
    platform::QueuePrintDialogAnswer(true, DMORIENT_PORTRAIT, "", 3);
    ASSERT_TRUE(PrintDlg(&pd));
    // The answer's empty device name leaves the printer from pd.hDevNames in place.
    EXPECT_EQ(gMadeFor, "lab");
    EXPECT_EQ(pd.nCopies, 3);
    DeleteDC(pd.hDC);
    // Without a lister only "PDF file" remains, so the kept "lab" can no longer be found.
    platform::SetPrinterLister(nullptr);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(platform::PrintDialogPrinters(), std::vector<std::string>{"PDF file"});
    EXPECT_EQ(gMadeFor, "PDF file");
    EXPECT_EQ(DeviceName(pd.hDevNames), "PDF file");
    dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    // No answer gave a number this time; the three copies are carried over from the call before.
    EXPECT_EQ(dm->dmCopies, 3);
    GlobalUnlock(pd.hDevMode);
    EndPrintDialogTest(pd);
}

} // namespace
