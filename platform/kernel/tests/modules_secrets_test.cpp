// Built-in libraries found by name and by ordinal, and the memory form of the protected
// store of secrets (the keyring's form has tests of its own).
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The two functions return different numbers, so a call through a found pointer shows which one it
// reached.
INT_PTR CALLBACK Seven() { return 7; }
INT_PTR CALLBACK Nine() { return 9; }

TEST(ModulesTest, ExportsAreFoundByOrdinalAndByName) {
    // Ordinal 15 is registered without a name, so Nine can be reached by number only; the lookup
    // of \"Nine\" below must give null.
    platform::RegisterBuiltInModule("Sample32.dll", {{3, "Seven", &Seven}, {15, nullptr, &Nine}});
    // The folder and the case of the name are ignored, and the next load shows that the extension
    // may be left out.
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
    // MAKEINTRESOURCE puts the ordinal in the pointer itself, so the lookup must recognise such
    // small values before it reads the name as text. Ordinals 0 and 4 were not registered and find
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(GetProcAddress(module, c.proc), c.expected);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(3))(), 7);
    // Two loads were counted above, so two frees succeed and the third fails.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module)) << "freed as often as it was loaded";
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(3)), nullptr) << "a freed handle finds nothing";
    // The registration outlives the handle, so it is taken back here to leave nothing for later
    // tests.
    platform::UnregisterBuiltInModule("sample32.dll");
}

TEST(ModulesTest, AMissingLibraryGivesNull) {
    EXPECT_EQ(LoadLibrary("NOSUCH32.dll"), nullptr);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(SecretStoreTest, MemoryStoreKeepsReplacesAndForgets) {
    // Choosing the memory store also empties it, which gives the test a known start.
    platform::UseMemorySecretStore(true);
    EXPECT_EQ(platform::CurrentSecretStore(), platform::SecretStoreKind::Memory);
    std::string secret = "unchanged";
    EXPECT_FALSE(platform::LoadSecret("a", secret));
    EXPECT_EQ(secret, "unchanged");
    ASSERT_TRUE(platform::StoreSecret("a", "first", "A"));
    ASSERT_TRUE(platform::StoreSecret("a", "second", "A"));
    // The explicit length keeps the zero byte and what follows; built from the literal alone, the
    // string would end after x. Secrets are bytes, not C strings.
    ASSERT_TRUE(platform::StoreSecret("b", std::string("x\0y\n", 4), "B"));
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

} // namespace
