#include "platform/user.h"

#include <deque>

namespace {

struct MessageBoxState {
    std::deque<int> answers;
    std::vector<platform::MessageBoxRecord> log;
};

MessageBoxState& State() {
    static MessageBoxState state;
    return state;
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
    int answer = DefaultAnswer(uType);
    if (!state.answers.empty()) {
        answer = state.answers.front();
        state.answers.pop_front();
    }
    state.log.push_back(platform::MessageBoxRecord{hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType, answer});
    return answer;
}

namespace platform {

void QueueMessageBoxAnswer(int answer) { State().answers.push_back(answer); }
void ClearMessageBoxScript() { State().answers.clear(); }
const std::vector<MessageBoxRecord>& MessageBoxLog() { return State().log; }
void ClearMessageBoxLog() { State().log.clear(); }

} // namespace platform
