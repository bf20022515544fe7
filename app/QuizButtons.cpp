// The quiz's three answer buttons and the mini flags: made, placed, shown and hidden,
// and blinked or flashed as the answers come.
#include "app/QuizDrawing.h"
#include "app/QuizScreen.h"

#include "framework/widgets/BlendButton.h"

using namespace quiz;

// ---- Answers: the buttons and the mini flags blink and flash.

void QuizScreen::drawFlagOnWindow(int slot, const BITMAPINFOHEADER* picture) {
    // A null picture draws nothing, so the callers pass on what darkCopy gives without a test.
    if (!picture)
        return;
    const RECT& r = flagRects[static_cast<std::size_t>(slot)];
    WindowDC window(win.getHwnd());
    // Only the window changes; the back bitmap keeps the flag as drawMiniFlags drew it.
    CopyDIBOntoDC(r.left, r.top, window.get(), AppPaletteHandle(), picture);
}

void QuizScreen::highlightFlag(int slot, bool on) {
    if (!miniFlags || slot < 0 || slot > 2)
        return;
    if (!on) {
        drawFlagOnWindow(slot, miniFlags->flag(slot));
        return;
    }
    BITMAPINFOHEADER* dark = miniFlags->darkCopy(slot);
    drawFlagOnWindow(slot, dark);
    FreeDIBCopy(dark);
}

void QuizScreen::flashFlag(int slot, int count, int delay) {
    if (!miniFlags || slot < 0 || slot > 2)
        return;
    // The dark copy is taken before brighten, so it is made from the flag as it was on entry. Each
    // round lasts two delays, and the last picture drawn is the stored flag, not the dark one.
    BITMAPINFOHEADER* dark = miniFlags->darkCopy(slot);
    miniFlags->brighten(slot);
    for (int i = 0; i < count; ++i) {
        drawFlagOnWindow(slot, dark);
        wait(delay);
        drawFlagOnWindow(slot, miniFlags->flag(slot));
        wait(delay);
    }
    FreeDIBCopy(dark);
}

// Blocks while it flashes: the button alone takes two rounds of 2 x 200 ms, about 800 ms; with
// flags, flag and button take turns for about 1600 ms. If the chosen flag is also the correct one,
// the flashing ends its dark state.
void QuizScreen::showAnswerResult(int correctSlot, int chosen, bool fromKeyOrButton) {
    if (questionKind != game::kWhichFlag || !miniFlags) {
        flashButton(correctSlot, 2, kFlashMs);
        return;
    }
    if (fromKeyOrButton)
        highlightFlag(chosen, true);
    for (int i = 0; i < 2; ++i) {
        flashFlag(correctSlot, 1, kFlashMs);
        flashButton(correctSlot, 1, kFlashMs);
    }
}

void QuizScreen::blinkButton(int slot) { flashButton(slot, 1, kFlashMs); }

// Swaps the faces twice a round, so the button ends with the face it began with. RDW_UPDATENOW
// paints before the wait starts, so each face is seen for the whole delay.
void QuizScreen::flashButton(int slot, int count, int delay) {
    auto* button = dynamic_cast<BlendButton*>(win.controlAt(game::kFirstAnswerButton + slot));
    if (!button || !button->getHwnd())
        return;
    auto redraw = [button] { RedrawWindow(button->getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); };
    for (int i = 0; i < count; ++i) {
        button->swapFaces();
        redraw();
        wait(delay);
        button->swapFaces();
        redraw();
        wait(delay);
    }
}

void QuizScreen::pressButton(int slot, bool pressed) {
    // BM_SETSTATE changes only the look of the button; it sends no click, so it gives no answer.
    if (Control* button = win.controlAt(game::kFirstAnswerButton + slot); button && button->getHwnd())
        SendMessage(button->getHwnd(), BM_SETSTATE, pressed ? 1 : 0, 0);
}

// ---- The three game buttons.

void QuizScreen::createButtons() {
    for (int i = 0; i < 3; ++i) {
        const int id = game::kFirstAnswerButton + i;
        // A button that exists is kept, so this can run before each question. New ones stay hidden
        // until showButtons.
        if (win.controlAt(id))
            continue;
        const auto at = static_cast<std::size_t>(i);
        if (BlendButton* button =
                win.makeQuizButton(id, kButtonFaces[at], kButtonMasks[at], kButtonPlaces[at].x, kButtonPlaces[at].y);
            button && button->getHwnd())
            ShowWindow(button->getHwnd(), SW_HIDE);
    }
}

void QuizScreen::placeButtons(const game::AskedQuestion* q) {
    const bool besideFlags = q && q->kind == game::kWhichFlag && !q->withoutPicture;
    for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<std::size_t>(i);
        POINT place = kButtonPlaces[at];
        place.y = Y(place.y);
        // Beside a flag the button stands 10 pixels to its right, centred on its height: a top of
        // 200 and a bottom of 260 give 230 - 20 = 210.
        if (besideFlags) {
            const RECT& r = q->flagRects[at];
            place = POINT{r.right + 10, (r.top + r.bottom) / 2 - kButtonHeight / 2};
        }
        const int id = game::kFirstAnswerButton + i;
        Control* button = win.controlAt(id);
        if (!button || !button->getHwnd())
            continue;
        RECT now;
        GetWindowRect(button->getHwnd(), &now);
        POINT topLeft{now.left, now.top};
        ScreenToClient(win.getHwnd(), &topLeft);
        if (topLeft.x == place.x && topLeft.y == place.y)
            continue;
        // The faces are blended over the background where the button stands, so a
        // button that moves is made again at its new place.
        win.removeControl(id);
        // makeQuizButton gets the y with the screen offset added back, in the same terms as
        // createButtons passes it: with an offset of 50, a layout y of 176 became 126 and is 176
        // again here, while MoveWindow takes the 126.
        if (BlendButton* moved =
                win.makeQuizButton(id, kButtonFaces[at], kButtonMasks[at], place.x, place.y + win.screenOffset());
            moved && moved->getHwnd()) {
            MoveWindow(moved->getHwnd(), place.x, place.y, kButtonWidth, kButtonHeight, FALSE);
            ShowWindow(moved->getHwnd(), SW_HIDE);
        }
    }
}

void QuizScreen::showButtons() {
    for (int id = game::kFirstAnswerButton; id <= game::kLastAnswerButton; ++id)
        if (Control* button = win.controlAt(id); button && button->getHwnd()) {
            ShowWindow(button->getHwnd(), SW_SHOW);
            EnableWindow(button->getHwnd(), TRUE);
        }
    redrawButtonPanel();
}

void QuizScreen::hideButtons() {
    for (int id = game::kFirstAnswerButton; id <= game::kLastAnswerButton; ++id)
        if (Control* button = win.controlAt(id); button && button->getHwnd()) {
            ShowWindow(button->getHwnd(), SW_HIDE);
            EnableWindow(button->getHwnd(), FALSE);
        }
    // paint draws any text left here even while the buttons are hidden, so the texts go with them.
    answerTexts = {};
    redrawButtonPanel();
}

void QuizScreen::refreshButtons(const game::AskedQuestion* question, const std::array<std::string, 3>& texts) {
    placeButtons(question);
    // The texts are taken only when all three buttons exist. Placing comes first because it may
    // make buttons again, hidden, and showButtons then brings them up.
    if (buttonsExist())
        answerTexts = texts;
    showButtons();
}

bool QuizScreen::buttonsExist() const {
    for (int id = game::kFirstAnswerButton; id <= game::kLastAnswerButton; ++id)
        if (Control* button = win.controlAt(id); !button || !IsWindow(button->getHwnd()))
            return false;
    return true;
}

void QuizScreen::removeButtons() {
    for (int id = game::kFirstAnswerButton; id <= game::kLastAnswerButton; ++id)
        if (win.controlAt(id))
            win.removeControl(id);
}

void QuizScreen::redrawButtonPanel() {
    RECT panel{kButtonPanel.left, Y(kButtonPanel.top), kButtonPanel.right, Y(kButtonPanel.bottom)};
    InvalidateRect(win.getHwnd(), &panel, TRUE);
    // At their layout places the buttons end at x 494, 498 and 499, left of the panel's 500, so
    // each is invalidated by itself.
    for (int id = game::kFirstAnswerButton; id <= game::kLastAnswerButton; ++id)
        if (Control* button = win.controlAt(id); button && button->getHwnd())
            InvalidateRect(button->getHwnd(), nullptr, FALSE);
}
