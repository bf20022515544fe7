// The small dialog in which each player types a name before a game.
#pragma once

#include "framework/DlgBox.h"

#include <string>

namespace game {

constexpr int kPlayerNameDialog = 167;
constexpr int kPlayerNameEdit = 1028;
constexpr int kPlayerNameLabel = 1030;
constexpr int kPlayerNameEditLimit = 17;

// A name needs something other than blanks; leading blanks are kept.
bool IsAcceptablePlayerName(const std::string& name);

class PlayerNameDialog : public DlgBox {
public:
    PlayerNameDialog(std::string& name, int playerNumber, WindowHandle owner, HINSTANCE instance, HFONT font);

    LRESULT ProcessInitDialog(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onOK(UINT msg, WPARAM wParam, LPARAM lParam) override;
    LRESULT onCancel(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    std::string& name;
    int playerNumber;
    HFONT font;
};

// Runs the dialog; false when the player cancelled.
bool AskPlayerName(HWND owner, HINSTANCE instance, HFONT font, int playerNumber, std::string& name);

} // namespace game
