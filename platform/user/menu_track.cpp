// The modal menu loop: the menu bar and the pop-ups opened from it, a pop-up of
// TrackPopupMenu, or a window's system menu, followed with the mouse and the keyboard
// (arrows, Enter, Esc, Alt and the underlined letters). The owner hears WM_INITMENU,
// WM_INITMENUPOPUP and WM_MENUSELECT on the way, and the chosen command is posted to it
// after the loop (a system-menu choice as WM_SYSCOMMAND).
#include "platform/user/menu.h"

#include "platform/user/input_state.h"
#include "platform/user/nonclient.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform::user {

namespace {

// The class name Windows itself uses for menu windows.
constexpr char kPopupClass[] = "#32768";

// What a pop-up window needs to paint itself. `owner` is the window DrawMenuItem is called for,
// not the pop-up, and `selected` is a position in the menu's items, -1 while none is lit.
struct PopupWindowState {
    HWND owner = nullptr;
    HMENU menu = nullptr;
    int selected = -1;
};

// Shared by PopupProc, which paints from it, and MenuLoop, which writes the selection. An entry
// lives from OpenPopup until the window's WM_NCDESTROY.
std::map<HWND, PopupWindowState>& PopupWindows() {
    static auto* windows = new std::map<HWND, PopupWindowState>; // never destroyed: static objects call in at exit
    return *windows;
}

// Only paints and cleans up. Mouse and key messages do not get here while the menu is followed,
// because MenuLoop::Run takes them from the queue and handles them itself.
LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // Messages sent while the window is being created come before its entry exists, so a
        // missing entry is normal. BeginPaint and EndPaint still run then, or the region would
        // stay invalid and WM_PAINT would keep coming.
        const auto it = PopupWindows().find(hwnd);
        if (it != PopupWindows().end())
            if (const Menu* m = FindMenu(it->second.menu)) {
                RECT r;
                GetClientRect(hwnd, &r);
                FillRect(hdc, &r, GetSysColorBrush(COLOR_MENU));
                for (std::size_t i = 0; i < m->items.size(); ++i)
                    DrawMenuItem(it->second.owner, hdc, *m, m->items[i], static_cast<int>(i) == it->second.selected,
                                 false);
                // Drawn after the items so that their backgrounds do not cover the edge.
                DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
            }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // A click on the menu must not take activation from the owner.
        return MA_NOACTIVATE;
    case WM_NCDESTROY:
        // Erasing here covers each way the window can go, including being destroyed along with its
        // owner, so code that closes a pop-up needs only DestroyWindow.
        PopupWindows().erase(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Called before each pop-up is created; the GetClassInfo test makes every call after the first do
// nothing.
void RegisterPopupClass() {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, kPopupClass, &wc))
        return;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = &PopupProc;
    wc.hInstance = platform::SystemInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
}

// The upper-case letter after the first single '&', or 0 if there is none: "E&xit" gives 'X'. An
// '&' at the very end marks nothing, as the scan stops one short of the last character.
char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&')
                return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
            // "&&" is a literal ampersand, so both characters are passed over together: "A&&B&c"
            // gives 'C', not 'B'.
            ++i;
        }
    }
    return 0;
}

// Before the system menu shows, its standard items are greyed as the window's styles and
// state allow. Moving and sizing with the keyboard are not offered, so Move and Size are
// always grey.
void UpdateSystemMenu(HMENU menu, const Window& w) {
    const bool minimized = (w.style & WS_MINIMIZE) != 0, maximized = (w.style & WS_MAXIMIZE) != 0;
    const bool noClose = w.cls && (w.cls->style & CS_NOCLOSE);
    // For a maximized window with both boxes and no CS_NOCLOSE, this enables Restore, Minimize and
    // Close and greys Move, Size and Maximize.
    const struct {
        UINT command;
        bool enabled;
    } states[] = {
        {SC_RESTORE, minimized || maximized},
        {SC_MOVE, false},
        {SC_SIZE, false},
        {SC_MINIMIZE, (w.style & WS_MINIMIZEBOX) && !minimized},
        {SC_MAXIMIZE, (w.style & WS_MAXIMIZEBOX) && !maximized},
        {SC_CLOSE, !noClose},
    };
    for (const auto& s : states)
        EnableMenuItem(menu, s.command, MF_BYCOMMAND | (s.enabled ? MF_ENABLED : MF_GRAYED));
}

// The system menu drops from the caption's left corner, just below the caption.
POINT SystemMenuOrigin(const NonClientLayout& l) {
    // Without a caption the menu starts at the window's top left corner, just inside the frame.
    return RectEmpty(l.caption) ? POINT{l.window.left + l.frame, l.window.top + l.frame}
                                : POINT{l.caption.left, l.caption.bottom + 1};
}

// One level of the chain of open pop-ups: the menu shown and the window showing it.
struct Open {
    HMENU menu;
    HWND window;
};

// Follows one menu session. Set it up with WithSystemMenu or ForSystemMenu if needed, then call
// Start, then OpenAt when there is no bar position to open from, then Run; read ChosenSystem and
// MadeChoice afterwards. Run feeds input to Mouse, Key and Char, which move the selection, open
// and close the levels in `open_`, and end the session by setting `done_`. Messages to the owner
// are sent synchronously, so its handlers run in the middle of these methods and can change menus
// or windows.
class MenuLoop {
public:
    MenuLoop(HWND owner, HMENU bar, UINT buttons) : owner_(owner), bar_(bar), rightButton_(buttons & TPM_RIGHTBUTTON) {}

    // Runs until a command is chosen or the menu is dismissed; the command or 0.
    UINT Run() {
        // With the capture on the owner, presses outside the menus reach this loop too, and can
        // dismiss it.
        SetCapture(owner_);
        MSG m;
        while (!done_) {
            if (!GetMessage(&m, nullptr, 0, 0)) {
                // WM_QUIT has been taken off the queue here, so it is posted again with its exit
                // code for the outer message loop to see.
                PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
            // A handler run for an earlier message may have destroyed the owner; the message just
            // fetched is then dropped.
            if (!IsWindow(owner_))
                break;
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
                Mouse(m);
            else if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)
                Mouse(m);
            else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                // Turns letter keys into WM_CHAR or WM_SYSCHAR messages, which a later turn of the
                // loop hands to Char. Key deals only with the navigation keys.
                TranslateMessage(&m);
                Key(static_cast<int>(m.wParam));
            } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR)
                Char(static_cast<char>(m.wParam));
            else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
                continue;
            else {
                // Everything else, such as painting and timers, is dispatched as usual, so windows
                // stay live while the menu is open.
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
        // Reached on every way out of the loop, so the pop-ups, highlight and capture are cleaned
        // up after WM_QUIT as well.
        Finish();
        return chosen_;
    }

    // Announces the loop and makes the first selection. `first` is the menu named in WM_INITMENU
    // when there is no bar. A loop with neither a bar nor a system-menu position selects nothing
    // here and is opened with OpenAt.
    void Start(HMENU first, int barIndex, bool openPopup, bool fromMouse) {
        SendMessage(owner_, WM_ENTERMENULOOP, PopupMenuLoop() ? TRUE : FALSE, 0);
        SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(bar_ ? bar_ : first), 0);
        // Set before the selection below, which depends on it: it decides whether WM_MENUSELECT
        // carries MF_MOUSESELECT and whether an opened pop-up lights its first item.
        mouse_ = fromMouse;
        GetCursorPos(&start_);
        if (bar_)
            SelectBar(barIndex, openPopup);
        else if (barSystem_)
            SelectSystem(openPopup);
    }

    void OpenAt(HMENU menu, POINT at, UINT align, bool selectFirst) { OpenPopup(menu, 0, at, align, selectFirst); }

    // The loop is the window's system menu, opened from the caption's icon at `icon`
    // (screen; empty when opened from the keyboard) by a press at `pressTime`. Its every
    // choice is a system command.
    void ForSystemMenu(HMENU menu, const RECT& icon, DWORD pressTime) {
        // Must be set before Start, because PopupMenuLoop reads it to tell the owner what kind of
        // loop is beginning.
        system_ = menu;
        icon_ = icon;
        pressTime_ = pressTime;
    }

    // The window's system menu is a position of the bar: its caption icon stands before
    // the first item and after the last when the keyboard steps along the bar, and is the
    // only position of a window without a bar.
    void WithSystemMenu(HMENU menu) { barSystem_ = menu; }

    bool Done() const { return done_; }

private:
    // Looked up from the handle at each use and not kept, since the owner's handlers run during
    // the loop.
    Menu* Bar() const { return FindMenu(bar_); }

    // A TrackPopupMenu loop, as WM_ENTERMENULOOP and WM_EXITMENULOOP tell the owner.
    bool PopupMenuLoop() const { return !bar_ && !system_ && !barSystem_; }

    // Reports a selection to the owner without changing any state. An index outside the menu, such
    // as -1, is reported as no item of that menu.
    void Select(HMENU menu, int index) {
        Menu* m = FindMenu(menu);
        if (!m)
            return;
        if (index < 0 || static_cast<std::size_t>(index) >= m->items.size()) {
            SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0), reinterpret_cast<LPARAM>(menu));
            return;
        }
        const MenuItem& item = m->items[static_cast<std::size_t>(index)];
        // WM_MENUSELECT names a sub-menu by position and a command by identifier: the third item
        // is reported as 2 if it opens a pop-up, and by its id otherwise.
        const WORD which = item.IsPopup() ? static_cast<WORD>(index) : static_cast<WORD>(item.id);
        const WORD flags = static_cast<WORD>((item.flags & 0xFFFF) | MF_HILITE | (mouse_ ? MF_MOUSESELECT : 0u) |
                                             (m->system ? MF_SYSMENU : 0u));
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(which, flags), reinterpret_cast<LPARAM>(menu));
    }

    // Moves the highlight in one open level. An unchanged index returns early, so moving the mouse
    // within an item neither repaints nor sends WM_MENUSELECT again.
    void SetPopupSelection(std::size_t level, int index) {
        if (level >= open_.size())
            return;
        auto it = PopupWindows().find(open_[level].window);
        if (it == PopupWindows().end() || it->second.selected == index)
            return;
        it->second.selected = index;
        InvalidateRect(open_[level].window, nullptr, TRUE);
        // Paints at once, so the new highlight is on screen before the owner handles
        // WM_MENUSELECT.
        UpdateWindow(open_[level].window);
        Select(open_[level].menu, index);
    }

    int PopupSelection(std::size_t level) const {
        if (level >= open_.size())
            return -1;
        const auto it = PopupWindows().find(open_[level].window);
        return it == PopupWindows().end() ? -1 : it->second.selected;
    }

    // Closes this level and every deeper one, innermost first. With three levels open,
    // CloseFrom(1) destroys levels 2 and 1 and keeps level 0; CloseFrom(0) closes them all.
    void CloseFrom(std::size_t level) {
        while (open_.size() > level) {
            DestroyWindow(open_.back().window);
            open_.pop_back();
        }
    }

    // Opens `menu` as a new innermost level, with `at` as the anchor that the TPM_ alignment flags
    // in `align` refer to. A menu that is unknown or empty, or whose window cannot be created,
    // opens nothing and leaves `open_` as it was.
    void OpenPopup(HMENU menu, int indexInParent, POINT at, UINT align, bool selectFirst) {
        Menu* m = FindMenu(menu);
        if (!m)
            return;
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                    MAKELPARAM(static_cast<WORD>(indexInParent), m->system ? 1 : 0));
        // The owner may fill, empty or destroy the menu in WM_INITMENUPOPUP, so it is looked up
        // again and tested for emptiness only now, before it is measured.
        if (!(m = FindMenu(menu)) || m->items.empty())
            return;
        RegisterPopupClass();
        const SIZE size = LayOutPopup(owner_, *m);
        int x = at.x, y = at.y;
        // With neither flag of a pair, `at` is the left or top edge. A menu 100 wide anchored at x
        // = 300 with TPM_RIGHTALIGN starts at 200.
        if (align & TPM_CENTERALIGN)
            x -= size.cx / 2;
        else if (align & TPM_RIGHTALIGN)
            x -= size.cx;
        if (align & TPM_VCENTERALIGN)
            y -= size.cy / 2;
        else if (align & TPM_BOTTOMALIGN)
            y -= size.cy;
        // Shifts the pop-up back onto the screen: on a screen 1920 wide, a menu 200 wide asked for
        // at 1850 opens at 1720. The inner max keeps the upper bound from falling below 0, which
        // std::clamp requires; a menu larger than the screen starts at 0.
        x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)));
        y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)));
        const HWND w = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, x, y, size.cx,
                                      size.cy, owner_, nullptr, platform::SystemInstance(), nullptr);
        if (!w)
            return;
        // Entered before the window is shown, because the first WM_PAINT finds its menu here.
        PopupWindows()[w] = PopupWindowState{owner_, menu, -1};
        // SWP_NOACTIVATE leaves the owner active, so it keeps the keyboard.
        SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow(w);
        // Pushed before the first item is selected, since SetPopupSelection finds the window
        // through its level in `open_`.
        open_.push_back(Open{menu, w});
        if (selectFirst)
            SetPopupSelection(open_.size() - 1, NextSelectable(*m, -1, 1));
    }

    // The next item from `from` in the direction of `step`, going round the ends and passing over
    // separators; greyed items are stopped at. The search covers n steps, so a lone item finds
    // itself again. An empty menu, or one of separators only, gives -1.
    static int NextSelectable(const Menu& m, int from, int step) {
        const int n = static_cast<int>(m.items.size());
        for (int k = 1; k <= n; ++k) {
            // C++ keeps the sign in %, so n is added and the remainder taken again: from 0 with
            // step -1 and n = 4, -1 becomes 3, the last item.
            const int i = ((from + step * k) % n + n) % n;
            if (!m.items[static_cast<std::size_t>(i)].IsSeparator())
                return i;
        }
        return -1;
    }

    // Item rectangles of a pop-up are in its client coordinates. `level` must be open and `index`
    // a valid position; neither is checked here.
    RECT ScreenItemRect(std::size_t level, int index) const {
        const Menu* m = FindMenu(open_[level].menu);
        RECT r = m->items[static_cast<std::size_t>(index)].rect;
        MapWindowPoints(open_[level].window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Rectangles of bar items are relative to the window's top left corner. The top and bottom are
    // taken from the bar itself, so an item is hit over the bar's full height. The window must
    // have a bar and `index` must be valid.
    RECT BarItemScreenRect(int index) const {
        const Menu* bar = Bar();
        const RECT barRect = MenuBarScreenRect(owner_);
        RECT window;
        GetWindowRect(owner_, &window);
        RECT r = bar->items[static_cast<std::size_t>(index)].rect;
        OffsetRect(&r, window.left, window.top);
        r.top = barRect.top;
        r.bottom = barRect.bottom;
        return r;
    }

    // Does nothing for a command or a greyed item. Otherwise deeper levels are closed first, so
    // the new pop-up always becomes level + 1.
    void OpenSubMenuOf(std::size_t level, int index, bool selectFirst) {
        const Menu* m = FindMenu(open_[level].menu);
        const MenuItem& item = m->items[static_cast<std::size_t>(index)];
        if (!item.IsPopup() || !item.Selectable())
            return;
        CloseFrom(level + 1);
        RECT parentWindow;
        GetWindowRect(open_[level].window, &parentWindow);
        const RECT r = ScreenItemRect(level, index);
        // Overlaps the parent by 3 pixels and starts 3 above the item: a parent ending at x = 400
        // and an item at y = 120 give (397, 117), before OpenPopup fits it to the screen.
        OpenPopup(item.popup, index, POINT{parentWindow.right - 3, r.top - 3}, 0, selectFirst);
    }

    // Makes a bar item the selected position: closes whatever is open, moves the highlight, tells
    // the owner and, if asked, drops the item's pop-up. A greyed item or a command is highlighted
    // but opens nothing.
    void SelectBar(int index, bool openPopup) {
        Menu* bar = Bar();
        if (!bar || bar->items.empty())
            return;
        CloseFrom(0);
        onSystem_ = false;
        barIndex_ = index;
        // Lay the bar out, as drawing does, for the rectangles below.
        SetMenuBarHighlight(owner_, index);
        Select(bar_, index);
        if (!openPopup || index < 0)
            return;
        const MenuItem& item = bar->items[static_cast<std::size_t>(index)];
        if (item.IsPopup() && item.Selectable()) {
            const RECT r = BarItemScreenRect(index);
            // Opened from the keyboard, the first item is lit at once; opened with the mouse, none
            // is until the pointer reaches it.
            OpenPopup(item.popup, index, POINT{r.left, r.bottom}, 0, !mouse_);
        }
    }

    // The caption's icon as the bar's selected position; `openPopup` drops the system menu
    // from it.
    void SelectSystem(bool openPopup) {
        CloseFrom(0);
        onSystem_ = true;
        barIndex_ = -1;
        if (bar_)
            SetMenuBarHighlight(owner_, -1);
        // Built by hand, since the system menu is not an item of the bar that Select could look
        // up.
        const WORD flags = static_cast<WORD>(MF_POPUP | MF_HILITE | MF_SYSMENU | (mouse_ ? MF_MOUSESELECT : 0u));
        SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, flags), reinterpret_cast<LPARAM>(barSystem_));
        // Looked up after the message above, whose handler may have destroyed the window.
        const Window* w = Find(owner_);
        if (!openPopup || !w)
            return;
        UpdateSystemMenu(barSystem_, *w);
        OpenPopup(barSystem_, 0, SystemMenuOrigin(LayOutNonClient(*w, ScreenWindowRect(*w))), 0, !mouse_);
    }

    // Left and Right along the bar: item by item, from one end round to the other, through
    // the system menu between the ends when the window has one.
    void StepBar(int step, bool openPopup) {
        const Menu* bar = Bar();
        const int first = barSystem_ ? -1 : 0; // -1 stands for the system menu
        // With three items and a system menu, first is -1 and count 4. Stepping right from item 2
        // gives (2 + 1 + 1) % 4 - 1 = -1, the system menu; stepping left from there gives 3 - 1 =
        // 2, the last item.
        const int count = (bar ? static_cast<int>(bar->items.size()) : 0) - first;
        // There is nowhere to step: a bar with a single position, or a loop without a bar, where
        // Left and Right then have no effect.
        if (count <= 1)
            return;
        const int at = onSystem_ ? -1 : barIndex_;
        const int next = ((at - first + step) % count + count) % count + first;
        if (next < 0)
            SelectSystem(openPopup);
        else
            SelectBar(next, openPopup);
    }

    // Records the command and ends the loop. A greyed item or one that opens a sub-menu is
    // refused, and the menu stays open.
    void Choose(const MenuItem& item, bool system) {
        if (!item.Selectable() || item.IsPopup())
            return;
        chosen_ = item.id;
        madeChoice_ = true;
        // Either the item's own menu is a system menu, or the whole loop is one, which also covers
        // sub-menus added to it.
        chosenSystem_ = system || system_;
        done_ = true;
    }

    // The innermost open pop-up under a screen point, and the item there (-1 for none).
    bool HitPopup(POINT p, std::size_t& level, int& index) const {
        // Searched from the innermost level out, because a sub-menu overlaps its parent and lies
        // on top of it.
        for (std::size_t l = open_.size(); l-- > 0;) {
            RECT w;
            GetWindowRect(open_[l].window, &w);
            if (!PtInRect(&w, p))
                continue;
            level = l;
            index = -1;
            const Menu* m = FindMenu(open_[l].menu);
            for (std::size_t i = 0; m && i < m->items.size(); ++i) {
                const RECT r = ScreenItemRect(l, static_cast<int>(i));
                if (PtInRect(&r, p))
                    index = static_cast<int>(i);
            }
            // True even when no item was hit, so a press on the pop-up's edge counts as inside and
            // does not dismiss the menu.
            return true;
        }
        return false;
    }

    int HitBar(POINT p) const {
        const Menu* bar = Bar();
        if (!bar)
            return -1;
        const RECT barRect = MenuBarScreenRect(owner_);
        if (!PtInRect(&barRect, p))
            return -1;
        for (std::size_t i = 0; i < bar->items.size(); ++i) {
            const RECT r = BarItemScreenRect(static_cast<int>(i));
            if (PtInRect(&r, p))
                return static_cast<int>(i);
        }
        return -1;
    }

    // Handles mouse messages for the client and the non-client area alike: a move or a press
    // selects and opens, and a release takes a command.
    void Mouse(const MSG& m) {
        POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        const bool nonClient = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK;
        // Client messages carry coordinates of the window that received them, while non-client
        // ones are already in screen coordinates.
        if (!nonClient)
            ClientToScreen(m.hwnd, &p);
        // Both message ranges run in the same order, so an offset maps one to the other:
        // WM_NCLBUTTONDOWN, 0xA1, becomes 0x201, WM_LBUTTONDOWN.
        const UINT msg = nonClient ? m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE : m.message;
        mouse_ = true;
        std::size_t level = 0;
        int index = -1;
        const bool inPopup = HitPopup(p, level, index);
        const int barHit = inPopup ? -1 : HitBar(p);
        // A quick second press arrives as a double-click message and must count as a press. The
        // right button counts only when TPM_RIGHTBUTTON was given.
        const bool down = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
                          (rightButton_ && (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK));
        const bool up = msg == WM_LBUTTONUP || (rightButton_ && msg == WM_RBUTTONUP);
        // Until the pointer moves or a button goes down inside the loop, the pointer is
        // where the press that opened a pop-up menu left it: a menu opened with an item under
        // the pointer neither lights that item nor takes it when that press ends.
        if (!armed_ && PopupMenuLoop()) {
            // If the loop began at (100, 100), a release there is ignored, while a move to (101,
            // 100) arms the loop and is then handled normally below.
            if (down || (p.x != start_.x || p.y != start_.y))
                armed_ = true;
            else if (msg == WM_MOUSEMOVE || up)
                return;
        }
        if (msg == WM_MOUSEMOVE || down) {
            if (inPopup) {
                // Going back to an outer level closes the sub-menus beyond it; if the item under
                // the pointer has one of its own, it is opened next.
                CloseFrom(level + 1);
                SetPopupSelection(level, index);
                if (index >= 0)
                    OpenSubMenuOf(level, index, false);
            } else if (barHit >= 0 && (barHit != barIndex_ || down)) {
                // A move reopens only when it reaches another bar item, so resting on the open one
                // changes nothing; a press selects it again in any case.
                SelectBar(barHit, true);
            } else if (down && system_ && PtInRect(&icon_, p)) {
                // The icon again: it closes the menu, and a second press soon after the one
                // that opened it is a double-click, which closes the window.
                done_ = true;
                // The unsigned difference stays right when the tick count wraps: a press at
                // 0xFFFFFFF0 and another at 0x10 are 32 ms apart. A greyed Close, as on a
                // CS_NOCLOSE window, leaves only the dismissal.
                if (m.time - pressTime_ <= GetDoubleClickTime() &&
                    (GetMenuState(system_, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0) {
                    chosen_ = SC_CLOSE;
                    madeChoice_ = true;
                    chosenSystem_ = true;
                }
            } else if (down && barHit < 0) {
                done_ = true; // a press outside the menus dismisses them
            }
            return;
        }
        if (up) {
            // A release over no item does nothing, and one over a bar item with a pop-up leaves it
            // open, so a menu can be clicked open and then used.
            if (inPopup && index >= 0) {
                const Menu* menu = FindMenu(open_[level].menu);
                Choose(menu->items[static_cast<std::size_t>(index)], menu->system);
            } else if (barHit >= 0) {
                const MenuItem& item = Bar()->items[static_cast<std::size_t>(barHit)];
                if (!item.IsPopup())
                    Choose(item, false);
            }
        }
    }

    void Key(int vk) {
        // From here on selections are reported as the keyboard's, and pop-ups dropped from the bar
        // light their first item.
        mouse_ = false;
        const std::size_t depth = open_.size();
        switch (vk) {
        case VK_ESCAPE:
            // Esc goes back one level at a time. In a bar loop, closing the last pop-up leaves the
            // bar position selected and the next Esc ends the loop; a pop-up menu without a bar
            // ends with its outermost level.
            if (depth > 1 || (depth == 1 && (bar_ || barSystem_)))
                CloseFrom(depth - 1);
            else
                done_ = true;
            return;
        case VK_MENU:
        case VK_F10:
            done_ = true;
            return;
        case VK_UP:
        case VK_DOWN: {
            // With only the bar selected, Down drops its pop-up and Up does nothing.
            if (depth == 0) {
                if (vk == VK_DOWN)
                    OpenSelected();
                return;
            }
            const Menu* m = FindMenu(open_[depth - 1].menu);
            SetPopupSelection(depth - 1, NextSelectable(*m, PopupSelection(depth - 1), vk == VK_DOWN ? 1 : -1));
            return;
        }
        case VK_LEFT:
            // In a sub-menu Left returns to the parent; at the outermost level it steps along the
            // bar, and opens the next position only if a pop-up was open.
            if (depth > 1)
                CloseFrom(depth - 1);
            else
                StepBar(-1, depth > 0);
            return;
        case VK_RIGHT: {
            if (depth > 0) {
                const int sel = PopupSelection(depth - 1);
                const Menu* m = FindMenu(open_[depth - 1].menu);
                // An item with a sub-menu keeps Right for itself, even when it is greyed and
                // nothing opens. From any other item, at any depth, Right moves on along the bar.
                if (sel >= 0 && m->items[static_cast<std::size_t>(sel)].IsPopup()) {
                    OpenSubMenuOf(depth - 1, sel, true);
                    return;
                }
            }
            StepBar(1, depth > 0);
            return;
        }
        case VK_RETURN:
            Activate(depth);
            return;
        default:
            return;
        }
    }

    // Enter on the selected item: opens a sub-menu or chooses the command.
    void Activate(std::size_t depth) {
        if (depth > 0) {
            const int sel = PopupSelection(depth - 1);
            if (sel < 0)
                return;
            const Menu* m = FindMenu(open_[depth - 1].menu);
            const MenuItem& item = m->items[static_cast<std::size_t>(sel)];
            if (item.IsPopup())
                OpenSubMenuOf(depth - 1, sel, true);
            else
                Choose(item, m->system);
        } else if (bar_ && barIndex_ >= 0 && !Bar()->items[static_cast<std::size_t>(barIndex_)].IsPopup()) {
            // A command standing directly on the bar has no pop-up to open, so Enter takes it at
            // once.
            Choose(Bar()->items[static_cast<std::size_t>(barIndex_)], false);
        } else {
            OpenSelected();
        }
    }

    // Down or Enter on the bar's selected position opens its pop-up.
    void OpenSelected() {
        // Tested first because `barIndex_` is -1 while the system menu is the selected position.
        if (onSystem_)
            SelectSystem(true);
        else if (bar_ && barIndex_ >= 0)
            SelectBar(barIndex_, true);
    }

    // Looks the letter up in the innermost open pop-up, or in the bar when none is open. The first
    // match is selected and activated at once; a greyed match is selected, but Choose refuses it
    // and the menu stays open. With no match, the owner decides through WM_MENUCHAR.
    void Char(char c) {
        const std::size_t depth = open_.size();
        const HMENU menu = depth > 0 ? open_[depth - 1].menu : bar_;
        const Menu* m = FindMenu(menu);
        if (!m)
            return;
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            if (MnemonicOf(m->items[i].text) != key || m->items[i].IsSeparator())
                continue;
            if (depth > 0) {
                // Selected first, because Activate works on the current selection of the level.
                SetPopupSelection(depth - 1, static_cast<int>(i));
                Activate(depth);
            } else {
                SelectBar(static_cast<int>(i), true);
                if (!m->items[i].IsPopup())
                    Choose(m->items[i], false);
            }
            return;
        }
        const LRESULT r = SendMessage(owner_, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(c), depth > 0 ? MF_POPUP : 0),
                                      reinterpret_cast<LPARAM>(menu));
        // A high word of 2 takes the item at the position in the low word, so 2 and 3 take the
        // fourth item; a position past the end is not used. A high word of 1 closes the menu, and
        // other answers beep.
        if (HIWORD(static_cast<std::uintptr_t>(r)) == 2 && LOWORD(static_cast<std::uintptr_t>(r)) < m->items.size()) {
            const int i = LOWORD(static_cast<std::uintptr_t>(r));
            if (depth > 0) {
                SetPopupSelection(depth - 1, i);
                Activate(depth);
            } else {
                SelectBar(i, true);
            }
        } else if (HIWORD(static_cast<std::uintptr_t>(r)) == 1) {
            done_ = true;
        } else {
            MessageBeep(0);
        }
    }

    void Finish() {
        CloseFrom(0);
        if (bar_ && IsWindow(owner_))
            SetMenuBarHighlight(owner_, -1);
        // Released only if the owner still has it, since another window may have taken the capture
        // during the loop.
        if (GetCapture() == owner_)
            ReleaseCapture();
        if (IsWindow(owner_)) {
            // Flags of 0xFFFF with no menu are how WM_MENUSELECT says the menu has closed; it goes
            // out before WM_EXITMENULOOP.
            SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            SendMessage(owner_, WM_EXITMENULOOP, PopupMenuLoop() ? TRUE : FALSE, 0);
        }
    }

public:
    bool ChosenSystem() const { return chosenSystem_; }
    bool MadeChoice() const { return madeChoice_; }

private:
    HWND owner_;
    // Null for a pop-up menu, a system menu, or a window without a bar.
    HMENU bar_;
    bool rightButton_;
    HMENU system_ = nullptr;
    HMENU barSystem_ = nullptr;
    bool onSystem_ = false; // the system menu is the bar's selected position
    RECT icon_{};
    DWORD pressTime_ = 0;
    // The open pop-ups, outermost first; each further level is a sub-menu of the one before it.
    std::vector<Open> open_;
    // The selected bar item, or -1 when there is none or the system menu is selected.
    int barIndex_ = -1;
    // Whether the latest input came from the mouse.
    bool mouse_ = false;
    POINT start_{};      // the pointer when the loop began
    bool armed_ = false; // the pointer moved or a button went down since
    bool done_ = false;
    UINT chosen_ = 0;
    bool madeChoice_ = false; // an item was taken: its id may be 0
    bool chosenSystem_ = false;
};

// Posted, not sent, so the owner's handler runs after the tracking call has unwound. A command of
// 0 means nothing was chosen and is dropped.
void PostChoice(HWND owner, UINT command, bool system) {
    if (!command || !IsWindow(owner))
        return;
    if (system)
        PostMessage(owner, WM_SYSCOMMAND, command, 0);
    else
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
}

// The bar item under a screen point, or -1. The bar is laid out again first, so the test does not
// rely on rectangles from an earlier drawing.
int BarIndexAt(HWND hwnd, POINT screen) {
    Menu* bar = FindMenu(GetMenu(hwnd));
    if (!bar)
        return -1;
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT barRect = MenuBarScreenRect(hwnd);
    // LayOutMenuBar is given the bar relative to the window's corner, so the items' rectangles are
    // moved back to screen coordinates below.
    OffsetRect(&barRect, -window.left, -window.top);
    LayOutMenuBar(hwnd, *bar, barRect);
    for (std::size_t i = 0; i < bar->items.size(); ++i) {
        RECT r = bar->items[i].rect;
        OffsetRect(&r, window.left, window.top);
        if (PtInRect(&r, screen))
            return static_cast<int>(i);
    }
    return -1;
}

// The system menu of a window that has one, for the bar's loop to step onto.
HMENU SystemMenuOf(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && (w->style & WS_SYSMENU) ? GetSystemMenu(hwnd, FALSE) : nullptr;
}

// Whether the last system key pressed was Alt alone, so its release opens the menus.
bool& AltAlone() {
    // One flag for all windows, kept from a key's press to its release.
    static bool alone = false;
    return alone;
}

} // namespace

// Blocks until the menu closes. A point on no bar item starts no loop, and the owner hears
// nothing.
void TrackMenuBarMouse(HWND hwnd, POINT screen) {
    const HMENU bar = GetMenu(hwnd);
    const int index = BarIndexAt(hwnd, screen);
    if (!bar || index < 0)
        return;
    MenuLoop loop(hwnd, bar, 0);
    loop.WithSystemMenu(SystemMenuOf(hwnd));
    loop.Start(nullptr, index, true, true);
    const UINT command = loop.Run();
    PostChoice(hwnd, command, loop.ChosenSystem());
}

// Opens the menus from the keyboard: with a letter, the bar item it names is opened; with `key` 0
// the first item is only highlighted. On a window without a bar a letter does nothing.
void TrackMenuBarKey(HWND hwnd, char key) {
    const HMENU system = SystemMenuOf(hwnd);
    const HMENU bar = GetMenu(hwnd);
    Menu* m = FindMenu(bar);
    if (!m || m->items.empty()) {
        // Alt alone on a window without a bar selects its system menu, still closed.
        if (!key && system) {
            MenuLoop loop(hwnd, nullptr, 0);
            loop.WithSystemMenu(system);
            loop.Start(system, -1, false, false);
            const UINT command = loop.Run();
            PostChoice(hwnd, command, loop.ChosenSystem());
        }
        return;
    }
    RECT window;
    GetWindowRect(hwnd, &window);
    RECT barRect = MenuBarScreenRect(hwnd);
    OffsetRect(&barRect, -window.left, -window.top);
    LayOutMenuBar(hwnd, *m, barRect);
    int index = 0;
    if (key) {
        index = -1;
        const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
        for (std::size_t i = 0; i < m->items.size(); ++i)
            if (MnemonicOf(m->items[i].text) == wanted)
                index = static_cast<int>(i);
        // Given up before the loop starts, so the owner gets no menu messages for an unknown
        // letter.
        if (index < 0) {
            MessageBeep(0);
            return;
        }
    }
    MenuLoop loop(hwnd, bar, 0);
    loop.WithSystemMenu(system);
    loop.Start(nullptr, index, key != 0, false);
    // A letter naming a command on the bar itself chooses it at once.
    UINT command = 0;
    if (key && !m->items[static_cast<std::size_t>(index)].IsPopup()) {
        const MenuItem& item = m->items[static_cast<std::size_t>(index)];
        // A greyed command becomes 0, which PostChoice drops.
        command = item.Selectable() ? item.id : 0;
        // Run is not called on this path, so what Finish would send is sent here to balance the
        // messages from Start. There is no capture to release, as only Run takes it.
        SetMenuBarHighlight(hwnd, -1);
        SendMessage(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    } else {
        command = loop.Run();
    }
    PostChoice(hwnd, command, loop.ChosenSystem());
}

void NoteSystemKey(HWND hwnd, UINT msg, WPARAM vk) {
    if (msg == WM_SYSKEYDOWN) {
        // Another system key pressed while Alt is held clears the flag, so after Alt+F the release
        // of Alt does not open the menus.
        AltAlone() = vk == VK_MENU || vk == VK_F10;
        return;
    }
    if (msg == WM_SYSKEYUP && (vk == VK_MENU || vk == VK_F10) && AltAlone()) {
        AltAlone() = false;
        Window* w = Find(hwnd);
        Window* top = w ? TopLevelOf(w) : nullptr;
        // Sent to the top-level window even when a child had the keyboard, and only if there is a
        // bar or a system menu to show. The 0 stands for no letter.
        if (top && (GetMenu(top->handle) || (top->style & WS_SYSMENU)))
            SendMessage(top->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
}

// Posts nothing itself: the command goes back to the caller, and nullopt means dismissed, which
// keeps an item whose id is 0 distinct from no choice.
std::optional<UINT> TrackPopup(HMENU menu, UINT flags, POINT at, HWND owner) {
    MenuLoop loop(owner, nullptr, flags);
    loop.Start(menu, -1, false, true);
    loop.OpenAt(menu, at, flags, false);
    const UINT command = loop.Run();
    return loop.MadeChoice() ? std::optional<UINT>(command) : std::nullopt;
}

// Opens the system menu by itself, without the bar around it. Choices are posted as WM_SYSCOMMAND,
// and a dismissal gives 0, which PostChoice drops.
void TrackSystemMenu(HWND hwnd, bool fromMouse, DWORD pressTime) {
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_SYSMENU))
        return;
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu || !(w = Find(hwnd)))
        return;
    UpdateSystemMenu(menu, *w);
    const NonClientLayout l = LayOutNonClient(*w, ScreenWindowRect(*w));
    const POINT at = SystemMenuOrigin(l);
    MenuLoop loop(hwnd, nullptr, 0);
    // From the keyboard the icon rectangle is empty and no point lies in it, so a later press on
    // the icon is an ordinary press outside and cannot count as a double-click.
    loop.ForSystemMenu(menu, fromMouse ? l.sysMenu : RECT{}, pressTime);
    loop.Start(menu, -1, false, fromMouse);
    // The owner's handlers for the messages from Start may have destroyed the window. The capture
    // is not taken until Run, so there is nothing to undo.
    if (!IsWindow(hwnd))
        return;
    loop.OpenAt(menu, at, 0, !fromMouse);
    const UINT command = loop.Run();
    PostChoice(hwnd, command, true);
}

} // namespace platform::user
