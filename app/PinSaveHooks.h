// Where the user's map pins are saved before they could be lost: the map-pin commands
// fill this in (app/PinCommands.cpp), the main window's close and mode changes ask it.
// The stand-in says nothing needs saving.
#pragma once

class PinSaveHooks {
public:
    virtual ~PinSaveHooks() = default;
    // The pins changed, or the pin file needs saving.
    virtual bool needsSaving() { return false; }
    // Saves through the Save As dialog; false when cancelled or failed.
    virtual bool saveAs() { return false; }
    // Both altered flags cleared.
    virtual void clearAltered() {}
    // A special pin list is shown in place of the user's pins: they come back here.
    virtual void restoreUserPins() {}
};
PinSaveHooks& GetPinSaveHooks();
// Null gives back the stand-in.
void SetPinSaveHooks(PinSaveHooks* hooks);
