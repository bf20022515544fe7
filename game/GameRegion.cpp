/*
 * Holds one GDI region per object and reshapes it in place, so the handle from get() stays the
 * same until the destructor deletes it. Beside it stand free helpers for hit tests, uniting
 * regions, centring text and checking string lengths.
 */
#include "game/GameRegion.h"

#include "Generic/Utils/ERROR/Error.h"

namespace game {

GameRegion::GameRegion() : region(CreateRectRgn(0, 0, 0, 0)) {}

GameRegion::~GameRegion() { DeleteObject(region); }

void GameRegion::set(const RECT& rect) { SetRectRgn(region, rect.left, rect.top, rect.right, rect.bottom); }

void GameRegion::add(const RECT& rect) {
    HRGN extra = CreateRectRgnIndirect(&rect);
    // CombineRgn copies the shape into the region, so the temporary can be deleted at once.
    CombineRgn(region, region, extra, RGN_OR);
    DeleteObject(extra);
}

void GameRegion::empty() { SetRectRgn(region, 0, 0, 0, 0); }

RECT GameRegion::box() const {
    RECT r{};
    GetRgnBox(region, &r);
    return r;
}

bool GameRegion::isEmpty() const {
    const RECT r = box();
    return IsRectEmpty(&r);
}

int PointInRects(POINT p, const std::vector<RECT>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], p))
            return static_cast<int>(i) + 1;
    return 0;
}

HRGN CombineFourRegions(const std::array<HRGN, 4>& regions) {
    // Starts empty, so four null handles give an empty region; the caller must delete the result.
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (HRGN r : regions)
        if (r)
            CombineRgn(all, all, r, RGN_OR);
    return all;
}

int CentreTextX(int textWidth, int textMode) {
    if (textMode == kTravelTextMode)
        return textWidth < 340 ? (340 - textWidth) / 2 + 30 : 40;
    return textWidth < 640 ? (640 - textWidth) / 2 : 0;
}

bool CheckString(const std::string& text, std::size_t limit) {
    if (text.size() <= limit)
        return true;
    Error(3005, 1, "CheckString found an over-long string.");
    return false;
}

} // namespace game
