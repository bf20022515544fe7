// The MCI movie window (MCIWndCreate): a child window that owns an MCI device for its
// file, shows the movie's frames as they fall due, plays in place or full screen, and
// tells its parent when its mode changes. Unless MCIWNDF_NOMENU, it has a pop-up menu
// (from a button on the play bar, or a right click) for its size, the sound's volume,
// copying the frame and closing the movie.
#include "platform/media/movie_window.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/media/mci_avi.h"
#include "platform/media/mci_devices.h"
#include "platform/mmsystem.h"
#include "platform/user.h"
#include "platform/vfw.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace platform::media {
namespace {

constexpr int kPlayBarHeight = 16;
constexpr int kThumbWidth = 6;

class MovieWindow;
HWND CreateFullScreenWindow(MovieWindow* owner);

class MovieWindow {
public:
    MovieWindow(HWND hwnd, DWORD style) : hwnd_(hwnd), style_(style) {}
    ~MovieWindow() {
        close();
        if (fullScreen_ != nullptr)
            DestroyWindow(fullScreen_);
    }

    bool open(const std::string& file) {
        close();
        MCI_OPEN_PARMS p{};
        p.lpstrElementName = file.c_str();
        error_ = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&p));
        if (error_ != 0) {
            report(error_, file);
            return false;
        }
        device_ = p.wDeviceID;
        lastMode_ = MCI_MODE_STOP;
        if (MciDevice* dev = FindMciDevice(device_))
            dev->setModeListener([this](DWORD mode) { onMode(mode); });
        if (AviVideoDevice* avi = FindAviDevice(device_)) {
            avi->setFrameShown([this](DWORD frame) { return showFrame(frame); });
            frameWidth_ = avi->frameRect().right - avi->frameRect().left;
            frameHeight_ = avi->frameRect().bottom - avi->frameRect().top;
            fitWindow();
        }
        return true;
    }
    // The window takes the picture's size at the zoom (and the play bar's height),
    // unless it keeps its own size and the picture is stretched into it.
    void fitWindow() {
        if (style_ & MCIWNDF_NOAUTOSIZEWINDOW)
            return;
        const int w = std::max(1, frameWidth_ * zoomHalves_ / 2), h = std::max(1, frameHeight_ * zoomHalves_ / 2);
        SetWindowPos(hwnd_, nullptr, 0, 0, w, h + static_cast<int>(barHeight()),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The device's listener hears of the close and tells the parent.
    void close() {
        if (device_ != 0)
            mciSendCommand(device_, MCI_CLOSE, 0, 0);
        device_ = 0;
    }

    MCIDEVICEID device() const { return device_; }
    DWORD mode() const { return device_ == 0 ? MCI_MODE_NOT_READY : status(MCI_STATUS_MODE); }
    // Asked of the device itself, not through a command: frames are drawn from inside
    // the device's own timekeeping.
    DWORD position() const {
        const MciDevice* d = FindMciDevice(device_);
        return d ? d->position() : 0;
    }
    DWORD length() const {
        const MciDevice* d = FindMciDevice(device_);
        return d ? d->length() : 0;
    }
    // The frame shown at the position (at the end: the last one).
    DWORD frameAtPosition() const {
        const DWORD len = length();
        return std::min(position(), len == 0 ? 0 : len - 1);
    }
    MCIERROR error() const { return error_; }
    HPALETTE palette() const { return palette_; }
    void setPalette(HPALETTE p) { palette_ = p; }

    // Plays [from, to) (to 0: to the end) with the window told of the end.
    LRESULT play(DWORD from, DWORD to, bool fromGiven) {
        if (device_ == 0)
            return MCIERR_INVALID_DEVICE_ID;
        if (!fromGiven && position() >= length()) { // at the end: play again from the start
            from = 0;
            fromGiven = true;
        }
        MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(hwnd_), from, to};
        const DWORD flags = MCI_NOTIFY | (fromGiven ? MCI_FROM : 0) | (to != 0 ? MCI_TO : 0);
        error_ = mciSendCommand(device_, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
        report(error_);
        return static_cast<LRESULT>(error_);
    }
    LRESULT simple(UINT command) {
        if (device_ == 0)
            return MCIERR_INVALID_DEVICE_ID;
        MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(hwnd_)};
        error_ = mciSendCommand(device_, command, 0, reinterpret_cast<DWORD_PTR>(&p));
        report(error_);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return static_cast<LRESULT>(error_);
    }
    LRESULT seek(LONG to) {
        if (device_ == 0)
            return MCIERR_INVALID_DEVICE_ID;
        MCI_SEEK_PARMS p{0, 0};
        DWORD flags = MCI_TO;
        if (to == MCIWND_START)
            flags = MCI_SEEK_TO_START;
        else if (to == MCIWND_END)
            flags = MCI_SEEK_TO_END;
        else
            p.dwTo = static_cast<DWORD>(std::clamp<LONG>(to, 0, static_cast<LONG>(length()))); // kept in the movie
        error_ = mciSendCommand(device_, MCI_SEEK, flags, reinterpret_cast<DWORD_PTR>(&p));
        report(error_);
        InvalidateRect(hwnd_, nullptr, FALSE);
        return static_cast<LRESULT>(error_);
    }

    void onNotify() { InvalidateRect(hwnd_, nullptr, FALSE); }

    void paint(HDC dc) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        RECT movie = client;
        movie.bottom -= barHeight();
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi == nullptr || !drawInto(dc, movie, frameAtPosition())) {
            FillRect(dc, &movie, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        if (barHeight() > 0)
            paintBar(dc);
    }

    DWORD barHeight() const { return (style_ & MCIWNDF_NOPLAYBAR) ? 0 : kPlayBarHeight; }
    bool hasMenu() const { return !(style_ & MCIWNDF_NOMENU); }

    // Opens the window's menu with its corner at `screen`, aligned by `align` (TPM_);
    // the chosen command comes back as WM_COMMAND. The window may be gone when this
    // returns (the menu runs the message loop), so nothing of it is used afterwards.
    void popUpMenu(POINT screen, UINT align) {
        const UINT withDevice = device_ != 0 ? MF_ENABLED : MF_GRAYED;
        auto checked = [](bool on) { return on ? MF_CHECKED : MF_UNCHECKED; };
        const HMENU view = CreatePopupMenu();
        AppendMenu(view, MF_STRING | checked(zoomHalves_ == 1), kMovieZoomHalf, "&Half Size");
        AppendMenu(view, MF_STRING | checked(zoomHalves_ == 2), kMovieZoomNormal, "&Normal Size");
        AppendMenu(view, MF_STRING | checked(zoomHalves_ == 4), kMovieZoomDouble, "&Double Size");
        const HMENU volume = CreatePopupMenu();
        constexpr const char* kVolumeNames[] = {"&Mute", "&Low", "M&edium", "&High", "&Full"};
        static_assert(std::size(kVolumeNames) == kMovieVolumes.size());
        const DWORD current = device_ != 0 ? status(MCI_DGV_STATUS_VOLUME) : 0;
        for (std::size_t i = 0; i < kMovieVolumes.size(); ++i)
            AppendMenu(volume, MF_STRING | checked(device_ != 0 && kMovieVolumes[i] == current), kMovieVolumeFirst + i,
                       kVolumeNames[i]);
        const HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_POPUP | withDevice, reinterpret_cast<UINT_PTR>(view), "&View");
        AppendMenu(menu, MF_POPUP | withDevice, reinterpret_cast<UINT_PTR>(volume), "&Volume");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | withDevice, kMovieCopy, "&Copy");
        AppendMenu(menu, MF_STRING | withDevice, kMovieClose, "C&lose");
        TrackPopupMenu(menu, align | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd_, nullptr);
        DestroyMenu(menu); // and its sub-menus
    }

    // A command of the menu; false for an id that is not the menu's.
    bool menuCommand(WORD id) {
        switch (id) {
        case kMovieZoomHalf:
        case kMovieZoomNormal:
        case kMovieZoomDouble:
            if (device_ == 0)
                return true;
            zoomHalves_ = id == kMovieZoomHalf ? 1 : id == kMovieZoomNormal ? 2 : 4;
            fitWindow();
            InvalidateRect(hwnd_, nullptr, FALSE);
            return true;
        case kMovieCopy:
            copyFrame();
            return true;
        case kMovieClose:
            closeAndClear();
            return true;
        default:
            if (id >= kMovieVolumeFirst && id < kMovieVolumeFirst + kMovieVolumes.size()) {
                setVolume(kMovieVolumes[id - kMovieVolumeFirst]);
                return true;
            }
            return false;
        }
    }
    // Stops and closes the movie; the window stays, black, without a device.
    void closeAndClear() {
        close();
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    // A failed command shows its error unless the style asks for silence.
    void report(MCIERROR err, const std::string& file = {}) const {
        if (err == 0 || (style_ & MCIWNDF_NOERRORDLG))
            return;
        char text[256];
        if (!mciGetErrorString(err, text, sizeof(text)))
            std::snprintf(text, sizeof(text), "MCI error %lu.", static_cast<unsigned long>(err));
        std::string message = text;
        if (!file.empty())
            message += "\n" + file;
        MessageBox(GetParent(hwnd_) ? GetParent(hwnd_) : hwnd_, message.c_str(), "Movie", MB_OK | MB_ICONEXCLAMATION);
    }

    void setVolume(DWORD volume) {
        if (device_ == 0)
            return;
        MCI_DGV_SETAUDIO_PARMS p{};
        p.dwItem = MCI_DGV_SETAUDIO_VOLUME;
        p.dwValue = volume;
        error_ = mciSendCommand(device_, MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE,
                                reinterpret_cast<DWORD_PTR>(&p));
        report(error_);
    }

    // The frame at the position goes to the clipboard as a packed DIB.
    void copyFrame() {
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi == nullptr)
            return;
        const BITMAPINFOHEADER* dib = avi->frameDib(frameAtPosition());
        if (dib == nullptr)
            return;
        const DWORD colours = dib->biClrUsed != 0 ? dib->biClrUsed : dib->biBitCount <= 8 ? 1u << dib->biBitCount : 0;
        const DWORD image = dib->biSizeImage != 0 ? dib->biSizeImage
                                                  : WIDTHBYTES(static_cast<DWORD>(dib->biWidth) * dib->biBitCount) *
                                                        static_cast<DWORD>(std::abs(dib->biHeight));
        const std::size_t size = dib->biSize + 4 * static_cast<std::size_t>(colours) + image;
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
        if (mem == nullptr)
            return;
        std::memcpy(GlobalLock(mem), dib, size);
        GlobalUnlock(mem);
        if (!OpenClipboard(hwnd_)) {
            GlobalFree(mem);
            return;
        }
        EmptyClipboard();
        if (SetClipboardData(CF_DIB, mem) == nullptr)
            GlobalFree(mem);
        CloseClipboard();
    }

    DWORD status(DWORD item) const {
        MCI_STATUS_PARMS p{};
        p.dwItem = item;
        mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
        return static_cast<DWORD>(p.dwReturn);
    }
    // The device's mode after any command to it (from this window or not) and at a
    // play's natural end; the parent hears of each change.
    void onMode(DWORD mode) {
        if (mode == MCI_MODE_NOT_READY) { // the device closed: the window shows nothing
            device_ = 0;
            InvalidateRect(hwnd_, nullptr, FALSE);
        }
        if (fullScreen_ != nullptr && mode != MCI_MODE_PLAY && mode != MCI_MODE_PAUSE) {
            // A full-screen play is over: its window goes, uncovering the others.
            const HWND full = fullScreen_;
            fullScreen_ = nullptr;
            DestroyWindow(full);
        }
        if (mode == lastMode_)
            return;
        lastMode_ = mode;
        if (style_ & MCIWNDF_NOTIFYMODE)
            if (HWND parent = GetParent(hwnd_))
                PostMessage(parent, MCIWNDM_NOTIFYMODE, reinterpret_cast<WPARAM>(hwnd_), static_cast<LPARAM>(mode));
    }

    bool drawInto(HDC dc, const RECT& dst, DWORD frame) {
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi == nullptr)
            return false;
        HPALETTE old = palette_ ? SelectPalette(dc, palette_, TRUE) : nullptr;
        const bool ok = avi->drawFrame(dc, dst, frame);
        if (old)
            SelectPalette(dc, old, TRUE);
        return ok;
    }

    // A frame falls due while playing: in the window, or over the whole screen.
    bool showFrame(DWORD frame) {
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi != nullptr && avi->fullScreen()) {
            if (fullScreen_ == nullptr)
                fullScreen_ = CreateFullScreenWindow(this);
            if (fullScreen_ == nullptr)
                return true; // nothing to show it in: the movie goes on
            HDC dc = GetDC(fullScreen_);
            const bool ok = drawInto(dc, fullScreenRect(), frame);
            ReleaseDC(fullScreen_, dc);
            return ok;
        }
        HDC dc = GetDC(hwnd_);
        if (dc == nullptr)
            return true; // nothing to draw on: the movie goes on
        RECT movie{};
        GetClientRect(hwnd_, &movie);
        movie.bottom -= barHeight();
        const bool ok = drawInto(dc, movie, frame);
        if (barHeight() > 0)
            paintBar(dc);
        ReleaseDC(hwnd_, dc);
        return ok;
    }

    // The play bar: a play/stop button at its left, the menu button next to it when the
    // window has a menu, then the track with a thumb at the position; pressing on the
    // track seeks there.
    RECT barRect() const {
        RECT client{};
        GetClientRect(hwnd_, &client);
        return RECT{client.left, client.bottom - static_cast<LONG>(barHeight()), client.right, client.bottom};
    }
    RECT buttonRect() const {
        const RECT bar = barRect();
        return RECT{bar.left, bar.top, bar.left + kPlayBarHeight, bar.bottom};
    }
    // Empty without a menu.
    RECT menuButtonRect() const {
        const RECT bar = barRect();
        const LONG width = hasMenu() ? kPlayBarHeight : 0;
        return RECT{bar.left + kPlayBarHeight, bar.top, bar.left + kPlayBarHeight + width, bar.bottom};
    }
    RECT trackRect() const {
        const RECT bar = barRect();
        return RECT{menuButtonRect().right + kThumbWidth / 2 + 2, bar.top, bar.right - kThumbWidth / 2 - 2, bar.bottom};
    }
    void paintBar(HDC dc) const {
        const RECT bar = barRect();
        FillRect(dc, &bar, reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        const auto black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT button = buttonRect();
        FrameRect(dc, &button, black);
        const LONG cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
        if (device_ != 0 && lastMode_ == MCI_MODE_PLAY) { // stop: a square
            const RECT square{cx - 3, cy - 3, cx + 3, cy + 3};
            FillRect(dc, &square, black);
        } else { // play: a triangle pointing right
            const POINT tri[3] = {{cx - 3, cy - 4}, {cx + 3, cy}, {cx - 3, cy + 4}};
            HGDIOBJ oldBrush = SelectObject(dc, black);
            Polygon(dc, tri, 3);
            SelectObject(dc, oldBrush);
        }
        if (hasMenu()) { // the menu: a triangle pointing down
            RECT menu = menuButtonRect();
            FrameRect(dc, &menu, black);
            const LONG mx = (menu.left + menu.right) / 2;
            const POINT tri[3] = {{mx - 4, cy - 2}, {mx + 4, cy - 2}, {mx, cy + 2}};
            HGDIOBJ oldBrush = SelectObject(dc, black);
            Polygon(dc, tri, 3);
            SelectObject(dc, oldBrush);
        }
        const RECT track = trackRect();
        if (track.right <= track.left)
            return;
        const RECT groove{track.left, cy - 1, track.right, cy + 1};
        FillRect(dc, &groove, reinterpret_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        const DWORD len = length();
        const LONG x = track.left + (len == 0 ? 0
                                              : static_cast<LONG>(static_cast<std::int64_t>(track.right - track.left) *
                                                                  std::min(position(), len) / len));
        RECT thumb{x - kThumbWidth / 2, bar.top + 2, x + kThumbWidth / 2, bar.bottom - 2};
        FillRect(dc, &thumb, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &thumb, black);
    }

public:
    // Where a full-screen play shows its frames: the largest whole multiple of the
    // frame that fits the screen, centred.
    RECT fullScreenRect() const {
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        const int zoom = std::max(1, std::min(sw / std::max(frameWidth_, 1), sh / std::max(frameHeight_, 1)));
        const int w = frameWidth_ * zoom, h = frameHeight_ * zoom;
        return RECT{(sw - w) / 2, (sh - h) / 2, (sw - w) / 2 + w, (sh - h) / 2 + h};
    }
    // The full-screen window repaints the frame at the position.
    void paintFullScreen(HDC dc) { drawInto(dc, fullScreenRect(), frameAtPosition()); }

    // A press in the play bar: the button starts or stops, the menu button opens the
    // menu over it, the track seeks. True when the press was the track's (it follows
    // the mouse until released).
    bool pressBar(POINT pt) {
        if (barHeight() == 0)
            return false;
        const RECT menu = menuButtonRect();
        if (PtInRect(&menu, pt)) {
            POINT corner{menu.left, menu.top};
            ClientToScreen(hwnd_, &corner);
            popUpMenu(corner, TPM_LEFTALIGN | TPM_BOTTOMALIGN); // the window may be gone now
            return false;
        }
        if (device_ == 0)
            return false;
        const RECT button = buttonRect();
        if (PtInRect(&button, pt)) {
            if (mode() == MCI_MODE_PLAY)
                simple(MCI_STOP);
            else
                play(0, 0, false);
            return false;
        }
        const RECT bar = barRect();
        if (!PtInRect(&bar, pt))
            return false;
        dragTrack(pt.x);
        return true;
    }
    // Seeks to the frame under x on the track.
    void dragTrack(LONG x) {
        const RECT track = trackRect();
        const DWORD len = length();
        if (device_ == 0 || len == 0 || track.right <= track.left)
            return;
        const LONG along = std::clamp<LONG>(x, track.left, track.right) - track.left;
        const auto to = static_cast<LONG>((static_cast<std::int64_t>(along) * len + (track.right - track.left) / 2) /
                                          (track.right - track.left));
        seek(std::min<LONG>(to, static_cast<LONG>(len)));
    }

private:
    HWND hwnd_;
    DWORD style_;
    MCIDEVICEID device_ = 0;
    MCIERROR error_ = 0;
    HPALETTE palette_ = nullptr;
    DWORD lastMode_ = MCI_MODE_NOT_READY;
    HWND fullScreen_ = nullptr; // the black window over the screen of a full-screen play
    int frameWidth_ = 0, frameHeight_ = 0;
    int zoomHalves_ = 2; // the picture's size in halves of the movie's: 1, 2 or 4
};

std::map<HWND, std::unique_ptr<MovieWindow>>& Windows() {
    static auto* windows = new std::map<HWND, std::unique_ptr<MovieWindow>>;
    return *windows;
}

MovieWindow* Find(HWND hwnd) {
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second.get();
}

LRESULT CALLBACK MovieWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MovieWindow* w = Find(hwnd);
    if (w == nullptr)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case MCI_PLAY:
        return w->play(0, 0, false);
    case MCIWNDM_PLAYFROM:
        return w->play(static_cast<DWORD>(lParam), 0, true);
    case MCIWNDM_PLAYTO:
        return w->play(0, static_cast<DWORD>(lParam), false);
    case MCI_STOP:
    case MCI_PAUSE:
    case MCI_RESUME:
        return w->simple(msg);
    case MCI_SEEK:
        return w->seek(static_cast<LONG>(lParam));
    case MCI_CLOSE:
        w->closeAndClear();
        return 0;
    case MCIWNDM_GETDEVICEID:
        return static_cast<LRESULT>(w->device());
    case MCIWNDM_GETPOSITION:
        return static_cast<LRESULT>(w->position());
    case MCIWNDM_GETSTART:
        return 0;
    case MCIWNDM_GETLENGTH:
    case MCIWNDM_GETEND:
        return static_cast<LRESULT>(w->length());
    case MCIWNDM_GETERROR:
        return static_cast<LRESULT>(w->error());
    case MCIWNDM_GETMODE: {
        const DWORD mode = w->mode();
        if (lParam != 0 && wParam > 0) {
            const char* text = mode == MCI_MODE_PLAY    ? "playing"
                               : mode == MCI_MODE_PAUSE ? "paused"
                               : mode == MCI_MODE_STOP  ? "stopped"
                                                        : "not ready";
            char* out = reinterpret_cast<char*>(lParam);
            const std::size_t n = std::min<std::size_t>(std::strlen(text), wParam - 1);
            std::memcpy(out, text, n);
            out[n] = '\0';
        }
        return static_cast<LRESULT>(mode);
    }
    case MCIWNDM_SETPALETTE:
        w->setPalette(reinterpret_cast<HPALETTE>(wParam));
        return 0;
    case MCIWNDM_GETPALETTE:
        return reinterpret_cast<LRESULT>(w->palette());
    case MCIWNDM_REALIZE: {
        if (w->palette() == nullptr)
            return 0;
        HDC dc = GetDC(hwnd);
        HPALETTE old = SelectPalette(dc, w->palette(), static_cast<BOOL>(wParam));
        const UINT changed = RealizePalette(dc);
        SelectPalette(dc, old, TRUE);
        ReleaseDC(hwnd, dc);
        return static_cast<LRESULT>(changed);
    }
    case MM_MCINOTIFY:
        w->onNotify();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        w->paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the frame covers the window
    case WM_LBUTTONDOWN:
        if (w->pressBar(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            SetCapture(hwnd);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd)
            w->dragTrack(GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_RBUTTONUP:
        if (w->hasMenu()) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &at);
            w->popUpMenu(at, TPM_LEFTALIGN | TPM_TOPALIGN); // the window may be gone now
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND:
        if (w->hasMenu() && HIWORD(wParam) == 0 && lParam == 0 && w->menuCommand(LOWORD(wParam)))
            return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        Windows().erase(hwnd); // closes the device
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Registered again when the desktop was reset since (tests start fresh desktops).
bool RegisterMovieWindowClass() {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, MCIWND_WINDOW_CLASS, &existing))
        return true;
    {
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = MovieWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = MCIWND_WINDOW_CLASS;
        return RegisterClass(&wc) != 0;
    }
}

constexpr const char* kFullScreenClass = "MCIWndFullScreen";

LRESULT CALLBACK FullScreenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* owner = reinterpret_cast<MovieWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (msg == WM_PAINT && owner != nullptr) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        owner->paintFullScreen(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A black topmost window over the whole screen, shown without taking the activation
// from the program's own windows; it lives for one full-screen play.
HWND CreateFullScreenWindow(MovieWindow* owner) {
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, kFullScreenClass, &existing)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = FullScreenProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kFullScreenClass;
        if (RegisterClass(&wc) == 0)
            return nullptr;
    }
    HWND full = CreateWindowEx(WS_EX_TOPMOST, kFullScreenClass, "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    if (full == nullptr)
        return nullptr;
    SetWindowLongPtr(full, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    ShowWindow(full, SW_SHOWNOACTIVATE);
    UpdateWindow(full);
    return full;
}

} // namespace
} // namespace platform::media

HWND MCIWndCreate(HWND hwndParent, HINSTANCE hInstance, DWORD dwStyle, LPCSTR szFile) {
    using namespace platform::media;
    if (!RegisterMovieWindowClass())
        return nullptr;
    // The low word holds the movie window's own styles; a child needs a parent.
    DWORD style = dwStyle;
    if (hwndParent == nullptr)
        style &= ~WS_CHILD;
    HWND hwnd = CreateWindowEx(0, MCIWND_WINDOW_CLASS, szFile ? szFile : "", style, 0, 0, 320, 240, hwndParent, nullptr,
                               hInstance, nullptr);
    if (hwnd == nullptr)
        return nullptr;
    auto window = std::make_unique<MovieWindow>(hwnd, dwStyle & 0xFFFF);
    MovieWindow* w = window.get();
    Windows()[hwnd] = std::move(window);
    if (szFile != nullptr && szFile[0] != '\0')
        w->open(szFile);
    return hwnd;
}
