/*
 * Exercises the tool strip through real windows: layout, hiding, insertion and removal, button
 * creation, and the reflection of commands, drawing and colour requests. The fixture supplies a
 * 640-pixel-wide Probe as owner, and TargetButton records what reaches a tool. Tools may be added
 * before or after the strip's window exists, and the tests read positions back from the target
 * windows. The third Tool argument decides whether the target outlives its tool.
 */
#include "framework/tests/FrameworkFixture.h"

#include "framework/ToolBar.h"

namespace {

// A tool target that records the commands reflected to it.
class TargetButton : public Control {
public:
    TargetButton(int id, bool ownerDraw) : Control(id), ownerDraw_(ownerDraw) {}
    BOOL isOwnerDraw() override { return ownerDraw_ ? 1 : 0; }
    LRESULT ProcessControlCommand(UINT, WPARAM wParam, LPARAM) override {
        commands.push_back(wParam);
        return 1;
    }
    // The 42 is a marker that lets a test recognise this result when it returns through
    // WM_DRAWITEM.
    BOOL drawItem(DRAWITEMSTRUCT*) override { return 42; }
    std::vector<WPARAM> commands;

private:
    bool ownerDraw_;
};

// The system classes are made available before any strip is created, because the targets are built
// from them.
class Tools : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        EnsureSystemClass("button");
        EnsureSystemClass("static");
        ASSERT_TRUE(owner.CreateW("WOBJClass", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 200, nullptr, nullptr,
                                  Instance(), nullptr));
    }
    // Reads the position from the target's window, so it reflects where the button is, not where a
    // table says it should be.
    static int X(Tool* tool) { return tool->target->getRect().x; }

    Probe owner;
};

TEST_F(Tools, AnEmptyStripIsTwoPixelsHighAndGreyByDefault) {
    ToolBar bar(&owner);
    ASSERT_TRUE(bar.CreateW(nullptr));
    const WindowRect r = bar.getRect();
    RECT window{};
    GetWindowRect(bar.getHwnd(), &window);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.right - window.left, 640);
    // With no tools the height is just the upper and lower border, one pixel each.
    EXPECT_EQ(window.bottom - window.top, 2);
    EXPECT_TRUE(GetWindowLong(bar.getHwnd(), GWL_STYLE) & WS_BORDER);
    LOGBRUSH own{};
    LOGBRUSH grey{};
    ASSERT_TRUE(ReadLogBrush(bar.getBackgroundBrush(), own));
    ASSERT_TRUE(ReadLogBrush(reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), grey));
    // Colours are compared, not handles, since the strip may hold a brush of its own with the same
    // colour.
    EXPECT_EQ(own.lbColor, grey.lbColor);
    EXPECT_EQ(bar.toolCount(), 0);
    // Inside its border.
    EXPECT_EQ(r.x, 1);
}

// Widths are 20, 30 and 40, so the tools start at 0, 20 and 50. Each later step can be checked by
// adding up the widths of the visible tools to the left.
TEST_F(Tools, ToolsSitSideBySideAndCloseTheGapWhenHidden) {
    ToolBar bar(&owner);
    auto* a = new Tool(new TargetButton(1, false), ToolSize(20, 16), 0);
    auto* b = new Tool(new TargetButton(2, true), ToolSize(30, 24), 0);
    auto* c = new Tool(new TargetButton(3, false), ToolSize(40), 0);
    // A size given by width alone takes a height of 30, which makes c the tallest tool; with the
    // two border pixels the strip is 32 high.
    EXPECT_EQ(c->height, 30);
    bar.addTool(a, 1);
    bar.addTool(b, 1);
    bar.addTool(c, 1);
    bar.addTool(a, 7); // neither front nor end: ignored
    ASSERT_TRUE(bar.CreateW(nullptr));
    RECT strip{};
    GetWindowRect(bar.getHwnd(), &strip);
    EXPECT_EQ(strip.bottom - strip.top, 32);
    EXPECT_EQ(X(a), 0);
    EXPECT_EQ(X(b), 20);
    EXPECT_EQ(X(c), 50);

    // Hiding b takes its 30 pixels out of the row, so c moves from 50 to 20.
    bar.hideTool(b);
    EXPECT_FALSE(IsWindowVisible(b->target->getHwnd()));
    EXPECT_EQ(X(c), 20);
    bar.hideTool(b); // already hidden: nothing moves
    EXPECT_EQ(X(c), 20);
    bar.showTool(b);
    EXPECT_EQ(X(c), 50);

    bar.removeTool(a);
    EXPECT_EQ(bar.toolCount(), 2);
    EXPECT_EQ(X(b), 0);
    EXPECT_EQ(X(c), 30);
    EXPECT_EQ(bar.findTool(3), c);
    // A failed search gives nilObject, so callers compare with that and not with a null pointer.
    EXPECT_EQ(bar.findTool(1), nilObject);

    auto* front = new Tool(new TargetButton(4, false), ToolSize(10, 10), 0);
    bar.insertToolFirst(front);
    EXPECT_EQ(X(front), 0);
    EXPECT_EQ(X(b), 10);
    EXPECT_EQ(X(c), 40);
    auto* last = new Tool(new TargetButton(5, false), ToolSize(10, 10), 0);
    bar.appendTool(last);
    // 10 for front, 30 for b and 40 for c make 80.
    EXPECT_EQ(X(last), 80);

    // A hidden tool's gap is already closed: removing it moves nothing.
    bar.hideTool(b);
    EXPECT_EQ(X(c), 10);
    bar.removeTool(b);
    EXPECT_EQ(bar.toolCount(), 3);
    EXPECT_EQ(X(c), 10);
    // With b gone, 10 for front and 40 for c put the last tool at 50.
    EXPECT_EQ(X(last), 50);
}

TEST_F(Tools, OwnerDrawnTargetsGetUntitledOwnerDrawButtons) {
    ToolBar bar(&owner);
    auto* drawn = new TargetButton(1, true);
    auto* plain = new TargetButton(2, false);
    bar.appendTool(new Tool(drawn, ToolSize(20, 20), 0));
    bar.appendTool(new Tool(plain, ToolSize(20, 20), 0));
    ASSERT_TRUE(bar.CreateW(nullptr));
    char cls[16];
    GetClassName(drawn->getHwnd(), cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "button");
    // The low four bits of a button's style hold its kind, so the mask drops the general window
    // styles.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(drawn->getHwnd(), GWL_STYLE)) & 0xF, BS_OWNERDRAW);
    char text[16];
    EXPECT_STREQ(drawn->getText(text, sizeof text), "");
    EXPECT_STREQ(plain->getText(text, sizeof text), "Tool");
    // The buttons share the caller's brush, not the strip's copy.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    bar.setBackgroundBrush(brush);
    EXPECT_EQ(plain->getBackgroundBrush(), brush);
    EXPECT_NE(bar.getBackgroundBrush(), brush);
    DeleteObject(brush);
}

TEST_F(Tools, CommandsReachTheButtonAndTheOwner) {
    ToolBar bar(&owner);
    auto* target = new TargetButton(9, true);
    bar.appendTool(new Tool(target, ToolSize(20, 20), 0));
    ASSERT_TRUE(bar.CreateW(nullptr));
    owner.calls.clear();
    owner.answer = 31;
    // The target answers 1 and the owner 31. The sender gets the owner's answer, although both
    // have seen the command.
    EXPECT_EQ(SendMessage(bar.getHwnd(), WM_COMMAND, 9, reinterpret_cast<LPARAM>(target->getHwnd())), 31);
    EXPECT_EQ(target->commands, std::vector<WPARAM>{9});
    EXPECT_EQ(owner.calls, std::vector<std::string>{"ProcessCommand"});
    // A command of no tool goes to the owner alone.
    EXPECT_EQ(SendMessage(bar.getHwnd(), WM_COMMAND, 8, 0), 31);
    EXPECT_EQ(target->commands.size(), 1u);

    DRAWITEMSTRUCT item{};
    // The control id in wParam selects the tool: 9 finds the target and returns its 42, while 8
    // matches none and gives 0.
    EXPECT_EQ(SendMessage(bar.getHwnd(), WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&item)), 42);
    EXPECT_EQ(SendMessage(bar.getHwnd(), WM_DRAWITEM, 8, reinterpret_cast<LPARAM>(&item)), 0);
    // A colour request of no tool answers with the strip's brush.
    EXPECT_EQ(SendMessage(bar.getHwnd(), WM_CTLCOLOREDIT, 0, 0), reinterpret_cast<LRESULT>(bar.getBackgroundBrush()));
    EXPECT_EQ(SendMessage(bar.getHwnd(), WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(target->getHwnd())),
              reinterpret_cast<LRESULT>(target->getBackgroundBrush()));
}

// The target lives on the stack and is passed with a third argument of 1. The strip's destructor
// must then leave it alone, as deleting a stack object would corrupt memory; reading the id
// afterwards shows it is still there.
TEST_F(Tools, KeptTargetsOutliveTheirTools) {
    TargetButton kept(1, false);
    {
        ToolBar bar(&owner);
        bar.appendTool(new Tool(&kept, ToolSize(20, 20), 1));
        EXPECT_EQ(bar.toolCount(), 1);
    }
    EXPECT_EQ(kept.getId(), 1);
}

} // namespace
