// What the online link's dialogs share: their grey background and the WM_CTLCOLOR*
// messages that ask for it.
#pragma once

#include "platform/win.h"

namespace online {

inline constexpr COLORREF kDialogGrey = RGB(192, 192, 192);

inline bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

} // namespace online
