/*
 * Shows the grid model in a modal dialog and turns window messages into calls on it. Keys, clicks
 * and the scroll bar change grid_, changed() then moves the thumb and invalidates the window, and
 * Paint draws what the grid reports as shown. The buttons and scroll bar get a replacement window
 * procedure that hands released keys to the dialog, so the arrows work whichever control has the
 * focus. OK, Cancel, Enter, Escape, a double click and closing end through finish(), which puts
 * the old procedures back first.
 */
#include "media/pictures/PiconBrowserDialog.h"

#include "imaging/DIB.h"

#include "platform/win.h"

namespace media {

namespace {

constexpr int kOk = 101, kCancel = 102, kScrollBar = 200;

// The browser's controls pass every key to the browser, which moves the selection with
// them; Tab still moves the focus. One browser is open at a time.
struct KeptProc {
    HWND window;
    WNDPROC proc;
};
// Kept at file level because a window procedure receives only the window handle, by which
// ForwardKeys looks up the procedure it replaced.
std::vector<KeptProc> keptProcs;

LRESULT CALLBACK ForwardKeys(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    for (const KeptProc& k : keptProcs)
        if (k.window == hwnd)
            proc = k.proc;
    // Without these flags the dialog manager would use the arrows, Enter, Escape and Tab itself
    // and the grid would not see them.
    if (msg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS;
    // Asking for all keys takes Tab from the dialog manager too, so the focus is moved here, once
    // per release, backwards with Shift.
    if ((msg == WM_KEYUP || msg == WM_KEYDOWN) && wParam == VK_TAB) {
        if (msg == WM_KEYUP) {
            const bool back = GetKeyState(VK_SHIFT) < 0;
            SetFocus(GetNextDlgTabItem(GetParent(hwnd), hwnd, back ? TRUE : FALSE));
        }
        return 0;
    }
    if (msg == WM_KEYUP)
        return SendMessage(GetParent(hwnd), WM_KEYUP, wParam, lParam);
    // Swallowing the press keeps a focused button from reacting to Space; the release goes to the
    // dialog instead.
    if (msg == WM_KEYDOWN)
        return 0;
    return proc ? CallWindowProc(proc, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

void ForwardKeysOf(HWND control) {
    const auto old =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForwardKeys)));
    keptProcs.push_back({control, old});
}

// Clearing the list makes a second call do nothing.
void RestoreProcs() {
    for (const KeptProc& k : keptProcs)
        if (IsWindow(k.window))
            SetWindowLongPtr(k.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(k.proc));
    keptProcs.clear();
}

// Each record owns two frames, selected and unselected, so 40 frames allow 20 records; without
// frames the grid is empty.
std::vector<int> Positions(PiconFrames* frames, const std::vector<PiconRecord>& records) {
    return BrowserRecordPositions(records, frames ? frames->pictureCount() / 2 : 0);
}

} // namespace

// positions_ must stay declared before grid_, whose size is taken from it during construction.
PiconBrowser::PiconBrowser(PiconFrames* frames, std::vector<PiconRecord> records, HPALETTE palette, HWND owner,
                           HINSTANCE instance)
    : DlgBox(owner, instance, "DLG_PICONS"), frames_(frames), positions_(Positions(frames, records)),
      grid_(static_cast<int>(positions_.size())), palette_(palette) {}

LRESULT PiconBrowser::ProcessInitDialog(UINT, WPARAM, LPARAM) {
    HWND dialog = getHwnd();
    HINSTANCE instance = dialogInstance;
    HWND ok = CreateWindow("button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 288, 364, 88, 24,
                           dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOk)), instance, nullptr);
    HWND cancel = CreateWindow("button", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 364, 88, 24,
                               dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancel)), instance, nullptr);
    scrollBar_ = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, 496, 4,
                              GetSystemMetrics(SM_CXVSCROLL), 344, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollBar)), instance, nullptr);
    // None of these controls has been hooked yet, so the dialog can end here without finish().
    if (!ok || !cancel || !scrollBar_) {
        EndDialog(dialog, -1);
        return 0;
    }
    SetScrollRange(scrollBar_, SB_CTL, 0, grid_.scrollMax(), TRUE);
    RestoreProcs();
    for (HWND control : {ok, cancel, scrollBar_})
        ForwardKeysOf(control);
    SetWindowPos(dialog, nullptr, 0, 0, 530, 432, SWP_NOMOVE | SWP_NOZORDER);
    SetFocus(ok);
    return 0;
}

LRESULT PiconBrowser::Process_ERASEBKGND(UINT, WPARAM wParam, LPARAM) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    RECT client;
    GetClientRect(getHwnd(), &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
}

LRESULT PiconBrowser::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(getHwnd(), &ps);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 4, 4, 497, 348);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    HPALETTE oldPalette = palette_ ? SelectPalette(dc, palette_, FALSE) : nullptr;
    if (palette_)
        RealizePalette(dc);
    HDC memory = CreateCompatibleDC(dc);
    for (int i = 0; i < grid_.count(); ++i) {
        if (!grid_.isShown(i) || !frames_)
            continue;
        // A record at position 5 shows frame 10 when selected and 11 otherwise.
        HDIB picture = frames_->getPicture(grid_.cellFrame(i, positions_[static_cast<std::size_t>(i)]));
        if (!picture)
            continue;
        HBITMAP bitmap = BitmapFromDib(picture, palette_, DIB_RGB_COLORS, 0);
        // getPicture hands over a new memory block each time; freeing it before the bitmap is
        // tested covers the failure path too.
        GlobalFree(picture);
        if (!bitmap)
            continue;
        const RECT r = grid_.cellRect(i);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, r.left, r.top, kPiconWidth, kPiconHeight, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory context before DeleteObject can delete it.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    EndPaint(getHwnd(), &ps);
    return 0;
}

void PiconBrowser::changed() {
    if (scrollBar_)
        SetScrollPos(scrollBar_, SB_CTL, grid_.scrollPos(), TRUE);
    InvalidateRect(getHwnd(), nullptr, TRUE);
}

// positions_ turns the cell back into a table position; an empty grid gives -1, the same as
// Cancel.
void PiconBrowser::endWithSelection() {
    const int s = grid_.selected();
    finish(s >= 0 ? positions_[static_cast<std::size_t>(s)] : -1);
}

void PiconBrowser::finish(int result) {
    RestoreProcs();
    end(result);
}

LRESULT PiconBrowser::ProcessKeyUp(UINT, WPARAM wParam, LPARAM) {
    switch (grid_.keyUp(static_cast<int>(wParam))) {
    case PiconBrowserGrid::Result::Moved:
        changed();
        break;
    case PiconBrowserGrid::Result::EndWithSelection:
        endWithSelection();
        break;
    case PiconBrowserGrid::Result::Cancel:
        finish(-1);
        break;
    case PiconBrowserGrid::Result::Nothing:
        break;
    }
    return 0;
}

LRESULT PiconBrowser::ProcessLeftBD(UINT, WPARAM, LPARAM lParam) {
    const int cell = grid_.cellAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    // A click on the selected cell skips the redraw.
    if (cell >= 0 && cell != grid_.selected()) {
        grid_.select(cell);
        changed();
    }
    return 0;
}

LRESULT PiconBrowser::Process_LBUTTONDBLCLK(UINT msg, WPARAM wParam, LPARAM lParam) {
    const int cell = grid_.cellAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    if (cell < 0)
        return 0;
    // Selects the cell first, because endWithSelection() reports whatever is selected.
    ProcessLeftBD(msg, wParam, lParam);
    endWithSelection();
    return 0;
}

LRESULT PiconBrowser::Process_VSCROLL(UINT, WPARAM wParam, LPARAM) {
    grid_.scroll(LOWORD(wParam), HIWORD(wParam));
    changed();
    return 0;
}

LRESULT PiconBrowser::ProcessCommand(UINT, WPARAM wParam, LPARAM) {
    const int id = LOWORD(wParam);
    // Besides the buttons' own ids, the standard ones are what a dialog manager sends for Enter
    // and Escape.
    if (id == kOk || id == IDOK)
        endWithSelection();
    else if (id == kCancel || id == IDCANCEL)
        finish(-1);
    return 0;
}

LRESULT PiconBrowser::Process_CLOSE(UINT, WPARAM, LPARAM) {
    finish(-1);
    return 0;
}

} // namespace media
