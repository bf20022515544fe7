// A strip of tool buttons along the top of its owner window: a bordered "static" child as
// wide as the owner's client area and as high as its tallest tool. The strip reflects its
// buttons' commands, drawing and colour requests to them and passes every command on to
// the owner.
#pragma once

#include "Generic/Utils/CLASSLIB/List.h"
#include "framework/ChildWindow.h"

struct ToolSize {
    int width;
    int height;

    ToolSize(int width_, int height_) : width(width_), height(height_) {}
    // Three quarters of the width as the height, truncated.
    explicit ToolSize(int width_) : width(width_), height(width_ * 3 / 4) {}
};

class Tool : public Object {
public:
    static constexpr ClassName className{"Tool"};

    // Unless keepTarget, deleting the tool deletes its target.
    Tool(Control* target, ToolSize size, int keepTarget);
    ~Tool() override;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    const ClassName* classId() const override { return &className; }
    int hash() const override { return target->hash(); }
    int isLess(const Object& other) const override;

    Control* target;
    int width;
    int height;
    int keepTarget;
    int visible;
};

class ToolBar : public ChildWindow {
public:
    static constexpr ClassName className{"ToolBar"};

    explicit ToolBar(WindowObject* owner);
    ~ToolBar() override;

    const ClassName* classId() const override { return &className; }
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT ProcessDrawItem(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT Process_CTLCOLOR(UINT msg, WPARAM wParam, LPARAM lParam) override;
    HBRUSH setBackgroundBrush(HBRUSH brush) override;

    // Creates the strip and the buttons of the tools already added; light grey without a brush.
    virtual BOOL CreateW(HBRUSH brush);
    using ChildWindow::CreateW;

    // where 0: at the front, 1: at the end; other values do nothing.
    void addTool(Tool* tool, int where);
    void insertToolFirst(Tool* tool);
    void appendTool(Tool* tool);
    void hideTool(Tool* tool);
    void showTool(Tool* tool);
    // Takes the tool out and deletes it.
    void removeTool(Tool* tool);
    int toolCount() const;
    // The first tool whose target has the id, or nilObject.
    Object* findTool(int id) const;
    void resize(int width);
    LRESULT sendToOwner(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    Tool* toolAt(int position) const;
    int positionOf(const Tool* tool) const;
    BOOL createButton(Tool* tool, int x);
    // Moves the targets of the tools after position by dx, invalidating what they leave.
    void shiftAfter(int position, int dx, bool invalidateStrip);

    WindowObject* owner;
    List tools;
};
