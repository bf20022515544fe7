// Fixture of the framework tests: a fresh headless desktop on the virtual clock, the error
// handler in test mode, appInstance set and the two framework classes registered, an empty
// window registry. Probe records which handler each message reached.
#pragma once

#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "framework/WObj.h"

#include <functional>
#include <string>
#include <vector>

class FrameworkTest : public ErrorFixture {
public:
    static HINSTANCE Instance() { return HandleFromIndex<HINSTANCE>(1); }

protected:
    void SetUp() override;
    void TearDown() override;

    // Takes every queued message; dispatches all but the quit message, whose exit codes
    // are returned in order.
    static std::vector<int> DrainQuits();
    // The messages still queued, removed without dispatching.
    static std::vector<MSG> TakeQueue();
    // Registers a plain class of that name unless the platform has one ("button", "static").
    static void EnsureSystemClass(const char* name);
};

// A top-level framework window whose handlers log their names and answer `answer`
// (unless a hook is set for the handler's name).
class Probe : public WindowObject {
public:
    std::vector<std::string> calls;
    LRESULT answer = 77;
    std::function<LRESULT(const std::string&, UINT, WPARAM, LPARAM)> hook;

    BOOL Create(HWND parent = nullptr, DWORD style = WS_POPUP | WS_VISIBLE);

#define PROBE_HANDLER(name)                                                                                            \
    LRESULT name(UINT msg, WPARAM wParam, LPARAM lParam) override { return Log(#name, msg, wParam, lParam); }
    PROBE_HANDLER(Process_INITMENU)
    PROBE_HANDLER(Process_INITMENUPOPUP)
    PROBE_HANDLER(Process_MENUSELECT)
    PROBE_HANDLER(Process_MENUCHAR)
    PROBE_HANDLER(ProcessOther)
    PROBE_HANDLER(Process_ACTIVATEAPP)
    PROBE_HANDLER(Process_ACTIVATE)
    PROBE_HANDLER(Process_GETDLGCODE)
    PROBE_HANDLER(Process_KEYDOWN)
    PROBE_HANDLER(ProcessKeyUp)
    PROBE_HANDLER(Process_CREATE)
    PROBE_HANDLER(ProcessDrawItem)
    PROBE_HANDLER(Process_CLOSE)
    PROBE_HANDLER(Process_SIZE)
    PROBE_HANDLER(Process_MOVE)
    PROBE_HANDLER(ProcessLeftBD)
    PROBE_HANDLER(ProcessLeftBU)
    PROBE_HANDLER(Process_LBUTTONDBLCLK)
    PROBE_HANDLER(Process_RBUTTONDOWN)
    PROBE_HANDLER(Process_RBUTTONUP)
    PROBE_HANDLER(Process_VSCROLL)
    PROBE_HANDLER(Process_RBUTTONDBLCLK)
    PROBE_HANDLER(Process_NCDESTROY)
    PROBE_HANDLER(Process_NCHITTEST)
    PROBE_HANDLER(Process_MOUSEMOVE)
    PROBE_HANDLER(Process_NCMOUSEMOVE)
    PROBE_HANDLER(Process_SETCURSOR)
    PROBE_HANDLER(Process_MOUSEACTIVATE)
    PROBE_HANDLER(Process_SETFOCUS)
    PROBE_HANDLER(Process_SETTEXT)
    PROBE_HANDLER(Process_MEASUREITEM)
    PROBE_HANDLER(Process_PARENTNOTIFY)
    PROBE_HANDLER(Process_SYSCOMMAND)
    PROBE_HANDLER(ProcessCommand)
    PROBE_HANDLER(Process_USER)
    PROBE_HANDLER(ProcessInitDialog)
    PROBE_HANDLER(Process_ERASEBKGND)
    PROBE_HANDLER(Process_CTLCOLOR)
    PROBE_HANDLER(Process_CHAR)
    PROBE_HANDLER(Process_GETMINMAXINFO)
    PROBE_HANDLER(Process_WINDOWPOSCHANGED)
    PROBE_HANDLER(Process_TIMER)
    PROBE_HANDLER(Process_MCINOTIFY)
    PROBE_HANDLER(Process_NCPAINT)
    PROBE_HANDLER(Process_QUERYNEWPALETTE)
    PROBE_HANDLER(Process_USER100)
    PROBE_HANDLER(Process_USER101)
    PROBE_HANDLER(Process_USER102)
    PROBE_HANDLER(Process_USER103)
    PROBE_HANDLER(Process_USER104)
#undef PROBE_HANDLER
    // Validates, so that a shown probe does not keep asking to be painted.
    LRESULT Paint(UINT msg, WPARAM wParam, LPARAM lParam) override {
        ValidateRect(getHwnd(), nullptr);
        return Log("Paint", msg, wParam, lParam);
    }
    LRESULT Process_DESTROY() override {
        calls.push_back("Process_DESTROY");
        return WindowObject::Process_DESTROY();
    }
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        calls.push_back("DefaultProc");
        return WindowObject::DefaultProc(msg, wParam, lParam);
    }

private:
    LRESULT Log(const char* name, UINT msg, WPARAM wParam, LPARAM lParam) {
        calls.push_back(name);
        if (hook)
            return hook(name, msg, wParam, lParam);
        return answer;
    }
};
