// Tearing the desktop down between tests, and the layer's own instance.
#include "platform/user/commdlg/common.h"
#include "platform/user/cursors.h"
#include "platform/user/desktop.h"
#include "platform/user/input_state.h"
#include "platform/user/menu.h"
#include "platform/user/queue.h"

namespace platform {

using namespace platform::user;

void ResetDesktop() {
    if (Window* desktop = Find(DesktopHandle()))
        for (HWND top : std::vector<HWND>(desktop->children))
            DestroyWindow(top);
    ResetWindows();
    ResetClasses();
    ResetMenus();
    ResetClipboard();
    ResetDrops();
    ResetHelp();
    commdlg::ResetCommonDialogs();
    ResetTimers();
    ResetQueue();
    ResetFocusState();
    ResetInputState();
    ResetMouseRouting();
    ResetCursors();
    ResetDesktopChoice();
    ClearMessageBoxScript();
    ClearMessageBoxLog();
    ShowMessageBoxWindowsHeadless(false);
}

HINSTANCE SystemInstance() {
    // A fixed token no module handle of the program can equal.
    return HandleFromIndex<HINSTANCE>(0x7FFF0000);
}

} // namespace platform
