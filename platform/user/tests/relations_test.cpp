// Finding windows: by point, by relation, by class and title; re-parenting; rectangles.
#include "recorder.h"

#include <array>

namespace {

using usertest::DesktopTest;

class Relations : public DesktopTest {};

TEST_F(Relations, WindowFromPointFindsTheDeepestShownEnabledWindow) {
    const HWND back = Top(0, 0, 300, 200);
    // A new top-level window goes in front of older ones, so this one covers the first from x 200
    // to 300, and the point (250,50) belongs to it.
    const HWND front = Top(200, 0, 200, 200);
    const HWND child = Child(back, 1, 10, 10, 50, 50);
    // Its position is relative to its parent, so on the screen it spans (15,15) to (25,25). That
    // holds (17,17) but not (40,40).
    const HWND grandchild = Child(child, 2, 5, 5, 10, 10);
    const HWND hidden = Child(back, 3, 100, 10, 50, 50, WS_CHILD);
    const HWND disabled = Child(back, 4, 100, 100, 50, 50, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    struct Case {
        POINT pt;
        HWND expected;
    };
    // The search passes over a hidden or disabled child and settles on the window behind it. Where
    // no window lies, the desktop window is the answer.
    const Case cases[] = {
        {{40, 40}, child},
        {{17, 17}, grandchild},
        {{120, 20}, back} /* hidden */,
        {{120, 120}, back} /* disabled */,
        {{250, 50}, front} /* the front window covers back */,
        {{500, 500}, GetDesktopWindow()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;
    // In client coordinates of the parent, hidden children count.
    EXPECT_EQ(ChildWindowFromPoint(back, POINT{110, 20}), hidden);
    // A point inside the parent that hits no child gives the parent itself; a point outside the
    // parent gives null.
    EXPECT_EQ(ChildWindowFromPoint(back, POINT{250, 150}), back);
    EXPECT_EQ(ChildWindowFromPoint(back, POINT{-5, 0}), nullptr);
    (void)disabled;
}

TEST_F(Relations, WalkingChildrenSiblingsAndOwners) {
    const HWND top = Top(0, 0, 100, 100);
    const HWND a = Child(top, 1, 0, 0, 10, 10);
    const HWND b = Child(top, 2, 0, 0, 10, 10);
    const HWND inner = Child(a, 3, 0, 0, 5, 5);
    // For a WS_POPUP window the parent argument names an owner. The one passed here is a child
    // window, so ownership goes up to its top-level ancestor.
    const HWND owned = CreateWindowEx(0, "Logged", "owned", WS_POPUP, 0, 0, 10, 10, inner, nullptr, nullptr, nullptr);
    // Children lie in the order they were made, the first in front.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top) << "the owner is always a top-level window";
    // GetParent gives the owner of a popup, and null for a top-level window without one.
    EXPECT_EQ(GetParent(owned), top);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_TRUE(IsChild(top, inner));
    // Being owned does not make a window a descendant.
    EXPECT_FALSE(IsChild(top, owned));
    EXPECT_FALSE(IsChild(inner, top));

    std::vector<HWND> seen;
    // A lambda without captures converts to the plain callback pointer, so the vector has to
    // travel through the LPARAM.
    auto collect = [](HWND h, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
    };
    EnumChildWindows(top, collect, reinterpret_cast<LPARAM>(&seen));
    // The walk goes depth first: a, then its child inner, and then b. The owned popup is not a
    // child and is left out.
    EXPECT_EQ(seen, (std::vector<HWND>{a, inner, b}));
    seen.clear();
    EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.size(), 1u) << "FALSE stops the walk";

    // Showing a child leaves it behind its older siblings.
    const HWND late = Child(top, 4, 0, 0, 10, 10, WS_CHILD);
    ShowWindow(late, SW_SHOW);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), late);

    SetWindowText(owned, "Find me");
    // Class names are compared without regard to case. A null class or title matches anything.
    EXPECT_EQ(FindWindow("LOGGED", "Find me"), owned);
    EXPECT_EQ(FindWindow(nullptr, "Find me"), owned);
    EXPECT_EQ(FindWindow("Logged", "nobody"), nullptr);
    EXPECT_EQ(FindWindow("NoSuchClass", nullptr), nullptr);
}

TEST_F(Relations, SetParentMovesAChildUnderAnotherWindow) {
    const HWND one = Top(0, 0, 100, 100);
    const HWND two = Top(200, 0, 100, 100);
    const HWND child = Child(one, 1, 10, 10, 20, 20);
    const HWND inner = Child(child, 2, 0, 0, 5, 5);
    // SetParent returns the former parent, and null when it refuses.
    EXPECT_EQ(SetParent(child, two), one);
    EXPECT_EQ(GetParent(child), two);
    EXPECT_EQ(GetWindow(one, GW_CHILD), nullptr);
    EXPECT_TRUE(IsChild(two, inner));
    RECT r;
    GetWindowRect(child, &r);
    // The child keeps its position (10,10), now counted from a parent at x 200, so its left edge
    // is at 210 on the screen.
    EXPECT_EQ(r.left, 210) << "the position is kept in the new parent's coordinates";
    EXPECT_TRUE(IsWindowVisible(child));
    // The grandchild moved along and spans (210,10) to (215,15), which holds this point.
    EXPECT_EQ(WindowFromPoint(POINT{212, 12}), inner);
    // Such a move would close a loop in the window tree. The refusal leaves the parent as it was,
    // which the last check confirms.
    EXPECT_EQ(SetParent(child, inner), nullptr) << "no window goes under its own descendant";
    EXPECT_EQ(SetParent(child, child), nullptr);
    EXPECT_EQ(GetParent(child), two);
}

TEST_F(Relations, RectangleHelpers) {
    struct Case {
        RECT a, b;
        BOOL intersects;
        RECT intersection;
        RECT unionRect;
        RECT difference; // SubtractRect(a, b)
    };
    // SubtractRect cuts a piece off only if what is left is still a rectangle. In the first row b
    // covers a corner of a, so a stays whole. In the third b spans the full height from x 5,
    // leaving (0,0)-(5,10). In the second the edges touch at x 10, which is no overlap. In the
    // last a is empty, so the union is b.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {5, -1, 20, 11}, TRUE, {5, 0, 10, 10}, {0, -1, 20, 11}, {0, 0, 5, 10}},
        {{0, 0, 10, 10}, {-1, -1, 11, 4}, TRUE, {0, 0, 10, 4}, {-1, -1, 11, 10}, {0, 4, 10, 10}},
        {{0, 0, 10, 10}, {-1, -1, 11, 11}, TRUE, {0, 0, 10, 10}, {-1, -1, 11, 11}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {2, 2, 4, 4}, FALSE, {0, 0, 0, 0}, {2, 2, 4, 4}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RECT r;
        EXPECT_EQ(IntersectRect(&r, &c.a, &c.b), c.intersects);
        if (c.intersects)
            EXPECT_TRUE(EqualRect(&r, &c.intersection)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        else
            EXPECT_TRUE(IsRectEmpty(&r));
        UnionRect(&r, &c.a, &c.b);
        EXPECT_TRUE(EqualRect(&r, &c.unionRect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        SubtractRect(&r, &c.a, &c.b);
        EXPECT_TRUE(EqualRect(&r, &c.difference)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    RECT r;
    SetRect(&r, 0, 0, 10, 10);
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 5})) << "right and bottom edges are outside";
    EXPECT_FALSE(PtInRect(&r, POINT{5, 10}));
    // Each side moves out by 2 in x and in by 3 in y: 0-2 and 10+2 across, 0+3 and 10-3 down.
    InflateRect(&r, 2, -3);
    // EqualRect needs an address. The array gives one to a temporary, which lives until the end of
    // the full expression.
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{-2, 3, 12, 7}}.data()));
    OffsetRect(&r, 2, -3);
    EXPECT_TRUE(EqualRect(&r, std::array<RECT, 1>{RECT{0, 0, 14, 4}}.data()));
    // Right is 2 and left is 5, so the width is negative.
    SetRect(&r, 5, 5, 2, 8);
    EXPECT_TRUE(IsRectEmpty(&r)) << "a reversed rectangle is empty";
}

} // namespace
