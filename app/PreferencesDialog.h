// The modal Preferences dialog: globe movements, small-globe and grid-line updates, the
// measurement units, how often picture panels change and the star background. It works
// on copies; the command handler copies them into the preferences after OK.
#pragma once

#include "framework/DlgBox.h"

#include <cstdint>

class PreferencesDialog : public DlgBox {
public:
    static constexpr ClassName className{"PreferencesDialog"};

    // Sets the delay preference to `delay`, as the command handler passes the current one.
    PreferencesDialog(int delay, WindowHandle owner, HINSTANCE instance);

    const ClassName* classId() const override { return &className; }
    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onOtherCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The working values.
    int movements = 0;
    int slaveUpdate = 0;
    int gridUpdate = 0;
    int metric = 0;
    int stars = 1;
    int delay = 10;

    // Copies the working values into the preferences (both movement switches).
    void apply() const;
    // The working values at their defaults, without touching the controls.
    void setPreferenceDefaults();

private:
    void refreshControls();
    void checkRadioPair(int on, int off);
    HWND item(int id) const;
};

// The list entries and the delay each stands for.
int PiconDelayForEntry(int entry);
int PiconDelayEntry(int delay);

// Checks one radio button of a pair and unchecks the other.
void checkRadioPair(HWND on, HWND off);
