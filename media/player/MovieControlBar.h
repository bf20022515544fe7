// The control bar of a frame player: play and pause buttons in one place, step buttons, a
// full-screen button and a slider whose thumb shows and sets the frame. It is laid over the
// movie and the strips below and beside it, so it repaints the movie frame under any part
// of itself that needs painting.
#pragma once

#include "framework/widgets/Buttons.h"
#include "media/player/MoviePlayer.h"

#include <array>

class MovieControlBar : public Control, public MoviePlayerControls {
public:
    static constexpr ClassName className{"MovieControlBar"};
    static constexpr int kPlayId = 102, kPauseId = 103, kForwardId = 104, kBackId = 105, kFullScreenId = 106;

    // `below` is the strip under the movie (x, y + H, W, 16), `right` the strip beside it
    // (x + W, y, 16, H + 16), for a movie of W x H at its zoom.
    MovieControlBar(MoviePlayer* player, const WindowRect& below, const WindowRect& right);
    ~MovieControlBar() override;

    const ClassName* classId() const override { return &className; }
    // The bar and its five buttons; 0 (and nothing left) when one cannot be created.
    BOOL create(HWND parent);

    void drawThumb(int frame, int eraseOld) override;
    void playBegins() override;
    void playEnded() override;
    void showPlayButton(bool play) override;
    bool isOverPlayButton(POINT screen) const override;

    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_LBUTTONDBLCLK(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_MOUSEMOVE(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_DESTROY() override;
    LRESULT Process_ERASEBKGND(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The frame a press at x of the bar seeks to, and the thumb's x for a frame.
    int frameAtX(int x) const;
    int thumbXOf(int frame) const;

    POINT playPos, pausePos, forwardPos, backPos;
    WindowRect fullScreenRect;
    int trackLength;
    int thumbHalf = 8;
    BitmapButton playButton;
    BitmapButton pauseButton;
    BitmapButton fullScreenButton;
    AutoRepeatButton forwardButton;
    AutoRepeatButton backButton;
    int thumbX = 0, thumbY = 0;
    HBITMAP sliderBitmap = nullptr;
    int thumbFrame = 0;
    RECT barRect;
    MoviePlayer* player;
    int dragging = 0;
    int doubleSize = 0;

private:
    RECT trackBand() const;
    std::array<BitmapButton*, 5> buttons();
    void seekTo(int x);
    void zoomAnimation(bool out);
    void backToNormalSize();
    int movieWidth, movieHeight;
};
