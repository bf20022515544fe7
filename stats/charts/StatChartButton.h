// The four chart-kind buttons of the statistics view (controls 22-25): one pressed at a
// time; pressing a released one posts its command to the main window, shows it pressed
// and releases the others of its group.
#pragma once

#include "framework/widgets/Buttons.h"

#include <array>

class StatChartButton : public BitmapButton {
public:
    // The pressed face is drawn as the up, down and disabled faces, the released one as
    // the focus face; both are owned by the button.
    StatChartButton(int id, HBITMAP pressed, HBITMAP released, int state);

    void setState(int state);
    int getState() const { return state_; }
    void setGroup(StatChartButton* a, StatChartButton* b, StatChartButton* c) { group_ = {a, b, c}; }
    void setFace(HBITMAP face) { face_ = face; }
    HBITMAP currentFace() const { return face_; }

    BOOL drawItem(DRAWITEMSTRUCT* item) override;
    LRESULT ProcessLeftBD(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessLeftBU(UINT, WPARAM, LPARAM) override { return 0; }
    LRESULT Process_LBUTTONDBLCLK(UINT, WPARAM, LPARAM) override { return 0; }

private:
    void redraw();

    HBITMAP face_ = nullptr;
    int state_ = 0;
    std::array<StatChartButton*, 3> group_{};
};
