// Cursor and icon handles.
#pragma once

#include "platform/backend/backend.h"
#include "platform/user/window.h"

#include <optional>

namespace platform::user {

enum class IconKind { None, SystemCursor, SystemIcon, ResourceCursor, ResourceIcon };

struct IconInfo {
    IconKind kind = IconKind::None;
    WORD systemId = 0; // IDC_/IDI_ number for system ones
    WORD imageId = 0;  // the RT_ICON or RT_CURSOR image of resource ones
};

IconInfo DescribeIcon(HICON icon);
backend::Pointer PointerFor(HCURSOR cursor);
void ResetCursors();

// The picture of a resource cursor or icon for the backend to show; nullopt for system
// ones and for images that cannot be read.
std::optional<backend::Image> ImageFor(HICON icon);

// Shows the current cursor through the backend: hidden while ShowCursor's count is
// negative or no cursor is set, a resource cursor by its own image.
void ShowPointer();

// Draws an icon `size` pixels square with its top left at (x, y).
bool DrawIconSized(HDC hdc, HICON icon, int x, int y, int size);

} // namespace platform::user
