// What the owner-drawn controls read of the main window and of the sound and movie code:
// the main window's handle, artwork, display mode and type, selected place, current
// picon, fonts and controls, and the sound type switch. The main window fills the link
// when it starts; until then every hook gives "no main window" answers.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <functional>

class Base_WObj;
class Control;

namespace framework {

struct MainWindowLink {
    // The main window, null while there is none.
    std::function<HWND()> window;
    // The bitmap of the main window's whole artwork in client coordinates.
    std::function<HBITMAP()> backgroundBitmap;
    std::function<int()> displayType;
    std::function<int()> selectedPlace;
    // True while a picon is current; its rectangle in client coordinates goes to *rect.
    std::function<bool(RECT* rect)> currentPicon;
    std::function<HFONT()> terrox10Font;
    std::function<HFONT()> terroxB11Font;
    // The program-wide heavy face "TerroxXB 11".
    std::function<HFONT()> terroxXB11Font;
    // The main window's control registered under the id, or null.
    std::function<Base_WObj*(int id)> control;
    // Appends the place type's list-box order to the list (the main window's fill).
    std::function<int(Control* listBox, int spare, int placeType)> fillCountryListBox;
    // The sound player's current sound type.
    std::function<void(int type)> setSoundType;
    // Whether a command chooses a display mode: the play loops end on one and hand it on.
    std::function<bool(int command)> isModeCommand;
};

// Replaces the hooks; an empty hook answers as if there were no main window.
void SetMainWindowLink(MainWindowLink link);
const MainWindowLink& GetMainWindowLink();

HWND MainWindow();
HBITMAP MainBackgroundBitmap();
int MainDisplayType();
int MainSelectedPlace();
bool MainCurrentPicon(RECT* rect);
Base_WObj* MainWindowControl(int id);
void SetSoundType(int type);
// False without a main window.
bool IsModeCommand(int command);

} // namespace framework

// The screen depth measured at start-up; 8 selects the palette paths.
int GetScreenBitsPerPixel();
// The application palette, null before it is loaded; not the caller's.
HPALETTE GetAppPalette();
// The main window's fonts, ANSI_VAR_FONT without a main window or font; not the caller's.
HFONT GetTerrox10Font();
HFONT GetTerroxB11Font();
HFONT GetTerroxXB11Font();

// A 16-bit date: low byte the day of the month, high byte the month 1..12. A new one is
// day 1 of month 1.
struct DayMonth {
    std::uint16_t value = 0x0101;

    DayMonth() = default;
    DayMonth(int day, int month)
        : value(static_cast<std::uint16_t>((static_cast<unsigned>(month & 0xFF) << 8) | (day & 0xFF))) {}
    int day() const { return static_cast<std::int8_t>(value & 0xFF); }
    int month() const { return static_cast<std::int8_t>(value >> 8); }
};

// The time-line movie a time-line bar steps through: its frame count, whole frames per
// second, narration switch and the drawing of one frame in the main window.
class TimeLineMovie {
public:
    virtual ~TimeLineMovie() = default;
    virtual int frameCount() const = 0;
    virtual int framesPerSecond() const = 0;
    // The time one frame shows: movies of less than a frame a second keep their exact rate.
    virtual int frameMilliseconds() const { return 1000 / (framesPerSecond() > 0 ? framesPerSecond() : 1); }
    virtual int narrationPlaying() const = 0;
    virtual void drawFrame(int frame, const RECT* clip) = 0;
    virtual void toggleSound() = 0;
};
