// File helpers: existence, length and copying into a new file only.
#include "Generic/Utils/CLASSLIB/FileUtils.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/tests/TestFolder.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileTest : public ErrorFixture {
protected:
    void SetUp() override {
        ErrorFixture::SetUp();
        temp = std::make_unique<testsupport::TestFolder>("classlib-file-test-");
        dir = temp->path();
    }
    void TearDown() override {
        temp.reset();
        ErrorFixture::TearDown();
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    static void Write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::unique_ptr<testsupport::TestFolder> temp;
    fs::path dir;
};

TEST_F(FileTest, ExistsAndLength) {
    Write(path("a.pin"), std::string(1234, 'x'));
    EXPECT_EQ(FileExists(path("a.pin").c_str()), 1);
    EXPECT_EQ(FileExists(path("missing.pin").c_str()), 0);
    EXPECT_EQ(FileExists(dir.string().c_str()), 1);
    std::FILE* f = std::fopen(path("a.pin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileLength(f), 1234);
    std::fclose(f);
}

TEST_F(FileTest, TakesTheProgramsPaths) {
    Write(path("Pins.pin"), "x");
    std::string windows = dir.string();
    for (char& c : windows)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(FileExists((windows + "\\PINS.PIN").c_str()), 1);
    EXPECT_EQ(FileCopy((windows + "\\pins.PIN").c_str(), (windows + "\\Copy.pin").c_str()), 1);
    EXPECT_EQ(Read(path("Copy.pin")), "x");
}

TEST_F(FileTest, CopiesIntoANewFile) {
    // Larger than the biggest buffer, so the copy takes several rounds; binary bytes too.
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i * 7);
    Write(path("src.bin"), bytes);
    EXPECT_EQ(FileCopy(path("src.bin").c_str(), path("dst.bin").c_str()), 1);
    EXPECT_EQ(Read(path("dst.bin")), bytes);
    Write(path("empty"), "");
    EXPECT_EQ(FileCopy(path("empty").c_str(), path("empty2").c_str()), 1);
    EXPECT_EQ(Read(path("empty2")), "");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileTest, NeverOverwritesAndNeedsASource) {
    Write(path("src"), "new");
    Write(path("dst"), "old");
    EXPECT_EQ(FileCopy(path("src").c_str(), path("dst").c_str()), 0);
    EXPECT_EQ(Read(path("dst")), "old");
    EXPECT_EQ(Read(path("src")), "new");
    EXPECT_EQ(FileCopy(path("missing").c_str(), path("other").c_str()), 0);
    EXPECT_EQ(FileExists(path("other").c_str()), 0);
    EXPECT_EQ(FileCopy(path("src").c_str(), path("no/such/folder").c_str()), 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileTest, ReadFailureIsShownAndLeavesNoPartialCopy) {
    // A folder opens for reading but cannot be read.
    EXPECT_EQ(FileCopy(dir.string().c_str(), path("copy").c_str()), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Failed to read " + dir.string());
    EXPECT_EQ(Boxes()[0].caption, "Error");
    EXPECT_EQ(FileExists(path("copy").c_str()), 0);
}

} // namespace
