/*
 * Lays out a strip of tools, each wrapping a control, from left to right in list order, and passes
 * the strip's messages on to them. Tools added before CreateW only join the list and get their
 * buttons there; later ones get a button at once. Hiding, showing and removing keep the row closed
 * by moving the tools behind through shiftAfter. The strip owns its tools, and a tool owns its
 * control unless keepTarget is set.
 */
#include "framework/ToolBar.h"

#include <cstdio>
#include <cstdlib>

// ---- Tool

Tool::Tool(Control* target_, ToolSize size, int keepTarget_)
    : target(target_), width(size.width), height(size.height), keepTarget(keepTarget_), visible(1) {}

Tool::~Tool() {
    if (!keepTarget)
        delete target;
}

// The class check comes first because the cast below is valid only for another Tool; a different
// class gives 0.
int Tool::isLess(const Object& other) const {
    if (other.classId() != classId())
        return 0;
    return target->isLess(*static_cast<const Tool&>(other).target);
}

// ---- ToolBar

ToolBar::ToolBar(WindowObject* owner_) : ChildWindow(0, 0), owner(owner_) {}

ToolBar::~ToolBar() {
    while (!tools.isEmpty()) {
        Object* element = tools.at(tools.firstIndex());
        // Taken out of the list before it is deleted, so the list never holds a pointer to a dead
        // tool.
        tools.removeFirst();
        if (!IsNil(element))
            delete static_cast<Tool*>(element);
    }
}

Tool* ToolBar::toolAt(int position) const {
    Object* element = tools.safeAt(position);
    return element && !IsNil(element) ? static_cast<Tool*>(element) : nullptr;
}

// Zero-based. The -1 makes hideTool, showTool and removeTool ignore a tool that is not in this
// strip.
int ToolBar::positionOf(const Tool* tool) const {
    for (int i = 0; i < tools.size(); ++i)
        if (tools.safeAt(i) == tool)
            return i;
    return -1;
}

BOOL ToolBar::createButton(Tool* tool, int x) {
    const bool ownerDraw = tool->target->isOwnerDraw();
    const DWORD style = ownerDraw ? (WS_CHILD | WS_VISIBLE | BS_OWNERDRAW) : (WS_CHILD | WS_VISIBLE);
    return tool->target->CreateW(getHwnd(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), "button",
                                 ownerDraw ? "" : "Tool", style, WindowRect(x, 0, tool->width, tool->height));
}

BOOL ToolBar::CreateW(HBRUSH brush) {
    RECT client{};
    GetClientRect(owner->getHwnd(), &client);
    // The strip is as high as its tallest tool plus 2 for the border lines above and below: tools
    // of 20 and 24 give 26.
    int height = 0;
    for (int i = 0; i < tools.size(); ++i)
        if (Tool* tool = toolAt(i); tool && tool->height > height)
            height = tool->height;
    if (!ChildWindow::CreateW(owner->getHwnd(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), "static", "",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER,
                              WindowRect(0, 0, client.right - client.left, height + 2)))
        return 0;
    // Left edge of the next button: widths 30, 40 and 20 put the buttons at 0, 30 and 70.
    int x = 0;
    for (int i = 0; i < tools.size(); ++i) {
        Tool* tool = toolAt(i);
        if (!tool) {
            char text[200];
            std::snprintf(text, sizeof text, "A tool in the list is undefined.\n");
            MessageBox(getHwnd(), text, "Error in ToolBar::CreateW(WindowHandle)", MB_OK | MB_ICONSTOP);
            std::exit(-1);
        }
        if (!createButton(tool, x))
            return 0;
        x += tool->width;
    }
    setBackgroundBrush(brush ? brush : reinterpret_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    return 1;
}

// 0 puts the tool in front, 1 at the end. With another value nothing is added and the tool stays
// the caller's.
void ToolBar::addTool(Tool* tool, int where) {
    if (where == 0)
        insertToolFirst(tool);
    else if (where == 1)
        appendTool(tool);
}

void ToolBar::insertToolFirst(Tool* tool) {
    // A target that already has a window is refused; the tool does not join the list, so the strip
    // will not delete it.
    if (tool->target->getHwnd())
        return;
    if (getHwnd()) {
        // Position -1 starts the shift at index 0. The new tool joins the list only afterwards and
        // so is not moved itself: with tools at 0 and 30, a new one of width 20 sends them to 20
        // and 50.
        shiftAfter(-1, tool->width, false);
        createButton(tool, 0);
    }
    tools.addFirst(tool);
}

void ToolBar::appendTool(Tool* tool) {
    if (tool->target->getHwnd())
        return;
    if (getHwnd()) {
        // The first tool of an empty strip goes to its left edge.
        int x = 0;
        if (Tool* last = toolAt(tools.size() - 1)) {
            const WindowRect r = last->target->getRect();
            x = r.x + r.width;
        }
        createButton(tool, x);
    }
    tools.addLast(tool);
}

// Moves the tools behind position by dx, not the one at position. Hidden tools move too, so a tool
// shown again later appears in its proper place.
void ToolBar::shiftAfter(int position, int dx, bool invalidateStrip) {
    for (int i = position + 1; i < tools.size(); ++i) {
        Tool* tool = toolAt(i);
        if (!tool)
            continue;
        WindowRect r = tool->target->getRect();
        if (invalidateStrip && getHwnd()) {
            // The place being left is marked for repainting before r.x changes, as the rectangle
            // is lost afterwards.
            RECT covered{r.x, r.y, r.x + r.width, r.y + r.height};
            InvalidateRect(getHwnd(), &covered, TRUE);
        }
        r.x += dx;
        tool->target->MoveW(r, TRUE);
        if (tool->target->getHwnd())
            InvalidateRect(tool->target->getHwnd(), nullptr, TRUE);
    }
}

void ToolBar::hideTool(Tool* tool) {
    const int position = positionOf(tool);
    // The visible test keeps a second call from shifting the row twice. With widths 30, 40 and 20,
    // hiding the middle tool moves the last from 70 to 30, and showTool moves it back to 70.
    if (position < 0 || !tool->visible)
        return;
    tool->visible = 0;
    ShowWindow(tool->target->getHwnd(), SW_HIDE);
    shiftAfter(position, -tool->width, true);
}

void ToolBar::showTool(Tool* tool) {
    const int position = positionOf(tool);
    if (position < 0 || tool->visible)
        return;
    tool->visible = 1;
    ShowWindow(tool->target->getHwnd(), SW_SHOWNORMAL);
    shiftAfter(position, tool->width, false);
}

void ToolBar::removeTool(Tool* tool) {
    const int position = positionOf(tool);
    if (position < 0)
        return;
    // A hidden tool's gap was closed when it was hidden.
    if (tool->visible)
        shiftAfter(position, -tool->width, false);
    // The shift above counts from the tool's position, so the tool leaves the list only after it.
    // The caller's pointer is dead on return.
    tools.removeAt(position);
    delete tool;
}

int ToolBar::toolCount() const { return tools.size(); }

// A miss gives nilObject, not null, so test the result with IsNil. Of several tools with the same
// id the first is found.
Object* ToolBar::findTool(int toolId) const {
    for (int i = 0; i < tools.size(); ++i)
        if (Tool* tool = toolAt(i); tool && tool->target->getId() == toolId)
            return tool;
    return nilObject;
}

void ToolBar::resize(int width) {
    if (!getHwnd())
        return;
    RECT client{};
    GetClientRect(getHwnd(), &client);
    // The client height lacks the border, so the 2 added in CreateW is added again; without it the
    // strip would shrink at every resize.
    MoveW(WindowRect(client.left, client.top, width, client.bottom - client.top + 2), TRUE);
}

LRESULT ToolBar::sendToOwner(UINT msg, WPARAM wParam, LPARAM lParam) {
    return owner ? SendMessageIfWindow(owner->getHwnd(), msg, wParam, lParam) : 0;
}

// The matching tool's control sees the command first, but its result is dropped: the owner gets
// the command in any case, and the owner's answer is returned.
LRESULT ToolBar::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < tools.size(); ++i) {
        Tool* tool = toolAt(i);
        if (tool && static_cast<WPARAM>(tool->target->getId()) == wParam) {
            tool->target->ProcessControlCommand(msg, wParam, lParam);
            break;
        }
    }
    return sendToOwner(msg, wParam, lParam);
}

LRESULT ToolBar::ProcessDrawItem(UINT, WPARAM wParam, LPARAM lParam) {
    for (int i = 0; i < tools.size(); ++i)
        if (Tool* tool = toolAt(i); tool && static_cast<WPARAM>(tool->target->getId()) == wParam)
            return tool->target->drawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return 0;
}

LRESULT ToolBar::Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Tools are matched by the low 16 bits of the control's handle alone. A control that belongs
    // to no tool gets the strip's own brush.
    const std::uintptr_t low = static_cast<std::uintptr_t>(lParam) & 0xFFFF;
    for (int i = 0; i < tools.size(); ++i)
        if (Tool* tool = toolAt(i); tool && HandleIndex(tool->target->getHwnd()) == low)
            return reinterpret_cast<LRESULT>(
                tool->target->ctlColour(msg, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    return reinterpret_cast<LRESULT>(getBackgroundBrush());
}

HBRUSH ToolBar::setBackgroundBrush(HBRUSH brush) {
    HBRUSH own = getBackgroundBrush();
    // A brush that paints like the present one is not taken over, so the returned brush may differ
    // from the one passed in. The tools are told only when the strip's brush is really replaced.
    if (!own || !BrushesPaintAlike(own, brush)) {
        WindowObject::setBackgroundBrush(brush);
        for (int i = 0; i < tools.size(); ++i)
            if (Tool* tool = toolAt(i))
                tool->target->inheritBrush(tool->target->getBackgroundBrush(), brush);
    }
    if (getHwnd())
        InvalidateRect(getHwnd(), nullptr, TRUE);
    return getBackgroundBrush();
}
