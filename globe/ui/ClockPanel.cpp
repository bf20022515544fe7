/*
 * Shows the world clock's settings in six drop-down lists and feeds choices back to the clock. A
 * choice travels from ClockPopList::ProcessCommand to ClockPanelChanged, which updates the
 * settings, hands them to the clock and redraws the globe. SetClockPanel goes the other way, from
 * given values to selections and clock, without a redraw. Both find the lists in one table indexed
 * by control id, which CreateClockPanel fills and DestroyClockPanel empties.
 */
#include "globe/ui/ClockPanel.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/Appw.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/GlobeErrors.h"
#include "globe/GridLines.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/clock/WorldClockFrames.h"
#include "platform/kernel.h"

#include <array>
#include <ctime>
#include <string>

namespace {

constexpr const char* kSettingsFile = ".\\tx97_95.log";
constexpr const char* kSection = "Preferences";

struct ListPlace {
    int id;
    int x, y, width, height;
};
// The y values are for a zero smallScreenOffset; CreateClockPanel subtracts the offset from them.
constexpr ListPlace kPlaces[] = {
    {kClockHourList, 487, 270, 36, 17}, {kClockMinuteList, 526, 270, 32, 17}, {kClockAmPmList, 562, 270, 36, 17},
    {kClockDayList, 562, 295, 36, 17},  {kClockMonthList, 487, 295, 69, 17},  {kClockZoneList, 487, 324, 82, 16},
};

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

std::array<ClockPopList*, 6> gLists{};
Appw* gOwner = nullptr;

// Returns a reference so that callers can store into the table. There is no range check: the id
// must lie in 25..30, and the day list, 28, lands at index 3.
ClockPopList*& Slot(int id) { return gLists[static_cast<std::size_t>(id - kClockHourList)]; }

std::string ZoneName(int hours) {
    switch (hours) {
    // clang-format off
    case -8: return "Pacific";
    case -7: return "Mountain";
    case -6: return "Central";
    case -5: return "Eastern";
    case 0: return "GMT";
    default: break;
        // clang-format on
    }
    char text[16];
    // The format holds the sign, so the number is passed without it: -3 gives "GMT - 3" and 5
    // gives "GMT + 5".
    std::snprintf(text, sizeof text, hours < 0 ? "GMT - %d" : "GMT + %d", hours < 0 ? -hours : hours);
    return text;
}

void Select(int id, int index) {
    if (ClockPopList* list = Slot(id))
        list->setCurSel(index);
}

// Redraws the globe with the new clock: features, grid and the globe itself.
void RedrawGlobe() {
    MainWindowServices* win = theMainWindow;
    if (!win || !gCurrentGlobe)
        return;
    HDC dc = win->getGlobeDC();
    win->updateGlobeFeatureList(dc, gCurrentGlobe, kRedrawAll);
    DrawGridLines(win->frameCursor, win->featureBits, win->globeFeaturesShown);
    win->drawGlobe(dc);
    win->releaseGlobeDC(dc);
}

} // namespace

// The base class runs first so that getCurSel() already gives the new choice when it is reported.
LRESULT ClockPopList::ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = PopList::ProcessCommand(msg, wParam, lParam);
    ClockPanelChanged(getId(), getCurSel());
    return result;
}

ClockPopList* ClockPanelList(int id) { return id >= kClockHourList && id <= kClockZoneList ? Slot(id) : nullptr; }

void RefillDayList(int n) {
    ClockPopList* list = Slot(kClockDayList);
    if (!list)
        return;
    // The selection must be read before clear(). It counts from 0, so with day 30 chosen keep is
    // 29; a refill with 28 days then falls back to index 0, day 1.
    const int keep = list->getCurSel();
    list->clear();
    for (int d = 1; d <= n; ++d)
        list->addItem(std::to_string(d).c_str(), nullptr, d);
    list->setCurSel(keep >= 0 && keep < n ? keep : 0);
}

int CreateClockPanel(Appw* mainWindow, HWND parent, int smallScreenOffset) {
    // Remembered so that DestroyClockPanel(nullptr) still reaches the window that holds the
    // controls.
    gOwner = mainWindow;
    for (const ListPlace& place : kPlaces) {
        auto* list = new ClockPopList(place.id);
        if (GetScreenBitsPerPixel() == 8)
            list->setPalette(GetAppPalette());
        if (mainWindow)
            mainWindow->addControl(list, place.id);
        Slot(place.id) = list;
        list->CreateW(parent, WindowRect(place.x, place.y - smallScreenOffset, place.width, place.height));
    }
    for (int h = 1; h <= 12; ++h) {
        char text[16];
        std::snprintf(text, sizeof text, h < 10 ? " %d:" : "%d:", h);
        Slot(kClockHourList)->addItem(text, nullptr, h);
    }
    // Steps of five make the item index minute / 5, which SetClockPanel relies on.
    for (int m = 0; m < 60; m += 5) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", m);
        Slot(kClockMinuteList)->addItem(text, nullptr, m);
    }
    Slot(kClockAmPmList)->addItem("AM", nullptr, 0);
    Slot(kClockAmPmList)->addItem("PM", nullptr, 1);
    for (int m = 0; m < 12; ++m)
        Slot(kClockMonthList)->addItem(kMonths[m], nullptr, m + 1);
    // All 31 days go in for now; SetClockPanel cuts the list to the month's length below.
    RefillDayList(31);
    // Item data is the hours plus 20, so -11 is stored as 9 and 12 as 32; ClockPanelChanged takes
    // the 20 off again. The index is the hours plus 11.
    for (int hours = -11; hours <= 12; ++hours)
        Slot(kClockZoneList)->addItem(ZoneName(hours).c_str(), nullptr, hours + 20);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) {
        GlobeError(true, "Cannot read valid time from the operating system");
        local = std::tm{};
        // Days count from 1, so the zeroed time needs this to mean midnight on January 1.
        local.tm_mday = 1;
    }
    // The call returns an unsigned value; the cast brings back negative zones such as the default
    // -8.
    const int zone = ClampTimeZone(static_cast<int>(GetPrivateProfileInt(kSection, "Time zone", -8, kSettingsFile)));
    const ClockSettings s = ClockSettingsFromTime(local.tm_hour, local.tm_min, local.tm_mday, local.tm_mon + 1, zone);
    return SetClockPanel(s.hour, s.minute, s.pm, s.day, s.month, s.zone);
}

int DestroyClockPanel(Appw* mainWindow) {
    for (const ListPlace& place : kPlaces) {
        // A reference, so the null stored at the end of the loop body clears the table entry and a
        // second call skips it.
        ClockPopList*& list = Slot(place.id);
        if (!list)
            continue;
        Appw* owner = mainWindow ? mainWindow : gOwner;
        // The main window deletes the controls it holds; a panel made without one
        // deletes its own.
        if (owner)
            owner->removeControl(place.id);
        else {
            list->DestroyW();
            delete list;
        }
        list = nullptr;
    }
    gOwner = nullptr;
    return 1;
}

int SetClockPanel(int hour, int minute, int pm, int day, int month, int zone) {
    zone = ClampTimeZone(zone);
    Select(kClockHourList, hour - 1);
    // Minutes between the steps show the step below: 7 selects "05", while the clock still gets 7.
    Select(kClockMinuteList, minute / 5);
    Select(kClockAmPmList, pm ? 1 : 0);
    Select(kClockMonthList, month - 1);
    // The day list must fit the month before the day is selected in it.
    RefillDayList(DaysInMonth(month));
    Select(kClockDayList, day - 1);
    Select(kClockZoneList, zone == kNoTimeZone ? 0 : zone + 11);
    ClockSettings s;
    s.hour = hour;
    s.minute = minute;
    s.pm = pm;
    s.day = day;
    s.month = month;
    s.zone = zone;
    UpdateClockFromPanel(s);
    return 1;
}

int ClockPanelChanged(int id, int selection) {
    ClockSettings s = CurrentClockSettings();
    int zoneHours = 0;
    if (id == kClockZoneList) {
        ClockPopList* zones = Slot(kClockZoneList);
        PopItem* item = zones ? zones->itemAt(selection) : nullptr;
        // Index 16 holds data 25, which gives 5 hours; without an item, 16 - 11 gives the same.
        zoneHours = item ? item->data - 20 : selection - 11;
        char text[16];
        std::snprintf(text, sizeof text, "%d", ClampTimeZone(zoneHours));
        WritePrivateProfileString(kSection, "Time Zone", text, kSettingsFile);
    }
    ApplyClockPanelChange(s, id, selection, zoneHours);
    // Follows ApplyClockPanelChange because the length comes from the newly chosen month.
    if (id == kClockMonthList)
        RefillDayList(DaysInMonth(s.month));
    UpdateClockFromPanel(s);
    RedrawGlobe();
    return 1;
}

void PaintClockPanelLabel(HDC hdc, const PAINTSTRUCT* paint) {
    const RECT label{452, 239, 516, 253};
    // IntersectRect returns zero when the painted area misses the label, and the device context is
    // then left untouched.
    RECT meet{};
    if (!paint || !IntersectRect(&meet, &paint->rcPaint, &label))
        return;
    const int saved = SaveDC(hdc);
    // The label area is prepared in the heavy label face; no text is drawn into it.
    SelectObject(hdc, GetTerroxXB11Font());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    RestoreDC(hdc, saved);
}
