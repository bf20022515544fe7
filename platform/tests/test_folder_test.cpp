// The tests' temporary folders: each one new, under the temporary folder, and gone with
// everything in it, read-only parts too, when it goes.
#include "platform/tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The paths are copied out because the folders are destroyed at the end of the inner block, and
// the checks after it need the names.
TEST(TestFolder, EachIsFreshAndGoesWithEverythingInIt) {
    fs::path first, second;
    {
        const testsupport::TestFolder a, b;
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(fs::is_directory(first));
        EXPECT_TRUE(fs::is_empty(first));
        fs::create_directories(a.path() / "sub" / "deeper");
        std::ofstream(a.File("sub/deeper/file.bin")) << "bytes";
        // Without write permission on a folder its entries can't be deleted by an ordinary user,
        // so the destructor must first give the permission back. The inner folder is changed
        // before its parent.
        fs::permissions(a.path() / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(a.path() / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(a.File("x.avi"), (first / "x.avi").string());
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(TestFolder, TheProcessFolderStaysTheSameWhileTheProcessRuns) {
    const fs::path& folder = testsupport::ProcessFolder().path();
    EXPECT_TRUE(fs::is_directory(folder));
    // Comparing addresses shows that both calls return one object, not two folders with equal
    // paths.
    EXPECT_EQ(&testsupport::ProcessFolder(), &testsupport::ProcessFolder());
}
