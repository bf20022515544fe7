// MessageBox: a modal window on a screen, a scripted answer on the headless desktop;
// every box is logged either way.
#include "platform/user.h"
#include "platform/user/desktop.h"
#include "platform/user/msgbox_window.h"

#include <deque>

namespace {

struct MessageBoxState {
    std::deque<int> answers;
    std::vector<platform::MessageBoxRecord> log;
    bool windowsWhenHeadless = false;
};

MessageBoxState& State() {
    static auto* state = new MessageBoxState; // never destroyed: static objects call in at exit
    return *state;
}

// The button a box answers with when nobody chose one: the first of its set.
int DefaultAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return IDOK;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

} // namespace

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    auto& state = State();
    const std::string text = lpText ? lpText : "";
    const std::string caption = lpCaption ? lpCaption : "Error";
    int answer = DefaultAnswer(uType);
    if (platform::user::DesktopIsHeadless() && !state.windowsWhenHeadless) {
        if (!state.answers.empty()) {
            answer = state.answers.front();
            state.answers.pop_front();
        }
    } else {
        answer = platform::user::RunMessageBoxWindow(hWnd, text, caption, uType, answer);
    }
    state.log.push_back(platform::MessageBoxRecord{hWnd, text, caption, uType, answer});
    return answer;
}

namespace platform {

void QueueMessageBoxAnswer(int answer) { State().answers.push_back(answer); }
void ClearMessageBoxScript() { State().answers.clear(); }
const std::vector<MessageBoxRecord>& MessageBoxLog() { return State().log; }
void ClearMessageBoxLog() { State().log.clear(); }
void ShowMessageBoxWindowsHeadless(bool on) { State().windowsWhenHeadless = on; }

} // namespace platform
