// Cursor and icon handles.
#pragma once

#include "platform/backend/backend.h"
#include "platform/user/window.h"

namespace platform::user {

enum class IconKind { None, SystemCursor, SystemIcon, ResourceCursor, ResourceIcon };

struct IconInfo {
    IconKind kind = IconKind::None;
    WORD systemId = 0; // IDC_/IDI_ number for system ones
};

IconInfo DescribeIcon(HICON icon);
backend::Pointer PointerFor(HCURSOR cursor);
void ResetCursors();

// How the module's resources are asked whether a cursor or icon exists; set by the
// resource code. Without it, resource cursors and icons are taken to exist.
using ResourceProbe = bool (*)(HINSTANCE instance, LPCSTR name, bool cursor);
void SetResourceProbe(ResourceProbe probe);

} // namespace platform::user
