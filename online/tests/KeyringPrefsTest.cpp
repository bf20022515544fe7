// The online password through the preferences dialog and the account file, with the
// desktop's keyring of the test's own (a daemon on a private session bus; each test runs
// in its own process under tools/keyring-session.sh) and without one.
#include "OnlineFixture.h"
#include "StandInLibrary.h"

#include "online/OnlineAccountFile.h"
#include "online/OnlineLink.h"
#include "platform/kernel/tests/KeyringDaemon.h"

#include <cstdlib>

namespace {

using keyringtest::KeyringDaemon;
using onlinetest::StandIn;

// Runs the password through the real secret store. Each test either starts a KeyringDaemon or
// points the bus address at a socket that does not exist, and then checks what a visit passes to
// the library and that no file holds the password.
class KeyringPrefsTest : public onlinetest::OnlineFixture {
protected:
    // The notice about a run-only password is given once a run, so it is forgotten here to let
    // each test count it from zero. The start time is noted before a password exists and is handed
    // to the file search.
    void SetUp() override {
        OnlineFixture::SetUp();
        started = std::filesystem::file_time_type::clock::now();
        platform::UseMemorySecretStore(false);
        online::ForgetPasswordNotice();
    }
    // Some tests change the bus address for the whole process, so the one found at construction is
    // put back before the base fixture is taken down.
    void TearDown() override {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        OnlineFixture::TearDown();
        online::ForgetPasswordNotice();
    }

    // This path is also the key under which the keyring holds the password, so the tests use it
    // for their lookups.
    static std::string AccountPath() {
        online::OnlineAccountFile account;
        account.setDirectory(online::OnlineAccountFolder());
        return account.path();
    }
    // Opens the preferences, types the name (after the one shown) and the password,
    // chooses "Save Screen Name and Password" and presses OK; `thenEscape` closes the
    // dialog when a failure keeps it open.
    INT_PTR SaveBoth(const std::string& name, const std::string& password, bool thenEscape = false) {
        // The keys are queued before the dialog exists, because ShowOnlinePreferences is modal and
        // returns when the dialog has closed.
        Type(name);
        Press(VK_TAB);
        Type(password);
        for (int vk : {VK_TAB, VK_DOWN, VK_RETURN})
            Press(vk);
        if (thenEscape)
            Press(VK_ESCAPE);
        return online::ShowOnlinePreferences(mainWindow, nullptr);
    }
    std::string VisitPassword() const {
        StandIn library;
        library.visitStatus = online::kVisitSucceeded;
        online::VisitOnlineService(mainWindow, nullptr);
        const std::string call = library.visitCalls.empty() ? "" : library.visitCalls[0];
        // The password lies between the first and the last '|' of the recorded call: in "Ann|pw|x"
        // these are at 3 and 6, which gives the two characters from 4. With no call recorded the
        // result is empty.
        return library.signOnCalls ? "(asked)" : call.substr(call.find('|') + 1, call.rfind('|') - call.find('|') - 1);
    }
    void ExpectInNoFile(const std::string& secret) const {
        keyringtest::ExpectInNoFile(secret, folder.Path(), started);
    }
    std::size_t BoxesSaying(std::string_view text) const {
        std::size_t n = 0;
        for (const auto& box : platform::MessageBoxLog())
            n += box.text.find(text) != std::string::npos;
        return n;
    }

    // Read when the fixture is constructed, before a test can change the variable. The check is
    // needed because a std::string cannot be made from the null that getenv returns for an unset
    // variable.
    const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    std::filesystem::file_time_type started;
};

TEST_F(KeyringPrefsTest, ThePreferencesKeepThePasswordInTheKeyring) {
    KeyringDaemon daemon;
    const std::string first = keyringtest::FreshPassword(), second = keyringtest::FreshPassword();
    ASSERT_EQ(SaveBoth("Ann", first), IDOK);
    EXPECT_EQ(KeyringDaemon::Lookup(AccountPath()), first);
    EXPECT_EQ(KeyringDaemon::Label(AccountPath()), "Terrox online password for Ann");
    EXPECT_EQ(VisitPassword(), first);

    // The empty name leaves "Ann" in the dialog, so the password changes while the label stays the
    // same.
    ASSERT_EQ(SaveBoth("", second), IDOK);
    EXPECT_EQ(KeyringDaemon::Lookup(AccountPath()), second);
    EXPECT_EQ(KeyringDaemon::Label(AccountPath()), "Terrox online password for Ann");
    EXPECT_EQ(VisitPassword(), second);
    EXPECT_TRUE(platform::MessageBoxLog().empty()) << "with a keyring nothing needs saying";

    // "Save Screen Name" removes the password from the keyring.
    for (int vk : {VK_TAB, VK_TAB, VK_SPACE, VK_RETURN})
        Press(vk);
    ASSERT_EQ(online::ShowOnlinePreferences(mainWindow, nullptr), IDOK);
    // Starts as true, so the check below passes only if Lookup itself reports that the entry is
    // gone.
    bool found = true;
    KeyringDaemon::Lookup(AccountPath(), &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(VisitPassword(), "(asked)");
    ExpectInNoFile(first);
    ExpectInNoFile(second);
}

TEST_F(KeyringPrefsTest, WithoutAKeyringThePasswordIsForThisRunAndTheUserIsToldOnce) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.Path() + "/no-bus").c_str(), 1);
    const std::string first = keyringtest::FreshPassword(), second = keyringtest::FreshPassword();
    ASSERT_EQ(SaveBoth("Ann", first), IDOK);
    ASSERT_EQ(SaveBoth("", second), IDOK);
    // Two passwords were saved without a keyring, yet the text may appear once. The log's size
    // then shows that no other box came up, such as a failure to save.
    EXPECT_EQ(BoxesSaying(online::kPasswordForThisRunText), 1u);
    EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
    // The later password must have replaced the earlier one in memory.
    EXPECT_EQ(VisitPassword(), second);
    ExpectInNoFile(first);
    ExpectInNoFile(second);
    platform::UseMemorySecretStore(false); // the next run
    EXPECT_EQ(VisitPassword(), "(asked)");
}

TEST_F(KeyringPrefsTest, AnOldPasswordMovesIntoTheKeyringUnderTheScreenName) {
    KeyringDaemon daemon;
    const std::string password = keyringtest::FreshPassword();
    // An account file an earlier writer left with the password in its own field.
    std::string bytes(online::OnlineAccountFile::kFileSize, 'x');
    // The same layout as the account file's own: 255 minus each character, then 255 to the end of
    // the field.
    auto put = [&](std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i < online::OnlineAccountFile::kFieldSize; ++i)
            bytes[offset + i] = static_cast<char>(255 - (i < text.size() ? text[i] : 0));
    };
    put(online::OnlineAccountFile::kScreenNameOffset, "Ann");
    put(online::OnlineAccountFile::kPasswordOffset, password);
    folder.Write("windows/QBONLINE.DLL", bytes);

    // No dialog is opened here. Reading the password for a visit is enough to move it into the
    // keyring, with the stored screen name in the label.
    EXPECT_EQ(VisitPassword(), password);
    EXPECT_EQ(KeyringDaemon::Lookup(AccountPath()), password);
    EXPECT_EQ(KeyringDaemon::Label(AccountPath()), "Terrox online password for Ann");
    ExpectInNoFile(password);
}

TEST_F(KeyringPrefsTest, WithoutAKeyringAnOldSecretsFileIsReadForThisRunAndTheUserIsTold) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.Path() + "/no-bus").c_str(), 1);
    const std::string password = keyringtest::FreshPassword();
    const auto hex = [](const std::string& text) { return keyringtest::FormsOf(text)[1]; };
    // The old secrets file has a line for each entry: the account file's path in hex, a space, and
    // the password in hex.
    folder.Write("windows/secrets", hex(AccountPath()) + ' ' + hex(password) + '\n');
    online::OnlineAccountFile account;
    account.setDirectory(online::OnlineAccountFolder());
    ASSERT_TRUE(account.writeScreenName("Ann"));
    // Escape stores nothing, so the notice counted below comes from opening the preferences and
    // not from saving.
    Press(VK_ESCAPE);
    EXPECT_EQ(online::ShowOnlinePreferences(mainWindow, nullptr), IDCANCEL);
    EXPECT_EQ(BoxesSaying(online::kPasswordForThisRunText), 1u);
    // The old file is gone although no keyring took the password, which from here on is held in
    // memory; the visit below still finds it there.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/windows/secrets"));
    EXPECT_EQ(VisitPassword(), password);
    ExpectInNoFile(password);
}

TEST_F(KeyringPrefsTest, ALockedKeyringIsReportedKeepsTheDialogOpenAndLosesNothing) {
    KeyringDaemon daemon;
    const std::string kept = keyringtest::FreshPassword(), refused = keyringtest::FreshPassword();
    ASSERT_EQ(SaveBoth("Ann", kept), IDOK);
    KeyringDaemon::Lock();
    // The last argument queues an Escape after the Enter. Without it the refused save would leave
    // the modal dialog waiting for a key and the test would not end.
    EXPECT_EQ(SaveBoth("", refused, true), IDCANCEL) << "OK failed, so Escape closed the dialog";
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("keyring"), std::string::npos);
    // The restart ends the lock, so the lookup can show that the refused save left the earlier
    // password in place.
    daemon.Restart();
    EXPECT_EQ(KeyringDaemon::Lookup(AccountPath()), kept);
    EXPECT_EQ(VisitPassword(), kept);
    ExpectInNoFile(refused);
}

} // namespace
