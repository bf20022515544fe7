// The cursors and icons the main window loads from the data resources: the globe's pan
// arrows for the eight zones around its middle (a second, hollow set for the 3-D city),
// the city map's hand, the picture magnifiers, a pointing hand, the program's icon and
// the mode icon. Cursors are 32 x 32 monochrome with a hot spot; icons 32 x 32 and
// 16 x 16 at 24 bits. Each goes in as RT_CURSOR or RT_ICON images and the group that
// names them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"
#include "tools/builder/ResourceList.h"

namespace builder {

inline constexpr std::uint16_t kRtCursor = 1, kRtIcon = 3, kRtGroupCursor = 12, kRtGroupIcon = 14;

// The pan cursors by zone 1..8 (north, north-east, east ... north-west).
inline constexpr std::uint16_t kPanCursorIds[8] = {123, 128, 154, 127, 124, 126, 153, 125};
inline constexpr std::uint16_t kCityPanCursorIds[8] = {171, 1014, 170, 176, 175, 177, 178, 174};
inline constexpr std::uint16_t kHandCursorId = 160, kZoomInCursorId = 158, kZoomOutCursorId = 159, kPointCursorId = 224;
inline constexpr std::uint16_t kAppIconId = 1, kModeIconId = 223;

// A monochrome cursor: 'X' black, 'O' white, anything else transparent, 32 rows of 32.
struct CursorShape {
  std::vector<std::string> rows;
  int hotX = 0, hotY = 0;
};

CursorShape PanArrow(int zone, bool hollow);
CursorShape HandShape();
CursorShape MagnifierShape(bool plus);
CursorShape PointingHand();

// An RT_CURSOR image: the hot spot, then a 1-bit packed DIB of double height (colours,
// then the AND mask, 1 where the screen shows through).
Bytes EncodeCursorImage(const CursorShape& shape);

// Adds every cursor and icon.
void AddCursorsAndIcons(ResourceList& resources);

}  // namespace builder
