// Built-in libraries found by name and by ordinal, and the protected store of secrets
// (its memory form, and the user's own file where no Secret Service serves).
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

INT_PTR CALLBACK Seven() { return 7; }
INT_PTR CALLBACK Nine() { return 9; }

TEST(ModulesTest, ExportsAreFoundByOrdinalAndByName) {
    platform::RegisterBuiltInModule("Sample32.dll", {{3, "Seven", &Seven}, {15, nullptr, &Nine}});
    const HMODULE module = LoadLibrary("C:\\PROGRAM\\SAMPLE32.DLL");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadLibrary("sample32"), module) << "the same module gives the same handle";
    EXPECT_EQ(platform::BuiltInModuleUsers("sample32.dll"), 2);
    const struct {
        LPCSTR proc;
        FARPROC expected;
    } cases[] = {{MAKEINTRESOURCE(3), &Seven},
                 {MAKEINTRESOURCE(15), &Nine},
                 {"Seven", &Seven},
                 {MAKEINTRESOURCE(4), nullptr},
                 {"Nine", nullptr},
                 {MAKEINTRESOURCE(0), nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(GetProcAddress(module, c.proc), c.expected);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(3))(), 7);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module)) << "freed as often as it was loaded";
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(3)), nullptr) << "a freed handle finds nothing";
    platform::UnregisterBuiltInModule("sample32.dll");
}

TEST(ModulesTest, AMissingLibraryGivesNull) {
    EXPECT_EQ(LoadLibrary("NOSUCH32.dll"), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(SecretStoreTest, MemoryStoreKeepsReplacesAndForgets) {
    platform::UseMemorySecretStore(true);
    EXPECT_EQ(platform::CurrentSecretStore(), platform::SecretStoreKind::Memory);
    std::string secret = "unchanged";
    EXPECT_FALSE(platform::LoadSecret("a", secret));
    EXPECT_EQ(secret, "unchanged");
    ASSERT_TRUE(platform::StoreSecret("a", "first"));
    ASSERT_TRUE(platform::StoreSecret("a", "second"));
    ASSERT_TRUE(platform::StoreSecret("b", std::string("x\0y\n", 4)));
    ASSERT_TRUE(platform::LoadSecret("a", secret));
    EXPECT_EQ(secret, "second");
    EXPECT_TRUE(platform::DeleteSecret("a"));
    EXPECT_TRUE(platform::DeleteSecret("a")) << "deleting what is not there succeeds";
    EXPECT_FALSE(platform::LoadSecret("a", secret));
    ASSERT_TRUE(platform::LoadSecret("b", secret));
    EXPECT_EQ(secret, std::string("x\0y\n", 4));
    platform::UseMemorySecretStore(true);
    EXPECT_FALSE(platform::LoadSecret("b", secret)) << "choosing the memory store empties it";
}

TEST(SecretStoreTest, UserFileIsOwnerOnlyAndSurvivesARestart) {
    TempFolder folder;
    platform::UseMemorySecretStore(false);
    EXPECT_EQ(platform::CurrentSecretStore(), platform::SecretStoreKind::UserFile);
    ASSERT_TRUE(platform::StoreSecret("C:\\x\\ACCOUNT", "hunter2"));
    ASSERT_TRUE(platform::StoreSecret("other", "keep me"));
    const std::string file = folder.Path() + "/windows/secrets";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.Read("windows/secrets").find("hunter2"), std::string::npos) << "not kept as plain text";

    std::string secret;
    ASSERT_TRUE(platform::LoadSecret("C:\\x\\ACCOUNT", secret));
    EXPECT_EQ(secret, "hunter2");
    ASSERT_TRUE(platform::DeleteSecret("C:\\x\\ACCOUNT"));
    EXPECT_FALSE(platform::LoadSecret("C:\\x\\ACCOUNT", secret));
    ASSERT_TRUE(platform::LoadSecret("other", secret));
    EXPECT_EQ(secret, "keep me");

    // A file another writer left readable to others is closed up on the next read.
    ::chmod(file.c_str(), 0644);
    ASSERT_TRUE(platform::LoadSecret("other", secret));
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    platform::UseMemorySecretStore(true);
}

} // namespace
