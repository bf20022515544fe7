/*
 * Connects the stored account and the settings file to the online client library, and runs the
 * dialog that edits them. A visit looks up the library's entry points, loads the name and
 * password, lets the library ask when either is empty, and then makes the call. The dialog fills
 * its fields on opening, and on OK writes the account file before the preference, closing only
 * when the account was stored. Its brush and the once-a-run password notice are kept in globals,
 * while passwords pass through local buffers that are wiped after use.
 */
#include "online/OnlineLink.h"

#include "online/ClientLibrary.h"
#include "online/DialogColours.h"
#include "online/OnlineAccountFile.h"
#include "online/OnlineIds.h"

#include <algorithm>
#include <cstring>

namespace online {

namespace {

constexpr int kKeywordBuffer = 256;

// Copies a text into a library buffer when it fits; a longer one leaves it empty, so
// the library asks for it rather than getting a cut one.
void CopyBounded(char (&buffer)[kCredentialBuffer], const std::string& text) {
    WipeBuffer(buffer, sizeof buffer);
    // The strict comparison leaves room for the terminating zero, which the wipe above has already
    // put there.
    if (text.size() < sizeof buffer)
        std::memcpy(buffer, text.data(), text.size());
}

// A password held in a fixed buffer, wiped when it goes.
struct CredentialBuffers {
    char name[kCredentialBuffer] = {};
    char password[kCredentialBuffer] = {};
    // Runs on every way out of a function, so early returns need no wiping of their own.
    ~CredentialBuffers() { WipeBuffer(password, sizeof password); }
};

// Lives from InitPrefs until WM_DESTROY; the dialog procedure lends it to the controls for each
// colour message.
HBRUSH gPrefsBrush = nullptr;
bool gToldPasswordIsForThisRun = false;

// Without a keyring the password is held in memory only: the user is told so, once a run.
void TellPasswordIsForThisRun(HWND dialog) {
    if (gToldPasswordIsForThisRun || platform::CurrentSecretStore() != platform::SecretStoreKind::Memory)
        return;
    // Set before the box opens, because MessageBox dispatches messages while it waits.
    gToldPasswordIsForThisRun = true;
    MessageBox(dialog, kPasswordForThisRunText, "Preferences", MB_OK | MB_ICONINFORMATION);
}

// Falls back to saving the name alone when neither of the other buttons is checked.
int CheckedSaveButton(HWND dialog) {
    for (int id : {IDC_SAVE_BOTH, IDC_SAVE_NEITHER})
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return IDC_SAVE_NAME;
}

void InitPrefs(HWND dialog) {
    gPrefsBrush = CreateSolidBrush(kDialogGrey);
    // The limit leaves out the terminating zero, so whatever is typed fits the buffers StorePrefs
    // reads into.
    SendDlgItemMessage(dialog, IDC_SCREEN_NAME, EM_LIMITTEXT, kCredentialBuffer - 1, 0);
    SendDlgItemMessage(dialog, IDC_PASSWORD, EM_LIMITTEXT, kCredentialBuffer - 1, 0);
    OnlineAccountFile account;
    account.setDirectory(OnlineAccountFolder());
    // A password held for this run only (no keyring) is told about when the dialog opens;
    // with a keyring nothing is read here, so opening the dialog never asks to unlock it.
    if (platform::CurrentSecretStore() == platform::SecretStoreKind::Memory) {
        std::string held = account.readPassword();
        if (!held.empty())
            TellPasswordIsForThisRun(dialog);
        WipeText(held);
    }
    std::string name = account.readScreenName();
    // EM_LIMITTEXT restrains typing only, not text set by the program, and the account file's
    // field can hold 255 characters, so the name is cut here.
    name.resize(std::min<std::size_t>(name.size(), kCredentialBuffer - 1));
    SetDlgItemText(dialog, IDC_SCREEN_NAME, name.c_str());
    // The stored password is never put back into the field: the field stays empty and
    // an empty field on OK keeps what is stored.
    const SavePreference saved = ReadSavePreference();
    // CheckRadioButton clears every button from the first id to the last before checking one, so
    // IDC_SAVE_BOTH has to lie between these two ids.
    CheckRadioButton(dialog, IDC_SAVE_NAME, IDC_SAVE_NEITHER,
                     saved == SavePreference::ScreenNameAndPassword ? IDC_SAVE_BOTH
                     : saved == SavePreference::Nothing             ? IDC_SAVE_NEITHER
                                                                    : IDC_SAVE_NAME);
    SetFocus(GetDlgItem(dialog, IDC_SCREEN_NAME));
    CentreOverParent(dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Stores the dialog's choices; false (with the reason shown) keeps the dialog open.
bool StorePrefs(HWND dialog) {
    CredentialBuffers typed;
    GetDlgItemText(dialog, IDC_SCREEN_NAME, typed.name, sizeof typed.name);
    GetDlgItemText(dialog, IDC_PASSWORD, typed.password, sizeof typed.password);
    // The control gives up its copy as soon as it is read; after a failed save the password has to
    // be typed again.
    SetDlgItemText(dialog, IDC_PASSWORD, "");
    OnlineAccountFile account;
    account.setDirectory(OnlineAccountFolder());
    bool stored = true;
    SavePreference preference = SavePreference::ScreenName;
    switch (CheckedSaveButton(dialog)) {
    case IDC_SAVE_BOTH:
        preference = SavePreference::ScreenNameAndPassword;
        // The name goes first because writePassword reads it back from the file to label the
        // stored secret. An empty password must skip that call, which would otherwise delete the
        // stored one.
        stored = account.writeScreenName(typed.name) && (!*typed.password || account.writePassword(typed.password));
        break;
    case IDC_SAVE_NEITHER:
        preference = SavePreference::Nothing;
        // An empty text makes writePassword delete the secret instead of storing one.
        stored = account.writeScreenName("") && account.writePassword("");
        break;
    default:
        stored = account.writeScreenName(typed.name) && account.writePassword("");
        break;
    }
    if (!stored) {
        const std::string text = "The online preferences could not be saved.\n" + account.lastError();
        MessageBox(dialog, text.c_str(), "Preferences", MB_OK | MB_ICONWARNING);
        return false;
    }
    // Reached only once the account is stored, so a failed save leaves the old preference in
    // force.
    WriteSavePreference(preference);
    if (preference == SavePreference::ScreenNameAndPassword && *typed.password)
        TellPasswordIsForThisRun(dialog);
    return true;
}

} // namespace

// Lets the notice be shown once more in the same run.
void ForgetPasswordNotice() { gToldPasswordIsForThisRun = false; }

// A missing entry reads as 0, and any number other than 1 or 2 also means the screen name alone.
SavePreference ReadSavePreference() {
    const UINT value = GetPrivateProfileInt(kOnlineSection, "SavePref", 0, kSettingsFile);
    return value == 1   ? SavePreference::ScreenNameAndPassword
           : value == 2 ? SavePreference::Nothing
                        : SavePreference::ScreenName;
}

void WriteSavePreference(SavePreference preference) {
    // The enumerators' numbers are the file format here, so they have to change together with the
    // 1 and 2 that ReadSavePreference tests.
    const std::string value = std::to_string(static_cast<int>(preference));
    WritePrivateProfileString(kOnlineSection, "SavePref", value.c_str(), kSettingsFile);
}

std::string ReadPartnerKeyword() {
    char keyword[kKeywordBuffer] = {};
    // The marker doubles as the default, so a missing entry and one holding the marker both come
    // back as an empty keyword.
    GetPrivateProfileString(kOnlineSection, "ZVNKeyword", kNoKeyword, keyword, sizeof keyword, kSettingsFile);
    return std::strcmp(keyword, kNoKeyword) == 0 ? std::string() : std::string(keyword);
}

int ReadNewsLibraryNumber() {
    return static_cast<int>(GetPrivateProfileInt(kOnlineSection, "ZTPLibNumber", 0, kSettingsFile));
}

VisitOutcome VisitOnlineService(HWND mainWindow, HINSTANCE instance) {
    const ClientLibrary library;
    const auto signOn = library.get<ordinal::SignOn>(ordinal::kSignOn);
    const auto visit = library.get<ordinal::Visit>(ordinal::kVisit);
    // Checked before the account is touched, so without the library no password is read.
    if (!signOn || !visit) {
        ShowLibraryMissing();
        return VisitOutcome::LibraryMissing;
    }
    CredentialBuffers credentials;
    {
        // The block ends the account object before the library is called, and its destructor wipes
        // the file contents it loaded.
        OnlineAccountFile account;
        account.setDirectory(OnlineAccountFolder());
        CopyBounded(credentials.name, account.readScreenName());
        std::string password = account.readPassword();
        CopyBounded(credentials.password, password);
        WipeText(password);
    }
    const std::string keyword = ReadPartnerKeyword();
    // What the library's sign-on fills in is used for this visit only, never stored.
    if (!*credentials.name || !*credentials.password) {
        // One missing half is enough to ask. The buffers go in with whatever was loaded, and any
        // result but 1 ends the visit as cancelled.
        if (signOn(mainWindow, instance, credentials.name, kCredentialBuffer, credentials.password,
                   kCredentialBuffer) != 1)
            return VisitOutcome::SignOnCancelled;
        // The library has written into both buffers, so a terminator is forced at the end of each
        // before they are read as strings.
        credentials.name[kCredentialBuffer - 1] = '\0';
        credentials.password[kCredentialBuffer - 1] = '\0';
    }
    const int status = visit(credentials.name, credentials.password, keyword.c_str(), 0, 0);
    if (status == kVisitSucceeded)
        return VisitOutcome::Succeeded;
    MessageBox(nullptr, library.statusText(status).c_str(), "Info", MB_OK | MB_ICONINFORMATION);
    return VisitOutcome::Refused;
}

// Modal: returns once the procedure calls EndDialog, with IDOK after a successful save or
// IDCANCEL.
INT_PTR ShowOnlinePreferences(HWND owner, HINSTANCE instance) {
    return DialogBoxParam(instance, MAKEINTRESOURCE(IDD_ONLINE_PREFS), owner, &OnlinePrefsDlgProc, 0);
}

INT_PTR CALLBACK OnlinePrefsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsCtlColorMessage(message)) {
        // The text background is set to the same grey, or the labels would stand out against the
        // brush.
        SetBkColor(reinterpret_cast<HDC>(wParam), kDialogGrey);
        // For colour messages a dialog procedure returns the brush itself rather than TRUE; a null
        // brush leaves the default colours.
        return reinterpret_cast<INT_PTR>(gPrefsBrush);
    }
    switch (message) {
    case WM_INITDIALOG:
        InitPrefs(dialog);
        return FALSE; // the focus has been set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            if (StorePrefs(dialog))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case WM_DESTROY:
        if (gPrefsBrush)
            DeleteObject(gPrefsBrush);
        gPrefsBrush = nullptr;
        return FALSE;
    default:
        (void)lParam;
        return FALSE;
    }
}

// The buffer must hold at least MAX_PATH characters. Everything after the last backslash is cut,
// so "C:\x\prog.exe" becomes "C:\x\"; a path without one becomes empty.
void GetProgramDirectory(char* buffer, HINSTANCE instance) {
    GetModuleFileName(instance, buffer, MAX_PATH);
    char* slash = std::strrchr(buffer, '\\');
    if (slash)
        slash[1] = '\0';
    else
        buffer[0] = '\0';
}

void CentreOverParent(HWND dialog) {
    RECT box{}, parent{};
    GetWindowRect(dialog, &box);
    const HWND owner = GetParent(dialog);
    const int width = box.right - box.left, height = box.bottom - box.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (owner)
        GetWindowRect(owner, &parent);
    else
        parent = {0, 0, screenWidth, screenHeight};
    // The dialog is centred on its parent but goes no further right than the screen's own centre,
    // nor past the left edge. On a 1920 wide screen, a 400 wide dialog over a parent from 1000 to
    // 1800 would start at 1200 and is held at 760. The vertical position follows the same rule.
    const int x = std::max(0, std::min((parent.left + parent.right) / 2 - width / 2, screenWidth / 2 - width / 2));
    const int y = std::max(0, std::min((parent.top + parent.bottom) / 2 - height / 2, screenHeight / 2 - height / 2));
    // SWP_NOSIZE makes the two zero sizes ignored; the other flags keep activation and stacking
    // order as they were.
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

} // namespace online
