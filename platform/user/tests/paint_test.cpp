/*
 * Checks which windows get WM_PAINT, in what order and with what rectangle, after they are shown,
 * invalidated, validated, hidden or moved. The fixture answers WM_PAINT for the logged windows and
 * appends the handle and rcPaint to a list. Tests make their windows, drain the queue to get the
 * first painting out of the way, clear the list, change something, drain again and compare the
 * list. Forgetting the clear would mix the first painting into the result.
 */
#include "recorder.h"

namespace {

using usertest::DesktopTest;

class Paint : public DesktopTest {
protected:
    // Every logged window paints with BeginPaint and records rcPaint.
    void SetUp() override {
        DesktopTest::SetUp();
        // The recorder asks this handler after any handler set for the single window and before
        // DefWindowProc. Returning false for other messages leaves them to the default.
        recorder.anyHandler = [this](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT& result) {
            if (msg != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            // BeginPaint validates the window. Without it WM_PAINT would be made again and again,
            // and Drain would stop only at its message limit.
            BeginPaint(hwnd, &ps);
            painted.push_back({hwnd, ps.rcPaint});
            EndPaint(hwnd, &ps);
            result = 0;
            return true;
        };
    }
    struct Painted {
        HWND hwnd;
        RECT rc;
    };
    // Drops the rectangles and keeps the handles in painting order, so a test can compare against
    // a plain list.
    std::vector<HWND> Order() const {
        std::vector<HWND> out;
        for (const auto& p : painted)
            out.push_back(p.hwnd);
        return out;
    }
    std::vector<Painted> painted;
};

TEST_F(Paint, ParentsPaintBeforeChildrenAndEachOnce) {
    const HWND top = Top(0, 0, 300, 200);
    const HWND a = Child(top, 1, 0, 0, 100, 100);
    const HWND a1 = Child(a, 2, 10, 10, 20, 20);
    const HWND b = Child(top, 3, 150, 0, 100, 100);
    Drain();
    // b lies behind a (it was made later), and lower windows paint first.
    EXPECT_EQ(Order(), (std::vector<HWND>{top, b, a, a1}));
    painted.clear();
    // Drain returns the number of messages it dispatched, so 0 means that no further WM_PAINT was
    // made.
    EXPECT_EQ(Drain(), 0) << "nothing left to paint";
}

TEST_F(Paint, InvalidatingAParentWithoutClipChildrenInvalidatesTheChildrenUnderTheArea) {
    const HWND top = Top(0, 0, 300, 200);
    const HWND left = Child(top, 1, 0, 0, 100, 100);
    const HWND right = Child(top, 2, 200, 0, 100, 100);
    Drain();
    painted.clear();
    // The area runs from x 50 to 150. It overlaps the left child, which ends at 100, in
    // (50,50)-(100,80), and stops short of the right child, which starts at 200.
    const RECT area{50, 50, 150, 80};
    InvalidateRect(top, &area, TRUE);
    Drain();
    ASSERT_EQ(Order(), (std::vector<HWND>{top, left}));
    EXPECT_EQ(painted[1].rc.left, 50);
    EXPECT_EQ(painted[1].rc.top, 50);
    EXPECT_EQ(painted[1].rc.right, 100);
    EXPECT_EQ(painted[1].rc.bottom, 80);
    (void)right;

    // RDW_NOCHILDREN keeps the children valid.
    painted.clear();
    RedrawWindow(top, &area, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    Drain();
    EXPECT_EQ(Order(), (std::vector<HWND>{top}));
}

TEST_F(Paint, AParentWithClipChildrenLeavesChildrenAloneUnlessAllChildren) {
    const HWND top = Top(0, 0, 300, 200, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    const HWND child = Child(top, 1, 0, 0, 100, 100);
    Drain();
    painted.clear();
    InvalidateRect(top, nullptr, FALSE);
    Drain();
    EXPECT_EQ(Order(), (std::vector<HWND>{top}));
    painted.clear();
    // RDW_ALLCHILDREN overrides the parent's WS_CLIPCHILDREN, so the child is invalidated along
    // with it.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Drain();
    EXPECT_EQ(Order(), (std::vector<HWND>{top, child}));
}

TEST_F(Paint, UpdateNowPaintsInsideTheCallAndValidateCancels) {
    const HWND top = Top(0, 0, 300, 200);
    const HWND child = Child(top, 1, 0, 0, 100, 100);
    Drain();
    painted.clear();
    // No Drain follows: RDW_UPDATENOW has both windows painted before the call returns.
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(Order(), (std::vector<HWND>{top, child}));
    painted.clear();
    // The parent lacks WS_CLIPCHILDREN, so this invalidates the child too, while ValidateRect
    // below clears the parent alone.
    InvalidateRect(top, nullptr, TRUE);
    ValidateRect(top, nullptr);
    RECT r;
    EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
    EXPECT_TRUE(GetUpdateRect(child, &r, FALSE)) << "validating the parent leaves its children";
    // The parent is valid by now and is skipped, yet the call still goes on to its invalid child.
    UpdateWindow(top);
    EXPECT_EQ(Order(), (std::vector<HWND>{child}));
}

TEST_F(Paint, BeginPaintErasesFirstAndReportsWhetherTheEraseWasDone) {
    const HWND top = Top(0, 0, 100, 100);
    Drain();
    std::vector<UINT> seq;
    BOOL fErase = -1;
    LRESULT eraseAnswer = 0;
    // Takes the place of the fixture's painting for this window, since a handler that returns true
    // ends the search. The order of messages goes into seq.
    recorder.handlers[top] = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == WM_ERASEBKGND) {
            seq.push_back(msg);
            result = eraseAnswer;
            return true;
        }
        if (msg == WM_PAINT) {
            seq.push_back(msg);
            PAINTSTRUCT ps;
            BeginPaint(top, &ps);
            fErase = ps.fErase;
            EndPaint(top, &ps);
            return true;
        }
        return false;
    };
    InvalidateRect(top, nullptr, TRUE);
    Drain();
    // The erase comes second because BeginPaint sends it from inside the handling of WM_PAINT.
    EXPECT_EQ(seq, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(fErase) << "the procedure answered 0: still to erase";
    seq.clear();
    // The handler holds this variable by reference, so from here on it answers that the background
    // is erased and fErase turns FALSE.
    eraseAnswer = 1;
    InvalidateRect(top, nullptr, TRUE);
    Drain();
    EXPECT_FALSE(fErase);
    seq.clear();
    InvalidateRect(top, nullptr, FALSE);
    Drain();
    EXPECT_EQ(seq, (std::vector<UINT>{WM_PAINT})) << "no erase was asked";
}

TEST_F(Paint, HidingOrMovingAWindowRepaintsWhatWasUnderIt) {
    const HWND below = Top(0, 0, 300, 200);
    const HWND above = Top(50, 50, 100, 100);
    Drain();
    painted.clear();
    ShowWindow(above, SW_HIDE);
    Drain();
    // The upper window covered x 50 to 150, so just that part of the lower one is repainted, not
    // its full width of 300.
    ASSERT_EQ(Order(), (std::vector<HWND>{below}));
    EXPECT_EQ(painted[0].rc.left, 50);
    EXPECT_EQ(painted[0].rc.right, 150);
    painted.clear();
    // The window is shown on top of the other, so what lies below needs no painting.
    ShowWindow(above, SW_SHOWNA);
    Drain();
    EXPECT_EQ(Order(), (std::vector<HWND>{above}));
    painted.clear();
    // The zero size and the null insert-after window are ignored because of SWP_NOSIZE and
    // SWP_NOZORDER; the window just moves 10 pixels to the right.
    SetWindowPos(above, nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    Drain();
    EXPECT_TRUE(painted.empty()) << "SWP_NOREDRAW paints nothing";
}

TEST_F(Paint, HiddenWindowsAreNeverPainted) {
    const HWND top = Top(0, 0, 100, 100, WS_POPUP);
    InvalidateRect(top, nullptr, TRUE);
    Drain();
    EXPECT_TRUE(painted.empty());
    // Showing the window invalidates it, so it is painted without another InvalidateRect.
    ShowWindow(top, SW_SHOW);
    Drain();
    EXPECT_EQ(Order(), (std::vector<HWND>{top}));
}

} // namespace
