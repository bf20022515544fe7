// A movie in a child MCI movie window: played in place (at once, or modally until it ends
// or the user presses a key or clicks) or full screen behind a black shield window. Making
// one makes movie sound the player's current sound type, so the sounds switch and the
// volume govern it. The main window keeps at most one.
#pragma once

#include "platform/mmsystem.h"
#include "platform/win.h"

class MciMovie {
public:
    // Creates and shows the movie window for `file` at `point` in the parent's client area,
    // width x height (16 pixels higher with the play bar).
    MciMovie(HWND parent, POINT point, const char* file, int playBar, int width, int height);
    // Stops a playing movie and closes its window.
    virtual ~MciMovie();
    MciMovie(const MciMovie&) = delete;
    MciMovie& operator=(const MciMovie&) = delete;

    // Plays from the start. Not modal: returns at once with the window's answer (0 without
    // a window). Modal: returns when the movie ends, or when a key, a click or a command
    // ends it (a command is posted again, to be carried out after the return); 0 without a
    // device.
    LONG play(int modal);
    // Plays full screen and returns when the movie ends or a key or button is released.
    void playFullScreen();
    // Stops a playing movie: the stop's result; otherwise the window's mode (0 without one).
    LONG stop();
    int isPlaying() const { return playing; }
    // MCI_MODE_STOP, MCI_MODE_PLAY, ...; 0 without a window.
    LONG getMode() const;
    LONG getPosition() const;
    LONG getLength() const;
    // Seeks while the system is not playing the movie.
    void seek(LONG position);
    // Seeks (unless playing) and draws that frame into `rect` of the main window.
    void showFrame(LONG position, const RECT& rect);
    // Follows a mode notification of the window: stop clears `playing`, play sets it.
    void onModeNotify(LONG mode);
    // Gives the window the application palette again and realizes it as a background one.
    void realizePalette();
    // Stops and closes the window now; the object stays without one.
    void closeWindow();

    HWND movieWindow() const { return window; }
    MCIDEVICEID device() const { return deviceId; }

    // The shield behind a full-screen play.
    static constexpr const char* kShieldClass = "SuperPlayShield";
    static constexpr const char* kShieldTitle = "Super Play";
    static constexpr int kPlayBarHeight = 16;

private:
    void createWindow(HWND parent, const char* file, int playBar);
    void stopDevice(DWORD flags);

    int x, y, width, height;
    HWND window = nullptr;
    MCIDEVICEID deviceId = 0;
    int playing = 0;
    int created = 0;
};
