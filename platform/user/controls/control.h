// What the standard controls share: their registration, the per-window state table,
// notifications to the parent, WM_CTLCOLOR* colours and the font.
#pragma once

#include "platform/win.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace platform::user::controls {

// Registers the system classes ("Button", "Static", "Edit", "ListBox", "ComboBox",
// "ScrollBar", the drop-down list "ComboLBox" and the dialog class "#32770"). The class
// table calls it whenever it has no system classes (at first use, after a reset).
void RegisterSystemClasses();

// Window procedures of the system classes.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// The state each control keeps, one record per window, dropped at WM_NCDESTROY.
template <typename State> class StateTable {
public:
    State* Find(HWND hwnd) {
        const auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second.get();
    }
    State& Make(HWND hwnd) {
        auto& slot = states_[hwnd];
        slot = std::make_unique<State>();
        return *slot;
    }
    void Drop(HWND hwnd) { states_.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

int ControlId(HWND ctl);
// WM_COMMAND(id, code) sent to the parent, with the control in lParam.
void NotifyParent(HWND ctl, WORD code);
// Sends WM_CTLCOLORxxx to the parent (which sets the DC's colours) and returns its brush;
// `asker` names another window to ask instead (a combo box's parent for its list).
HBRUSH ControlColours(HWND ctl, HDC hdc, UINT ctlColorMessage, HWND asker = nullptr);
// The font a control draws with until WM_SETFONT gives another.
HFONT DefaultControlFont();
// The control's text, as WM_GETTEXT gives it.
std::string WindowTextOf(HWND hwnd);
// A dotted-looking focus frame.
void DrawFocusFrame(HDC hdc, const RECT& r);
bool HasStyle(HWND hwnd, DWORD bits);
// LB_DIR and CB_DIR: adds a folder's entries with `addMessage` (see DDL_READWRITE).
LRESULT FillWithFolder(HWND ctl, UINT addMessage, UINT kinds, const char* wildcard);

} // namespace platform::user::controls
