// A desktop for window tests: fresh, headless, on the virtual clock, with a class whose
// windows log every message they get.
#pragma once

#include "platform/win.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace usertest {

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages the log leaves out unless asked for: the pointer's constant chatter.
inline bool IsNoise(UINT msg) { return msg == WM_NCHITTEST || msg == WM_SETCURSOR || msg == WM_GETMINMAXINFO; }

class Recorder {
public:
    static Recorder*& Current() {
        static Recorder* current = nullptr;
        return current;
    }

    std::vector<Logged> log;
    bool keepNoise = false;
    // Per-window overrides: return true to answer with `result` instead of DefWindowProc.
    std::map<HWND, std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)>> handlers;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> anyHandler;

    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        Recorder* r = Current();
        if (r) {
            if (r->keepNoise || !IsNoise(msg))
                r->log.push_back({hwnd, msg, wParam, lParam});
            LRESULT result = 0;
            if (auto it = r->handlers.find(hwnd); it != r->handlers.end() && it->second(msg, wParam, lParam, result))
                return result;
            if (r->anyHandler && r->anyHandler(hwnd, msg, wParam, lParam, result))
                return result;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    // The logged message numbers for one window (or all windows when null).
    std::vector<UINT> Messages(HWND hwnd = nullptr) const {
        std::vector<UINT> out;
        for (const Logged& l : log)
            if (!hwnd || l.hwnd == hwnd)
                out.push_back(l.msg);
        return out;
    }
    std::vector<Logged> Only(UINT msg) const {
        std::vector<Logged> out;
        for (const Logged& l : log)
            if (l.msg == msg)
                out.push_back(l);
        return out;
    }
    void Clear() { log.clear(); }
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetDesktop();
        platform::UseHeadlessDesktop();
        platform::UseVirtualClock(true);
        Recorder::Current() = &recorder;
        Register("Logged", 0);
        Register("LoggedDbl", CS_DBLCLKS);
    }
    void TearDown() override {
        platform::ResetDesktop();
        Recorder::Current() = nullptr;
    }

    void Register(const char* name, UINT style, HBRUSH background = nullptr) {
        WNDCLASS wc{};
        wc.style = style;
        wc.lpfnWndProc = &Recorder::Proc;
        wc.lpszClassName = name;
        wc.hbrBackground = background;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        ASSERT_NE(RegisterClass(&wc), 0) << name;
    }

    HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, const char* cls = "Logged") {
        return CreateWindowEx(0, cls, "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
               const char* cls = "Logged") {
        return CreateWindowEx(0, cls, "child", style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    }
    // Takes and dispatches every message there is, and waits for the scripted input
    // still to come, as a message loop does.
    int Drain() {
        MSG m;
        int n = 0;
        for (;;) {
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message != WM_QUIT && n < 10000) {
                TranslateMessage(&m);
                DispatchMessage(&m);
                ++n;
            }
            if (platform::PendingScriptedInput() == 0 || n >= 10000)
                return n;
            WaitMessage();
        }
    }

    Recorder recorder;
};

} // namespace usertest
