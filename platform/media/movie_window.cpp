// The MCI movie window (MCIWndCreate): a child window that owns an MCI device for its
// file, shows the movie's frames as they fall due, plays in place or full screen, and
// tells its parent when its mode changes.
#include "platform/gdi.h"
#include "platform/media/mci_avi.h"
#include "platform/media/mci_devices.h"
#include "platform/mmsystem.h"
#include "platform/user.h"
#include "platform/vfw.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace platform::media {
namespace {

constexpr int kPlayBarHeight = 16;

class MovieWindow {
  public:
    MovieWindow(HWND hwnd, DWORD style) : hwnd_(hwnd), style_(style) {}
    ~MovieWindow() { close(); }

    bool open(const std::string& file) {
        close();
        MCI_OPEN_PARMS p{};
        p.lpstrElementName = file.c_str();
        error_ = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&p));
        if (error_ != 0) return false;
        device_ = p.wDeviceID;
        if (AviVideoDevice* avi = FindAviDevice(device_)) {
            avi->setFrameShown([this](DWORD frame) { return showFrame(frame); });
            frameWidth_ = avi->frameRect().right - avi->frameRect().left;
            frameHeight_ = avi->frameRect().bottom - avi->frameRect().top;
            if (!(style_ & MCIWNDF_NOAUTOSIZEWINDOW))
                SetWindowPos(hwnd_, nullptr, 0, 0, frameWidth_, frameHeight_ + barHeight(),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        lastMode_ = mode();
        return true;
    }
    void close() {
        if (device_ == 0) return;
        mciSendCommand(device_, MCI_CLOSE, 0, 0);
        device_ = 0;
        notifyModeIfChanged();
    }

    MCIDEVICEID device() const { return device_; }
    DWORD mode() const { return device_ == 0 ? MCI_MODE_NOT_READY : status(MCI_STATUS_MODE); }
    DWORD position() const { return device_ == 0 ? 0 : status(MCI_STATUS_POSITION); }
    DWORD length() const { return device_ == 0 ? 0 : status(MCI_STATUS_LENGTH); }
    MCIERROR error() const { return error_; }
    HPALETTE palette() const { return palette_; }
    void setPalette(HPALETTE p) { palette_ = p; }

    // Plays [from, to) (to 0: to the end) with the window told of the end.
    LRESULT play(DWORD from, DWORD to, bool fromGiven) {
        if (device_ == 0) return MCIERR_INVALID_DEVICE_ID;
        if (!fromGiven && position() >= length()) { // at the end: play again from the start
            from = 0;
            fromGiven = true;
        }
        MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(hwnd_), from, to};
        const DWORD flags = MCI_NOTIFY | (fromGiven ? MCI_FROM : 0) | (to != 0 ? MCI_TO : 0);
        error_ = mciSendCommand(device_, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p));
        notifyModeIfChanged();
        return static_cast<LRESULT>(error_);
    }
    LRESULT simple(UINT command) {
        if (device_ == 0) return MCIERR_INVALID_DEVICE_ID;
        MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(hwnd_)};
        error_ = mciSendCommand(device_, command, 0, reinterpret_cast<DWORD_PTR>(&p));
        notifyModeIfChanged();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return static_cast<LRESULT>(error_);
    }
    LRESULT seek(LONG to) {
        if (device_ == 0) return MCIERR_INVALID_DEVICE_ID;
        MCI_SEEK_PARMS p{0, 0};
        DWORD flags = MCI_TO;
        if (to == MCIWND_START) flags = MCI_SEEK_TO_START;
        else if (to == MCIWND_END) flags = MCI_SEEK_TO_END;
        else p.dwTo = static_cast<DWORD>(to);
        error_ = mciSendCommand(device_, MCI_SEEK, flags, reinterpret_cast<DWORD_PTR>(&p));
        notifyModeIfChanged();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return static_cast<LRESULT>(error_);
    }

    void onNotify() {
        notifyModeIfChanged();
        InvalidateRect(hwnd_, nullptr, FALSE);
    }

    void paint(HDC dc) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        RECT movie = client;
        movie.bottom -= barHeight();
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi == nullptr || !drawInto(dc, movie, std::min(position(), length() == 0 ? 0 : length() - 1))) {
            FillRect(dc, &movie, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        if (barHeight() > 0) paintBar(dc, RECT{client.left, movie.bottom, client.right, client.bottom});
    }

    DWORD barHeight() const { return (style_ & MCIWNDF_NOPLAYBAR) ? 0 : kPlayBarHeight; }

  private:
    DWORD status(DWORD item) const {
        MCI_STATUS_PARMS p{};
        p.dwItem = item;
        mciSendCommand(device_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
        return static_cast<DWORD>(p.dwReturn);
    }
    void notifyModeIfChanged() {
        const DWORD now = mode();
        if (now == lastMode_) return;
        lastMode_ = now;
        if (style_ & MCIWNDF_NOTIFYMODE)
            if (HWND parent = GetParent(hwnd_))
                PostMessage(parent, MCIWNDM_NOTIFYMODE, reinterpret_cast<WPARAM>(hwnd_), static_cast<LPARAM>(now));
    }

    bool drawInto(HDC dc, const RECT& dst, DWORD frame) {
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi == nullptr) return false;
        HPALETTE old = palette_ ? SelectPalette(dc, palette_, TRUE) : nullptr;
        const bool ok = avi->drawFrame(dc, dst, frame);
        if (old) SelectPalette(dc, old, TRUE);
        return ok;
    }

    // A frame falls due while playing: in the window, or over the whole screen.
    bool showFrame(DWORD frame) {
        AviVideoDevice* avi = FindAviDevice(device_);
        if (avi != nullptr && avi->fullScreen()) {
            HDC screen = GetDC(nullptr);
            if (screen == nullptr) return true; // nothing to draw on: the movie goes on
            const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
            // The largest whole multiple of the frame that fits, centred.
            const int zoom = std::max(1, std::min(sw / std::max(frameWidth_, 1), sh / std::max(frameHeight_, 1)));
            const int w = frameWidth_ * zoom, h = frameHeight_ * zoom;
            const RECT dst{(sw - w) / 2, (sh - h) / 2, (sw - w) / 2 + w, (sh - h) / 2 + h};
            const bool ok = drawInto(screen, dst, frame);
            ReleaseDC(nullptr, screen);
            return ok;
        }
        HDC dc = GetDC(hwnd_);
        if (dc == nullptr) return true; // nothing to draw on: the movie goes on
        RECT movie{};
        GetClientRect(hwnd_, &movie);
        movie.bottom -= barHeight();
        const bool ok = drawInto(dc, movie, frame);
        if (barHeight() > 0) paintBar(dc, RECT{movie.left, movie.bottom, movie.right, movie.bottom + kPlayBarHeight});
        ReleaseDC(hwnd_, dc);
        return ok;
    }

    // A plain bar: grey, with the part played filled dark.
    void paintBar(HDC dc, RECT bar) const {
        FillRect(dc, &bar, reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        const DWORD len = length();
        if (len == 0) return;
        RECT done = bar;
        done.top += 4;
        done.bottom -= 4;
        done.right = bar.left + static_cast<LONG>(static_cast<std::int64_t>(bar.right - bar.left) * position() / len);
        FillRect(dc, &done, reinterpret_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    }

    HWND hwnd_;
    DWORD style_;
    MCIDEVICEID device_ = 0;
    MCIERROR error_ = 0;
    HPALETTE palette_ = nullptr;
    DWORD lastMode_ = MCI_MODE_NOT_READY;
    int frameWidth_ = 0, frameHeight_ = 0;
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
    if (w == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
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
        w->close();
        InvalidateRect(hwnd, nullptr, TRUE);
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
        if (w->palette() == nullptr) return 0;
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
    case WM_LBUTTONDOWN: { // a click on the play bar starts or stops the movie
        RECT client{};
        GetClientRect(hwnd, &client);
        if (w->barHeight() > 0 && GET_Y_LPARAM(lParam) >= client.bottom - static_cast<LONG>(w->barHeight()))
            return w->mode() == MCI_MODE_PLAY ? w->simple(MCI_STOP) : w->play(0, 0, false);
        return 0;
    }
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
    if (GetClassInfo(nullptr, MCIWND_WINDOW_CLASS, &existing)) return true;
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

} // namespace
} // namespace platform::media

HWND MCIWndCreate(HWND hwndParent, HINSTANCE hInstance, DWORD dwStyle, LPCSTR szFile) {
    using namespace platform::media;
    if (!RegisterMovieWindowClass()) return nullptr;
    // The low word holds the movie window's own styles; a child needs a parent.
    DWORD style = dwStyle;
    if (hwndParent == nullptr) style &= ~WS_CHILD;
    HWND hwnd = CreateWindowEx(0, MCIWND_WINDOW_CLASS, szFile ? szFile : "", style, 0, 0, 320, 240, hwndParent,
                               nullptr, hInstance, nullptr);
    if (hwnd == nullptr) return nullptr;
    auto window = std::make_unique<MovieWindow>(hwnd, dwStyle & 0xFFFF);
    MovieWindow* w = window.get();
    Windows()[hwnd] = std::move(window);
    if (szFile != nullptr && szFile[0] != '\0') w->open(szFile);
    return hwnd;
}
