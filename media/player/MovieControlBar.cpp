/*
 * Runs a child window laid over a movie and turns presses on its buttons and slider into calls on
 * the player. Commands and mouse messages call the player's play, stop and showFrame; the player
 * answers through playBegins, drawThumb and playEnded while its play() is still on the stack.
 * doubleSize is the state the handlers share: while it is set, painting, thumb drawing and button
 * commands are left out and a click returns to normal size. Both ways out of it, playEnded and
 * backToNormalSize, clear it, so one full-screen play halves the zoom once.
 */
#include "media/player/MovieControlBar.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/Pumps.h"
#include "media/player/SoundPlayer.h"

#include <algorithm>
#include <array>

namespace {

// Cleared while an old thumb is being erased, so the repaint under it leaves it out.
bool thumbVisible = true;

constexpr int kButtonSize = 16;
// The area the bar covers in a full-screen play, and the outer rectangle the zoom animation runs
// to.
constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kZoomSteps = 16;
constexpr DWORD kZoomStepMs = 3;

bool Overlap(const RECT& a, const RECT& b, RECT* out) { return IntersectRect(out, &a, &b) != 0; }

} // namespace

MovieControlBar::MovieControlBar(MoviePlayer* p, const WindowRect& below, const WindowRect& right)
    : Control(0), playButton(kPlayId, String("IDB_MPLAYUP"), String("IDB_MPLAYDOWN"), String(""), String(""), 0),
      pauseButton(kPauseId, String("IDB_MPAUSEUP"), String("IDB_MPAUSEDOWN"), String(""), String(""), 0),
      fullScreenButton(kFullScreenId, String("IDB_MSPLAYUP"), String("IDB_MSPLAYDOWN"), String(""), String(""), 0),
      forwardButton(kForwardId, String("IDB_MFWDUP"), String("IDB_MFWDDOWN"), String(""), String("")),
      backButton(kBackId, String("IDB_MBACKUP"), String("IDB_MBACKDOWN"), String(""), String("")), player(p),
      movieWidth(below.width), movieHeight(right.height - kButtonSize) {
    // For a movie of 320 x 240 the bar is 336 x 272. Play and pause share x 0, back and forward
    // stand at 288 and 304, and the track length is 272, the space from the play button's right
    // edge at 16 to the back button.
    const int W = movieWidth, H = movieHeight;
    barRect = RECT{below.x, right.y, below.x + W + kButtonSize, right.y + H + 2 * kButtonSize};
    playPos = pausePos = POINT{0, H};
    backPos = POINT{W - 2 * kButtonSize, H};
    forwardPos = POINT{W - kButtonSize, H};
    fullScreenRect = right;
    trackLength = W - 48;
    sliderBitmap = LoadBitmap(appInstance, "MOVIE_SLIDER");
    if (sliderBitmap == nullptr)
        Error(3000, 0, "Slider bitmap");
    soundPlayer.setSoundType(SoundTypeSounds);
}

MovieControlBar::~MovieControlBar() {
    if (getHwnd())
        DestroyW();
    if (sliderBitmap)
        DeleteObject(sliderBitmap);
}

// The bar's window comes first because it is the parent of the buttons, whose positions count from
// its corner. The && chain stops at the first button that fails, and destroying the bar takes the
// buttons already made with it.
BOOL MovieControlBar::create(HWND parent) {
    const WindowRect bar(barRect.left, barRect.top, barRect.right - barRect.left, barRect.bottom - barRect.top);
    if (!CreateW(parent, reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)), "", WS_CHILD | WS_VISIBLE, bar))
        return 0;
    const HWND self = getHwnd();
    // fullScreenRect is in the parent's coordinates; for a 320 x 240 movie it becomes (320, 0) in
    // the bar, 16 x 256.
    const WindowRect full(fullScreenRect.x - barRect.left, fullScreenRect.y - barRect.top, fullScreenRect.width,
                          fullScreenRect.height);
    const bool made =
        playButton.CreateW(self, 0, WindowRect(playPos.x, playPos.y, kButtonSize, kButtonSize)) &&
        pauseButton.CreateW(self, 0, WindowRect(pausePos.x, pausePos.y, kButtonSize, kButtonSize)) &&
        forwardButton.CreateW(self, 0, WindowRect(forwardPos.x, forwardPos.y, kButtonSize, kButtonSize)) &&
        backButton.CreateW(self, 0, WindowRect(backPos.x, backPos.y, kButtonSize, kButtonSize)) &&
        fullScreenButton.CreateW(self, 0, full);
    if (!made) {
        DestroyW();
        return 0;
    }
    // Play and pause lie on the same spot, so only one may show. A new bar starts with pause
    // showing.
    ShowWindow(playButton.getHwnd(), SW_HIDE);
    return 1;
}

// Scales the frame to the track less the thumb's own 8 pixels. With 100 frames and a track length
// of 272, frame 50 gives 50 * 264 / 100 + 16 = 148. An empty movie counts as one frame, so there
// is no division by zero.
int MovieControlBar::thumbXOf(int frame) const {
    const unsigned count = static_cast<unsigned>(std::max(player->frameCount, 1));
    return static_cast<int>(static_cast<unsigned>(frame) * static_cast<unsigned>(std::max(trackLength - 8, 0)) /
                            count) +
           16;
}

// The inverse of thumbXOf: with 100 frames and a track length of 272, x 148 gives 100 * 132 / 264
// = frame 50. Positions left of the track give the first frame, positions right of it the last, so
// a drag may leave the track.
int MovieControlBar::frameAtX(int x) const {
    if (x < 16)
        return 0;
    if (x > trackLength + 8 || trackLength <= 8)
        return std::max(player->frameCount - 1, 0);
    // The track's right end would give one past the last frame.
    return std::min(player->frameCount * (x - 16) / (trackLength - 8), std::max(player->frameCount - 1, 0));
}

std::array<BitmapButton*, 5> MovieControlBar::buttons() {
    return {&playButton, &pauseButton, &fullScreenButton, &forwardButton, &backButton};
}

// The groove is inset by half a thumb at each end, so the thumb's middle runs along its whole
// length: at frame 0 the thumb starts at 16 and its middle is at 20.
RECT MovieControlBar::trackBand() const { return RECT{20, movieHeight + 4, movieWidth - 36, movieHeight + 12}; }

// BeginPaint and EndPaint run even in double size, because without them the update region would
// stay invalid and WM_PAINT would keep coming. The null brush paints nothing, so the movie's
// pixels stay until the player redraws its frame.
LRESULT MovieControlBar::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(getHwnd(), &ps);
    if (!doubleSize) {
        const RECT update = ps.rcPaint;
        FillRect(dc, &update, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        RECT part{};
        const RECT band = trackBand();
        if (Overlap(band, update, &part))
            FillRect(dc, &part, reinterpret_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
        const RECT thumb{thumbX, thumbY, thumbX + 8, thumbY + 16};
        if (thumbVisible && sliderBitmap && Overlap(thumb, update, &part))
            BltTransparent(dc, sliderBitmap, thumbX, thumbY, RGB(255, 255, 255));
        // The player clips and draws in the parent's coordinates, so the update rectangle is
        // converted first. While the movie plays the player ignores this call, since its loop
        // draws the frames.
        RECT inParent = update;
        MapWindowPoints(getHwnd(), GetParent(getHwnd()), reinterpret_cast<POINT*>(&inParent), 2);
        player->showFrameClipped(player->currentFrame, inParent);
    }
    EndPaint(getHwnd(), &ps);
    return 0;
}

// Erases the thumb at thumbFrame by repainting what lies under it, then draws the new one straight
// to the window. RDW_UPDATENOW matters: the repaint has to finish while thumbVisible is false, or
// Paint would put the old thumb back.
void MovieControlBar::drawThumb(int frame, int eraseOld) {
    if (doubleSize || getHwnd() == nullptr)
        return;
    if (eraseOld) {
        thumbVisible = false;
        // One pixel wider than the thumb on each side.
        RECT old{thumbXOf(thumbFrame) - 1, movieHeight, thumbXOf(thumbFrame) + 9, movieHeight + 16};
        RECT inParent = old;
        MapWindowPoints(getHwnd(), GetParent(getHwnd()), reinterpret_cast<POINT*>(&inParent), 2);
        RedrawWindow(GetParent(getHwnd()), &inParent, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RedrawWindow(getHwnd(), &old, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
        thumbVisible = true;
    }
    thumbFrame = frame;
    thumbX = thumbXOf(frame);
    thumbY = movieHeight;
    if (sliderBitmap) {
        HDC dc = GetDC(getHwnd());
        BltTransparent(dc, sliderBitmap, thumbX, thumbY, RGB(255, 255, 255));
        ReleaseDC(getHwnd(), dc);
    }
}

void MovieControlBar::showPlayButton(bool play) {
    ShowWindow(playButton.getHwnd(), play ? SW_SHOW : SW_HIDE);
    ShowWindow(pauseButton.getHwnd(), play ? SW_HIDE : SW_SHOW);
}

// A hidden button still has a window rectangle, so visibility is tested as well.
bool MovieControlBar::isOverPlayButton(POINT screen) const {
    for (HWND button : {playButton.getHwnd(), pauseButton.getHwnd()}) {
        RECT r{};
        if (button && IsWindowVisible(button) && GetWindowRect(button, &r) && PtInRect(&r, screen))
            return true;
    }
    return false;
}

void MovieControlBar::playBegins() {
    if (doubleSize)
        return;
    showPlayButton(false);
    UpdateWindow(pauseButton.getHwnd());
}

// Called at the end of play(), after the player has cleared `playing`; otherwise the showFrame
// below would be ignored.
void MovieControlBar::playEnded() {
    if (doubleSize) {
        zoomAnimation(false);
        MoveWindow(getHwnd(), barRect.left, barRect.top, barRect.right - barRect.left, barRect.bottom - barRect.top,
                   TRUE);
        // Cleared before drawThumb, which does nothing in double size.
        doubleSize = 0;
        player->setZoom(player->zoom / 2);
        drawThumb(player->currentFrame, 1);
        player->showFrame(player->currentFrame);
        showPlayButton(true);
        for (HWND b : {forwardButton.getHwnd(), backButton.getHwnd(), fullScreenButton.getHwnd()})
            ShowWindow(b, SW_SHOW);
        RedrawWindow(framework::MainWindow(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        return;
    }
    showPlayButton(true);
    UpdateWindow(playButton.getHwnd());
}

// Draws a dotted outline growing from the bar to the screen's edges, or shrinking back. It draws
// each outline twice with an XOR pen, and the second drawing restores the pixels, so nothing needs
// repainting afterwards.
void MovieControlBar::zoomAnimation(bool out) {
    const HWND mainWindow = framework::MainWindow();
    HDC dc = GetDC(mainWindow);
    if (dc == nullptr)
        return;
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    const int oldRop = SetROP2(dc, R2_XORPEN);
    const RECT& r = barRect;
    for (int i = 1; i <= kZoomSteps; ++i) {
        const int n = out ? i : kZoomSteps + 1 - i;
        // The division drops the remainder, so the last outline may stop up to 15 pixels short of
        // the edge: a left edge of 100 moves 6 a step and ends at 4.
        const RECT step{r.left - n * (r.left / kZoomSteps), r.top - n * (r.top / kZoomSteps),
                        r.right + n * ((kScreenWidth - r.right) / kZoomSteps),
                        r.bottom + n * ((kScreenHeight - r.bottom) / kZoomSteps)};
        Rectangle(dc, step.left, step.top, step.right, step.bottom);
        WaitMilliseconds(kZoomStepMs);
        Rectangle(dc, step.left, step.top, step.right, step.bottom); // XOR: erased
    }
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(mainWindow, dc);
}

// A nonzero high word is a notification other than a click and is ignored.
LRESULT MovieControlBar::ProcessCommand(UINT, WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != 0 || doubleSize)
        return 0;
    switch (LOWORD(wParam)) {
    case kPlayId:
        player->play();
        break;
    case kPauseId:
        player->stop();
        break;
    case kForwardId:
    case kBackId:
        player->showFrame(player->currentFrame + (LOWORD(wParam) == kForwardId ? 1 : -1));
        drawThumb(player->currentFrame, 1);
        break;
    case kFullScreenId:
        zoomAnimation(true);
        // Set before the window grows, so that Paint leaves the enlarged bar alone.
        doubleSize = 1;
        MoveWindow(getHwnd(), 0, 0, kScreenWidth, kScreenHeight, FALSE);
        for (BitmapButton* b : buttons())
            ShowWindow(b->getHwnd(), SW_HIDE);
        // DrawDib was set up for the old zoom, so it is closed before the zoom changes; showFrame
        // then opens it at the new size. play() returns only when the movie has stopped, by which
        // time playEnded has run.
        player->endDraw();
        player->setZoom(player->zoom * 2);
        player->showFrame(1);
        player->play();
        break;
    default:
        break;
    }
    return 0;
}

// The thumb follows the player's currentFrame, not the frame asked for, because showFrame clamps
// the number and refuses to move during a play.
void MovieControlBar::seekTo(int x) {
    player->showFrame(frameAtX(x));
    drawThumb(player->currentFrame, 1);
}

LRESULT MovieControlBar::ProcessLeftBD(UINT, WPARAM, LPARAM lParam) {
    // The casts keep the sign: during capture the mouse can be left of the bar, and x -5 would
    // otherwise read as 65531 and seek to the end.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT thumb{thumbX, thumbY, thumbX + 8, thumbY + 16};
    if (PtInRect(&thumb, at)) {
        dragging = 1;
        SetCapture(getHwnd());
    }
    return 0;
}

// The moves of a drag have already set the frame, so its release only ends the capture. Any other
// release seeks to that point or, in double size, leaves full screen.
LRESULT MovieControlBar::ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (dragging) {
        dragging = 0;
        ReleaseCapture();
        return 0;
    }
    if (doubleSize)
        return Process_LBUTTONDBLCLK(msg, wParam, lParam);
    seekTo(static_cast<short>(LOWORD(lParam)));
    return 0;
}

LRESULT MovieControlBar::Process_MOUSEMOVE(UINT, WPARAM, LPARAM lParam) {
    if (dragging)
        seekTo(static_cast<short>(LOWORD(lParam)));
    return 0;
}

// Can run from a message dispatched inside play(), so beginDraw opens a new device context for the
// loop to go on drawing with. Pause comes back rather than play; playEnded swaps them when the
// loop ends.
void MovieControlBar::backToNormalSize() {
    player->endDraw();
    player->setZoom(player->zoom / 2);
    player->beginDraw();
    doubleSize = 0;
    zoomAnimation(false);
    MoveWindow(getHwnd(), barRect.left, barRect.top, barRect.right - barRect.left, barRect.bottom - barRect.top, TRUE);
    InvalidateRect(GetParent(getHwnd()), nullptr, TRUE);
    for (HWND b : {pauseButton.getHwnd(), forwardButton.getHwnd(), backButton.getHwnd(), fullScreenButton.getHwnd()})
        ShowWindow(b, SW_SHOW);
}

LRESULT MovieControlBar::Process_LBUTTONDBLCLK(UINT, WPARAM, LPARAM) {
    if (doubleSize)
        backToNormalSize();
    return 0;
}

// The buttons' draw requests arrive at their parent, which passes each to the button with the
// matching id.
LRESULT MovieControlBar::ProcessDrawItem(UINT, WPARAM, LPARAM lParam) {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr)
        return 1;
    for (BitmapButton* b : buttons())
        if (b->getId() == static_cast<int>(item->CtlID))
            b->drawItem(item);
    return 1;
}

LRESULT MovieControlBar::Process_DESTROY() {
    for (BitmapButton* b : buttons())
        if (b->getHwnd())
            b->DestroyW();
    return Control::Process_DESTROY();
}

// Returning 1 tells Windows the background is done, so it does not paint over the movie before
// Paint runs.
LRESULT MovieControlBar::Process_ERASEBKGND(UINT, WPARAM wParam, LPARAM) {
    RECT client{};
    GetClientRect(getHwnd(), &client);
    client.left += 16;
    client.right -= 32;
    FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    return 1;
}

LRESULT MovieControlBar::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(getHwnd(), msg, wParam, lParam);
}
