// Picking one of the three mini flags of a which-flag question with the mouse: the
// button goes down on a flag, the flag lights while the pointer stays on it, and the
// release over a flag answers with that flag, which need not be the one pressed.
#pragma once

#include "platform/win.h"

#include <array>

namespace game {

// What the picker shows while the user picks: a flag lit or drawn as stored, and the
// answer button beside it pressed or released. Slots are 0 to 2.
class FlagPickerView {
public:
    virtual ~FlagPickerView() = default;
    virtual void highlightFlag(int slot, bool on) = 0;
    virtual void pressButton(int slot, bool pressed) = 0;
};

class MiniFlagPicker {
public:
    void setRects(const std::array<RECT, 3>& flagRects);
    const std::array<RECT, 3>& rects() const { return answerRects; }
    // The slot whose rectangle holds the point, tested 0 first; -1 for none.
    int slotAt(POINT p) const;

    void buttonDown(POINT p, FlagPickerView& view);
    void mouseMove(POINT p, FlagPickerView& view);
    // The pointer left the client area: a lit flag goes dark but stays selected.
    void leftClientArea(FlagPickerView& view);
    // The slot answered by the release, or -1 when it answers nothing.
    int buttonUp(POINT p, FlagPickerView& view);

    int selectedSlot() const { return selected; }
    bool isHighlighted() const { return highlighted; }

private:
    std::array<RECT, 3> answerRects{};
    int selected = -1;
    bool highlighted = false;
};

} // namespace game
