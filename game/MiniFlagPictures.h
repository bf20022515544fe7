// The pictures of a which-flag question's three mini flags.
#pragma once

#include "imaging/DibTypes.h"

#include <array>

namespace game {

// The game's three mini flags: each the top-left part of its frame of the mini-flag movie.
class MiniFlagPictures {
public:
    MiniFlagPictures() = default;
    ~MiniFlagPictures();
    MiniFlagPictures(const MiniFlagPictures&) = delete;
    MiniFlagPictures& operator=(const MiniFlagPictures&) = delete;
    // Copies the width x 80 flag of the frame into slot 0 to 2; false without a frame.
    bool makeFlagCopy(int slot, const BITMAPINFOHEADER* frame, int width);
    const BITMAPINFOHEADER* flag(int slot) const { return flags[static_cast<std::size_t>(slot)]; }
    // A darkened (every second pixel black) copy of the flag, freed with FreeDIBCopy.
    BITMAPINFOHEADER* darkCopy(int slot) const;
    // Brightens the stored flag itself (every second pixel white).
    void brighten(int slot);

private:
    std::array<BITMAPINFOHEADER*, 3> flags{};
};

} // namespace game
