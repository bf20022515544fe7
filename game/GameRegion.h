// A region the quiz keeps of what it drew, so that it can erase just that again.
#pragma once

#include "platform/win.h"

#include <array>
#include <vector>

namespace game {

// A region handle that is always a valid region (empty when nothing is in it).
class GameRegion {
public:
    GameRegion();
    ~GameRegion();
    GameRegion(const GameRegion&) = delete;
    GameRegion& operator=(const GameRegion&) = delete;
    HRGN get() const { return region; }
    void set(const RECT& rect);
    void add(const RECT& rect);
    void empty();
    bool isEmpty() const;
    RECT box() const;

private:
    HRGN region;
};

// The 1-based index of the first rectangle that holds the point, or 0 for none.
int PointInRects(POINT p, const std::vector<RECT>& rects);
// A new region, the union of the four (a null one adds nothing).
HRGN CombineFourRegions(const std::array<HRGN, 4>& regions);

} // namespace game
