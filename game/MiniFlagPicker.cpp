/*
 * Follows one mouse press from buttonDown through mouseMove to buttonUp and tells the view what to
 * show. The selected slot remembers where the press began, and -1 means that no press is being
 * followed. The highlighted flag lets the view be called on a change, not on each move.
 */
#include "game/MiniFlagPicker.h"

namespace game {

void MiniFlagPicker::setRects(const std::array<RECT, 3>& flagRects) {
    answerRects = flagRects;
    selected = -1;
    highlighted = false;
}

int MiniFlagPicker::slotAt(POINT p) const {
    for (int slot = 0; slot < 3; ++slot)
        if (PtInRect(&answerRects[static_cast<std::size_t>(slot)], p))
            return slot;
    return -1;
}

void MiniFlagPicker::buttonDown(POINT p, FlagPickerView& view) {
    selected = slotAt(p);
    // A press beside the flags leaves -1, so the moves and the release after it do nothing.
    if (selected < 0)
        return;
    highlighted = true;
    view.highlightFlag(selected, true);
    view.pressButton(selected, true);
}

void MiniFlagPicker::mouseMove(POINT p, FlagPickerView& view) {
    if (selected < 0)
        return;
    // Only the flag first pressed lights up again; passing over another one counts as being off
    // it.
    const bool over = slotAt(p) == selected;
    if (over && !highlighted) {
        highlighted = true;
        view.highlightFlag(selected, true);
        view.pressButton(selected, true);
    } else if (!over && highlighted) {
        highlighted = false;
        view.highlightFlag(selected, false);
        view.pressButton(selected, false);
    }
}

void MiniFlagPicker::leftClientArea(FlagPickerView& view) {
    if (selected < 0 || !highlighted)
        return;
    highlighted = false;
    view.highlightFlag(selected, false);
}

int MiniFlagPicker::buttonUp(POINT p, FlagPickerView& view) {
    if (selected < 0)
        return -1;
    view.highlightFlag(selected, false);
    view.pressButton(selected, false);
    selected = -1;
    highlighted = false;
    // Looks up the release point afresh, so letting go beside the flags gives -1 even after a
    // valid press.
    return slotAt(p);
}

} // namespace game
