// GetOpenFileName and GetSaveFileName: the layer's own file dialog, in the look of the
// older style whose templates the program ships (file name field, file and folder
// lists, type and drive lists). The program's hook sees every message first and can
// refuse the OK; headless runs take typed names or a cancel from the script.
#include "platform/user/commdlg/common.h"
#include "platform/user/commdlg/file_names.h"
#include "platform/user/desktop.h"
#include "platform/user/dialog.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace platform::user::commdlg {

namespace {

// One scripted reply: a name to type, or a cancel, for which the text is not used.
struct Answer {
    bool cancel = false;
    std::string text;
};

// Replies are used from the front and shared by successive dialogs; what one dialog leaves over
// goes to the next. The log grows by one record for each dialog run.
struct Script {
    std::deque<Answer> answers;
    std::vector<platform::FileDialogRecord> log;
    bool windowsWhenHeadless = false;
};

Script& S() {
    static auto* s = new Script; // never destroyed: static objects call in at exit
    return *s;
}

// State of one running dialog. It is a local of Run, and ofn points to the caller's own record,
// which the dialog changes in place. ended tells the message procedure and the script loop that a
// result has been chosen, though the window may still exist.
struct FileDialog {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::vector<std::pair<std::string, std::string>> filters;
    std::string folder; // Windows path of the folder shown
    std::string pattern;
    bool ended = false;
    bool ok = false;
};

// Finds the state for a window. Entries are added at WM_INITDIALOG and erased at WM_NCDESTROY; the
// pointers are not owned, so the window has to go before Run returns.
std::map<HWND, FileDialog*>& Dialogs() {
    static auto* dialogs = new std::map<HWND, FileDialog*>; // never destroyed: static objects call in at exit
    return *dialogs;
}

FileDialog* Of(HWND dlg) {
    const auto it = Dialogs().find(dlg);
    return it == Dialogs().end() ? nullptr : it->second;
}

// ---- The dialog's own template, for callers without one.
DialogTemplate BuiltInTemplate(bool save) {
    DialogTemplate t;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 264;
    t.cy = 134;
    t.caption = save ? "Save As" : "Open";
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    // The folder list drops LBS_SORT below, so its entries stay in the order ShowFolder adds them,
    // with "[..]" on top.
    const DWORD list = LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    t.items = {
        TemplateItem("Static", "File &Name:", -1, SS_LEFT, 6, 6, 76, 9),
        TemplateItem("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12),
        TemplateItem("ListBox", "", lst1, list, 6, 32, 90, 68),
        TemplateItem("Static", "&Directories:", -1, SS_LEFT, 110, 6, 92, 9),
        TemplateItem("Static", "", stc1, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9),
        TemplateItem("ListBox", "", lst2, list & ~LBS_SORT, 110, 32, 92, 68),
        TemplateItem("Static", "List Files of &Type:", -1, SS_LEFT, 6, 104, 90, 9),
        TemplateItem("ComboBox", "", cmb1, CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 6, 114, 90, 36),
        TemplateItem("Static", "Dri&ves:", -1, SS_LEFT, 110, 104, 92, 9),
        TemplateItem("ComboBox", "", cmb2, CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 110, 114, 92,
                     68),
        TemplateItem("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 6, 50, 14),
        TemplateItem("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 208, 24, 50, 14),
        TemplateItem("Button", "&Help", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, 208, 46, 50, 14),
        TemplateItem("Button", "&Read Only", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, 208, 68, 50, 12),
    };
    return t;
}

// ---- Filling the lists.
void ShowFolder(HWND dlg, FileDialog& d) {
    // Refreshes everything that depends on the folder or the pattern. Code that changes either one
    // calls this afterwards.
    SetDlgItemText(dlg, stc1, d.folder.c_str());
    const FolderListing listing = ListFolder(d.folder, d.pattern);
    SendDlgItemMessage(dlg, lst1, LB_RESETCONTENT, 0, 0);
    for (const std::string& f : listing.files)
        SendDlgItemMessage(dlg, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SendDlgItemMessage(dlg, lst2, LB_RESETCONTENT, 0, 0);
    // The way up is offered only when there is a different, non-empty parent.
    if (FolderOf(d.folder) != d.folder && !FolderOf(d.folder).empty())
        SendDlgItemMessage(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
    for (const std::string& f : listing.folders) {
        // The brackets mark folders in the list; Command strips them again on a double click.
        const std::string entry = "[" + f + "]";
        SendDlgItemMessage(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    // For a folder on D: the drive is 3 and the key "d:", in the same lower-case form as the list
    // entries. An empty folder counts as C.
    const int drive = std::toupper(static_cast<unsigned char>(d.folder.empty() ? 'C' : d.folder[0])) - 'A';
    const std::string key = std::string(1, static_cast<char>('a' + drive)) + ":";
    SendDlgItemMessage(dlg, cmb2, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(key.c_str()));
}

void FillTypesAndDrives(HWND dlg, FileDialog& d) {
    for (const auto& f : d.filters)
        SendDlgItemMessage(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    // nFilterIndex counts from 1, and 0 also selects the first filter here.
    const DWORD index = d.ofn->nFilterIndex ? d.ofn->nFilterIndex - 1 : 0;
    SendDlgItemMessage(dlg, cmb1, CB_SETCURSEL, index, 0);
    for (int drive = 0; drive < 26; ++drive)
        if (DriveType(drive) != DRIVE_NO_ROOT_DIR && DriveType(drive) != DRIVE_UNKNOWN) {
            const std::string name = std::string(1, static_cast<char>('a' + drive)) + ":";
            SendDlgItemMessage(dlg, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
}

// Sets up the controls from the caller's record, before the program's hook sees WM_INITDIALOG, so
// the hook can still change what is put here.
void Init(HWND dlg, FileDialog& d) {
    const OPENFILENAME& o = *d.ofn;
    if (o.lpstrTitle)
        SetWindowText(dlg, o.lpstrTitle);
    const DWORD index = o.nFilterIndex ? o.nFilterIndex - 1 : 0;
    // An index past the filters, or no filters at all, falls back to showing every file.
    d.pattern = index < d.filters.size() ? d.filters[index].second : "*.*";
    std::string initial = o.lpstrFile ? o.lpstrFile : "";
    // An initial name with wildcards is the pattern the list starts with.
    if (HasWildcards(initial) && !IsAbsolute(initial) && initial.find('\\') == std::string::npos)
        d.pattern = initial;
    // A missing or empty initial folder means the current one, and a relative one is taken from
    // there.
    d.folder = o.lpstrInitialDir && *o.lpstrInitialDir ? o.lpstrInitialDir : CurrentFolderWindowsPath();
    if (!d.folder.empty() && !IsAbsolute(d.folder))
        d.folder = JoinPath(CurrentFolderWindowsPath(), d.folder);
    // Leaves room for the terminating zero: a buffer of 260 allows 259 typed characters.
    SendDlgItemMessage(dlg, edt1, EM_LIMITTEXT, o.nMaxFile > 1 ? o.nMaxFile - 1 : 0, 0);
    SetDlgItemText(dlg, edt1, initial.empty() ? d.pattern.c_str() : initial.c_str());
    if (o.Flags & OFN_HIDEREADONLY)
        ShowWindow(GetDlgItem(dlg, chx1), SW_HIDE);
    else
        CheckDlgButton(dlg, chx1, (o.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    if (!(o.Flags & OFN_SHOWHELP))
        ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
    // The drive list must be filled before ShowFolder, which selects the current drive in it.
    FillTypesAndDrives(dlg, d);
    ShowFolder(dlg, d);
}

// The name field shows a new text all selected, so typing replaces it.
void SetNameField(HWND dlg, const std::string& text) {
    SetDlgItemText(dlg, edt1, text.c_str());
    SendDlgItemMessage(dlg, edt1, EM_SETSEL, 0, -1);
}

// ended is set before EndDialog so that commands arriving while the dialog closes are ignored.
void End(HWND dlg, FileDialog& d, bool ok) {
    d.ended = true;
    d.ok = ok;
    EndDialog(dlg, ok ? IDOK : IDCANCEL);
}

// True only for Yes. Callers that merely inform with MB_OK ignore the result, and the box borrows
// the dialog's own title.
bool Ask(HWND dlg, const std::string& text, UINT type) {
    char caption[128] = {};
    GetWindowText(dlg, caption, sizeof caption);
    return MessageBox(dlg, text.c_str(), caption, type) == IDYES;
}

// Writes the chosen path back into the caller's record; false when it does not fit.
bool Deliver(FileDialog& d, const std::string& path, HWND dlg) {
    OPENFILENAME& o = *d.ofn;
    // The terminating zero counts: an 8-character path needs nMaxFile of at least 9.
    if (!o.lpstrFile || o.nMaxFile < path.size() + 1) {
        SetCommonDialogError(FNERR_BUFFERTOOSMALL);
        // The size needed goes in the first two bytes of the buffer.
        if (o.lpstrFile && o.nMaxFile >= 2) {
            // The size is capped at 0xFFFF because only a word is available for it.
            const auto need = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(o.lpstrFile, &need, sizeof need);
        }
        return false;
    }
    std::memcpy(o.lpstrFile, path.c_str(), path.size() + 1);
    const std::string name = NameOf(path);
    // Both offsets count from the start of the path. For C:\DIR\A.TXT, 12 characters with the
    // 5-character name A.TXT, nFileOffset is 7 and nFileExtension 7 + 1 + 1 = 9. A name without a
    // dot gives extension 0.
    o.nFileOffset = static_cast<WORD>(path.size() - name.size());
    const auto dot = name.rfind('.');
    o.nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(o.nFileOffset + dot + 1);
    if (o.lpstrFileTitle && o.nMaxFileTitle > 0) {
        // A title too long for its buffer is cut off, unlike the full path, which fails the call.
        const std::size_t n = std::min<std::size_t>(name.size(), o.nMaxFileTitle - 1);
        std::memcpy(o.lpstrFileTitle, name.data(), n);
        o.lpstrFileTitle[n] = '\0';
    }
    // With the read-only box hidden the caller's OFN_READONLY flag stays as it was.
    if (!(o.Flags & OFN_HIDEREADONLY)) {
        if (IsDlgButtonChecked(dlg, chx1))
            o.Flags |= OFN_READONLY;
        else
            o.Flags &= ~OFN_READONLY;
    }
    return true;
}

// Acts on the text in the name field. A pattern or a folder only changes the lists and keeps the
// dialog open; a refused file name also keeps it open for another try; an accepted one ends it.
void Accept(HWND dlg, FileDialog& d) {
    char buffer[1024] = {};
    GetDlgItemText(dlg, edt1, buffer, sizeof buffer);
    std::string text = buffer;
    // If the text is all blanks the search finds nothing and the erase clears the whole string, so
    // the empty check below catches it.
    text.erase(0, text.find_first_not_of(" \t"));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    if (text.empty())
        return;
    std::string path = IsAbsolute(text) ? text : JoinPath(d.folder, text);
    if (HasWildcards(text)) {
        // A pattern: the lists follow it (and the folder it names, if any).
        d.pattern = NameOf(path);
        if (FolderExists(FolderOf(path)))
            d.folder = FolderOf(path);
        SetNameField(dlg, d.pattern);
        ShowFolder(dlg, d);
        return;
    }
    // The folder test comes before the default extension is added, or the name of an existing
    // folder would turn into a file name.
    if (FolderExists(path)) {
        d.folder = path;
        SetNameField(dlg, d.pattern);
        ShowFolder(dlg, d);
        return;
    }
    const std::string name = NameOf(path);
    // REPORT with the default extension TXT becomes REPORT.TXT, while a name holding a dot is
    // kept. This precedes the existence checks, so they and the overwrite question concern the
    // final path.
    if (name.find('.') == std::string::npos && d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt)
        path += std::string(".") + d.ofn->lpstrDefExt;
    const DWORD flags = d.ofn->Flags;
    if (!FolderExists(FolderOf(path))) {
        Ask(dlg, path + "\nPath does not exist.\nPlease verify the correct path was given.",
            MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const bool exists = FileExists(path);
    if (!d.save && (flags & OFN_FILEMUSTEXIST) && !exists) {
        Ask(dlg, path + "\nFile not found.\nPlease verify the correct filename was given.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (d.save && (flags & OFN_OVERWRITEPROMPT) && exists &&
        !Ask(dlg, path + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION))
        return;
    if (!(flags & OFN_NOCHANGEDIR))
        SetCurrentFolder(FolderOf(path));
    // Deliver runs first and its result becomes the dialog's: if the caller's buffer is too small,
    // the dialog closes as if cancelled, with the error code left to explain it.
    End(dlg, d, Deliver(d, path, dlg));
}

// Gives an empty string when nothing is selected, since LB_GETCURSEL then answers a negative
// number.
void SelectedText(HWND dlg, int list, std::string& out) {
    const auto sel = SendDlgItemMessage(dlg, list, LB_GETCURSEL, 0, 0);
    out.clear();
    if (sel < 0)
        return;
    char text[300] = {};
    SendDlgItemMessage(dlg, list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    out = text;
}

void Command(HWND dlg, FileDialog& d, WORD id, WORD code) {
    std::string text;
    switch (id) {
    case IDOK:
        Accept(dlg, d);
        return;
    case IDCANCEL:
        End(dlg, d, false);
        return;
    case lst1:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            SelectedText(dlg, lst1, text);
            if (!text.empty())
                SetDlgItemText(dlg, edt1, text.c_str());
            // The name was put in the field just above, so a double click takes the same path as
            // typing it and pressing OK.
            if (code == LBN_DBLCLK)
                Accept(dlg, d);
        }
        return;
    case lst2:
        if (code == LBN_DBLCLK) {
            SelectedText(dlg, lst2, text);
            // The shortest real entry is a bracketed single character; anything below three
            // characters has no name inside.
            if (text.size() < 3)
                return;
            const std::string name = text.substr(1, text.size() - 2);
            d.folder = name == ".." ? FolderOf(d.folder) : JoinPath(d.folder, name);
            ShowFolder(dlg, d);
        }
        return;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            const auto sel = SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0);
            if (sel >= 0 && static_cast<std::size_t>(sel) < d.filters.size()) {
                d.pattern = d.filters[static_cast<std::size_t>(sel)].second;
                // Written to the caller's record at once, counted from 1, so the choice remains
                // there even if the dialog is cancelled later.
                d.ofn->nFilterIndex = static_cast<DWORD>(sel + 1);
                SetNameField(dlg, d.pattern);
                ShowFolder(dlg, d);
            }
        }
        return;
    case cmb2:
        if (code == CBN_SELCHANGE) {
            const auto sel = SendDlgItemMessage(dlg, cmb2, CB_GETCURSEL, 0, 0);
            char drive[8] = {};
            SendDlgItemMessage(dlg, cmb2, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(drive));
            if (drive[0]) {
                // The list entry "d:" becomes the root "D:\".
                d.folder =
                    std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])))) + ":\\";
                ShowFolder(dlg, d);
            }
        }
        return;
    default:
        return;
    }
}

INT_PTR CALLBACK FileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<FileDialog*>(lParam);
        // Registered before Init, because filling the controls can send messages back to this
        // procedure, which finds its state through the map.
        Dialogs()[dlg] = d;
        Init(dlg, *d);
        // The hook expects the caller's OPENFILENAME in lParam, not the internal state this
        // message carried.
        if ((d->ofn->Flags & OFN_ENABLEHOOK) && d->ofn->lpfnHook)
            return d->ofn->lpfnHook(dlg, msg, wParam, reinterpret_cast<LPARAM>(d->ofn)) ? TRUE : FALSE;
        return TRUE;
    }
    FileDialog* d = Of(dlg);
    // Messages that arrive before WM_INITDIALOG have no state yet and get the default handling.
    if (!d)
        return FALSE;
    // Last use of the state for this window; the hook is not called for this message.
    if (msg == WM_NCDESTROY) {
        Dialogs().erase(dlg);
        return FALSE;
    }
    // A nonzero answer from the hook ends the handling here, which is how a program refuses OK or
    // replaces a command.
    if ((d->ofn->Flags & OFN_ENABLEHOOK) && d->ofn->lpfnHook && d->ofn->lpfnHook(dlg, msg, wParam, lParam))
        return TRUE;
    if (msg == WM_COMMAND && !d->ended) {
        Command(dlg, *d, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Answers a dialog from the script: each typed name is confirmed as the user would,
// until the dialog ends or the answers run out.
void RunScripted(HWND dlg, FileDialog& d) {
    // A name that is refused, or only changes the folder or pattern, leaves the dialog open, and
    // the next answer is typed into it. Running out of answers counts as a cancel, so the loop
    // can't wait for input that never comes.
    while (!d.ended && IsWindow(dlg)) {
        if (S().answers.empty() || S().answers.front().cancel) {
            if (!S().answers.empty())
                S().answers.pop_front();
            // Sent as a button click so that the program's hook sees the cancel as well.
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
            // A hook that swallowed the cancel would leave the dialog open with nobody to answer
            // it, so it is ended regardless.
            if (!d.ended)
                End(dlg, d, false);
            break;
        }
        const std::string text = S().answers.front().text;
        S().answers.pop_front();
        SetDlgItemText(dlg, edt1, text.c_str());
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    }
}

// Runs one dialog from start to finish and returns TRUE only when a path was delivered. Failures
// before the dialog is built set an error code and leave no log record.
BOOL Run(LPOPENFILENAME ofn, bool save) {
    // Clears the error of an earlier dialog, so a plain cancel reads as no error.
    SetCommonDialogError(0);
    if (!ofn || ofn->lStructSize < sizeof(OPENFILENAME)) {
        SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    DialogTemplate tmpl;
    if (ofn->Flags & OFN_ENABLETEMPLATE) {
        auto loaded = LoadDialogTemplate(ofn->lpTemplateName);
        if (!loaded) {
            SetCommonDialogError(CDERR_FINDRESFAILURE);
            return FALSE;
        }
        tmpl = std::move(*loaded);
    } else {
        tmpl = BuiltInTemplate(save);
    }
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.filters = ParseFilter(ofn->lpstrFilter);
    platform::FileDialogRecord record;
    record.save = save;
    record.caption = ofn->lpstrTitle ? ofn->lpstrTitle : tmpl.caption;
    record.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    const HINSTANCE instance = ofn->hInstance;
    // Without a desktop the dialog is created but driven by the script instead of a modal loop, so
    // the owner is disabled and enabled again by hand.
    if (DesktopIsHeadless() && !S().windowsWhenHeadless) {
        HWND owner = ofn->hwndOwner;
        // Remembers whether the owner was enabled, so one that was already disabled isn't enabled
        // afterwards.
        const bool disable = owner && IsWindowEnabled(owner);
        if (disable)
            EnableWindow(owner, FALSE);
        const HWND dlg =
            CreateDialogFromTemplate(instance, tmpl, owner, &FileDialogProc, reinterpret_cast<LPARAM>(&d), true);
        if (dlg)
            RunScripted(dlg, d);
        if (disable)
            EnableWindow(owner, TRUE);
        // The window must be gone before d leaves scope, as the map still points to it until
        // WM_NCDESTROY.
        if (IsWindow(dlg))
            DestroyWindow(dlg);
    } else {
        RunModalDialog(instance, tmpl, ofn->hwndOwner, &FileDialogProc, reinterpret_cast<LPARAM>(&d));
    }
    // The log holds the delivered path, or an empty string for a cancel or failure.
    record.result = d.ok && ofn->lpstrFile ? ofn->lpstrFile : "";
    S().log.push_back(record);
    return d.ok ? TRUE : FALSE;
}

} // namespace

} // namespace platform::user::commdlg

using namespace platform::user::commdlg;

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return Run(ofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return Run(ofn, true); }

namespace platform {

// The name is treated as typed text, so it may also be a pattern or a folder, which then needs a
// further answer to finish the dialog.
void QueueFileDialogAnswer(const std::string& typedName) { S().answers.push_back({false, typedName}); }
void QueueFileDialogCancel() { S().answers.push_back({true, {}}); }
const std::vector<FileDialogRecord>& FileDialogLog() { return S().log; }

namespace user::commdlg {
// Drops unused answers too, so they can't reach a dialog opened later.
void ResetFileDialogs() {
    S().answers.clear();
    S().log.clear();
    S().windowsWhenHeadless = false;
}
// When on, a headless run uses the modal dialog and leaves the queued answers untouched.
void ShowFileDialogWindows(bool on) { S().windowsWhenHeadless = on; }
} // namespace user::commdlg

} // namespace platform
