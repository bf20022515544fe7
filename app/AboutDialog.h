// The about box: the about picture with the credits rising through a window in it,
// drawn through an off-screen bitmap and moved by a 30 ms timer. A click closes it, a
// right click pauses and resumes the credits; Alt runs them faster, Shift backwards.
#pragma once

#include "framework/DlgBox.h"

#include <vector>

// The offsets of the edit field's lines, the first 0, each the one before plus that
// line's height; empty for no lines.
std::vector<int> buildLineOffsetsTable(HWND edit, int count);

class AboutDlg : public DlgBox {
public:
    static constexpr ClassName className{"AboutDlg"};
    static constexpr UINT_PTR kScrollTimer = 100;
    static constexpr int kScrollStart = -166;

    AboutDlg(WindowHandle owner, HINSTANCE instance);
    ~AboutDlg() override;

    const ClassName* classId() const override { return &className; }
    LRESULT DefaultProc(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_TIMER(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_RBUTTONDOWN(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // One step of the credits: 2 pixels, 8 with Alt, backwards with Shift; past either
    // end they start again from the other.
    void advanceScroll(int step);
    void stopScrollTimer();
    void startScrollTimer();
    int scrollPosition() const { return scroll_; }
    int scrollMaximum() const { return maximum_; }
    bool timerRunning() const { return timerRunning_; }

private:
    void drawCredits(HDC dc);

    HWND edit_ = nullptr;
    RECT picture_{};
    HFONT normalFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    HBITMAP background_ = nullptr;
    std::vector<int> offsets_;
    std::vector<std::string> lines_;
    int scroll_ = kScrollStart;
    int maximum_ = 0;
    bool timerRunning_ = false;
};

// Command 254: the about box, run modally over the main window.
void showAboutBox(HWND owner, HINSTANCE instance);
