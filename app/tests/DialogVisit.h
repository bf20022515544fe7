// A modal dialog visited from inside its own loop: a timer takes each step once the
// dialog is up and the scripted input of the step before is handled, then Cancel closes
// it. The tests open the dialog by its command and look at it between the steps.
#pragma once

#include "app/Startup.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

struct DialogVisit {
    std::vector<std::function<void(HWND)>> steps;
    std::size_t next = 0;
    UINT_PTR timer = 0;
    int ticks = 0;
    bool cancelAtEnd = true;
};

inline DialogVisit& CurrentDialogVisit() {
    static DialogVisit visit;
    return visit;
}

inline void CALLBACK DialogVisitTick(HWND, UINT, UINT_PTR, DWORD) {
    DialogVisit& visit = CurrentDialogVisit();
    if (++visit.ticks > 500) {
        KillTimer(nullptr, visit.timer);
        ADD_FAILURE() << "the dialog did not open or did not close";
        PostQuitMessage(1);
        return;
    }
    HWND dialog = GetActiveWindow();
    if (visit.next >= visit.steps.size() || !dialog || dialog == hMainWindow || !IsWindowVisible(dialog) ||
        platform::PendingScriptedInput() > 0)
        return;
    visit.steps[visit.next++](dialog);
    if (visit.next == visit.steps.size() && visit.cancelAtEnd)
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

// Chooses the main window's command that opens a modal dialog and takes the steps in it;
// false when not every step ran.
inline bool VisitDialog(int command, std::vector<std::function<void(HWND)>> steps, bool cancelAtEnd = true) {
    DialogVisit& visit = CurrentDialogVisit();
    visit = DialogVisit{std::move(steps)};
    visit.cancelAtEnd = cancelAtEnd;
    visit.timer = SetTimer(nullptr, 0, 20, DialogVisitTick);
    SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
    KillTimer(nullptr, visit.timer);
    const bool all = visit.next == visit.steps.size();
    visit.steps.clear();
    return all;
}

// A real click at the middle of a control, or at a point of its client area.
inline void ClickControl(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    platform::ScriptClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, 20);
}
inline void ClickControlAt(HWND control, int x, int y) {
    POINT p{x, y};
    ClientToScreen(control, &p);
    platform::ScriptClick(p.x, p.y, 20);
}

// An item chosen in a pop-up list (a combo box) as its menu does: the choice by its item
// data, then the notification.
inline void ChooseCategory(HWND dialog, int popUp, int category) {
    HWND pop = GetDlgItem(dialog, popUp);
    const int count = static_cast<int>(SendMessage(pop, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessage(pop, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == category)
            SendMessage(pop, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(popUp, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pop));
}
