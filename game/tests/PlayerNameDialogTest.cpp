/*
 * Drives the player-name prompt on a headless desktop and checks the name it gives back. Key
 * presses and message-box answers are queued before AskPlayerName is called, since the call
 * returns only with the outcome. The fixture resets the desktop around each test, so scripted
 * input does not leak into the next one. The font test opens the dialog modeless instead, to query
 * its controls while it is up.
 */
#include "game/PlayerNameDialog.h"

#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

using namespace game;

TEST(PlayerName, BlankNamesAreRefusedAndLeadingBlanksKept) {
    EXPECT_FALSE(IsAcceptablePlayerName(""));
    EXPECT_FALSE(IsAcceptablePlayerName("   \t "));
    EXPECT_TRUE(IsAcceptablePlayerName("  Ann"));
}

class PlayerNameDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetDesktop();
        platform::UseHeadlessDesktop();
    }
    void TearDown() override {
        platform::ClearMessageBoxScript();
        platform::ResetDesktop();
    }
    HINSTANCE instance = HandleFromIndex<HINSTANCE>(1);
};

TEST_F(PlayerNameDialogTest, OkWithTheProposedNameGivesPlayerAndTheNumber) {
    platform::ScriptKeyPress(VK_RETURN);
    std::string name;
    ASSERT_TRUE(AskPlayerName(nullptr, instance, nullptr, 2, name));
    EXPECT_EQ(name, "Player 2");
}

TEST_F(PlayerNameDialogTest, AnEmptiedNameIsRefusedUntilOneIsTyped) {
    // One Delete has to clear the whole proposed name, so this relies on the text being selected
    // when the dialog opens.
    platform::ScriptKeyPress(VK_DELETE);
    platform::ScriptKeyPress(VK_RETURN); // refused: the box, then the field is empty
    platform::QueueMessageBoxAnswer(IDOK);
    // Typing a blank first shows that it survives: the result is " A", not "A".
    platform::ScriptTypedKey(VK_SPACE, ' ');
    platform::ScriptTypedKey('A', 'A');
    platform::ScriptKeyPress(VK_RETURN);
    std::string name;
    ASSERT_TRUE(AskPlayerName(nullptr, instance, nullptr, 1, name));
    EXPECT_EQ(name, " A");
    ASSERT_FALSE(platform::MessageBoxLog().empty());
    EXPECT_EQ(platform::MessageBoxLog().back().text, "Player 1 please enter a name");
}

TEST_F(PlayerNameDialogTest, EscapeCancels) {
    platform::ScriptKeyPress(VK_ESCAPE);
    // The starting value shows that cancelling leaves the caller's string untouched.
    std::string name = "kept";
    EXPECT_FALSE(AskPlayerName(nullptr, instance, nullptr, 1, name));
    EXPECT_EQ(name, "kept");
}

// The game's font goes to the dialog and to each of its controls; the texts name the player.
TEST_F(PlayerNameDialogTest, TheDialogAndItsControlsTakeTheGameFontAndNameThePlayer) {
    HFONT font = CreateFont(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    ASSERT_NE(font, nullptr);
    std::string name;
    PlayerNameDialog dialog(name, 3, WindowHandle(nullptr), instance, font);
    HWND window = dialog.openModeless();
    ASSERT_NE(window, nullptr);
    for (HWND part : {window, GetDlgItem(window, kPlayerNameLabel), GetDlgItem(window, kPlayerNameEdit),
                      GetDlgItem(window, IDOK), GetDlgItem(window, IDCANCEL)})
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(part, WM_GETFONT, 0, 0)), font);
    char text[80] = {};
    GetDlgItemText(window, kPlayerNameLabel, text, sizeof text);
    EXPECT_STREQ(text, "Player 3: please type in your name.");
    GetDlgItemText(window, kPlayerNameEdit, text, sizeof text);
    EXPECT_STREQ(text, "Player 3");
    // A modeless window has to be destroyed here, and before the font that its controls still use.
    DestroyWindow(window);
    DeleteObject(font);
}
