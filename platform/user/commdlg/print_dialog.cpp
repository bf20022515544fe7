// PrintDlg: the print and print set-up dialogs over the system's printers and the PDF
// file printer. The dialog keeps the DEVMODE (orientation, copies) and DEVNAMES (the
// printer) blocks the caller hands over; the list of printers and the printer DC come
// from the printing side of the layer.
#include "platform/user/commdlg/common.h"
#include "platform/user/desktop.h"
#include "platform/user/dialog.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace platform::user::commdlg {

namespace {

constexpr char kPdfDriver[] = "pdf";
constexpr char kPdfPort[] = "FILE:";
constexpr char kSystemDriver[] = "cups";
constexpr char kSystemPort[] = "cups:";
// CheckRadioButton walks the range from kPortrait to kLandscape, so the two ids must stay
// adjacent, with no other control between them.
constexpr int kPortrait = 1056;  // rad1
constexpr int kLandscape = 1057; // rad2
constexpr int kPrinters = 1139;  // cmb4
constexpr int kCopies = 1154;    // edt3
constexpr int kMaxCopies = 999;

// One scripted reply, used by Ask in place of a window. An empty printer or a copies value of 0 or
// less leaves that setting as it was; the orientation is applied whenever ok is true.
struct PrintAnswer {
    bool ok;
    short orientation;
    std::string printer;
    int copies;
};

// State shared by the dialog and the functions that script it. ResetPrintDialogs clears everything
// except the two hooks, factory and lister.
struct PrintScript {
    std::deque<PrintAnswer> answers;
    int count = 0;
    bool windowsWhenHeadless = false;
    platform::PrinterDCFactory factory = nullptr;
    platform::PrinterLister lister = nullptr;
    // Names offered by the latest PrintDlg call, refilled by Printers and handed out by
    // PrintDialogPrinters.
    std::vector<std::string> lastList;
    DWORD lastError = 0;
};

PrintScript& P() {
    static auto* p = new PrintScript; // never destroyed: static objects call in at exit
    return *p;
}

// The setup flag changes the caption only; both dialogs have the same controls. WS_GROUP on the
// Portrait button opens the radio group and WS_GROUP on the copies field closes it, so a click on
// one orientation clears just the other.
DialogTemplate PrintTemplate(bool setup) {
    DialogTemplate t;
    t.style = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 220;
    t.cy = 78;
    t.caption = setup ? "Print Setup" : "Print";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    t.items = {
        TemplateItem("Static", "&Printer:", -1, SS_LEFT, 6, 8, 34, 9),
        TemplateItem("ComboBox", "", kPrinters, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 42, 6, 110, 12),
        TemplateItem("Button", "Orientation", -1, BS_GROUPBOX, 6, 24, 100, 46),
        TemplateItem("Button", "Po&rtrait", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 36, 80, 12),
        TemplateItem("Button", "&Landscape", kLandscape, BS_AUTORADIOBUTTON, 14, 52, 80, 12),
        TemplateItem("Static", "&Copies:", -1, SS_LEFT, 112, 30, 30, 9),
        TemplateItem("Edit", "", kCopies, ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, 112, 42, 40, 12),
        TemplateItem("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 164, 6, 50, 14),
        TemplateItem("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 24, 50, 14),
    };
    return t;
}

// The working copy of the settings. PrintDlg fills it from the caller's blocks, Ask or the dialog
// procedure changes it, and PrintDlg writes it back only after acceptance, so a cancel leaves the
// caller's blocks untouched.
struct Choice {
    std::vector<platform::PrinterChoice> printers; // the list shown, "PDF file" last
    std::string printer;
    short orientation = DMORIENT_PORTRAIT;
    int copies = 1;
};

bool Listed(const Choice& c, const std::string& name) {
    return std::any_of(c.printers.begin(), c.printers.end(),
                       [&](const platform::PrinterChoice& p) { return p.name == name; });
}

INT_PTR CALLBACK PrintDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // The Choice lives on PrintDlg's stack. Keeping a bare pointer works because the dialog is
        // modal and ends before PrintDlg returns.
        SetWindowLong(dlg, DWLP_USER, lParam);
        const auto* c = reinterpret_cast<const Choice*>(lParam);
        const HWND list = GetDlgItem(dlg, kPrinters);
        for (const platform::PrinterChoice& p : c->printers)
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
        SendMessage(list, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c->printer.c_str()));
        CheckRadioButton(dlg, kPortrait, kLandscape, c->orientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
        SetDlgItemInt(dlg, kCopies, static_cast<UINT>(c->copies), FALSE);
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // Only OK copies the controls into the Choice; Cancel closes the dialog without touching
        // it.
        if (LOWORD(wParam) == IDOK) {
            auto* c = reinterpret_cast<Choice*>(GetWindowLong(dlg, DWLP_USER));
            const HWND list = GetDlgItem(dlg, kPrinters);
            const LRESULT row = SendMessage(list, CB_GETCURSEL, 0, 0);
            char name[256] = "";
            // The length excludes the closing NUL, so the strict comparison leaves room for it: at
            // most 255 characters fit in the 256 bytes. With no selection, or a longer name, the
            // earlier printer stays.
            if (row >= 0 &&
                SendMessage(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) < static_cast<LRESULT>(sizeof name)) {
                SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
                c->printer = name;
            }
            c->orientation = IsDlgButtonChecked(dlg, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            BOOL read = FALSE;
            const UINT copies = GetDlgItemInt(dlg, kCopies, &read, FALSE);
            // An empty or unreadable field keeps the earlier count. Numbers are brought into
            // range: 0 becomes 1 and 5000 becomes 999.
            if (read)
                c->copies = std::clamp(static_cast<int>(copies), 1, kMaxCopies);
        }
        // The command id becomes the dialog's result, which Ask compares with IDOK.
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Returns a movable block that passes to the caller through pd->hDevMode. If the allocation fails
// the lock fails too, and the null handle is returned.
HGLOBAL MakeDevMode() {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODE));
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(mem))) {
        dm->dmSize = sizeof(DEVMODE);
        dm->dmFields = DM_ORIENTATION | DM_COPIES;
        dm->dmOrientation = DMORIENT_PORTRAIT;
        dm->dmCopies = 1;
        GlobalUnlock(mem);
    }
    return mem;
}

// Lays out the header followed by three NUL-ended texts: driver, device, port. For a system
// printer called "Laser" the 8-byte header puts "cups" at 8, the device at 13 and "cups:" at 19,
// 25 bytes in all. The caller owns the returned block.
HGLOBAL MakeDevNames(const std::string& device) {
    const bool pdf = device == platform::kPdfPrinterName;
    const std::string driver = pdf ? kPdfDriver : kSystemDriver;
    const std::string port = pdf ? kPdfPort : kSystemPort;
    const std::size_t header = sizeof(DEVNAMES);
    const std::size_t size = header + driver.size() + 1 + device.size() + 1 + port.size() + 1;
    // The offsets are 16-bit WORDs, so a larger block could not be described. PrintDlg keeps the
    // old block when it gets null.
    if (size > 0xFFFF)
        return nullptr;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (auto* bytes = static_cast<char*>(GlobalLock(mem))) {
        DEVNAMES names{};
        names.wDriverOffset = static_cast<WORD>(header);
        names.wDeviceOffset = static_cast<WORD>(header + driver.size() + 1);
        names.wOutputOffset = static_cast<WORD>(names.wDeviceOffset + device.size() + 1);
        names.wDefault = 1;
        std::memcpy(bytes, &names, sizeof names);
        std::memcpy(bytes + names.wDriverOffset, driver.c_str(), driver.size() + 1);
        std::memcpy(bytes + names.wDeviceOffset, device.c_str(), device.size() + 1);
        std::memcpy(bytes + names.wOutputOffset, port.c_str(), port.size() + 1);
        GlobalUnlock(mem);
    }
    return mem;
}

// The printer a DEVNAMES block names, "" when it is none (or not a whole one).
std::string DeviceOf(HGLOBAL devNames) {
    std::string device;
    const std::size_t size = devNames ? GlobalSize(devNames) : 0;
    if (size <= sizeof(DEVNAMES))
        return device;
    if (const auto* bytes = static_cast<const char*>(GlobalLock(devNames))) {
        DEVNAMES names{};
        std::memcpy(&names, bytes, sizeof names);
        // The offset comes from the caller's block, so it must point past the header and inside
        // the block. strnlen then stops at the block's end even if the closing NUL is absent.
        if (names.wDeviceOffset >= sizeof(DEVNAMES) && names.wDeviceOffset < size) {
            const char* start = bytes + names.wDeviceOffset;
            device.assign(start, strnlen(start, size - names.wDeviceOffset));
        }
        GlobalUnlock(devNames);
    }
    return device;
}

// The caller's DEVMODE when it is one (big enough): its orientation and copies.
bool ReadDevMode(HGLOBAL devMode, Choice& choice) {
    if (!devMode || GlobalSize(devMode) < sizeof(DEVMODE))
        return false;
    const auto* dm = static_cast<const DEVMODE*>(GlobalLock(devMode));
    if (!dm)
        return false;
    choice.orientation = dm->dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if ((dm->dmFields & DM_COPIES) && dm->dmCopies > 0)
        choice.copies = std::min<int>(dm->dmCopies, kMaxCopies);
    GlobalUnlock(devMode);
    return true;
}

// The system's printers, then the PDF file printer.
std::vector<platform::PrinterChoice> Printers() {
    std::vector<platform::PrinterChoice> list;
    if (P().lister)
        list = P().lister();
    // Added even when no lister is set or it finds nothing, so the list is never empty. PrintDlg
    // relies on this when it takes front().
    list.push_back({platform::kPdfPrinterName, DMORIENT_PORTRAIT});
    P().lastList.clear();
    for (const platform::PrinterChoice& p : list)
        P().lastList.push_back(p.name);
    return list;
}

// Returns whether the user, or the script, accepted. Headless runs take the next queued answer,
// and an empty queue accepts the current settings as they are. A refusal is consumed from the
// queue too, but changes nothing in the choice.
bool Ask(LPPRINTDLG pd, Choice& choice) {
    ++P().count;
    if (DesktopIsHeadless() && !P().windowsWhenHeadless) {
        if (P().answers.empty())
            return true;
        const PrintAnswer a = P().answers.front();
        P().answers.pop_front();
        if (a.ok) {
            choice.orientation = a.orientation;
            // A scripted printer that is not in the current list is ignored, just as a user could
            // not pick it.
            if (!a.printer.empty() && Listed(choice, a.printer))
                choice.printer = a.printer;
            if (a.copies > 0)
                choice.copies = std::min(a.copies, kMaxCopies);
        }
        return a.ok;
    }
    return RunModalDialog(platform::SystemInstance(), PrintTemplate((pd->Flags & PD_PRINTSETUP) != 0), pd->hwndOwner,
                          &PrintDialogProc, reinterpret_cast<LPARAM>(&choice)) == IDOK;
}

} // namespace

void SetCommonDialogError(DWORD error) { P().lastError = error; }

// The factory and lister are set up by the printing side rather than by a script, so they are
// saved across the reset. Queued answers, the count, the last list, the last error and the
// headless switch go back to their defaults.
void ResetPrintDialogs() {
    const platform::PrinterDCFactory factory = P().factory;
    const platform::PrinterLister lister = P().lister;
    P() = PrintScript{};
    P().factory = factory;
    P().lister = lister;
}

void ShowPrintDialogWindows(bool on) { P().windowsWhenHeadless = on; }

void ResetCommonDialogs() {
    ResetFileDialogs();
    ResetPrintDialogs();
}

} // namespace platform::user::commdlg

using namespace platform::user::commdlg;

DWORD CommDlgExtendedError() { return P().lastError; }

// Settles the settings first, then asks, then writes them back. FALSE with an error code of 0
// means the dialog was cancelled; a wrong structure size or a missing DC sets a code.
// PD_RETURNDEFAULT skips the question and does not raise the dialog count.
BOOL PrintDlg(LPPRINTDLG pd) {
    SetCommonDialogError(0);
    if (!pd || pd->lStructSize < sizeof(PRINTDLG)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    Choice choice;
    choice.printers = Printers();
    // The kept printer when it is still there, else the first listed (the system's default).
    choice.printer = DeviceOf(pd->hDevNames);
    if (!Listed(choice, choice.printer))
        choice.printer = choice.printers.front().name;
    if (!ReadDevMode(pd->hDevMode, choice)) {
        for (const platform::PrinterChoice& p : choice.printers)
            if (p.name == choice.printer)
                choice.orientation = p.orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    if (!(pd->Flags & PD_RETURNDEFAULT) && !Ask(pd, choice))
        return FALSE;
    // The same size test as in ReadDevMode, so a block it refused as too small is freed and
    // replaced here. The later writes then have a whole DEVMODE to work on.
    if (!pd->hDevMode || GlobalSize(pd->hDevMode) < sizeof(DEVMODE)) {
        if (pd->hDevMode)
            GlobalFree(pd->hDevMode);
        pd->hDevMode = MakeDevMode();
    }
    // A block that already names the chosen printer stays, with the caller's own driver and port
    // texts. Otherwise the new one is built before the old one is freed, so a failure leaves the
    // old handle in place.
    if (DeviceOf(pd->hDevNames) != choice.printer) {
        if (HGLOBAL names = MakeDevNames(choice.printer)) {
            if (pd->hDevNames)
                GlobalFree(pd->hDevNames);
            pd->hDevNames = names;
        }
    }
    DEVMODE mode{};
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd->hDevMode))) {
        // Clearing the field first and copying at most CCHDEVICENAME - 1 characters guarantees the
        // closing NUL. Longer printer names are cut here, which is why the factory also gets the
        // full name.
        std::memset(dm->dmDeviceName, 0, sizeof dm->dmDeviceName);
        std::strncpy(dm->dmDeviceName, choice.printer.c_str(), CCHDEVICENAME - 1);
        dm->dmOrientation = choice.orientation;
        dm->dmCopies = static_cast<SHORT>(choice.copies);
        dm->dmFields |= DM_ORIENTATION | DM_COPIES;
        // Copied while the block is locked, because dm must not be used after GlobalUnlock and the
        // factory needs the settings later.
        mode = *dm;
        GlobalUnlock(pd->hDevMode);
    }
    pd->nCopies = static_cast<WORD>(choice.copies);
    pd->hDC = nullptr;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // With no factory set the handle stays null, so a request for a DC fails with
        // PDERR_CREATEICFAILURE.
        if (P().factory)
            pd->hDC = P().factory(mode, choice.printer);
        if (!pd->hDC) {
            SetCommonDialogError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    return TRUE;
}

namespace platform {

// Answers are used in the order queued, one for each headless dialog that asks.
void QueuePrintDialogAnswer(bool ok, short orientation, const std::string& printer, int copies) {
    P().answers.push_back({ok, orientation, printer, copies});
}
int PrintDialogCount() { return P().count; }
const std::vector<std::string>& PrintDialogPrinters() { return P().lastList; }
void SetPrinterDCFactory(PrinterDCFactory factory) { P().factory = factory; }
void SetPrinterLister(PrinterLister lister) { P().lister = lister; }

void ClearCommonDialogScript() { user::commdlg::ResetCommonDialogs(); }

void ShowCommonDialogWindowsHeadless(bool on) {
    user::commdlg::ShowFileDialogWindows(on);
    user::commdlg::ShowPrintDialogWindows(on);
}

} // namespace platform
