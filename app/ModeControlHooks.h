// What the mode controls need from the parts of the program that other floors build:
// the statistics charts, the quiz, the postcards, the ozone movie, the picture panels,
// the world clock, the submode animation player and the map-pin store. Each is a hook the
// owning part fills at start-up; an empty hook does nothing (and says 0 where asked).
#pragma once

#include <functional>

class TerroxWin;
class TimeBar;

struct ModeControlHooks {
    // Mode 2003: the chart-kind buttons 22 to 25 and the statistics tables; a chart of a
    // kind (13 to 16) over the year slider, and its removal.
    std::function<void(TerroxWin&)> makeStatChartButtons;
    std::function<void(TerroxWin&, int kind)> createStatChart;
    std::function<void(TerroxWin&, int oldKind)> closeStatChart;
    std::function<void(TerroxWin&)> freeStatData;
    // Mode 2004: the quiz object, made on entry; on exit deleted, or only stopped when the
    // quiz follows itself.
    std::function<void(TerroxWin&)> startGame;
    std::function<void(TerroxWin&, int newMode)> endGame;
    std::function<LRESULT(TerroxWin&, WPARAM, LPARAM)> gameButtonCommand;
    // Mode 2404.
    std::function<void(TerroxWin&)> createOzoneMovie;
    std::function<void(TerroxWin&)> deleteOzoneMovie;
    std::function<void(TerroxWin&)> playOzoneMovie;
    std::function<bool()> ozoneMovieIsRunning;
    // Mode 2108.
    std::function<void(TerroxWin&)> startWorldClock;
    std::function<void(TerroxWin&)> endWorldClock;
    // The submode animation of the animated modes, over the bar just made.
    std::function<void(TerroxWin&, const char* sound, TimeBar* bar, int frames)> startModeAnimation;
    std::function<void(TerroxWin&)> endModeAnimation;
    // The user's pins are put aside while a mode shows its own list, and come back after.
    std::function<void(TerroxWin&, const char* listName, bool builtIn)> stashPinsAndLoad;
    std::function<void(TerroxWin&)> restoreUserPins;
    // The pins the place list shows for the map-pin kind: (name, id) pairs in order.
    std::function<void(TerroxWin&, const std::function<void(const char*, int)>&)> forEachMapPin;
};

ModeControlHooks& GetModeControlHooks();
