// Drawing the non-client area.
#include "platform/user/nonclient.h"

namespace platform::user {

namespace {

MenuBarPainter& Painter() {
    static MenuBarPainter painter = nullptr;
    return painter;
}

} // namespace

void SetMenuBarPainter(MenuBarPainter painter) { Painter() = painter; }

void PaintNonClient(Window&) {}

} // namespace platform::user
