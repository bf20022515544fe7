/*
 * Runs a dialog that scrolls text over a picture. ProcessInitDialog loads both and lets the edit
 * control break the text into lines, then copies those lines and their pixel offsets. Each timer
 * tick changes scroll_ and invalidates the window, and Paint builds the next frame from the
 * picture, the copied lines and scroll_. lines_ and offsets_ must stay the same length, because
 * drawCredits uses one index for both.
 */
#include "app/AboutDialog.h"

#include "Generic/Utils/ERROR/Error.h"
#include "app/DataFiles.h"
#include "imaging/AppPalette.h"
#include "imaging/DIB.h"
#include "mappins/ui/PinTextEdit.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kCreditsEdit = 1049;
constexpr RECT kCreditsBox{16, 110, 386, 276};
constexpr int kBoxHeight = kCreditsBox.bottom - kCreditsBox.top;
constexpr std::size_t kTextLimit = 30000;
constexpr int kLineLimit = 400;
constexpr int kNormalStep = 2;
constexpr int kAltStep = 8;
constexpr const char* kEmptyLine = "     ";

HFONT CreditsFont(int weight) {
    return CreateFont(-12, 6, 0, 0, weight, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

// The high bit of GetKeyState means the key is down; the low bit is only its toggle state.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

std::string EditLine(HWND edit, int line) {
    char buffer[kLineLimit + 1] = {};
    // EM_GETLINE takes the buffer's size in its first word.
    buffer[0] = static_cast<char>(kLineLimit & 0xFF);
    // 400 is 0x190, so the bytes are 0x90 and then 0x01, low byte first.
    buffer[1] = static_cast<char>(kLineLimit >> 8);
    const LRESULT length = SendMessage(edit, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
    // EM_GETLINE does not terminate what it copies, so the returned length sets the end of the
    // string.
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

} // namespace

// Lines are measured in the control's own font, so the font must be set before this is called.
// Three lines of 15 pixels give 0, 15 and 30: the last line's height is in no entry.
std::vector<int> buildLineOffsetsTable(HWND edit, int count) {
    if (count <= 0)
        return {};
    if (!edit) {
        Error(3005, 0, "buildLineOffsetsTable passed NULL edit handle.");
        return {};
    }
    if (!(GetWindowLong(edit, GWL_STYLE) & ES_MULTILINE)) {
        Error(3005, 0, "buildLineOffsetsTable passed non-multi line edit control.");
        return {};
    }
    HDC dc = GetDC(edit);
    if (!dc) {
        Error(3005, 0, "buildLineOffsetsTable - failed to GetDC from editControl.");
        return {};
    }
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(edit, WM_GETFONT, 0, 0)));
    std::vector<int> offsets(static_cast<std::size_t>(count), 0);
    for (int i = 0; i + 1 < count; ++i) {
        std::string line = EditLine(edit, i);
        if (line.empty())
            line = kEmptyLine;
        SIZE size{};
        GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
        offsets[static_cast<std::size_t>(i + 1)] = offsets[static_cast<std::size_t>(i)] + size.cy;
    }
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return offsets;
}

AboutDlg::AboutDlg(WindowHandle owner, HINSTANCE instance) : DlgBox(owner, instance, 169) {}

AboutDlg::~AboutDlg() {
    stopScrollTimer();
    if (background_)
        DeleteObject(background_);
    if (normalFont_)
        DeleteObject(normalFont_);
    if (boldFont_)
        DeleteObject(boldFont_);
}

// The order matters: picture, window size, edit field size and font, text, line table, and the
// timer last. A failure in the text or the table ends the dialog before the timer starts.
LRESULT AboutDlg::ProcessInitDialog(UINT, WPARAM, LPARAM) {
    HWND window = getHwnd();
    edit_ = GetDlgItem(window, kCreditsEdit);
    const char* name = KeyHeld(VK_SHIFT) ? "bgstoso.bmp" : "about.bmp";
    const std::string path = DataPath(name);
    if (HDIB dib = ReadPicture(path)) {
        background_ = BitmapFromDib(dib, AppPaletteHandle(), DIB_RGB_COLORS, 0);
        GlobalFree(dib);
    }
    // Zeroed first, so that without a background the picture rectangle is empty rather than
    // undefined.
    BITMAP info{};
    if (background_)
        GetObject(background_, sizeof info, &info);
    picture_ = RECT{0, 0, info.bmWidth, info.bmHeight};

    RECT frame = picture_;
    // The picture's size is the wanted client area; this grows it by the frame so that the whole
    // picture fits inside.
    AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), TRUE);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT ownerRect{};
    GetWindowRect(owner.handle() ? owner.handle() : GetDesktopWindow(), &ownerRect);
    // Centres on the owner, or on the desktop without one: an owner from 100 to 900 and a width of
    // 400 give a left edge of 300.
    MoveWindow(window, (ownerRect.left + ownerRect.right) / 2 - width / 2,
               (ownerRect.top + ownerRect.bottom) / 2 - height / 2, width, height, FALSE);
    MoveWindow(edit_, kCreditsBox.left, kCreditsBox.top, kCreditsBox.right - kCreditsBox.left, kBoxHeight, FALSE);

    normalFont_ = CreditsFont(FW_NORMAL);
    boldFont_ = CreditsFont(FW_BOLD);
    // The control breaks and measures its lines in bold, and drawCredits keeps those breaks and
    // offsets for lines of either weight.
    SendMessage(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), 0);
    SetupEditControlWordBreakProc(edit_);
    SendMessage(edit_, EM_SETREADONLY, TRUE, 0);

    std::string text;
    if (!ReadTextAsCrLf(DataPath("credits."), kTextLimit, text)) {
        Error(3005, 1, "AboutDlg::ProcessInitDialog failed to load the text.");
        end(IDCANCEL);
        return 0;
    }
    SetWindowText(edit_, text.c_str());
    // Asked only now, because the line count depends on the field's width, its font and its text.
    const int count = static_cast<int>(SendMessage(edit_, EM_GETLINECOUNT, 0, 0));
    offsets_ = buildLineOffsetsTable(edit_, count);
    if (offsets_.empty()) {
        Error(3005, 1, "AboutDlg::ProcessInitDialog() - call to buildLineOffsetsTable returned NULL.");
        end(IDCANCEL);
        return 0;
    }
    for (int i = 0; i < count; ++i)
        lines_.push_back(EditLine(edit_, i));
    // The extra 50 pixels let the last line's top rise past the box's upper edge before the text
    // starts again.
    maximum_ = offsets_.back() + 50;
    SetWindowText(window, "Terrox '97");
    startScrollTimer();
    ShowWindow(window, SW_SHOW);
    return 0;
}

void AboutDlg::drawCredits(HDC dc) {
    if (offsets_.empty())
        return;
    const int count = static_cast<int>(offsets_.size());
    int first = 0;
    int last = 0;
    for (int k = 0; k < count; ++k) {
        // Ends at the last line that starts above the box's top edge, which may still be partly
        // visible; the clip region cuts off the rest.
        if (offsets_[static_cast<std::size_t>(k)] < scroll_)
            first = k;
        if (offsets_[static_cast<std::size_t>(k)] < scroll_ + kBoxHeight)
            last = k;
    }
    HRGN clip = CreateRectRgnIndirect(&kCreditsBox);
    SelectClipRgn(dc, clip);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, normalFont_);
    // Line last is left out: a line appears at the bottom only once the next one has started
    // inside the box, so it comes in whole.
    for (int k = first; k < last; ++k) {
        const std::string& line = lines_[static_cast<std::size_t>(k)];
        // A heading is a line that follows an empty one (or opens the text).
        const bool heading = k == 0 || lines_[static_cast<std::size_t>(k - 1)].empty();
        SelectObject(dc, heading ? boldFont_ : normalFont_);
        const std::string shown = line.empty() ? kEmptyLine : line;
        TextOut(dc, kCreditsBox.left, offsets_[static_cast<std::size_t>(k)] + kCreditsBox.top - scroll_, shown.c_str(),
                static_cast<int>(shown.size()));
    }
    SelectObject(dc, old);
    // The device context keeps its own copy of the region, so the clip is removed here and the
    // region itself deleted separately.
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}

// Picture and text are joined in a memory bitmap and reach the window in one copy, so no
// half-drawn frame shows. BeginPaint and EndPaint stay paired even when a memory context cannot be
// made.
LRESULT AboutDlg::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(getHwnd(), &ps);
    const int width = picture_.right;
    const int height = picture_.bottom;
    HDC source = CreateCompatibleDC(dc);
    HDC target = CreateCompatibleDC(dc);
    if (!source || !target) {
        Error(3005, 0, "AboutDlg::Paint - failed to create mem dc.");
    } else {
        HBITMAP canvas = CreateCompatibleBitmap(dc, width, height);
        HGDIOBJ oldSource = SelectObject(source, background_);
        HGDIOBJ oldTarget = SelectObject(target, canvas);
        BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
        drawCredits(target);
        BitBlt(dc, 0, 0, width, height, target, 0, 0, SRCCOPY);
        // A bitmap must be out of its context before it is deleted, and background_ has to be free
        // for selection again at the next paint.
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
        DeleteObject(canvas);
    }
    if (source)
        DeleteDC(source);
    if (target)
        DeleteDC(target);
    EndPaint(getHwnd(), &ps);
    return 0;
}

// The position stays between kScrollStart and maximum_. A step of -2 from -166 gives -168 and
// jumps to maximum_; a step past maximum_ returns to -166, where the first line lies just below
// the box.
void AboutDlg::advanceScroll(int step) {
    scroll_ += step;
    if (scroll_ < kScrollStart)
        scroll_ = maximum_;
    else if (scroll_ > maximum_)
        scroll_ = kScrollStart;
    // No erasing is asked for, since Paint covers the picture's area itself and an erase would
    // flicker.
    InvalidateRect(getHwnd(), nullptr, FALSE);
}

LRESULT AboutDlg::Process_TIMER(UINT, WPARAM, LPARAM) {
    int step = KeyHeld(VK_MENU) ? kAltStep : kNormalStep;
    // Shift only turns the sign, so Alt and Shift together give -8.
    if (KeyHeld(VK_SHIFT))
        step = -step;
    advanceScroll(step);
    return 0;
}

// The flag is cleared even when the window is already gone, so the destructor can call this at any
// stage.
void AboutDlg::stopScrollTimer() {
    if (timerRunning_ && getHwnd())
        KillTimer(getHwnd(), kScrollTimer);
    timerRunning_ = false;
}

void AboutDlg::startScrollTimer() {
    // The flag records whether SetTimer succeeded, so after a refusal the next right click tries
    // again.
    if (!timerRunning_ && getHwnd())
        timerRunning_ = SetTimer(getHwnd(), kScrollTimer, 30, nullptr) != 0;
}

LRESULT AboutDlg::ProcessLeftBD(UINT, WPARAM, LPARAM) {
    // Posted rather than sent, so this handler returns before the close is processed.
    PostMessage(getHwnd(), WM_CLOSE, 0, 0);
    return 0;
}

LRESULT AboutDlg::Process_RBUTTONDOWN(UINT, WPARAM, LPARAM) {
    if (timerRunning_)
        stopScrollTimer();
    else
        startScrollTimer();
    return 0;
}

LRESULT AboutDlg::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == 16) {
        stopScrollTimer();
        end(IDOK);
        return 0;
    }
    return DlgBox::ProcessCommand(msg, wParam, lParam);
}

void showAboutBox(HWND owner, HINSTANCE instance) {
    AboutDlg about{WindowHandle(owner), instance};
    about.runModal();
}
