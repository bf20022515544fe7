// The link to the online service's partner area: the visit command (261) and the online
// preferences (262), with the [OnlineInfo] settings they read and write.
#pragma once

#include "platform/win.h"

#include <string>

namespace online {

// ---- [OnlineInfo] of the settings file.
inline constexpr const char* kSettingsFile = ".\\tx97_95.log";
inline constexpr const char* kOnlineSection = "OnlineInfo";
// The keyword setting's default, which stands for "no keyword".
inline constexpr const char* kNoKeyword = "CqcHTdn?";
enum class SavePreference { ScreenName = 0, ScreenNameAndPassword = 1, Nothing = 2 };
SavePreference ReadSavePreference();
void WriteSavePreference(SavePreference preference);
// The partner keyword passed to the service; empty for the default.
std::string ReadPartnerKeyword();
int ReadNewsLibraryNumber();

// The texts the service's library takes: 11 characters and the NUL.
inline constexpr int kCredentialBuffer = 12;

// ---- Command 261, the main window's "Visit" command.
enum class VisitOutcome { LibraryMissing, SignOnCancelled, Refused, Succeeded };
VisitOutcome VisitOnlineService(HWND mainWindow, HINSTANCE instance);

// ---- Command 262: the online preferences dialog, run modally over the owner. IDOK
// when the choices were stored, IDCANCEL otherwise.
INT_PTR ShowOnlinePreferences(HWND owner, HINSTANCE instance);
INT_PTR CALLBACK OnlinePrefsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// What the preferences say, once a run, when no keyring answers and the password is held
// in memory only.
inline constexpr const char* kPasswordForThisRunText =
    "The desktop's keyring cannot be reached, so your online password is kept only until "
    "Terrox closes. You will be asked for it again next time.";
// Tests: the next run-only password is told about again.
void ForgetPasswordNotice();

// The program file's folder up to and including its last backslash, in a buffer of
// MAX_PATH characters.
void GetProgramDirectory(char* buffer, HINSTANCE instance);
// Places a dialog over the middle of its parent, kept on the screen.
void CentreOverParent(HWND dialog);

} // namespace online
