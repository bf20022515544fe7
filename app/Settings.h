// The settings file and the data folders: where every data file of the program lives.
//
// The settings are one private-profile file in the working folder. Its [InstallPaths]
// section names a folder per file category and its [Installed] section a full path per
// file; FileName turns a bare data-file name into the path to open by those two.
#pragma once

#include "globe/places/PlaceDatabase.h"
#include "platform/win.h"

#include <string>
#include <string_view>

// Always relative, so the file lives in the working folder chosen at start.
inline constexpr const char* kSettingsFile = ".\\tx97_95.log";
// Size of every path buffer handed to the C forms below, terminator included.
inline constexpr int kFileNameBufferSize = 260;

// ---- Install folders.
inline constexpr int kInstallFolderCount = 10;
// The folder of a row as read from the settings (the default until ReadInstallPaths ran);
// any length is kept.
const std::string& InstallFolder(int row);

// Reads [InstallPaths] and [Installed] and checks that every folder can be made current;
// only the first call of a run does anything. A folder that cannot be made current shows
// its "Drive check" box and ends the program with exit code -1 (false when the exit hook
// returned instead). Every FileName and FolderForExtension call runs it first.
bool ReadInstallPaths();
// Forgets what ReadInstallPaths read, so the next call reads again (tests).
void ResetInstallPaths();
// What ends the program after a "Drive check" box; std::exit by default. Tests install
// one that records the code and returns. Null restores the default.
using SettingsExitHook = void (*)(int exitCode);
void SetSettingsExitHook(SettingsExitHook hook);

// ---- Data-file names.
// The full path of the data file `name`: its [Installed] value (exact, case-sensitive
// key), else the folder of its category, a backslash and the name. A name without an
// extension or category prefix is a fatal report; an extension of no category is a
// continuable report and gives an empty path, which the caller then fails to open and
// reports. `buffer` holds at least kFileNameBufferSize characters; a path that does not
// fit it gives an empty buffer too. Returns the buffer.
char* FileName(const char* name, char* buffer);
std::string FileName(std::string_view name);
// The folder of the category of `extension` (with its leading "."), or an empty text.
// `buffer` holds at least kFileNameBufferSize characters. Returns the buffer.
char* FolderForExtension(const char* extension, char* buffer);
std::string FolderForExtension(std::string_view extension);

// ---- [Home Location].
inline constexpr int kHomeNameLength = 40;
// The values a missing key reads as: London.
HomeLocation DefaultHomeLocation();
// Reads the six [Home Location] keys; a missing key gives its default. A longer name is
// cut to kHomeNameLength characters.
HomeLocation ReadHomeLocationSettings();
// Writes the six keys (angles and numbers in signed decimal, the name as stored).
void WriteHomeLocationSettings(const HomeLocation& home);
// Copies a name into the record, cut to kHomeNameLength characters.
void SetHomeLocationName(HomeLocation& home, std::string_view name);
// Writes the default latitude, longitude and name with the current icon id, place type
// and place number.
void ResetHomeLocationSettings(const HomeLocation& current);
// "Home Location Name" (default "London") into a buffer of kHomeNameLength + 1; returns it.
char* ReadHomeLocationName(char* buffer);
// The first high-score player: string 1 of the string table, replaced by "Player(1)" of
// [Names] in "terroxhi.ini" when present, into a buffer of kPlayerNameSize; returns it.
inline constexpr int kPlayerNameSize = 80;
char* ReadFirstPlayerName(HINSTANCE instance, char* buffer);
