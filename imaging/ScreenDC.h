// A device context on the whole screen, for the conversions that ask the screen which
// bitmaps to make (GetDC(NULL) and ReleaseDC on Windows).
#pragma once

#include "platform/win.h"

HDC GetScreenDC();
void ReleaseScreenDC(HDC hdc);

// Scoped screen DC.
class ScreenDCLock {
public:
    ScreenDCLock() : hdc_(GetScreenDC()) {}
    ~ScreenDCLock() {
        if (hdc_)
            ReleaseScreenDC(hdc_);
    }
    ScreenDCLock(const ScreenDCLock&) = delete;
    ScreenDCLock& operator=(const ScreenDCLock&) = delete;
    HDC get() const { return hdc_; }

private:
    HDC hdc_;
};
