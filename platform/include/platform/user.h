// Windows, messages, input, painting, cursors, menus, dialogs and message boxes of the
// platform layer. See win.h.
#pragma once

#include "platform/types.h"

#include "platform/winuser/clipboard.h"
#include "platform/winuser/controls.h"
#include "platform/winuser/cursors.h"
#include "platform/winuser/dialog_script.h"
#include "platform/winuser/dialogs.h"
#include "platform/winuser/input.h"
#include "platform/winuser/menus.h"
#include "platform/winuser/messages.h"
#include "platform/winuser/msgbox.h"
#include "platform/winuser/paint.h"
#include "platform/winuser/printing.h"
#include "platform/winuser/queue.h"
#include "platform/winuser/session.h"
#include "platform/winuser/windows.h"
