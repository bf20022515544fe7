// PrintDlg: the print and print set-up dialogs over the layer's one printer, which
// writes PDF files. The dialog keeps the DEVMODE (orientation) and DEVNAMES blocks the
// caller hands over; the printer DC comes from the printing side of the layer.
#include "platform/user/commdlg/common.h"
#include "platform/user/desktop.h"
#include "platform/user/dialog.h"

#include <cstring>
#include <deque>
#include <string>

namespace platform::user::commdlg {

namespace {

constexpr char kDevice[] = "PDF file";
constexpr char kDriver[] = "pdf";
constexpr char kPort[] = "FILE:";
constexpr int kPortrait = 1056;  // rad1
constexpr int kLandscape = 1057; // rad2

struct PrintAnswer {
    bool ok;
    short orientation;
};

struct PrintScript {
    std::deque<PrintAnswer> answers;
    int count = 0;
    bool windowsWhenHeadless = false;
    platform::PrinterDCFactory factory = nullptr;
    DWORD lastError = 0;
};

PrintScript& P() {
    static auto* p = new PrintScript; // never destroyed: static objects call in at exit
    return *p;
}

DialogTemplate PrintTemplate(bool setup) {
    DialogTemplate t;
    t.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 200;
    t.cy = 80;
    t.caption = setup ? "Print Setup" : "Print";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    t.items = {
        TemplateItem("Static", "Printer:", -1, SS_LEFT, 6, 8, 40, 9),
        TemplateItem("Static", kDevice, -1, SS_LEFT | SS_NOPREFIX, 48, 8, 90, 9),
        TemplateItem("Button", "Orientation", -1, BS_GROUPBOX, 6, 24, 132, 46),
        TemplateItem("Button", "Po&rtrait", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 36, 100, 12),
        TemplateItem("Button", "&Landscape", kLandscape, BS_AUTORADIOBUTTON, 14, 52, 100, 12),
        TemplateItem("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 144, 6, 50, 14),
        TemplateItem("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 144, 24, 50, 14),
    };
    return t;
}

struct Choice {
    short orientation = DMORIENT_PORTRAIT;
};

INT_PTR CALLBACK PrintDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLong(dlg, DWLP_USER, lParam);
        const auto* c = reinterpret_cast<const Choice*>(lParam);
        CheckRadioButton(dlg, kPortrait, kLandscape, c->orientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (LOWORD(wParam) == IDOK) {
            auto* c = reinterpret_cast<Choice*>(GetWindowLong(dlg, DWLP_USER));
            c->orientation = IsDlgButtonChecked(dlg, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        }
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

HGLOBAL MakeDevMode() {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(mem))) {
        std::strncpy(dm->dmDeviceName, kDevice, CCHDEVICENAME - 1);
        dm->dmSize = sizeof(DEVMODE);
        dm->dmFields = DM_ORIENTATION;
        dm->dmOrientation = DMORIENT_PORTRAIT;
        dm->dmCopies = 1;
        GlobalUnlock(mem);
    }
    return mem;
}

HGLOBAL MakeDevNames() {
    const std::size_t header = sizeof(DEVNAMES);
    const std::size_t size = header + sizeof kDriver + sizeof kDevice + sizeof kPort;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (auto* bytes = static_cast<char*>(GlobalLock(mem))) {
        DEVNAMES names{};
        names.wDriverOffset = static_cast<WORD>(header);
        names.wDeviceOffset = static_cast<WORD>(header + sizeof kDriver);
        names.wOutputOffset = static_cast<WORD>(header + sizeof kDriver + sizeof kDevice);
        names.wDefault = 1;
        std::memcpy(bytes, &names, sizeof names);
        std::memcpy(bytes + names.wDriverOffset, kDriver, sizeof kDriver);
        std::memcpy(bytes + names.wDeviceOffset, kDevice, sizeof kDevice);
        std::memcpy(bytes + names.wOutputOffset, kPort, sizeof kPort);
        GlobalUnlock(mem);
    }
    return mem;
}

// The caller's DEVMODE when it is one (big enough), else a fresh one.
short OrientationOf(HGLOBAL devMode) {
    short orientation = DMORIENT_PORTRAIT;
    if (devMode && GlobalSize(devMode) >= sizeof(DEVMODE))
        if (const auto* dm = static_cast<const DEVMODE*>(GlobalLock(devMode))) {
            if (dm->dmOrientation == DMORIENT_LANDSCAPE)
                orientation = DMORIENT_LANDSCAPE;
            GlobalUnlock(devMode);
        }
    return orientation;
}

bool Ask(LPPRINTDLG pd, Choice& choice) {
    ++P().count;
    if (DesktopIsHeadless() && !P().windowsWhenHeadless) {
        if (P().answers.empty())
            return true;
        const PrintAnswer a = P().answers.front();
        P().answers.pop_front();
        if (a.ok)
            choice.orientation = a.orientation;
        return a.ok;
    }
    return RunModalDialog(platform::SystemInstance(), PrintTemplate((pd->Flags & PD_PRINTSETUP) != 0), pd->hwndOwner,
                          &PrintDialogProc, reinterpret_cast<LPARAM>(&choice)) == IDOK;
}

} // namespace

void SetCommonDialogError(DWORD error) { P().lastError = error; }

void ResetPrintDialogs() {
    const platform::PrinterDCFactory factory = P().factory;
    P() = PrintScript{};
    P().factory = factory;
}

void ShowPrintDialogWindows(bool on) { P().windowsWhenHeadless = on; }

void ResetCommonDialogs() {
    ResetFileDialogs();
    ResetPrintDialogs();
}

} // namespace platform::user::commdlg

using namespace platform::user::commdlg;

DWORD CommDlgExtendedError() { return P().lastError; }

BOOL PrintDlg(LPPRINTDLG pd) {
    SetCommonDialogError(0);
    if (!pd || pd->lStructSize < sizeof(PRINTDLG)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    Choice choice;
    choice.orientation = OrientationOf(pd->hDevMode);
    if (!(pd->Flags & PD_RETURNDEFAULT) && !Ask(pd, choice))
        return FALSE;
    if (!pd->hDevMode || GlobalSize(pd->hDevMode) < sizeof(DEVMODE)) {
        if (pd->hDevMode)
            GlobalFree(pd->hDevMode);
        pd->hDevMode = MakeDevMode();
    }
    if (!pd->hDevNames)
        pd->hDevNames = MakeDevNames();
    DEVMODE mode{};
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd->hDevMode))) {
        dm->dmOrientation = choice.orientation;
        dm->dmFields |= DM_ORIENTATION;
        mode = *dm;
        GlobalUnlock(pd->hDevMode);
    }
    pd->hDC = nullptr;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        if (P().factory)
            pd->hDC = P().factory(mode, kDevice);
        if (!pd->hDC) {
            SetCommonDialogError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    return TRUE;
}

namespace platform {

void QueuePrintDialogAnswer(bool ok, short orientation) { P().answers.push_back({ok, orientation}); }
int PrintDialogCount() { return P().count; }
void SetPrinterDCFactory(PrinterDCFactory factory) { P().factory = factory; }

void ClearCommonDialogScript() { user::commdlg::ResetCommonDialogs(); }

void ShowCommonDialogWindowsHeadless(bool on) {
    user::commdlg::ShowFileDialogWindows(on);
    user::commdlg::ShowPrintDialogWindows(on);
}

} // namespace platform
