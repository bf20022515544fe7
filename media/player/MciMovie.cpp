/*
 * Plays a movie in an MCIWnd child window and drives its MCI device. A play either starts and
 * returns at once, or runs its own message loop until the movie ends, the user presses a key or
 * button, or a command arrives that has to be carried out afterwards. Full-screen play uses the
 * same kind of loop with a black window over the screen. The playing flag is shared by these paths
 * and by the mode notifications, and seeking depends on it; the device id is needed for the
 * commands sent directly to MCI.
 */
#include "media/player/MciMovie.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/widgets/MainWindowLink.h"
#include "media/player/SoundPlayer.h"

#include "platform/vfw.h"

#include <string>

namespace {

// Each way of playing reports its first failure only.
bool inPlaceFailureReported = false;
bool fullScreenFailureReported = false;

// RDW_UPDATENOW paints before RedrawWindow returns, so the repaint is finished before the next
// step runs.
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN;

std::string MciErrorText(MCIERROR error) {
    // Zeroed so that the text is terminated even when the error code has no description.
    char text[256] = {};
    mciGetErrorString(error, text, sizeof(text));
    return text;
}

// Reports a failed play the first time for its way of playing; true when it was reported.
bool ReportPlayFailure(bool& reported, MCIERROR error) {
    // The result also steers the caller: true ends the play there, false lets it go on into its
    // message loop.
    if (reported)
        return false;
    reported = true;
    Error(3005, 1, "Cannot play movie: %s", MciErrorText(error).c_str());
    return true;
}

// The display-mode commands redraw the movie window before they are carried out.
bool IsModeCommand(const MSG& msg) { return msg.message == WM_COMMAND && framework::IsModeCommand(LOWORD(msg.wParam)); }

// Messages that end a play and are carried out after it: they go back on the queue.
bool EndsAndIsPostedAgain(const MSG& msg) {
    switch (msg.message) {
    case WM_COMMAND:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUIT:
    case WM_SYSCOMMAND:
        return true;
    default:
        return false;
    }
}

void PostAgain(const MSG& msg) {
    // WM_QUIT belongs to the thread and not to a window, so it is raised again with its exit code
    // instead of being posted to msg.hwnd.
    if (msg.message == WM_QUIT)
        PostQuitMessage(static_cast<int>(msg.wParam));
    else
        PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// The next message; a WM_QUIT comes back as itself.
MSG NextMessage() {
    MSG msg{};
    if (!GetMessage(&msg, nullptr, 0, 0))
        msg.message = WM_QUIT;
    return msg;
}

// A black popup without an owner that covers the screen behind the full-screen movie;
// playFullScreen() destroys it on both of its ways out.
HWND CreateShield() {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = MciMovie::kShieldClass;
    RegisterClass(&wc); // already registered by an earlier play: the same class
    return CreateWindow(MciMovie::kShieldClass, MciMovie::kShieldTitle, WS_POPUP | WS_VISIBLE | WS_MAXIMIZE, 0, 0, 3000,
                        3000, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

MciMovie::MciMovie(HWND parent, POINT point, const char* file, int playBar, int w, int h)
    : x(point.x), y(point.y), width(w), height(h) {
    createWindow(parent, file, playBar);
    soundPlayer.setSoundType(SoundTypeSounds);
}

MciMovie::~MciMovie() {
    if (window != nullptr && getMode() == static_cast<LONG>(MCI_MODE_PLAY)) {
        playing = 0;
        MCIWndStop(window);
    }
    if (created && window != nullptr)
        MCIWndDestroy(window);
}

void MciMovie::createWindow(HWND parent, const char* file, int playBar) {
    // A window that exists is just moved and shown. Returning here also keeps the play bar's
    // height from being added a second time.
    if (created) {
        MoveWindow(window, x, y, width, height, FALSE);
        ShowWindow(window, SW_SHOW);
        return;
    }
    // With Alt held as the movie opens, its window keeps the menu of its own.
    DWORD style = WS_CHILD | MCIWNDF_NOTIFYMODE | MCIWNDF_NOAUTOSIZEWINDOW;
    if (!(GetKeyState(VK_MENU) & 0x8000))
        style |= MCIWNDF_NOMENU;
    if (playBar)
        height += kPlayBarHeight;
    else
        style |= MCIWNDF_NOPLAYBAR;
    window = MCIWndCreate(parent, nullptr, style, file);
    if (window == nullptr) {
        Error(3005, 1, "Cannot create MCI window for movie playback");
        return;
    }
    // The window can exist without an open device. The id is then 0, which modal play, full-screen
    // play and showFrame() test before sending commands.
    deviceId = MCIWndGetDeviceID(window);
    if (GetScreenBitsPerPixel() == 8 && GetAppPalette() != nullptr)
        realizePalette();
    created = 1;
    MoveWindow(window, x, y, width, height, FALSE);
    ShowWindow(window, SW_SHOW);
}

void MciMovie::realizePalette() {
    if (window == nullptr)
        return;
    MCIWndSetPalette(window, GetAppPalette());
    MCIWndRealize(window, TRUE);
}

// With MCI_WAIT the call returns after the device has stopped; with 0 it need not wait for that.
void MciMovie::stopDevice(DWORD flags) {
    MCI_GENERIC_PARMS p{reinterpret_cast<DWORD_PTR>(framework::MainWindow())};
    mciSendCommand(deviceId, MCI_STOP, flags, reinterpret_cast<DWORD_PTR>(&p));
}

// Without modal the result is that of MCIWndPlay, where 0 means started. With modal, 1 means the
// play was waited for and ended, and 0 that there was no device or that a failure was reported.
LONG MciMovie::play(int modal) {
    playing = 1;
    if (!modal)
        return window != nullptr ? MCIWndPlay(window) : 0;
    if (deviceId == 0)
        return 0;
    // The zero start position together with MCI_FROM plays from the beginning, and the end
    // notification goes to the main window, whose messages the loop below takes.
    MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(framework::MainWindow()), 0, 0};
    const MCIERROR error = mciSendCommand(deviceId, MCI_PLAY, MCI_FROM | MCI_NOTIFY | MCI_MCIAVI_PLAY_WINDOW,
                                          reinterpret_cast<DWORD_PTR>(&p));
    // After the first report a failed play still waits, until the user ends it.
    if (error != 0 && ReportPlayFailure(inPlaceFailureReported, error))
        return 0;
    for (;;) {
        const MSG msg = NextMessage();
        playing = 0;
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            DispatchMessage(&msg);
            stopDevice(MCI_WAIT);
            return 1;
        case MM_MCINOTIFY:
            DispatchMessage(&msg);
            // Other notify codes, such as an aborted or superseded play, do not end the wait.
            if (msg.wParam == MCI_NOTIFY_SUCCESSFUL)
                return 1;
            continue;
        default:
            break;
        }
        if (EndsAndIsPostedAgain(msg)) {
            // The movie window shows its frame again before the new mode draws around it.
            if (IsModeCommand(msg))
                RedrawWindow(window, nullptr, nullptr, kRedrawAll);
            PostAgain(msg);
            stopDevice(MCI_WAIT);
            return 1;
        }
        DispatchMessage(&msg);
    }
}

void MciMovie::playFullScreen() {
    if (deviceId == 0)
        return;
    // The same device plays full screen, so a play in the window is stopped first.
    if (getMode() == static_cast<LONG>(MCI_MODE_PLAY)) {
        playing = 0;
        MCIWndStop(window);
    }
    const HWND shield = CreateShield();
    const HWND mainWindow = framework::MainWindow();
    playing = 1;
    MCI_PLAY_PARMS p{reinterpret_cast<DWORD_PTR>(window), 0, 0};
    const MCIERROR error = mciSendCommand(deviceId, MCI_PLAY, MCI_FROM | MCI_NOTIFY | MCI_MCIAVI_PLAY_FULLSCREEN,
                                          reinterpret_cast<DWORD_PTR>(&p));
    if (error != 0 && ReportPlayFailure(fullScreenFailureReported, error)) {
        DestroyWindow(shield);
        RedrawWindow(mainWindow, nullptr, nullptr, kRedrawAll);
        playing = 0;
        return;
    }
    for (bool ended = false; !ended;) {
        const MSG msg = NextMessage();
        playing = 0;
        switch (msg.message) {
        // Ending on the release, which is swallowed here, keeps it from reaching the window
        // underneath once the black one is gone.
        case WM_KEYUP:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            ended = true;
            break;
        case WM_KEYDOWN: // a press does nothing: its release ends the play
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            break;
        // Here a notification with whatever code ends the play, unlike in the modal play above.
        case MM_MCINOTIFY:
            DispatchMessage(&msg);
            ended = true;
            break;
        default:
            if (EndsAndIsPostedAgain(msg)) {
                PostAgain(msg);
                ended = true;
            } else {
                DispatchMessage(&msg);
            }
        }
    }
    stopDevice(0);
    DestroyWindow(shield);
    RedrawWindow(mainWindow, nullptr, nullptr, kRedrawAll);
    playing = 0;
}

// Gives the device's current mode when it is not playing, otherwise the result of the stop
// command.
LONG MciMovie::stop() {
    if (window == nullptr)
        return 0;
    const LONG mode = getMode();
    if (mode != static_cast<LONG>(MCI_MODE_PLAY))
        return mode;
    playing = 0;
    return MCIWndStop(window);
}

LONG MciMovie::getMode() const { return window != nullptr ? MCIWndGetMode(window, nullptr, 0) : 0; }

LONG MciMovie::getPosition() const { return window != nullptr ? MCIWndGetPosition(window) : 0; }

LONG MciMovie::getLength() const { return window != nullptr ? MCIWndGetLength(window) : 0; }

// Ignored while the playing flag is set, so a seek does not disturb a running play.
void MciMovie::seek(LONG position) {
    if (!playing && window != nullptr)
        MCIWndSeek(window, position);
}

// Paints into the main window, so rect is in its client coordinates. During a play the seek is
// skipped and the current frame is drawn.
void MciMovie::showFrame(LONG position, const RECT& rect) {
    if (deviceId == 0)
        return;
    seek(position);
    const HWND mainWindow = framework::MainWindow();
    MCI_DGV_UPDATE_PARMS p{};
    p.rc = rect;
    p.hDC = GetDC(mainWindow);
    // MCI_WAIT is needed because the device context is released right after the call.
    mciSendCommand(deviceId, MCI_UPDATE, MCI_WAIT | MCI_DGV_UPDATE_HDC | MCI_DGV_RECT, reinterpret_cast<DWORD_PTR>(&p));
    ReleaseDC(mainWindow, p.hDC);
}

// Other modes, such as pause or seek, leave the flag as it was.
void MciMovie::onModeNotify(LONG mode) {
    if (mode == static_cast<LONG>(MCI_MODE_STOP))
        playing = 0;
    else if (mode == static_cast<LONG>(MCI_MODE_PLAY))
        playing = 1;
}

void MciMovie::closeWindow() {
    if (window == nullptr)
        return;
    // Stopping needs the window handle, so it comes before the destroy. The cleared fields then
    // keep the destructor from destroying the window again and let createWindow() build a new one.
    stop();
    MCIWndDestroy(window);
    window = nullptr;
    deviceId = 0;
    created = 0;
}
