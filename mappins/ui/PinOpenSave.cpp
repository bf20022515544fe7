// Opening and saving pin lists from the File menu, with the file dialogs, their name
// check and the questions asked before the live list is dropped. A save that fails or is
// cancelled leaves the list in memory and the files on disk as they were.
#include "mappins/ui/MapPinLists.h"

#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"

#include "Generic/Utils/CLASSLIB/FileUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "framework/AppInstance.h"
#include "platform/commdlg.h"
#include "platform/win.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int kOpenPinDialog = 217;
constexpr int kSavePinDialog = 218;
constexpr std::size_t kLongestPinFileName = 30;

HWND DialogOwner() { return GetActiveWindow(); }

void CentreOver(HWND dialog, HWND owner) {
    RECT d{}, o{};
    GetWindowRect(dialog, &d);
    if (owner)
        GetWindowRect(owner, &o);
    else
        o = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
    const int y = o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK PinFileDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CentreOver(dialog, GetParent(dialog));
        SetFocus(GetDlgItem(dialog, edt1));
        return FALSE;
    case WM_COMMAND: {
        if (LOWORD(wParam) != IDOK)
            return FALSE;
        char typed[300] = {};
        GetDlgItemText(dialog, edt1, typed, sizeof typed);
        bool tooLong = false;
        const std::string name = CheckPinFileName(typed, &tooLong);
        if (tooLong) {
            MessageBox(dialog, "Please enter a filename with less than 30 characters.", "Filename too long", MB_OK);
            SendDlgItemMessage(dialog, edt1, EM_SETSEL, 0, -1);
        }
        if (name.empty())
            return TRUE;
        SetDlgItemText(dialog, edt1, name.c_str());
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The file chosen in the open or save dialog, "" when cancelled. The current folder is
// the same afterwards whatever the user did.
std::string AskPinFileName(bool save) {
    const std::string folder = GetMapPinFolder();
    const std::string before = platform::CurrentFolderWindowsPath();
    char file[256] = "*.pin";
    char title[260] = {};
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = DialogOwner();
    ofn.hInstance = appInstance;
    ofn.lpstrFilter = "Map Pin files(*.pin)\0*.pin\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = folder.c_str();
    ofn.Flags = OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (FindResource(ofn.hInstance, MAKEINTRESOURCE(save ? kSavePinDialog : kOpenPinDialog), RT_DIALOG)) {
        ofn.Flags |= OFN_ENABLETEMPLATE;
        ofn.lpTemplateName = MAKEINTRESOURCE(save ? kSavePinDialog : kOpenPinDialog);
    } else {
        ofn.lpstrTitle = save ? "Save Map-pin file" : "Load Map-pin file";
    }
    ofn.lpfnHook = &PinFileDialogHook;
    const BOOL chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    platform::SetCurrentFolder(before);
    return chosen ? std::string(file) : std::string();
}

// A folder is writable when a new file can be made in it. The probe takes a fresh name
// that no file has ("x" never opens an existing one), so nobody's file is touched.
bool FolderIsWritable(const std::string& path) {
    const auto sep = path.find_last_of("\\/");
    const std::string folder = sep == std::string::npos ? std::string(".") : path.substr(0, sep);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "\\_pin%08x.tmp", static_cast<unsigned>(random()));
        const std::string probe = folder + name;
        std::FILE* file = platform::WinFopen(probe.c_str(), "wx");
        if (file) {
            std::fclose(file);
            platform::WinRemove(probe.c_str());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int AskYesNo(const char* text, const char* caption) {
    return MessageBox(nullptr, text, caption, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
}

} // namespace

std::string CheckPinFileName(const char* typed, bool* tooLong) {
    if (tooLong)
        *tooLong = false;
    std::string name = typed ? typed : "";
    name.erase(0, name.find_first_not_of(" \t"));
    if (name.empty() || name == ".pin")
        return {};
    const auto slash = name.find_last_of("\\/");
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.resize(dot);
    name += ".pin";
    if (name.size() > kLongestPinFileName) {
        if (tooLong)
            *tooLong = true;
        return {};
    }
    return name;
}

int SaveMapPinFileTo(const char* path) {
    if (!path || !*path || !MapPinListFitsOneFile())
        return 0;
    if (!FolderIsWritable(path)) {
        ErrorShow(3005, ErrorSeverityError, "%s is read-only. Please choose again.", "", path);
        return 0;
    }
    if (!WriteMapPinFile(path)) {
        ErrorClear();
        char caption[400];
        std::snprintf(caption, sizeof caption, "Could not write : %s map-pin file.",
                      std::string(path).substr(0, 300).c_str());
        MessageBox(nullptr, "Try saving the file to a different location.", caption,
                   MB_OK | MB_TASKMODAL | MB_ICONERROR);
        return 0;
    }
    ResetCurrentPinFileName(path);
    SetComboMenuTextFromPath(path);
    SetMapPinsAltered(0);
    SetMapPinFileAltered(0);
    SetMapPinsConvertedFromOld(0);
    return 1;
}

int SaveMapPinFileAs() {
    for (;;) {
        const std::string path = AskPinFileName(true);
        if (path.empty())
            return 0;
        if (SaveMapPinFileTo(path.c_str()))
            return 1;
    }
}

int SaveMapPinFile() {
    const char* current = GetCurrentPinFileName();
    // A built-in list's name is no file: it is saved under a new name.
    if (current && *current && !SpecialMapPinListShown() && AllMapPinsAreUserPins() &&
        SaveMapPinFileTo(std::string(current).c_str()))
        return 1;
    return SaveMapPinFileAs();
}

int OpenMapPinFile() {
    const std::string path = AskPinFileName(false);
    if (path.empty())
        return 0;
    if (!LoadMapPinFile(path.c_str()))
        return 0;
    SetComboMenuTextFromPath(path.c_str());
    return 1;
}

int AskToSaveMapPins() {
    if (!MapPinListWantsSaving())
        return 1;
    if (AskYesNo("Do you want to save the map-pin file?", "You have an altered map-pin file.") != IDYES)
        return 1;
    return SaveMapPinFileAs();
}

int AskToSaveMapPinsOnClose() {
    // Closing while a built-in list is shown asks about the user's own list, put aside
    // under it, not about the built-in one.
    if (SpecialMapPinListShown())
        RestoreUserMapPins();
    if (!MapPinListWantsSaving())
        return 1;
    const int answer = MessageBox(nullptr, "Do you want to save the map pin file?",
                                  "You have made changes to the map pins.", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return 0;
    if (answer == IDNO)
        return 1;
    return SaveMapPinFileAs();
}

int NewMapPinList() {
    if (!AskToSaveMapPins())
        return 0;
    RemoveAllMapPins();
    SetMapPinsAltered(0);
    SetMapPinFileAltered(0);
    SetMapPinsConvertedFromOld(0);
    ResetCurrentPinFileName(nullptr);
    SetComboMenuText("Map Pins");
    return 1;
}

int OpenMapPinList() {
    if (!AskToSaveMapPins())
        return 0;
    return OpenMapPinFile();
}

int SaveMapPinList() { return SaveMapPinFile(); }

int SaveMapPinListAs() { return SaveMapPinFileAs(); }

int OpenSpecialList(const char* name, bool makeBuiltIn, bool stash) {
    if (!name)
        return 0;
    if (!stash && !AskToSaveMapPins())
        return 0;
    // Only the call that put the user's list aside brings it back when the load fails.
    const bool stashedNow = stash && StashUserMapPins();
    if (!LoadMapPinsFromChunk(name)) {
        if (stashedNow)
            RestoreUserMapPins();
        return 0;
    }
    if (makeBuiltIn)
        MakeAllMapPinsBuiltIn();
    SetComboMenuTextFromPath(name);
    SetMapPinsAltered(0);
    SetMapPinFileAltered(0);
    return 1;
}

int CloseSpecialList() { return RestoreUserMapPins(); }
