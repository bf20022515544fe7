/*
 * Plays mouse gestures into the flag picker and compares both its answer and the exact order of
 * what it shows. A press on a flag starts a gesture, moves and leaving the client area change the
 * lights, and the release gives the slot under the pointer or -1. The picker keeps its state
 * between those calls, so each gesture gets a fresh picker and view.
 */
#include "game/MiniFlagPicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace game;

namespace {

// Writes down what the picker shows: "F1+" lights flag slot 1, "B1-" releases its button.
struct RecordingView : FlagPickerView {
    void highlightFlag(int slot, bool on) override { log.push_back("F" + std::to_string(slot) + (on ? "+" : "-")); }
    void pressButton(int slot, bool pressed) override {
        log.push_back("B" + std::to_string(slot) + (pressed ? "+" : "-"));
    }
    std::vector<std::string> log;
};

// Flags as a which-flag question places them: 120, 66 and 160 wide, 80 high.
std::array<RECT, 3> Rects() { return {{{70, 129, 190, 209}, {148, 223, 214, 303}, {70, 318, 230, 398}}}; }

// Each of these lies in the rectangle of its own slot and in no other; kOff is right of and above
// them all.
constexpr POINT kOnFlag0{100, 150};
constexpr POINT kOnFlag1{200, 250};
constexpr POINT kOnFlag2{220, 390};
constexpr POINT kOff{400, 50};

struct Gesture {
    const char* name;
    std::vector<std::pair<char, POINT>> steps; // d down, m move, l leave, u up
    int answer;                                // what the release answers, -1 none
    std::vector<std::string> shown;
};

TEST(MiniFlagPickerTest, GesturesAnswerTheFlagUnderTheRelease) {
    // A repeated move off the flags, or a second leave, adds nothing to the log. Leaving darkens
    // the flag but keeps its button down, so the release still logs "F1-" again before "B1-". A
    // press off the flags starts no gesture, and moving onto one later does not make up for it.
    const Gesture gestures[] = {
        {"click on a flag", {{'d', kOnFlag2}, {'u', kOnFlag2}}, 2, {"F2+", "B2+", "F2-", "B2-"}},
        {"pressed on one flag, released on another",
         {{'d', kOnFlag0}, {'u', kOnFlag1}},
         1,
         {"F0+", "B0+", "F0-", "B0-"}},
        {"released off the flags", {{'d', kOnFlag1}, {'u', kOff}}, -1, {"F1+", "B1+", "F1-", "B1-"}},
        {"pressed off the flags", {{'d', kOff}, {'m', kOnFlag0}, {'u', kOnFlag0}}, -1, {}},
        {"dragged off and back",
         {{'d', kOnFlag0}, {'m', kOff}, {'m', kOff}, {'m', kOnFlag0}, {'u', kOnFlag0}},
         0,
         {"F0+", "B0+", "F0-", "B0-", "F0+", "B0+", "F0-", "B0-"}},
        {"leaving the client area darkens but keeps the choice",
         {{'d', kOnFlag1}, {'l', kOff}, {'l', kOff}, {'u', kOnFlag1}},
         1,
         {"F1+", "B1+", "F1-", "F1-", "B1-"}},
        {"a release with nothing pressed", {{'u', kOnFlag1}}, -1, {}},
    };
    for (const Gesture& g : gestures) {
        MiniFlagPicker picker;
        picker.setRects(Rects());
        RecordingView view;
        // Keeps -1 unless a release step replaces it.
        int answer = -1;
        // The point of an 'l' step is ignored, since leaving takes no position.
        for (const auto& [kind, p] : g.steps) {
            if (kind == 'd')
                picker.buttonDown(p, view);
            else if (kind == 'm')
                picker.mouseMove(p, view);
            else if (kind == 'l')
                picker.leftClientArea(view);
            else
                answer = picker.buttonUp(p, view);
        }
        EXPECT_EQ(answer, g.answer) << g.name;
        EXPECT_EQ(view.log, g.shown) << g.name;
        // The release must clear the choice, whatever it answered.
        EXPECT_EQ(picker.selectedSlot(), -1) << g.name;
    }
}

TEST(MiniFlagPickerTest, EdgesOfTheFlagRectangles) {
    MiniFlagPicker picker;
    picker.setRects(Rects());
    EXPECT_EQ(picker.slotAt({70, 129}), 0);   // top-left corner is inside
    EXPECT_EQ(picker.slotAt({190, 150}), -1); // the right edge is outside
    // The last pixel inside slot 1, whose right and bottom edges are 214 and 303.
    EXPECT_EQ(picker.slotAt({213, 302}), 1);
    EXPECT_EQ(picker.slotAt({100, 209}), -1);
}

} // namespace
