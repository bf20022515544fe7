// A region the quiz keeps of what it drew, so that it can erase just that again.
#pragma once

#include "platform/win.h"

#include <array>
#include <cstddef>
#include <string>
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

// The x at which a line of this width starts when centred: travel texts (text mode 7)
// between x 30 and x 370, starting at 40 when too wide; every other text across the
// 640 width, starting at 0 when too wide.
int CentreTextX(int textWidth, int textMode);
constexpr int kTravelTextMode = 7;

// Whether the text fits the limit; an over-long one is reported.
bool CheckString(const std::string& text, std::size_t limit);

} // namespace game
