// The File menu's work on pin lists: a new list, opening, saving, saving under a new name,
// the built-in lists, and the questions asked before the live list is dropped.
#pragma once

#include <string>

// New Map Pin List: after the save question (Yes and No), an empty list named "Map Pins".
// 0 when a wanted save failed (the list is kept).
int NewMapPinList();
// Open Map Pin List: after the save question, the open dialog and the load. 1 when a
// file was loaded.
int OpenMapPinList();
// Save Map Pin List: to the current pin file, else as Save As. 1 when saved.
int SaveMapPinList();
// Save Map Pin List As: the save dialog until a save succeeds or the user cancels.
int SaveMapPinListAs();
// A built-in list of the File menu or of a display mode: with stash set the user's list
// is put aside (and brought back by CloseSpecialList) instead of being asked about. 1
// when the list is shown.
int OpenSpecialList(const char* name, bool makeBuiltIn, bool stash);
// Brings the user's list back after a stashed built-in list; 0 when none was stashed.
int CloseSpecialList();

// The question of the File menu ("You have an altered map-pin file.", Yes and No): 1 to
// go on dropping the list, 0 when the user wanted a save that did not happen.
int AskToSaveMapPins();
// The question on closing ("You have made changes to the map pins.", Yes, No and
// Cancel): 1 to go on closing, 0 to stay open.
int AskToSaveMapPinsOnClose();

// The pieces the commands are made of.
int OpenMapPinFile();
int SaveMapPinFile();
int SaveMapPinFileAs();
int SaveMapPinFileTo(const char* path);
// The dialog's OK check of a typed name: "" when the name is refused, else the name with
// its extension forced to ".pin". tooLong says the refusal was for length.
std::string CheckPinFileName(const char* typed, bool* tooLong = nullptr);
