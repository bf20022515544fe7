// A region the quiz keeps of what it drew, so that it can erase just that again.
#pragma once

#include "platform/win.h"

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

} // namespace game
