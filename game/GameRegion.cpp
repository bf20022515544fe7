#include "game/GameRegion.h"

namespace game {

GameRegion::GameRegion() : region(CreateRectRgn(0, 0, 0, 0)) {}

GameRegion::~GameRegion() { DeleteObject(region); }

void GameRegion::set(const RECT& rect) { SetRectRgn(region, rect.left, rect.top, rect.right, rect.bottom); }

void GameRegion::add(const RECT& rect) {
    HRGN extra = CreateRectRgnIndirect(&rect);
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
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (HRGN r : regions)
        if (r)
            CombineRgn(all, all, r, RGN_OR);
    return all;
}

} // namespace game
