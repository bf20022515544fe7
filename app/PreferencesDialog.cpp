/*
 * Shows the working values in the controls and follows the clicks on them. ProcessInitDialog loads
 * the values from gPreferences and fills the controls, onOtherCommand changes them as the controls
 * are used, and apply writes the whole set back. The picture delay goes its own way at two points:
 * the constructor stores it in gPreferences before the window is set up, and a choice in the list
 * is written to the settings at once, without waiting for apply.
 */
#include "app/PreferencesDialog.h"

#include "app/Preferences.h"
#include "framework/AppInstance.h"
#include "platform/user.h"

#include <cstdio>

namespace {

constexpr int kJump = 1009;
constexpr int kFly = 1010;
constexpr int kSlaveRestricted = 1012;
constexpr int kSlaveContinual = 1026;
constexpr int kGridRestricted = 1020;
constexpr int kGridContinual = 1021;
constexpr int kMetric = 1016;
constexpr int kImperial = 1017;
constexpr int kStars = 1059;
constexpr int kDelayList = 1002;
constexpr int kUseDefaults = 3;

struct DelayEntry {
    const char* text;
    int delay;
};
// The strings are added to the list in this order, so a list index is also an index here; a list
// box that sorts its entries would break that. The two lookups below count to a fixed 5 and must
// change with the table.
constexpr DelayEntry kDelays[] = {{"5 secs", 5}, {"10 secs", 10}, {"30 secs", 30}, {"60 secs", 60}, {"Never", 0}};

} // namespace

int PiconDelayForEntry(int entry) { return entry >= 0 && entry < 5 ? kDelays[entry].delay : -1; }

// A delay that is not in the table selects the first entry: 45 shows as "5 secs", while the
// working value stays 45 until it is changed.
int PiconDelayEntry(int delay) {
    for (int i = 0; i < 5; ++i) {
        if (kDelays[i].delay == delay)
            return i;
    }
    return 0;
}

// BM_SETCHECK changes the mark without sending a click, so a refresh does not come back through
// onOtherCommand.
void checkRadioPair(HWND on, HWND off) {
    SendMessage(on, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(off, BM_SETCHECK, BST_UNCHECKED, 0);
}

PreferencesDialog::PreferencesDialog(int delayNow, WindowHandle owner, HINSTANCE instance)
    : DlgBox(owner, instance, "IDD_PREFS_DIALOG") {
    gPreferences.piconDelay = static_cast<std::uint16_t>(delayNow);
}

HWND PreferencesDialog::item(int id) const { return GetDlgItem(getHwnd(), id); }

// The :: is needed because this member hides the free function of the same name.
void PreferencesDialog::checkRadioPair(int on, int off) { ::checkRadioPair(item(on), item(off)); }

void PreferencesDialog::refreshControls() {
    checkRadioPair(movements == 1 ? kFly : kJump, movements == 1 ? kJump : kFly);
    checkRadioPair(slaveUpdate == 1 ? kSlaveContinual : kSlaveRestricted,
                   slaveUpdate == 1 ? kSlaveRestricted : kSlaveContinual);
    checkRadioPair(gridUpdate == 1 ? kGridContinual : kGridRestricted,
                   gridUpdate == 1 ? kGridRestricted : kGridContinual);
    checkRadioPair(metric == 1 ? kMetric : kImperial, metric == 1 ? kImperial : kMetric);
    SendMessage(item(kStars), BM_SETCHECK, stars ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessage(item(kDelayList), LB_SETCURSEL, static_cast<WPARAM>(PiconDelayEntry(delay)), 0);
}

LRESULT PreferencesDialog::ProcessInitDialog(UINT, WPARAM, LPARAM) {
    HWND window = getHwnd();
    HWND parent = GetParent(window) ? GetParent(window) : owner.handle();
    RECT parentClient{};
    RECT own{};
    GetClientRect(parent, &parentClient);
    GetClientRect(window, &own);
    SetWindowPos(window, nullptr, parentClient.right / 2 - own.right / 2, parentClient.bottom / 2 - own.bottom / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowText(window, "Preferences");

    // The movement switch stands for the zooms too; apply gives both the same value.
    movements = gPreferences.flyingGlobeMovements;
    slaveUpdate = gPreferences.continuousSlaveUpdate;
    gridUpdate = gPreferences.continuousGridlinesUpdate;
    metric = gPreferences.metricMeasurementUnits;
    stars = gPreferences.showStars;
    delay = gPreferences.piconDelay;
    HWND list = item(kDelayList);
    // The entries must be in the list before refreshControls, which selects one of them by index.
    for (const DelayEntry& entry : kDelays)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
    refreshControls();
    // The star background needs the room of a larger screen.
    if (smallScreen)
        EnableWindow(item(kStars), FALSE);
    SetFocus(list);
    return 0;
}

void PreferencesDialog::setPreferenceDefaults() {
    delay = 10;
    movements = 0;
    slaveUpdate = 0;
    gridUpdate = 0;
    metric = 0;
    stars = 1;
}

LRESULT PreferencesDialog::onOtherCommand(UINT, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case kUseDefaults:
        setPreferenceDefaults();
        refreshControls();
        break;
    case kDelayList: {
        const int entry = static_cast<int>(SendMessage(item(kDelayList), LB_GETCURSEL, 0, 0));
        const int chosen = PiconDelayForEntry(entry);
        // With nothing selected LB_GETCURSEL gives -1, which the lookup turns into -1 and this
        // test skips; 0 is a real choice, "Never".
        if (chosen >= 0) {
            delay = chosen;
            writePreferenceInt(delay, kPiconDelayKey);
        }
        break;
    }
    case kJump:
        movements = 0;
        break;
    case kFly:
        movements = 1;
        break;
    case kSlaveRestricted:
        slaveUpdate = 0;
        break;
    case kSlaveContinual:
        slaveUpdate = 1;
        break;
    case kGridRestricted:
        gridUpdate = 0;
        break;
    case kGridContinual:
        gridUpdate = 1;
        break;
    case kMetric:
        metric = 1;
        break;
    case kImperial:
        metric = 0;
        break;
    case kStars:
        // The box is not read; the value is flipped with each command, so it must start out equal
        // to the mark refreshControls set.
        stars = !stars;
        break;
    default:
        break;
    }
    return 0;
}

void PreferencesDialog::apply() const {
    gPreferences.flyingGlobeMovements = movements;
    gPreferences.flyingGlobeZooms = movements;
    gPreferences.continuousSlaveUpdate = slaveUpdate;
    gPreferences.continuousGridlinesUpdate = gridUpdate;
    gPreferences.metricMeasurementUnits = metric;
    gPreferences.piconDelay = static_cast<std::uint16_t>(delay);
    gPreferences.showStars = stars;
}
