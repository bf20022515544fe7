// The protected store of secrets in the desktop's keyring: a keyring daemon of the test's
// own on a private session bus (each test runs in its own process, under
// tools/keyring-session.sh). Without a keyring the store keeps secrets for the run only;
// an earlier version's `secrets` file moves into whichever store answers; a keyring that
// refuses, dies or hangs is reported and loses nothing it already held.
#include "KeyringDaemon.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using keyringtest::KeyringDaemon;
using platform::SecretStoreKind;

const std::string kKey = "C:\\TERROX\\QBONLINE.DLL";

class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        started = std::filesystem::file_time_type::clock::now();
        platform::UseMemorySecretStore(false);
    }
    void TearDown() override {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        platform::SetSecretServiceCallHook(nullptr);
        platform::SetSecretServiceTimeout(0);
        platform::UseMemorySecretStore(true);
    }

    // Points the session bus at a socket that does not exist. Each test runs in a
    // process of its own, so no connection to the real bus has been made yet.
    void NoSessionBus() const {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder.Path() + "/no-bus").c_str(), 1);
    }

    // Writes an earlier version's `secrets` file: "<hex key> <hex secret>" lines.
    void WriteLegacyFile(const std::vector<std::pair<std::string, std::string>>& entries) const {
        std::string text;
        for (const auto& [key, value] : entries)
            text += keyringtest::FormsOf(key)[1] + ' ' + keyringtest::FormsOf(value)[1] + '\n';
        folder.Write("windows/secrets", text);
    }

    void ExpectInNoFile(const std::string& secret) const {
        keyringtest::ExpectInNoFile(secret, folder.Path(), started);
    }

    const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    TempFolder folder;
    std::filesystem::file_time_type started;
};

TEST_F(KeyringTest, SecretsAreStoredReadReplacedAndRemovedInTheKeyring) {
    KeyringDaemon daemon;
    EXPECT_EQ(platform::CurrentSecretStore(), SecretStoreKind::SecretService);
    const std::string first = keyringtest::FreshPassword(), second = keyringtest::FreshPassword();
    std::string error;
    // The label is the program's text (Windows-1252); the keyring shows it in UTF-8.
    ASSERT_TRUE(platform::StoreSecret(kKey, first, "Terrox online password for Ren\xE9", &error)) << error;
    EXPECT_EQ(KeyringDaemon::Lookup(kKey), first);
    EXPECT_EQ(KeyringDaemon::Label(kKey), "Terrox online password for Ren\xC3\xA9");
    std::string secret;
    ASSERT_TRUE(platform::LoadSecret(kKey, secret, &error)) << error;
    EXPECT_EQ(secret, first);

    ASSERT_TRUE(platform::StoreSecret(kKey, second, "Terrox online password for Ann", &error)) << error;
    EXPECT_EQ(KeyringDaemon::Lookup(kKey), second) << "the entry is replaced, not added to";
    EXPECT_EQ(KeyringDaemon::Label(kKey), "Terrox online password for Ann");
    ASSERT_TRUE(platform::StoreSecret("other", first, "Other", &error)) << error;

    // The keyring keeps them on disk: a new daemon on the same keyring, and a new run,
    // find them.
    daemon.Restart();
    platform::UseMemorySecretStore(false);
    ASSERT_TRUE(platform::LoadSecret(kKey, secret, &error)) << error;
    EXPECT_EQ(secret, second);

    ASSERT_TRUE(platform::DeleteSecret(kKey, &error)) << error;
    EXPECT_TRUE(platform::DeleteSecret(kKey, &error)) << "removing what is not there succeeds: " << error;
    bool found = true;
    KeyringDaemon::Lookup(kKey, &found);
    EXPECT_FALSE(found);
    secret = "unchanged";
    error.clear();
    EXPECT_FALSE(platform::LoadSecret(kKey, secret, &error));
    EXPECT_EQ(error, "") << "a missing entry is no failure";
    EXPECT_EQ(secret, "unchanged");
    EXPECT_EQ(KeyringDaemon::Lookup("other"), first) << "the other entry stays";

    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/windows/secrets"));
    ExpectInNoFile(first);
    ExpectInNoFile(second);
}

TEST_F(KeyringTest, WithoutAKeyringSecretsAreKeptForThisRunOnly) {
    const std::string password = keyringtest::FreshPassword();
    // No session bus at all, then a bus with no keyring daemon on it.
    for (const bool haveBus : {false, true}) {
        SCOPED_TRACE(haveBus ? "a bus without a keyring" : "no session bus");
        if (haveBus)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        else
            NoSessionBus();
        platform::UseMemorySecretStore(false);
        EXPECT_EQ(platform::CurrentSecretStore(), SecretStoreKind::Memory);
        std::string error, secret;
        ASSERT_TRUE(platform::StoreSecret(kKey, password, "Label", &error)) << error;
        ASSERT_TRUE(platform::LoadSecret(kKey, secret));
        EXPECT_EQ(secret, password);
        ExpectInNoFile(password);
        platform::UseMemorySecretStore(false); // the next run
        EXPECT_FALSE(platform::LoadSecret(kKey, secret)) << "the password is asked for again next time";
    }
}

TEST_F(KeyringTest, AnEarlierVersionsFileMovesIntoTheKeyringAndIsDestroyed) {
    const std::string password = keyringtest::FreshPassword(), other = keyringtest::FreshPassword();
    WriteLegacyFile({{kKey, password}, {"older", other}});
    // A second name for the file's bytes shows that they are overwritten, not just unlinked.
    const std::string file = folder.Path() + "/windows/secrets", twin = folder.Path() + "/twin";
    ASSERT_EQ(::link(file.c_str(), twin.c_str()), 0);
    const auto size = std::filesystem::file_size(file);

    KeyringDaemon daemon;
    std::string secret, error;
    ASSERT_TRUE(platform::LoadSecret(kKey, secret, &error)) << error;
    EXPECT_EQ(secret, password);
    EXPECT_EQ(KeyringDaemon::Lookup(kKey), password);
    EXPECT_EQ(KeyringDaemon::Lookup("older"), other);
    EXPECT_EQ(KeyringDaemon::Label("older"), "Terrox secret for older");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(folder.Read("twin"), std::string(size, '\0'));
    ExpectInNoFile(password);
    ExpectInNoFile(other);
}

TEST_F(KeyringTest, WithoutAKeyringAnEarlierVersionsFileIsReadForThisRunAndDestroyed) {
    NoSessionBus();
    const std::string password = keyringtest::FreshPassword();
    WriteLegacyFile({{kKey, password}});
    std::string secret;
    ASSERT_TRUE(platform::LoadSecret(kKey, secret));
    EXPECT_EQ(secret, password);
    EXPECT_EQ(platform::CurrentSecretStore(), SecretStoreKind::Memory);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/windows/secrets"));
    ExpectInNoFile(password);
}

KeyringDaemon* gDaemon = nullptr;

TEST_F(KeyringTest, ARefusingKeyringIsReportedAndLosesNothing) {
    KeyringDaemon daemon;
    gDaemon = &daemon;
    const std::string kept = keyringtest::FreshPassword(), lost = keyringtest::FreshPassword();
    std::string error, secret;
    ASSERT_TRUE(platform::StoreSecret(kKey, kept, "Kept", &error)) << error;

    // Locked, with no prompt to unlock it: the store says so.
    KeyringDaemon::Lock();
    EXPECT_FALSE(platform::StoreSecret(kKey, lost, "Lost", &error));
    EXPECT_NE(error.find("keyring"), std::string::npos) << error;
    daemon.Restart();
    ASSERT_TRUE(platform::LoadSecret(kKey, secret, &error)) << error;
    EXPECT_EQ(secret, kept);

    // The daemon dies while the call is under way.
    platform::SetSecretServiceCallHook([] { gDaemon->Kill(); });
    error.clear();
    EXPECT_FALSE(platform::StoreSecret(kKey, lost, "Lost", &error));
    EXPECT_NE(error.find("keyring"), std::string::npos) << error;
    platform::SetSecretServiceCallHook(nullptr);
    error.clear();
    EXPECT_FALSE(platform::LoadSecret(kKey, secret, &error)) << "no daemon now";
    EXPECT_NE(error, "");
    daemon.Start();
    ASSERT_TRUE(platform::LoadSecret(kKey, secret, &error)) << error;
    EXPECT_EQ(secret, kept);

    // A daemon that hangs: the call gives up after the bound.
    platform::SetSecretServiceTimeout(100);
    daemon.Pause();
    error.clear();
    EXPECT_FALSE(platform::StoreSecret("other", lost, "Lost", &error));
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
    daemon.Resume();
    platform::SetSecretServiceTimeout(0);
    ASSERT_TRUE(platform::LoadSecret(kKey, secret, &error)) << error;
    EXPECT_EQ(secret, kept);
    EXPECT_EQ(platform::CurrentSecretStore(), SecretStoreKind::SecretService) << "a failure never moves to memory";
    gDaemon = nullptr;
    ExpectInNoFile(kept);
}

} // namespace
