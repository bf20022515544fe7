// Folder listings in list and combo boxes: LB_DIR and CB_DIR, and the dialog calls over
// them (DlgDirList, DlgDirListComboBox, DlgDirSelectEx, DlgDirSelectComboBoxEx).
#include "platform/user/commdlg/file_names.h"
#include "platform/user/controls/control.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace platform::user::controls {

namespace {

namespace commdlg = platform::user::commdlg;

// The file attributes a caller can name; FileWanted uses them to tell whether DDL_EXCLUSIVE came
// with anything else.
constexpr UINT kFileKinds = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;

// A leading dot marks a hidden name, as is usual on Unix hosts.
bool Hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

bool ReadOnly(const std::filesystem::path& host) {
    std::error_code ec;
    const auto perms = std::filesystem::status(host, ec).permissions();
    // A file whose status can't be read counts as read-write. Of the permissions, just the owner's
    // write bit matters.
    return !ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// Whether a file of the folder is listed for `kinds`. Every file here counts as an
// archive file; without DDL_EXCLUSIVE read-write files always come.
bool FileWanted(const std::string& folderHost, const std::string& name, UINT kinds) {
    // The tests run from the strictest on: a hidden name needs DDL_HIDDEN whatever else is asked
    // for, and a read-only file is then decided by DDL_READONLY alone.
    if (Hidden(name) && !(kinds & DDL_HIDDEN))
        return false;
    if (ReadOnly(std::filesystem::path(folderHost) / AnsiToUtf8(name)))
        return (kinds & DDL_READONLY) != 0;
    // With kinds 0 a plain read-write file is listed; with DDL_EXCLUSIVE | DDL_DIRECTORY it isn't,
    // and just folders come.
    if (!(kinds & DDL_EXCLUSIVE) || (kinds & DDL_ARCHIVE))
        return true;
    // DDL_EXCLUSIVE alone asks for the read-write files only.
    return (kinds & (kFileKinds | DDL_DIRECTORY | DDL_DRIVES)) == 0;
}

// Whether a Windows folder is the root of its drive, "C:\\" (after "..", "." and the like).
bool AtDriveRoot(const std::string& folder) {
    std::error_code ec;
    // Resolving the path first lets a folder such as "C:\Temp\.." be seen as "C:\", which is 3
    // characters long. If that fails, the path is judged as it was given.
    const auto host = std::filesystem::weakly_canonical(HostPath(folder), ec);
    const std::string windows = ec ? folder : WindowsPathOf(host.string());
    return windows.size() <= 3;
}

// The folder part and the pattern of a listing's path, the folder made absolute from the
// current one.
void SplitSpec(std::string wildcard, std::string& folder, std::string& pattern) {
    if (wildcard.empty())
        wildcard = "*.*";
    // The colon counts as a separator too, so "c:*.txt" splits into "c:" and "*.txt".
    const auto slash = wildcard.find_last_of("\\/:");
    pattern = slash == std::string::npos ? wildcard : wildcard.substr(slash + 1);
    std::string part = slash == std::string::npos ? std::string() : wildcard.substr(0, slash + 1);
    if (pattern.empty())
        pattern = "*.*";
    std::string current = CurrentFolderWindowsPath();
    // A bare pattern such as "*.txt" is listed in the current folder.
    if (part.empty()) {
        folder = current;
        return;
    }
    // A relative part is joined to the current folder. One that starts at the root but names no
    // drive takes the first two characters of the current folder: "\data\" under "C:\work" becomes
    // "C:\data\".
    if (!commdlg::IsAbsolute(part))
        part = commdlg::JoinPath(current, part);
    else if (part[0] == '\\' || part[0] == '/')
        part = current.substr(0, 2) + part;
    folder = part;
}

} // namespace

// Adds files first, then folders, then drives, and returns the position the control gave the last
// entry added. LB_ERR means that the folder doesn't exist or that nothing was added.
LRESULT FillWithFolder(HWND ctl, UINT addMessage, UINT kinds, const char* wildcard) {
    std::string folder, pattern;
    SplitSpec(wildcard ? wildcard : "", folder, pattern);
    const std::string host = HostPath(folder);
    std::error_code ec;
    if (host.empty() || !std::filesystem::is_directory(host, ec))
        return LB_ERR;
    LRESULT last = LB_ERR;
    auto add = [&](const std::string& text) {
        // A negative result is an error from the control; that entry is passed over and the last
        // good position is kept.
        const LRESULT at = SendMessage(ctl, addMessage, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (at >= 0)
            last = at;
    };
    const commdlg::FolderListing listing = commdlg::ListFolder(folder, pattern);
    for (const std::string& name : listing.files)
        if (FileWanted(host, name, kinds))
            add(name);
    if (kinds & DDL_DIRECTORY) {
        // The root of a drive has no parent folder to offer.
        if (!AtDriveRoot(folder))
            add("[..]");
        for (const std::string& name : listing.folders)
            if ((!Hidden(name) || (kinds & DDL_HIDDEN)) && commdlg::MatchesPattern(name, pattern))
                add("[" + name + "]");
    }
    if (kinds & DDL_DRIVES)
        for (int drive = 0; drive < 26; ++drive)
            if (DriveType(drive) != DRIVE_NO_ROOT_DIR)
                add(std::string("[-") + static_cast<char>('a' + drive) + "-]");
    return last;
}

} // namespace platform::user::controls

namespace {

using platform::user::controls::FillWithFolder;

// DlgDirList's common part over the list's reset and add messages.
int ListFolderInto(HWND hDlg, LPSTR lpPathSpec, int listId, int staticId, UINT kinds, UINT resetMessage,
                   UINT addMessage) {
    if (!lpPathSpec)
        return FALSE;
    std::string wildcard = lpPathSpec;
    // A folder named without a pattern ("..", "sub", "c:") is listed with "*.*".
    const auto slash = wildcard.find_last_of("\\/:");
    // For "sub\*.txt" the tail is "*.txt" and the folder part "sub\". For "sub", if that is a
    // folder, a backslash is added and the tail cleared, so the whole path is the folder part and
    // the pattern becomes "*.*".
    std::string tail = slash == std::string::npos ? wildcard : wildcard.substr(slash + 1);
    if (tail.empty() || tail == ".." || tail == "." ||
        (!platform::user::commdlg::HasWildcards(tail) &&
         platform::user::commdlg::FolderExists(
             platform::user::commdlg::JoinPath(platform::CurrentFolderWindowsPath(), wildcard)))) {
        if (!wildcard.empty() && wildcard.back() != '\\' && wildcard.back() != '/' && wildcard.back() != ':')
            wildcard += '\\';
        tail.clear();
    }
    // Works because the tail is either the end of `wildcard` or empty.
    const std::string folderPart = wildcard.substr(0, wildcard.size() - tail.size());
    // The change of current folder lasts after the call. It has to come before the listing, as
    // FillWithFolder gets just the pattern and so lists the current folder.
    if (!folderPart.empty() && !platform::SetCurrentFolder(folderPart))
        return FALSE;
    const std::string pattern = tail.empty() ? "*.*" : tail;
    // An id of 0 for the path field or the list means that the caller doesn't want that part.
    if (staticId)
        SetDlgItemText(hDlg, staticId, platform::CurrentFolderWindowsPath().c_str());
    if (listId) {
        const HWND list = GetDlgItem(hDlg, listId);
        if (!list)
            return FALSE;
        SendMessage(list, resetMessage, 0, 0);
        FillWithFolder(list, addMessage, kinds & ~DDL_POSTMSGS, pattern.c_str());
    }
    lstrcpy(lpPathSpec, pattern.c_str());
    return TRUE;
}

// The message numbers are parameters so that one function serves list boxes and combo boxes.
BOOL SelectedEntry(HWND hDlg, LPSTR lpString, int nCount, int id, UINT getSel, UINT getText, UINT getLen) {
    // Emptied first, so the caller finds an empty string if nothing is selected.
    if (lpString && nCount > 0)
        lpString[0] = '\0';
    const LRESULT sel = SendDlgItemMessage(hDlg, id, getSel, 0, 0);
    if (sel < 0 || !lpString || nCount <= 0)
        return FALSE;
    // A failed length query gives a negative number, which as a size would be enormous, so it is
    // raised to 0.
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(0, SendDlgItemMessage(hDlg, id, getLen, sel, 0))),
                     '\0');
    SendDlgItemMessage(hDlg, id, getText, sel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    bool folder = false;
    // Drives are tested before folders, because "[-c-]" has the brackets of a folder as well. It
    // becomes "c:", while "[sub]" becomes "sub\", ready for a pattern to be added.
    if (text.size() == 5 && text.starts_with("[-") && text.ends_with("-]")) {
        text = std::string(1, text[2]) + ":";
        folder = true;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2) + "\\";
        folder = true;
    }
    // Cuts the name to nCount - 1 characters and a null.
    lstrcpyn(lpString, text.c_str(), nCount);
    // TRUE stands for a folder or drive. FALSE is returned for a file and also for no selection,
    // where the string is left empty.
    return folder ? TRUE : FALSE;
}

} // namespace

// Moves the program's current folder to the one named in lpPathSpec and leaves just the pattern in
// that buffer.
int DlgDirList(HWND hDlg, LPSTR lpPathSpec, int nIDListBox, int nIDStaticPath, UINT uFileType) {
    return ListFolderInto(hDlg, lpPathSpec, nIDListBox, nIDStaticPath, uFileType, LB_RESETCONTENT, LB_ADDSTRING);
}

int DlgDirListComboBox(HWND hDlg, LPSTR lpPathSpec, int nIDComboBox, int nIDStaticPath, UINT uFiletype) {
    return ListFolderInto(hDlg, lpPathSpec, nIDComboBox, nIDStaticPath, uFiletype, CB_RESETCONTENT, CB_ADDSTRING);
}

BOOL DlgDirSelectEx(HWND hDlg, LPSTR lpString, int nCount, int nIDListBox) {
    return SelectedEntry(hDlg, lpString, nCount, nIDListBox, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN);
}

// The text has already lost its brackets, so it can be used as a path or passed on to
// DlgDirListComboBox.
BOOL DlgDirSelectComboBoxEx(HWND hDlg, LPSTR lpString, int nCount, int nIDComboBox) {
    return SelectedEntry(hDlg, lpString, nCount, nIDComboBox, CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN);
}
