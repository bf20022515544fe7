// The MCI movie window's own menu: the WM_COMMAND ids its pop-up menu posts to it, and
// the volume each of its volume items sets.
#pragma once

#include "platform/types.h"

#include <array>

namespace platform::media {

constexpr WORD kMovieZoomHalf = 0x0101;
constexpr WORD kMovieZoomNormal = 0x0102;
constexpr WORD kMovieZoomDouble = 0x0103;
// kMovieVolumeFirst + i sets kMovieVolumes[i].
constexpr WORD kMovieVolumeFirst = 0x0110;
constexpr std::array<DWORD, 5> kMovieVolumes = {0, 250, 500, 750, 1000}; // mute, low, medium, high, full
constexpr WORD kMovieCopy = 0x0120;
constexpr WORD kMovieClose = 0x0121;

} // namespace platform::media
