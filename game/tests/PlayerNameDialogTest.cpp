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
    platform::ScriptKeyPress(VK_DELETE);
    platform::ScriptKeyPress(VK_RETURN); // refused: the box, then the field is empty
    platform::QueueMessageBoxAnswer(IDOK);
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
    std::string name = "kept";
    EXPECT_FALSE(AskPlayerName(nullptr, instance, nullptr, 1, name));
    EXPECT_EQ(name, "kept");
}
