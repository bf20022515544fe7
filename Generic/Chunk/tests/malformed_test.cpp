// Damaged and foreign chunk files: each is refused with a queued reason, adds nothing to
// the tree, and leaves what was loaded before as it was.
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/tests/ChunkFixture.h"
#include "Generic/Utils/ERROR/Error.h"
#include "platform/kernel/tests/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace chunktest;

namespace {

// Damages a well-formed file in one place at a time and checks that loading it fails for the
// expected reason. Each damaged file is loaded into a new folder chunk, and the queued error
// texts, the folder, the memory count and a file loaded earlier are then compared with what they
// were. The table of damages runs once per index mode, since both ways of reading the index must
// refuse the same files. The remaining tests cover files that change after loading, paths that are
// not regular files, and missing files.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Four chunks, two of them top-level, so the index fills bytes 32 to 223 and the bodies start at
// 224. The patches below rely on this order: entry one is the container with two children, entry
// two its TEXT leaf.
Bytes Good() {
    return BuildChunkFile({Folder("MPIN", "pin", {Leaf("TEXT", "text", "some text"), Leaf("JPEG", "pic", "jpeg")}),
                           Leaf("PDAT", "pin_data", Bytes(4, 0))});
}

Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

Bytes Patch32(Bytes bytes, std::size_t at, std::uint32_t value) {
    PutBE32(bytes, at, value);
    return bytes;
}

// A chain of containers `depth` deep ending in a leaf.
Bytes Nested(int depth) {
    TestChunk chunk = Leaf("DATA", "leaf", "x");
    // Each round wraps what is there so far, so the leaf ends up innermost and the file holds
    // depth + 1 chunks.
    for (int i = 0; i < depth; ++i)
        chunk = Folder("DOCU", "level", {chunk});
    return BuildChunkFile({chunk});
}

constexpr std::size_t kFirstEntry = 32;       // the first index entry
constexpr std::size_t kSecondEntry = 32 + 48; // the second

} // namespace

class MalformedFileTest : public ChunkFixture {};

// The same files read with the index taken in one block and one entry at a time.
class MalformedIndexTest : public ChunkFixture, public ::testing::WithParamInterface<int> {
protected:
    // Hands the test's parameter to the manager as its index mode, so one test body covers both
    // readers.
    void Configure(ChunkManagerConfig& config) override { config.indexMode = GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(IndexModes, MalformedIndexTest, ::testing::Values(0, 2),
                         [](const auto& info) { return std::string(info.param == 2 ? "EntryByEntry" : "OneBlock"); });

TEST_P(MalformedIndexTest, EveryDamagedFileIsRefusedAndChangesNothing) {
    // A file loaded before stays loaded through all of this.
    Chunk* keep = NewFold("keep");
    ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, Put("keep.pin", Good()).c_str(), keep));

    Bytes noEnd = Good();
    // The name field starts 16 bytes into an entry; filling all 32 bytes leaves no room for a
    // terminator.
    std::memset(noEnd.data() + kSecondEntry + 16, 'n', 32);
    Bytes overlongLink = BuildChunkFile({Leaf("HREF", "link", Bytes(5000, 'a'))});

    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The patched header fields are the index size at 20, the top-level count at 24 and the chunk
    // count at 28. Some damages need care to reach the check they are meant for: 70000 chunks come
    // with a matching index size, or the mismatch would be reported first. A top-level count of 9
    // exceeds the 4 chunks outright, while 4 passes that comparison and fails later, because two
    // of the four are already children of the first. A size of 39 is one less than the 40 header
    // bytes that a size counts.
    const Case cases[] = {
        {"an empty file", {}, "shorter than the chunk file headers"},
        {"31 bytes", Cut(Good(), 31), "shorter than the chunk file headers"},
        {"another magic", Patch32(Good(), 0, 0x52494646), "is not a chunk file."},
        {"an index size that does not match", Patch32(Good(), 20, 8 + 48 * 2), "index size does not match"},
        {"more chunks than a file can hold", Patch32(Patch32(Good(), 28, 70000), 20, 8 + 48 * 70000), "at most 65535"},
        {"an index past the end", Cut(Good(), 32 + 48 * 2), "runs past the end of the file"},
        {"more top-level chunks than chunks", Patch32(Good(), 24, 9), "more than it holds"},
        {"a size below the header", Patch32(Good(), kSecondEntry + 4, 39), "size below its header"},
        {"a payload past the end", Patch32(Good(), kSecondEntry + 4, 0xFFFFFFF0), "runs past the end of the file"},
        {"a truncated body", Cut(Good(), Good().size() - 3), "runs past the end of the file"},
        {"child counts past the end of the index", Patch32(Good(), kFirstEntry + 12, 7),
         "more children than the index"},
        {"top-level count asking for more", Patch32(Good(), 24, 4), "ask for more than"},
        {"a name without a terminator", noEnd, "has no end"},
        {"chunks nested too deep", Nested(100), "nested more than"},
        {"an over-long link", overlongLink, "too long"},
    };
    const std::uint32_t baseline = manager->MemoryInUse() + kLoadedChunkMemory; // the fold made below
    for (const Case& c : cases) {
        Chunk* fold = NewFold("bad");
        const std::string path = Put("bad.pin", c.bytes);
        EXPECT_EQ(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, path.c_str(), fold)) << c.what;
        const auto errors = TakeErrors();
        // Matching the reason as well as the failure shows that the intended check refused the
        // file, and not an earlier one.
        EXPECT_TRUE(Contains(errors, c.reason))
            << c.what << ": " << (errors.empty() ? "nothing queued" : errors.back());
        EXPECT_EQ(0u, ChunkGetChildCount(fold)) << c.what;
        EXPECT_EQ(nullptr, ChunkGetChildByIndex(fold, 0)) << c.what;
        // The folder must not have been turned into the owner of a file that failed to load.
        EXPECT_EQ(1, ChunkIsRuntime(fold)) << c.what;
        // An equal count means that chunks made before the damage was noticed were given back.
        EXPECT_EQ(baseline, manager->MemoryInUse()) << c.what;
        EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold)) << c.what;
    }
    // Nothing a damaged file does ends the program: no fatal box was shown.
    for (const auto& box : Boxes())
        EXPECT_NE("Fatal Error", box.caption) << box.text;

    // Reading the payload, and not just finding the chunk, shows that the earlier file is still
    // usable.
    EXPECT_EQ("some text", Payload(ChunkFindChild(ChunkFindChild(keep, "MPIN"), "TEXT")));
}

TEST_F(MalformedFileTest, AFileThatChangedOnDiskIsNotReadWithTheOldIndex) {
    const std::string path = Put("moving.pin", Good());
    Chunk* fold = NewFold("moving");
    ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, path.c_str(), fold));
    // Three more files push it out of the open list.
    for (const char* name : {"a.pin", "b.pin", "c.pin"})
        ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, Put(name, Good()).c_str(), NewFold(name)));
    Put("moving.pin", BuildChunkFile({Leaf("DATA", "other", "different")}));
    // The lookup succeeds because the tree was built at load time; the file is opened again only
    // when the hold needs it.
    Chunk* text = ChunkFindChild(ChunkFindChild(fold, "MPIN"), "TEXT");
    EXPECT_EQ(0, ChunkMgrHoldChunk(manager, text));
    EXPECT_TRUE(Contains(TakeErrors(), "changed since it was loaded"));
}

// A pipe (or a folder) in place of a chunk file is refused at once, never waited on.
TEST_F(MalformedFileTest, APipeOrFolderIsRefusedWithoutWaiting) {
    const std::string pipe = dir.File("pipe.pin");
    // Nothing writes to the pipe, so an ordinary blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(0, platform::test::MakeHostPipe(pipe));
    EXPECT_EQ(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, pipe.c_str(), NewFold("pipe")));
    EXPECT_TRUE(Contains(TakeErrors(), "It is not a regular file."));
    EXPECT_EQ(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, dir.path().string().c_str(), NewFold("folder")));
    EXPECT_TRUE(Contains(TakeErrors(), "It is not a regular file."));
}

TEST_F(MalformedFileTest, AMissingFileIsReportedByName) {
    Chunk* fold = NewFold("missing");
    EXPECT_EQ(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, dir.File("NOPE.PIN").c_str(), fold));
    EXPECT_TRUE(Contains(TakeErrors(), "NOPE.PIN not found."));
}
