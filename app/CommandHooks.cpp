// Entry points of the commands whose work belongs to the online link, the picon
// browser, the dialogs, printing, the map-pin lists, the Group List, the statistics
// charts, the quiz, the postcards, the ozone and time-line movies and the mode
// controls (the quiz menu is in GameLink.cpp). The dispatch already sends each command here in its place; until the
// part that does the work exists, each entry point does nothing.
#include "app/TerroxWin.h"

void TerroxWin::piconBrowserCommand() {}
void TerroxWin::newMapPinCommand() {}
void TerroxWin::newPinListCommand() {}
void TerroxWin::openPinListCommand() {}
void TerroxWin::saveMapPinList(int) {}
void TerroxWin::specialPinListCommand(int) {}
void TerroxWin::editMapPinCommand() {}
void TerroxWin::deleteMapPinCommand() {}
void TerroxWin::logScaleCommand() {}
void TerroxWin::chartKindCommand(int) {}
void TerroxWin::postcardCommand(int) {}
void TerroxWin::ozoneSetCommand(int) {}
void TerroxWin::movieCommand() {}
void TerroxWin::stopModeMovie() {}
void TerroxWin::closeMapPinDialog() {}
// The data of the mode on paper: the postcards' country profile in 2006, the chart's data
// in 2003; both come with their parts.
void TerroxWin::printModeData() {}
void TerroxWin::nextContextPicon() {}
void TerroxWin::showCountryPicon() {}
void TerroxWin::suspendMovie(int) {}
void TerroxWin::suspendGame(int) {}

namespace {

PinSaveHooks standInPins;
PinSaveHooks* pinHooks = &standInPins;

} // namespace

PinSaveHooks& GetPinSaveHooks() { return *pinHooks; }

void SetPinSaveHooks(PinSaveHooks* hooks) { pinHooks = hooks ? hooks : &standInPins; }
