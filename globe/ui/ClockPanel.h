// The world clock's panel: six drop-down lists beside the globe for hour, minute, AM/PM,
// day, month and time zone. A change recomputes the clock time and redraws the globe.
#pragma once

#include "framework/widgets/PopList.h"
#include "globe/geometry/WorldClock.h"

class Appw;

constexpr int kClockHourList = 25;
constexpr int kClockMinuteList = 26;
constexpr int kClockAmPmList = 27;
constexpr int kClockDayList = 28;
constexpr int kClockMonthList = 29;
constexpr int kClockZoneList = 30;

// A pop-up list of the panel: after the list's own handling it reports its selection.
class ClockPopList : public PopList {
public:
    explicit ClockPopList(int id) : PopList(id, 0) {}
    LRESULT ProcessCommand(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// Creates the lists as controls of the main window, fills them and sets them from the
// system's local time and the "Time zone" setting. 1.
int CreateClockPanel(Appw* mainWindow, HWND parent, int smallScreenOffset);
int DestroyClockPanel(Appw* mainWindow);
int SetClockPanel(int hour, int minute, int pm, int day, int month, int zone);
// A list changed: the settings follow it, a new zone is saved, and the globe is redrawn.
int ClockPanelChanged(int id, int selection);
// Refills the day list with 1..n, keeping its selection where it still exists.
void RefillDayList(int n);
void PaintClockPanelLabel(HDC hdc, const PAINTSTRUCT* paint);
ClockPopList* ClockPanelList(int id);
