// Entry points of the commands whose work belongs to the online link, the picon
// browser, the dialogs, printing, the map-pin lists, the Group List, the statistics
// charts, the quiz, the postcards, the time-line movies and the mode
// controls (the quiz menu is in GameLink.cpp). The dispatch already sends each command here in its place; until the
// part that does the work exists, each entry point does nothing.
#include "app/TerroxWin.h"

void TerroxWin::movieCommand() {}
void TerroxWin::stopModeMovie() {}
void TerroxWin::suspendMovie(int) {}
void TerroxWin::suspendGame(int) {}
