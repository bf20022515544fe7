// The main loop taken a turn at a time by the end-to-end tests, so that they can look at
// the program between messages and feed it scripted input.
#pragma once

#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

// Closes the main window through the main loop, as the user's close request does.
inline void CloseProgram() {
    PostMessage(hMainWindow, WM_CLOSE, 0, 0);
    RunMessageLoop(theTerroxWin);
    FinishProgram();
}

// One turn of the main loop as RunMessageLoop takes it: the idle step, then at most one
// message. False when no message was waiting.
inline bool LoopTurn() {
    theTerroxWin->LoopFunction();
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (!TranslateAccelerator(hMainWindow, accelTable, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

// Turns of the main loop until the condition holds; false when it never did. With nothing
// queued and no button held the loop waits for the next scripted input, as the real one does.
template <typename Condition> bool LoopUntil(Condition done, int turns = 20000) {
    for (int i = 0; i < turns; ++i) {
        if (done())
            return true;
        if (!LoopTurn() && !theTerroxWin->isButtonHeld() && platform::PendingScriptedInput() > 0)
            WaitMessage();
    }
    return done();
}

// Every queued message and scripted event handled.
inline void Drain() {
    LoopUntil([] { return platform::PendingScriptedInput() == 0 && !theTerroxWin->isButtonHeld(); });
    for (int i = 0; i < 200 && LoopTurn(); ++i) {
    }
}
