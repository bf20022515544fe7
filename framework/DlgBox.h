// Dialog objects: a DlgBox is bound to a dialog made from a dialog template, whose
// messages reach the object's handlers through DlgBoxProc and the routing table. OK and
// Cancel end the dialog; a subclass handles its other buttons in onOtherCommand.
#pragma once

#include "Generic/Utils/CLASSLIB/String.h"
#include "framework/WObj.h"

class DlgBox : public Base_WObj {
public:
    static constexpr ClassName className{"DlgBox"};

    // The template name (or MAKEINTRESOURCE id) is kept as a pointer, not copied.
    DlgBox(WindowHandle owner, HINSTANCE instance, const char* templateName);
    // A template by resource number.
    DlgBox(WindowHandle owner, HINSTANCE instance, int templateId)
        : DlgBox(owner, instance, MAKEINTRESOURCE(static_cast<std::uintptr_t>(templateId))) {}
    // A dialog still shown is ended (modal, with IDCANCEL) or destroyed (modeless). The
    // object is unbound first, so the dialog's last messages never reach a deleted object.
    ~DlgBox() override;

    const ClassName* classId() const override { return &className; }
    // 0: the dialog manager does its default processing.
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // IDOK to onOK, IDCANCEL to onCancel, anything else to onOtherCommand.
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;

    virtual HWND openModeless();
    // The value given to end, or -1 when the dialog cannot be made.
    virtual INT_PTR runModal();
    virtual BOOL end(int result);
    virtual LRESULT onOtherCommand(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT onOK(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual LRESULT onCancel(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND getModelessWindow() const { return modelessWindow; }
    const WindowHandle& getOwner() const { return owner; }

protected:
    HINSTANCE dialogInstance;
    WindowHandle owner;
    const char* templateName;
    HWND modelessWindow;
};

// The question box on the template "DLG_YESNO": 6 for "Yes", 7 for "No", 2 for Escape.
class YesNoDlg : public DlgBox {
public:
    static constexpr ClassName className{"YesNoDlg"};

    YesNoDlg(const char* title, const char* text, WindowHandle owner, HINSTANCE instance);

    const ClassName* classId() const override { return &className; }
    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onOtherCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    String title;
    String text;
};

// Control ids of "DLG_YESNO".
constexpr int kYesNoYes = 6;
constexpr int kYesNoNo = 7;
constexpr int kYesNoText = 1001;
