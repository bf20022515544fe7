/*
 * Records each pop-up menu call with its position, owner and entry count, then posts the choice
 * queued by ChooseNext, if any. The choice is reset after each call, so it serves one menu.
 */
#include "framework/tests/stand_ins/track_stand_in.h"

namespace trackstandin {

namespace {
int nextChoice = -1;
}

std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

void ChooseNext(int id) { nextChoice = id; }

} // namespace trackstandin

BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*) {
    trackstandin::Calls().push_back({menu, x, y, owner, GetMenuItemCount(menu)});
    if (trackstandin::nextChoice >= 0)
        PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(trackstandin::nextChoice), 0);
    trackstandin::nextChoice = -1;
    return TRUE;
}
