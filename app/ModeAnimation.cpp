// The animated submodes' player and its modal play loop.
#include "app/ModeAnimation.h"

#include "app/MenuPaths.h"
#include "app/ModeControlHooks.h"
#include "app/ModeTables.h"
#include "app/TerroxWin.h"
#include "framework/Pumps.h"
#include "globe/GridLines.h"
#include "globe/distance/DistanceDrawing.h"
#include "globe/ui/PixelDoubleWindow.h"
#include "media/player/Sound.h"
#include "media/player/SoundPlayer.h"
#include "platform/user.h"

namespace {

// About twelve frames a second: 1000 / 83 is roughly 12.
constexpr DWORD kFrameMs = 83;
constexpr int kEarButton = 16;
constexpr int kPlayButton = 17;

// Gives null when the owner, the control or its window is missing; SetPushed ignores a null
// button, so callers need no check.
HWND ControlWindow(Appw* owner, int id) {
    Control* control = owner ? owner->controlAt(id) : nullptr;
    return control ? control->getHwnd() : nullptr;
}

// BM_SETSTATE changes only the pushed look and sends no click, so calling this cannot start or
// stop anything. RDW_UPDATENOW paints before returning instead of waiting for a message loop.
void SetPushed(HWND button, int pushed) {
    if (!button)
        return;
    SendMessage(button, BM_SETSTATE, static_cast<WPARAM>(pushed), 0);
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Greys or enables the "&Display" menu of the bar.
void EnableDisplayMenu(HWND window, bool enabled) {
    HMENU menu = GetMenu(window);
    if (!menu)
        return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[80] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "&Display") {
            EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
            break;
        }
    }
    DrawMenuBar(window);
}

// Half-open on both axes: with an offset of 20 the panel takes x 450 to 609 and y 240 to 323.
bool InPiconPanel(POINT p, int offset) { return p.x >= 450 && p.x < 610 && p.y >= 260 - offset && p.y < 344 - offset; }

} // namespace

// A null file leaves the name empty, which turns toggleNarration into a no-op. The name is cut to
// 259 characters.
ModeAnimation::ModeAnimation(const char* file, TimeBar* bar, int frameCount)
    : bar(bar), frameCount(frameCount), narrationFile(file ? std::string(file).substr(0, 259) : std::string()) {
    if (bar)
        bar->listener = this;
}

// The bar must still exist here. Its listener is cleared only if it is still this player, so
// another one's registration survives.
ModeAnimation::~ModeAnimation() {
    if (bar && bar->listener == this)
        bar->listener = nullptr;
}

void ModeAnimation::toggleNarration(int state) {
    if (narrationFile.empty())
        return;
    // The flag is set to the opposite of the wanted result so that the branch below flips it: 0
    // goes to the stop branch, 1 to the start branch, and other values toggle.
    if (state == 0 || state == 1)
        narrationPlaying = state == 0;
    HWND ear = ControlWindow(theTerroxWin, kEarButton);
    if (narrationPlaying) {
        soundPlayer.stop();
        narrationPlaying = false;
        SetPushed(ear, 0);
    } else if (soundPlayer.playSoundNow(narrationFile.c_str(), 0, 0, SoundTypeNarration) == 2) {
        narrationPlaying = true;
        SetPushed(ear, 1);
    }
}

// Only clears flags; the loop in play() sees them after dispatching a message or at its next test,
// and then releases the play button.
void ModeAnimation::stop() {
    if (!playing)
        return;
    playing = false;
    resumePlay = false;
}

void ModeAnimation::showFrame(int index) {
    TerroxWin* win = theTerroxWin;
    if (index < 0 || index >= frameCount || !win || !gCurrentGlobe)
        return;
    gCurrentGlobe->subFrame = static_cast<std::int16_t>(index);
    // Keeps the current block of frameCount frames and changes only the place in it: with 12
    // frames, currentFrame 29 and index 7, the result is 7 + 12 * 2 = 31.
    const std::int32_t frame = index + frameCount * (win->currentFrame / frameCount);
    win->getModeSpecificAVIFrame(win->frameCursor, frame);
    win->currentFrame = frame;
    HWND window = win->getPixelDoubleWindow() ? win->getPixelDoubleWindow()->getHwnd() : win->getHwnd();
    HDC dc = GetDC(window);
    // While playing, the feature list is left alone; play() updates it once before the loop and
    // again after it.
    if (!playing)
        win->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    win->drawGlobe(dc);
    ReleaseDC(window, dc);
}

void ModeAnimation::play() {
    TerroxWin* win = theTerroxWin;
    if (!win || !bar || frameCount <= 0)
        return;
    HWND main = win->getHwnd();
    PixelDoubleWindow* doubled = win->getPixelDoubleWindow();
    HWND clickWindow = doubled ? doubled->getHwnd() : main;
    HWND playButton = ControlWindow(win, kPlayButton);
    if (doubled) {
        DibToggleButton* button = doubled->toggle(kPlayButton);
        playButton = button ? button->getHwnd() : nullptr;
    }
    HWND ear = ControlWindow(win, kEarButton);
    HWND barWindow = bar->getHwnd();

    SetPushed(playButton, 1);
    EnableDisplayMenu(main, false);
    {
        HDC dc = GetDC(clickWindow);
        win->updateGlobeFeatureList(dc, gCurrentGlobe, 0);
        win->drawGlobe(dc);
        ReleaseDC(clickWindow, dc);
    }
    FlushInputMessages();

    playing = true;
    resumePlay = true;
    int index = bar->getIndex();
    bool reposted = false;
    while (playing) {
        const DWORD start = GetTickCount();
        bar->setIndex(index);
        showFrame(index);
        MSG msg;
        bool end = false;
        // Takes at most one message per frame, so a busy queue cannot hold up the animation.
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const UINT m = msg.message;
            const bool modeCommand = m == WM_COMMAND && IsModeCommandId(LOWORD(msg.wParam));
            // These may tear down the window or mode that play() is still using, so they are
            // posted again for the outer loop to handle after it returns. WM_QUIT belongs to the
            // thread, not a window, hence PostQuitMessage.
            if (m == WM_DESTROY || m == WM_CLOSE || m == WM_QUIT || m == WM_SYSCOMMAND || modeCommand) {
                if (m == WM_QUIT)
                    PostQuitMessage(static_cast<int>(msg.wParam));
                else
                    PostMessage(msg.hwnd, m, msg.wParam, msg.lParam);
                reposted = true;
                end = true;
            } else if (m == WM_LBUTTONDOWN) {
                // The casts to short keep coordinates left of or above the client area negative.
                const POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
                const bool onPanel = win->modeParameters().piconsShown && InPiconPanel(p, win->screenOffset());
                if (msg.hwnd != clickWindow || win->isPointInGlobeRect(p.x, p.y) || onPanel) {
                    end = true;
                    // A press on the ear ends the loop but leaves resumePlay set, so the play
                    // button stays pushed. A press on the play button itself is not posted on:
                    // ending the loop is its whole effect.
                    if (msg.hwnd != ear)
                        resumePlay = false;
                    if (msg.hwnd != playButton)
                        PostMessage(msg.hwnd, m, msg.wParam, msg.lParam);
                }
            } else if (m == WM_LBUTTONDBLCLK && msg.hwnd == barWindow) {
                // dropped
            } else if (m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK) {
                if (msg.hwnd != clickWindow && msg.hwnd != playButton && msg.hwnd != ear) {
                    resumePlay = false;
                    PostMessage(msg.hwnd, m, msg.wParam, msg.lParam);
                    end = true;
                }
            } else {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        if (end)
            break;
        // A handler just dispatched may have called stop(); leaving here skips the wait and the
        // step to the next frame.
        if (!playing)
            break;
        if (barWindow)
            PumpWindowMessages(barWindow);
        // Measured from the frame's start, so drawing time counts: 30 ms of work leaves a wait of
        // 53.
        WaitUntilTick(start + kFrameMs);
        index = (index + 1) % frameCount;
    }
    playing = false;
    // Skipped after a reposted message, since the window or mode may be about to go.
    if (!reposted && gCurrentGlobe) {
        HDC dc = GetDC(clickWindow);
        win->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
        DrawDistanceMeasure(win, 1);
        DrawGridLines(win->frameCursor, win->featureBits, win->globeFeaturesShown);
        win->drawGlobe(dc);
        ReleaseDC(clickWindow, dc);
    }
    if (!resumePlay)
        SetPushed(playButton, 0);
    EnableDisplayMenu(main, true);
    if (HMENU menu = GetMenu(main)) {
        resetZoomMenuItems(menu, gCurrentGlobe && gCurrentGlobe->canZoomIn, gCurrentGlobe && gCurrentGlobe->canZoomOut);
        DrawMenuBar(main);
    }
    if (!reposted && barWindow)
        PumpWindowMessages(barWindow);
}

void InstallModeAnimationLinks() {
    ModeControlHooks& hooks = GetModeControlHooks();
    // The player lives as long as its mode's controls: made over the bar just made, deleted
    // before the bar goes.
    hooks.startModeAnimation = [](TerroxWin& win, const char* sound, TimeBar* bar, int frames) {
        delete win.getModeAnimation();
        win.setModeAnimation(new ModeAnimation(sound, bar, frames));
    };
    hooks.endModeAnimation = [](TerroxWin& win) {
        // The pointer is cleared after the delete so that a later start or end deletes null rather
        // than a freed player.
        delete win.getModeAnimation();
        win.setModeAnimation(nullptr);
    };
}
