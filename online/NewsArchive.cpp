/*
 * Runs a modal dialog that lists downloaded issues and lets the user open or delete one or fetch
 * another, and keeps a modeless status box. RunNewsArchive shows the dialog and acts on its
 * result: the dialog procedure just ends the dialog with a button's id, and a fetch starts after
 * it has closed. The list shows descriptions, while the file names behind them live in the archive
 * state, reached through the item data. The state of both dialogs is static and shared, so the
 * code serves one of each at a time.
 */
#include "online/NewsArchive.h"

#include "online/ClientLibrary.h"
#include "online/DialogColours.h"
#include "online/NewsNames.h"
#include "online/OnlineAccountFile.h"
#include "online/OnlineIds.h"
#include "online/OnlineLink.h"

#include <memory>
#include <vector>

namespace online {

namespace {

constexpr COLORREF kArchiveText = RGB(35, 40, 146);
constexpr INT_PTR kClosedResult = 16;
constexpr WORD kLookNormal = 260, kLookPressed = 2561, kUpNormal = 2567, kUpPressed = 2566;
constexpr int kNormalWeight = 400;
// The part of the owner the library's progress may use: its client area less a margin.
constexpr int kAreaRightMargin = 25, kAreaTopMargin = 4, kAreaKind = 3;
constexpr const char* kWantedIssue = "Don't Care";

// Outlives the dialog: openedIssue still names the issue opened last time when the dialog is shown
// again, and DeleteSelected refuses to delete that file.
struct ArchiveState {
    HINSTANCE instance = nullptr;
    std::string downloadOverride;
    std::string folder;
    std::string openedIssue;
    // The file names behind the list items, which show descriptions; an item's data
    // points at its name.
    std::vector<std::unique_ptr<std::string>> itemNames;
    HBRUSH brush = nullptr;
};

ArchiveState& Archive() {
    static ArchiveState state;
    return state;
}

// running and box end at different moments: Cancel or closing clears running while the window
// stays, and box goes null when the window is destroyed.
struct StatusState {
    PercentBar bar;
    HWND box = nullptr;
    bool running = false;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
};

StatusState& Status() {
    static StatusState state;
    return state;
}

std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

const std::string* ItemName(HWND dialog, LRESULT index) {
    const LRESULT data = SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR || data == 0 ? nullptr : reinterpret_cast<const std::string*>(data);
}

void OpenSelected(HWND dialog) {
    Archive().openedIssue.clear();
    const LRESULT selected = SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when no item is selected; the dialog then stays open.
    if (selected < 0)
        return;
    // Copied, not pointed to: destroying the dialog frees the item names before RunNewsArchive
    // builds the path.
    if (const std::string* name = ItemName(dialog, selected))
        Archive().openedIssue = *name;
    EndDialog(dialog, IDC_OPEN_ISSUE);
}

void DeleteSelected(HWND dialog) {
    const LRESULT selected = SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    if (MessageBox(dialog, "Are you sure?", "Delete", MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    const std::string* name = ItemName(dialog, selected);
    // Case is ignored, as in Windows file names. The bare name is compared, whatever folder is
    // listed.
    if (name && lstrcmpi(name->c_str(), Archive().openedIssue.c_str()) == 0) {
        MessageBox(dialog, "File is open and can not be deleted", "Error", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!name || platform::WinRemove((WithBackslash(Archive().folder) + *name).c_str()) != 0)
        MessageBox(dialog, "File could not be deleted", "Error", MB_OK | MB_ICONWARNING);
    else
        SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    const LRESULT count = SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETCOUNT, 0, 0);
    // The selection stays at the same index or moves to the new last item: deleting index 2 of
    // three leaves two items and selects 1. Deleting the sole item gives -1, which clears the
    // selection.
    SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_SETCURSEL,
                       static_cast<WPARAM>(selected < count ? selected : count - 1), 0);
}

void ChooseFolder(HWND dialog) {
    char chosen[MAX_PATH] = {};
    // The chosen text comes without its brackets and with a backslash after a directory name, so
    // FillNewsArchiveList can append its wildcard directly. A directory is relative to the current
    // folder, which is the listed one.
    DlgDirSelectComboBoxEx(dialog, chosen, sizeof chosen, IDC_ARCHIVE_FOLDERS);
    if (*chosen)
        FillNewsArchiveList(dialog, chosen);
}

// Signs on and fetches one issue through the library; true with its path.
bool FetchIssue(HWND owner, HINSTANCE instance, std::string& path) {
    // Declared first, so the library is unloaded last: the function pointers and the text behind
    // fetched stay usable until the function returns.
    const ClientLibrary library;
    const auto setArea = library.get<ordinal::SetArea>(ordinal::kSetArea);
    const auto signOn = library.get<ordinal::SignOn>(ordinal::kSignOn);
    const auto available = library.get<ordinal::Available>(ordinal::kAvailable);
    const auto connect = library.get<ordinal::Connect>(ordinal::kConnect);
    const auto showProgress = library.get<ordinal::SetFlag>(ordinal::kShowProgress);
    const auto keepOpen = library.get<ordinal::SetFlag>(ordinal::kKeepOpen);
    const auto setStatusBox = library.get<ordinal::SetStatusBox>(ordinal::kSetStatusBox);
    const auto fetch = library.get<ordinal::Fetch>(ordinal::kFetch);
    const auto fetchedName = library.get<ordinal::FetchedName>(ordinal::kFetchedName);
    // All nine calls are looked up before any is made, so an incomplete library stops here with
    // nothing started. A failed load makes every lookup null and ends here too.
    if (!setArea || !signOn || !available || !connect || !showProgress || !keepOpen || !setStatusBox || !fetch ||
        !fetchedName) {
        ShowLibraryMissing();
        return false;
    }
    char name[kCredentialBuffer] = {}, password[kCredentialBuffer] = {};
    // Wipes the password on each way out of the function, early returns included.
    struct Wiper {
        char* buffer;
        ~Wiper() { WipeBuffer(buffer, kCredentialBuffer); }
    } wipe{password};
    {
        OnlineAccountFile account;
        account.setDirectory(OnlineAccountFolder());
        const std::string storedName = account.readScreenName();
        std::string storedPassword = account.readPassword();
        // A stored name too long for the buffer is left out, not cut, so the buffer stays empty
        // and the sign-on below asks for it.
        if (storedName.size() < sizeof name)
            lstrcpyn(name, storedName.c_str(), sizeof name);
        if (storedPassword.size() < sizeof password)
            lstrcpyn(password, storedPassword.c_str(), sizeof password);
        WipeText(storedPassword);
    }
    const int libraryNumber = ReadNewsLibraryNumber();
    RECT area{};
    GetClientRect(owner, &area);
    // A client area of 640 by 480 becomes left 0, top 4, right 615, bottom 480.
    area.right -= kAreaRightMargin;
    area.top += kAreaTopMargin;
    setArea(kAreaKind, &area);
    if (!*name || !*password) {
        const int answer = signOn(owner, instance, name, kCredentialBuffer, password, kCredentialBuffer);
        // Of the answers other than 1, -1 alone gets a message; the others end the fetch quietly.
        if (answer == -1)
            MessageBox(nullptr, library.statusText(-1).c_str(), "Error", MB_OK | MB_ICONWARNING);
        if (answer != 1)
            return false;
        // The library may have filled a buffer to its last byte, so both are ended by hand before
        // they are used as strings.
        name[kCredentialBuffer - 1] = password[kCredentialBuffer - 1] = '\0';
    }
    if (!available()) {
        MessageBox(nullptr, library.statusText(-4).c_str(), "Info", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    connect(owner, instance, name, password);
    showProgress(1);
    keepOpen(1);
    setStatusBox(instance, "IDD_ONLINESTATUS");
    const std::string folder = NewsDownloadFolder(instance);
    const int result = fetch(folder.c_str(), libraryNumber, kWantedIssue);
    if (result != 1) {
        MessageBox(nullptr, library.statusText(result).c_str(), "Connection Information", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const char* fetched = fetchedName();
    // The name is appended to the folder, so one with a path in it, such as ..\X, would point
    // outside that folder.
    if (!fetched || !IsBareFileName(fetched)) {
        MessageBox(nullptr, "The online service named the fetched issue with a file name that cannot be used.",
                   "Connection Information", MB_OK | MB_ICONWARNING);
        return false;
    }
    path = folder + fetched;
    return true;
}

} // namespace

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() >= MAX_PATH)
        return false;
    // unsigned matters: as a signed char, a byte of 0x80 or more would be negative and count as a
    // control character. Refusing the colon also keeps out drive prefixes such as C:.
    for (unsigned char c : name)
        if (c < 0x20 || c == '\\' || c == '/' || c == ':')
            return false;
    return true;
}

// Both results have to end in a backslash, because FetchIssue and FillNewsArchiveList append to
// them directly. SetNewsDownloadFolder adds it to the override; the default carries it in its
// text.
std::string NewsDownloadFolder(HINSTANCE instance) {
    if (!Archive().downloadOverride.empty())
        return Archive().downloadOverride;
    char folder[MAX_PATH] = {};
    GetProgramDirectory(folder, instance);
    return std::string(folder) + "DOWNLOAD\\";
}

void SetNewsDownloadFolder(std::string folder) {
    // An empty folder lifts the override, so it must not be turned into a lone backslash.
    Archive().downloadOverride = folder.empty() ? folder : WithBackslash(std::move(folder));
}

const std::string& NewsArchiveFolder() { return Archive().folder; }
const std::string& OpenedIssueName() { return Archive().openedIssue; }

bool RunNewsArchive(HWND owner, HINSTANCE instance, std::string& path) {
    path.clear();
    ArchiveState& archive = Archive();
    archive.instance = instance;
    archive.folder = NewsDownloadFolder(instance);
    // Listing a folder makes it the current one; the program finds its settings and data
    // relative to the current folder, so the one it had is put back.
    const std::string currentFolder = platform::CurrentFolderWindowsPath();
    const INT_PTR result = DialogBoxParam(instance, MAKEINTRESOURCE(IDD_NEWS_ARCHIVE), owner, &NewsArchiveDlgProc, 0);
    platform::SetCurrentFolder(currentFolder);
    if (result == IDC_LOOK_ONLINE)
        return FetchIssue(owner, instance, path);
    if (result == IDC_OPEN_ISSUE) {
        // archive.folder is by now the folder last listed, which differs from the download folder
        // if the user moved about.
        path = WithBackslash(archive.folder) + archive.openedIssue;
        return true;
    }
    return false;
}

void FillNewsArchiveList(HWND dialog, const std::string& folder) {
    ArchiveState& archive = Archive();
    std::string wildcard = folder + "*.*";
    // The listing call may write into the string it is given, so it gets a writable buffer of at
    // least MAX_PATH bytes. resize pads with nulls, which leaves the text itself the same.
    wildcard.resize(std::max<std::size_t>(wildcard.size(), MAX_PATH));
    const bool listed = DlgDirListComboBox(dialog, wildcard.data(), IDC_ARCHIVE_FOLDERS, IDC_ARCHIVE_PATH,
                                           DDL_DRIVES | DDL_DIRECTORY | DDL_EXCLUSIVE) != 0;
    SendDlgItemMessage(dialog, IDC_ARCHIVE_FOLDERS, CB_SETCURSEL, 0, 0);
    // The items go before the names, so no item is left pointing at a freed string.
    SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_RESETCONTENT, 0, 0);
    archive.itemNames.clear();
    if (!listed) {
        // A folder that does not exist (no issue fetched yet) lists nothing.
        SetDlgItemText(dialog, IDC_ARCHIVE_PATH, "Invalid Drive");
        return;
    }
    archive.folder = platform::CurrentFolderWindowsPath();
    const std::string pattern = WithBackslash(archive.folder) + "*" + std::string(kNewsExtension);
    SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_DIR, DDL_READWRITE | DDL_ARCHIVE,
                       reinterpret_cast<LPARAM>(pattern.c_str()));
    const LRESULT count = SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETCOUNT, 0, 0);
    // Each file name is swapped for its description at the same index. LB_INSERTSTRING doesn't
    // sort, so the order stays that of the file names, and the item data is set last because
    // deleting the old item drops its data.
    for (LRESULT i = count - 1; i >= 0; --i) {
        const auto at = static_cast<WPARAM>(i);
        std::string name(static_cast<std::size_t>(SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETTEXTLEN, at, 0)),
                         '\0');
        SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_GETTEXT, at, reinterpret_cast<LPARAM>(name.data()));
        const std::string description = DescribeNewsFileName(name);
        // Each name is on the heap by itself, so the addresses held by the items stay the same
        // when the vector grows.
        archive.itemNames.push_back(std::make_unique<std::string>(std::move(name)));
        SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_DELETESTRING, at, 0);
        SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(description.c_str()));
        SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_SETITEMDATA, at,
                           reinterpret_cast<LPARAM>(archive.itemNames.back().get()));
    }
    SendDlgItemMessage(dialog, IDC_ISSUE_LIST, LB_SETCURSEL, 0, 0);
    InvalidateRect(dialog, nullptr, TRUE);
}

bool DrawArchiveButton(HINSTANCE instance, const DRAWITEMSTRUCT& item, WORD normalBitmap, WORD pressedBitmap) {
    if (item.CtlType != ODT_BUTTON || !(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return false;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(pressed ? pressedBitmap : normalBitmap));
    if (!bitmap) {
        RECT face = item.rcItem;
        FillRect(item.hDC, &face, reinterpret_cast<HBRUSH>(GetStockObject(pressed ? GRAY_BRUSH : LTGRAY_BRUSH)));
        FrameRect(item.hDC, &face, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        char text[64] = {};
        GetWindowText(item.hwndItem, text, sizeof text);
        SetBkMode(item.hDC, TRANSPARENT);
        DrawText(item.hDC, text, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return false;
    }
    BITMAP size{};
    GetObject(bitmap, sizeof size, &size);
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return true;
}

INT_PTR CALLBACK NewsArchiveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ArchiveState& archive = Archive();
    if (IsCtlColorMessage(message)) {
        SetTextColor(reinterpret_cast<HDC>(wParam), kArchiveText);
        SetBkColor(reinterpret_cast<HDC>(wParam), kDialogGrey);
        return reinterpret_cast<INT_PTR>(archive.brush);
    }
    switch (message) {
    case WM_INITDIALOG:
        archive.brush = CreateSolidBrush(kDialogGrey);
        CentreOverParent(dialog);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        FillNewsArchiveList(dialog, NewsDownloadFolder(archive.instance));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ISSUE_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                OpenSelected(dialog);
            return TRUE;
        case IDC_OPEN_ISSUE:
            OpenSelected(dialog);
            return TRUE;
        case IDC_DELETE_ISSUE:
            DeleteSelected(dialog);
            return TRUE;
        case IDC_LOOK_ONLINE:
        case IDC_ARCHIVE_CANCEL:
            // The result is the id of the button itself; RunNewsArchive tests for the one that
            // looks online.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        case IDC_ARCHIVE_FOLDERS:
            if (HIWORD(wParam) == CBN_SELENDOK)
                ChooseFolder(dialog);
            return TRUE;
        case IDC_FOLDER_UP:
            FillNewsArchiveList(dialog, "..\\");
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndDialog(dialog, kClosedResult);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == IDC_LOOK_ONLINE)
            DrawArchiveButton(archive.instance, *item, kLookNormal, kLookPressed);
        else if (item->CtlID == IDC_FOLDER_UP)
            DrawArchiveButton(archive.instance, *item, kUpNormal, kUpPressed);
        else
            return FALSE;
        return TRUE;
    }
    case WM_DESTROY:
        archive.itemNames.clear();
        if (archive.brush)
            DeleteObject(archive.brush);
        archive.brush = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

HWND OpenOnlineStatus(HWND parent, HINSTANCE instance) {
    CloseOnlineStatus();
    Status().box = CreateDialog(instance, "IDD_ONLINESTATUS", parent, &OnlineStatusDlgProc);
    return Status().box;
}

// DestroyWindow runs the WM_DESTROY branch before it returns, so the font and brush are freed by
// then. With no box open nothing is destroyed.
int CloseOnlineStatus() {
    if (Status().box)
        DestroyWindow(Status().box);
    Status().box = nullptr;
    return 0;
}

HWND OnlineStatusBox() { return Status().box; }
bool OnlineStatusRunning() { return Status().running; }

INT_PTR CALLBACK OnlineStatusDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    StatusState& status = Status();
    if (IsCtlColorMessage(message)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), kDialogGrey);
        return reinterpret_cast<INT_PTR>(status.brush);
    }
    switch (message) {
    case WM_INITDIALOG: {
        status.brush = CreateSolidBrush(kDialogGrey);
        status.running = true;
        LOGFONT face{};
        const auto dialogFont = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
        // The copy keeps the dialog's face and size at normal weight. If the dialog has no font,
        // status.font stays null and the controls fall back to the system font.
        if (dialogFont && GetObject(dialogFont, sizeof face, &face)) {
            face.lfWeight = kNormalWeight;
            status.font = CreateFontIndirect(&face);
        }
        for (int id : {IDC_STATUS_MESSAGE, IDCANCEL})
            SendDlgItemMessage(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(status.font), FALSE);
        status.bar.setFont(status.font);
        EnableWindow(GetDlgItem(dialog, IDC_STATUS_BAR), TRUE);
        return TRUE;
    }
    case WM_DRAWITEM:
        // The bar's static is owner-drawn, so its own painting is the bar.
        if (reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID != IDC_STATUS_BAR)
            return FALSE;
        status.bar.redraw(GetDlgItem(dialog, IDC_STATUS_BAR));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        [[fallthrough]];
    // The window isn't destroyed here. Cancel is disabled and running goes false, and the box
    // stays up until something destroys it, as CloseOnlineStatus does.
    case WM_CLOSE:
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        status.running = false;
        return TRUE;
    case WM_DESTROY:
        status.running = false;
        if (status.brush)
            DeleteObject(status.brush);
        if (status.font)
            DeleteObject(status.font);
        status.brush = nullptr;
        status.font = nullptr;
        // The bar was given the font that has just been deleted, so it has to let go of it.
        status.bar.setFont(nullptr);
        if (status.box == dialog)
            status.box = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace online
