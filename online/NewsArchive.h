// The personal news archive: a dialog listing the issues kept in the download folder by
// their dates, to open or delete one or to fetch a new one from the online service, and
// the status box with its percentage bar shown while one is fetched. Nothing in the
// program opens the archive yet.
#pragma once

#include "online/PercentBar.h"
#include "platform/win.h"

#include <string>
#include <string_view>

namespace online {

// Runs the archive over the owner. True with the full path of the issue to show (one
// opened, or one just fetched) in `path`; false with `path` empty.
bool RunNewsArchive(HWND owner, HINSTANCE instance, std::string& path);
INT_PTR CALLBACK NewsArchiveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Lists the drives and folders, and the issues, of a folder ("C:\x\DOWNLOAD\", "..\").
void FillNewsArchiveList(HWND dialog, const std::string& folder);
// Paints an owner-drawn button from two bitmap resources; a plain face with the
// button's text when they are missing. True when the bitmap was drawn.
bool DrawArchiveButton(HINSTANCE instance, const DRAWITEMSTRUCT& item, WORD normalBitmap, WORD pressedBitmap);

// The folder new issues are fetched into: the program's folder followed by "DOWNLOAD\"
// unless SetNewsDownloadFolder chose another (tests); always ends in a backslash.
std::string NewsDownloadFolder(HINSTANCE instance);
void SetNewsDownloadFolder(std::string folder);
// The folder the archive lists now, and the issue last opened.
const std::string& NewsArchiveFolder();
const std::string& OpenedIssueName();

// Whether a file name the service gives is a bare name that stays in the download
// folder: no folder separators, drive, "." or "..", nor control characters.
bool IsBareFileName(std::string_view name);

// ---- The status box of a fetch.
HWND OpenOnlineStatus(HWND parent, HINSTANCE instance);
INT_PTR CALLBACK OnlineStatusDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Destroys the status box if there is one; returns 0.
int CloseOnlineStatus();
HWND OnlineStatusBox();
// True from the box's creation until the user cancels or the box goes.
bool OnlineStatusRunning();

} // namespace online
