// The online account file: its layout on disk, the password kept only in the protected
// store, the migration of a password an earlier writer left in the file, and writes that
// lose nothing when they fail.
#include "online/OnlineAccountFile.h"

#include "platform/kernel/tests/HostFiles.h"
#include "platform/kernel/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using online::OnlineAccountFile;

// The secret store is the one in memory, so these tests need no keyring. The account file lies in
// the windows folder of a temporary folder that belongs to the test.
class AccountFileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UseMemorySecretStore(true); }
    void TearDown() override { platform::UseMemorySecretStore(true); }

    std::string Bytes() const { return folder.Read("windows/QBONLINE.DLL"); }
    // One object serves the whole test, and its directory is set at each call, so a test has no
    // set-up step to forget. Tests that must show what is on disk make a second object of their
    // own.
    OnlineAccountFile& Account() {
        account.setDirectory(online::OnlineAccountFolder());
        return account;
    }
    // A file in the layout with both fields holding text, as an earlier writer left it.
    void WriteOldFile(const std::string& name, const std::string& password) {
        // Bytes outside the two fields stay 'x', so a file made here has no valid header, and the
        // tests expect its fields to be read all the same.
        std::string bytes(OnlineAccountFile::kFileSize, 'x');
        auto put = [&](std::size_t offset, const std::string& text) {
            // Each character is stored as 255 minus its code, and the rest of the field as 255,
            // which is an inverted NUL. A text of 256 characters or more fills the field and
            // leaves no terminator.
            for (std::size_t i = 0; i < OnlineAccountFile::kFieldSize; ++i)
                bytes[offset + i] = static_cast<char>(255 - (i < text.size() ? text[i] : 0));
        };
        put(OnlineAccountFile::kScreenNameOffset, name);
        put(OnlineAccountFile::kPasswordOffset, password);
        folder.Write("windows/QBONLINE.DLL", bytes);
    }

    TempFolder folder;
    OnlineAccountFile account;
};

TEST_F(AccountFileTest, NoFileReadsEmptyAndAWriteMakesTheWholeLayout) {
    EXPECT_EQ(Account().readScreenName(), "");
    EXPECT_EQ(Account().readPassword(), "");
    ASSERT_TRUE(Account().writeScreenName("Ann"));
    const std::string bytes = Bytes();
    // 1024 bytes come before the fields, then 256 for the screen name and 256 for the password.
    ASSERT_EQ(bytes.size(), 1536u);
    EXPECT_EQ(bytes.substr(0, 2), "MZ");
    EXPECT_EQ(bytes.substr(100, 39), "This program requires Microsoft Windows");
    // "Ann" is 65, 110, 110 and a NUL; taken from 255 that gives 190, 145, 145 and 255.
    const std::string inverted = {char(190), char(145), char(145), char(255)};
    EXPECT_EQ(bytes.substr(1024, 4), inverted);
    EXPECT_EQ(Account().readPassword(), "");

    namespace fs = std::filesystem;
    const fs::perms mode = fs::status(folder.Path() + "/windows/QBONLINE.DLL").permissions();
    EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << "the account file is the user's alone";

    // A fresh object has nothing remembered from the write, so the name it returns must come from
    // the file.
    OnlineAccountFile again;
    again.setDirectory(online::OnlineAccountFolder());
    EXPECT_EQ(again.readScreenName(), "Ann");
}

TEST_F(AccountFileTest, EachWriteKeepsTheOtherFieldByteForByte) {
    ASSERT_TRUE(Account().writeScreenName("Ann"));
    ASSERT_TRUE(Account().writePassword("secret"));
    const std::string afterPassword = Bytes();
    EXPECT_EQ(afterPassword.find("secret"), std::string::npos);
    ASSERT_TRUE(Account().writeScreenName("Bob"));
    const std::string afterName = Bytes();
    // Offset 1280 is the start of the password field. It must come through a change of name
    // unaltered, although the header is written again.
    EXPECT_EQ(afterName.substr(1280, 256), afterPassword.substr(1280, 256));
    // Bytes 2 to 99 are the filler between "MZ" and the message at 100.
    EXPECT_NE(afterName.substr(2, 98), afterPassword.substr(2, 98)) << "the header filler is drawn anew";
    ASSERT_TRUE(Account().writePassword("other"));
    EXPECT_EQ(Bytes().substr(1024, 256), afterName.substr(1024, 256));
    EXPECT_EQ(Account().readScreenName(), "Bob");
    EXPECT_EQ(Account().readPassword(), "other");
}

TEST_F(AccountFileTest, ThePasswordLivesOnlyInTheProtectedStore) {
    ASSERT_TRUE(Account().writePassword("hunter22"));
    std::string stored;
    // The store's entry is looked up by the account file's path, so a file in another folder would
    // have an entry of its own.
    ASSERT_TRUE(platform::LoadSecret(Account().path(), stored));
    EXPECT_EQ(stored, "hunter22");
    // Neither the text nor its inversion is in the file.
    std::string inverted = "hunter22";
    // The file holds its texts inverted, so a search for the plain password alone would miss one
    // written into the field.
    for (char& c : inverted)
        c = static_cast<char>(255 - static_cast<unsigned char>(c));
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes.find("hunter22"), std::string::npos);
    EXPECT_EQ(bytes.find(inverted), std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1280]), 255) << "the field holds an empty text";
    ASSERT_TRUE(Account().writePassword(""));
    EXPECT_FALSE(platform::LoadSecret(Account().path(), stored)) << "an empty password removes the entry";
}

TEST_F(AccountFileTest, AnOldClearPasswordMovesIntoTheStore) {
    WriteOldFile("Ann", "letmein");
    // This first read does the move: it returns the old password, puts it into the store and
    // empties the field.
    EXPECT_EQ(Account().readPassword(), "letmein");
    std::string stored;
    ASSERT_TRUE(platform::LoadSecret(Account().path(), stored));
    EXPECT_EQ(stored, "letmein");
    EXPECT_EQ(Bytes().substr(1280, 1), std::string(1, char(255))) << "the file's field is cleared";
    EXPECT_EQ(Account().readScreenName(), "Ann");
    // The field is empty by now, so this second read can be answered from the store alone.
    EXPECT_EQ(Account().readPassword(), "letmein");
}

TEST_F(AccountFileTest, ShortAndUnterminatedFilesAreRead) {
    WriteOldFile(std::string(300, 'n'), "");
    EXPECT_EQ(Account().readScreenName(), std::string(255, 'n')) << "a field without a NUL ends at 255";
    // Cutting at 1030 leaves six bytes of the screen name, 1024 to 1029. Just those six are
    // compared below; the test says nothing about what follows them.
    folder.Write("windows/QBONLINE.DLL", Bytes().substr(0, 1030));
    OnlineAccountFile shortFile;
    shortFile.setDirectory(online::OnlineAccountFolder());
    EXPECT_EQ(shortFile.readScreenName().substr(0, 6), "nnnnnn");
}

TEST_F(AccountFileTest, AFileThatCannotBeReadIsNotOverwritten) {
    // A folder where the file should be: it exists, and it cannot be read as a file.
    std::filesystem::create_directories(folder.Path() + "/windows/QBONLINE.DLL");
    EXPECT_EQ(Account().readScreenName(), "");
    // A write has to carry the other field over, so when the existing content cannot be read it
    // must fail instead of starting a new layout.
    EXPECT_FALSE(Account().writeScreenName("Ann"));
    EXPECT_FALSE(Account().lastError().empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/windows/QBONLINE.DLL"));
}

TEST_F(AccountFileTest, APipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
    std::filesystem::create_directories(folder.Path() + "/windows");
    const std::string pipe = folder.Path() + "/windows/QBONLINE.DLL";
    ASSERT_EQ(platform::test::MakeHostPipe(pipe), 0);
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a plain open
    // would hang the test instead of failing it.
    EXPECT_EQ(Account().readScreenName(), "");
    EXPECT_NE(Account().lastError().find("not a regular file"), std::string::npos) << Account().lastError();
    EXPECT_FALSE(Account().writeScreenName("Ann"));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(AccountFileTest, FillerDoesNotDisturbTheProgramsRandomNumbers) {
    platform::WinSrand(77);
    const int first = platform::WinRand();
    const int second = platform::WinRand();
    platform::WinSrand(77);
    // The seed is set again and one number is drawn on each side of the write. If the header
    // filler came from this generator, the second number would differ from the one noted above.
    EXPECT_EQ(platform::WinRand(), first);
    ASSERT_TRUE(Account().writeScreenName("Ann"));
    EXPECT_EQ(platform::WinRand(), second);
}

} // namespace
