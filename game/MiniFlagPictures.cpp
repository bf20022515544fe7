/*
 * Owns up to three small pictures cut from movie frames, one per slot, and frees them on
 * destruction. makeFlagCopy fills a slot; the other methods work on what it stored and do nothing
 * for an empty slot. They don't check the slot number, which must be 0 to 2.
 */
#include "game/MiniFlagPictures.h"

#include "game/GameObject.h"
#include "imaging/DibCopies.h"
#include "imaging/DibRows.h"

#include <algorithm>
#include <cstdlib>

namespace game {

namespace {

// A mini flag is small; a bigger one is a faulty movie, not a flag.
constexpr std::size_t kMiniFlagLimit = 65535;

int PictureWidth(const BITMAPINFOHEADER* lpbi) { return lpbi->biWidth; }
int PictureHeight(const BITMAPINFOHEADER* lpbi) { return std::abs(lpbi->biHeight); }

} // namespace

MiniFlagPictures::~MiniFlagPictures() {
    for (BITMAPINFOHEADER* flag : flags)
        FreeDIBCopy(flag);
}

bool MiniFlagPictures::makeFlagCopy(int slot, const BITMAPINFOHEADER* frame, int width) {
    if (!frame || slot < 0 || slot > 2)
        return false;
    const int height = std::min(kMiniFlagHeight, PictureHeight(frame));
    width = std::min(width, PictureWidth(frame));
    // A negative width turns into a huge unsigned number and is refused here too.
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMiniFlagLimit)
        return false;
    BITMAPINFOHEADER*& stored = flags[static_cast<std::size_t>(slot)];
    // The old picture goes before the new one is made, so the frame must not be the slot's own
    // picture. If the copy fails, the slot is left null.
    FreeDIBCopy(stored);
    stored = CreatePartDIBCopy(frame, 0, 0, width, height);
    return stored != nullptr;
}

BITMAPINFOHEADER* MiniFlagPictures::darkCopy(int slot) const {
    const BITMAPINFOHEADER* source = flag(slot);
    if (!source)
        return nullptr;
    BITMAPINFOHEADER* copy = CreatePartDIBCopy(source, 0, 0, PictureWidth(source), PictureHeight(source));
    if (copy)
        FillDibCheckerboard(copy, -1);
    return copy;
}

void MiniFlagPictures::brighten(int slot) {
    if (BITMAPINFOHEADER* stored = flags[static_cast<std::size_t>(slot)])
        FillDibCheckerboard(stored, 1);
}

} // namespace game
