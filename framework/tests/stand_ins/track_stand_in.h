// Test stand-in for the platform's modal pop-up menu, built only while the platform
// layer has none: each call is recorded, and a choice queued beforehand is posted to the
// owner as the menu's command when the call returns.
#pragma once

#include "platform/win.h"

#include <vector>

namespace trackstandin {

struct Call {
    HMENU menu;
    int x;
    int y;
    HWND owner;
    int entries;
};

std::vector<Call>& Calls();
// The command id the next menu chooses; -1 closes it without a choice.
void ChooseNext(int id);

} // namespace trackstandin
