/*
 * Asks one player for a name in a modal dialog and writes the typed text into a string that the
 * caller owns. AskPlayerName builds the dialog and blocks in it while ProcessInitDialog sets up
 * the controls and onOK or onCancel ends the run. The string is held by reference, so it must
 * outlive the dialog, and a cancel leaves it unchanged.
 */
#include "game/PlayerNameDialog.h"

#include "game/GameObject.h"

#include <cctype>

namespace game {

bool IsAcceptablePlayerName(const std::string& name) {
    // unsigned char keeps accented letters from turning negative, which std::isspace does not
    // accept.
    for (unsigned char c : name)
        if (!std::isspace(c))
            return true;
    return false;
}

PlayerNameDialog::PlayerNameDialog(std::string& name, int playerNumber, WindowHandle owner, HINSTANCE instance,
                                   HFONT font)
    : DlgBox(owner, instance, kPlayerNameDialog), name(name), playerNumber(playerNumber), font(font) {}

LRESULT PlayerNameDialog::ProcessInitDialog(UINT, WPARAM, LPARAM) {
    HWND dialog = getHwnd();
    HWND edit = GetDlgItem(dialog, kPlayerNameEdit);
    if (font) {
        SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        for (int id : {kPlayerNameLabel, kPlayerNameEdit, IDOK, IDCANCEL})
            SendDlgItemMessage(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SendMessage(edit, EM_LIMITTEXT, kPlayerNameEditLimit, 0);
    const std::string number = std::to_string(playerNumber);
    SetDlgItemText(dialog, kPlayerNameLabel, ("Player " + number + ": please type in your name.").c_str());
    SetDlgItemText(dialog, kPlayerNameEdit, ("Player " + number).c_str());
    // Selects the whole suggestion, so the first key typed replaces it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return 0;
}

LRESULT PlayerNameDialog::onOK(UINT, WPARAM, LPARAM) {
    HWND dialog = getHwnd();
    char text[kPlayerNameMax + 1] = {};
    // Cuts longer text to kPlayerNameMax characters and ends it with a zero.
    GetDlgItemText(dialog, kPlayerNameEdit, text, sizeof text);
    // Blank text keeps the dialog open: end is not called and name stays as it was.
    if (!IsAcceptablePlayerName(text)) {
        const std::string message = "Player " + std::to_string(playerNumber) + " please enter a name";
        HWND edit = GetDlgItem(dialog, kPlayerNameEdit);
        MessageBox(edit, message.c_str(), "No name entered", MB_OK | MB_SYSTEMMODAL);
        SetDlgItemText(dialog, kPlayerNameEdit, "");
        return 1;
    }
    name = text;
    end(IDOK);
    return 1;
}

LRESULT PlayerNameDialog::onCancel(UINT, WPARAM, LPARAM) {
    end(IDCANCEL);
    return 1;
}

bool AskPlayerName(HWND owner, HINSTANCE instance, HFONT font, int playerNumber, std::string& name) {
    PlayerNameDialog dialog(name, playerNumber, WindowHandle(owner), instance, font);
    return dialog.runModal() == IDOK;
}

} // namespace game
