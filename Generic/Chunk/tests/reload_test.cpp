// Chunks that give up their data and read it again from their file, the configuration
// of a running manager, and the text dump of a chunk file.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkFixture.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace chunktest;

namespace {

// Matching on a part lets a test name the fixed words of a message and ignore the paths and names
// around them.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Six chunks: a with a1 and a2, t below a2, then link and b beside a. The link's path is relative
// to itself, so ".." is the chunk the file hangs below and the target is a1.
Bytes NestedFile() {
    return BuildChunkFile(
        {Folder("DOCU", "a", {Leaf("DATA", "a1", "one"), Folder("DOCU", "a2", {Leaf("TEXT", "t", "deep")})}),
         Leaf("HREF", "link", "../a/a1"), Leaf("DATA", "b", "bee")});
}

} // namespace

class ReloadTest : public ChunkFixture {};

TEST_F(ReloadTest, DroppedChunksStayInTheTreeAndReadTheirDataAgainWhenHeld) {
    Chunk* fold = Load("nested.chk", NestedFile());
    Chunk* a = ChunkGetChildByName(fold, "a");
    Chunk* a2 = ChunkGetChildByName(a, "a2");
    Chunk* t = ChunkGetChildByName(a2, "t");
    Chunk* link = ChunkGetChildByName(fold, "link");
    const std::uint32_t before = manager->MemoryInUse();

    // Dropping works on the whole subtree: a, a1, a2 and t go here, and link goes on the next
    // line. That makes the five blocks of chunk data subtracted below, while b keeps its own.
    ASSERT_EQ(1, a->DropDataBelow(manager));
    ASSERT_EQ(1, link->DropDataBelow(manager));
    EXPECT_EQ(before - 5 * kChunkDataMemory, manager->MemoryInUse());
    EXPECT_EQ(0, ChunkIsLoaded(a));
    EXPECT_EQ(0, ChunkIsLoaded(t));
    EXPECT_EQ(3u, ChunkGetChildCount(fold));            // the chunks themselves stay
    EXPECT_EQ(nullptr, ChunkGetChildByName(fold, "a")); // names went with the data
    // The way up from a chunk does not depend on its data, so the parent is still found while
    // names are gone.
    EXPECT_EQ(fold, manager->ParentOf(a));

    // Holding the deepest one reads the data of the whole file's unloaded chunks again.
    EXPECT_EQ("deep", Payload(t));
    EXPECT_EQ(before, manager->MemoryInUse());
    EXPECT_EQ(a, ChunkGetChildByName(fold, "a"));
    // The pointers taken before the drop are compared with the tree after the reload: data is put
    // back into the same chunks, in the same order, and no new chunks are made.
    EXPECT_EQ(a2, ChunkGetParent(t));
    EXPECT_EQ(2u, ChunkGetChildCount(a));
    EXPECT_EQ(ChunkGetChildByName(a, "a1"), ChunkGetPrevInTree(a2));
    EXPECT_EQ("one", Payload(ChunkGetChildByName(a, "a1")));
    // The link has its path back and follows it.
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, link));
    // Three is the length of "one" in a1, reached through the link; the link's own path text has
    // seven characters.
    EXPECT_EQ(3u, ChunkGetDataLength(link));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, link));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));
}

// Each of the three refusals returns 0, shows a box and leaves the data in place. The hold on t is
// given back before the next attempt, so that the later refusals have other reasons.
TEST_F(ReloadTest, OnlyUnheldChunksReadFromAFileGiveUpTheirData) {
    Chunk* fold = Load("keep.chk", NestedFile());
    Chunk* a = ChunkGetChildByName(fold, "a");
    Chunk* t = ChunkGetChildByName(ChunkGetChildByName(a, "a2"), "t");
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, t));
    EXPECT_EQ(0, a->DropDataBelow(manager)); // a held chunk below
    EXPECT_TRUE(Contains(BoxTexts(), "held chunk t keeps its data"));
    // A refusal is all or nothing: one held chunk deep in the subtree keeps even the unheld chunk
    // at its top loaded.
    EXPECT_EQ(1, ChunkIsLoaded(a));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, t));
    EXPECT_EQ(0, fold->DropDataBelow(manager)); // the chunk the file hangs below
    Chunk* runtime = ChunkMgrCreateRuntimeChunk(manager, ChunkMgrGetRoot(manager), "made", "FOLD", 0, "x", 1);
    EXPECT_EQ(0, runtime->DropDataBelow(manager)); // nothing could give its data back
    // Reading the box texts does not clear them, so the count covers all refusals since the start
    // of the test.
    EXPECT_EQ(3u, BoxTexts().size());
    EXPECT_TRUE(Contains(BoxTexts(), "made cannot be read again from a file"));
    EXPECT_EQ(1, ChunkIsLoaded(runtime));
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, runtime));
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));
}

TEST_F(ReloadTest, UnloadedChunksAreDeletedCleanlyAndPartlyUnloadedFilesAreFreedFirst) {
    Chunk* first = Load("first.chk", NestedFile());
    Chunk* second = Load("second.chk", NestedFile());
    // Dropping b alone is enough to make its file count as partly unloaded.
    Chunk* b = ChunkGetChildByName(second, "b");
    ASSERT_EQ(1, b->DropDataBelow(manager));
    // Freeing a little takes the partly unloaded file, though the other one is older.
    EXPECT_GT(ChunkMgrFreeMemory(manager, 1), 0u);
    EXPECT_EQ(1u, manager->OpenFiles().size() + manager->ClosedFiles().size());
    EXPECT_EQ(first, ChunkGetChildByName(ChunkMgrGetRoot(manager), "first.chk"));
    EXPECT_EQ(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "second.chk"));

    // An unloaded chunk deleted on its own leaves its parent's list whole.
    Chunk* a1 = ChunkGetChildByName(ChunkGetChildByName(first, "a"), "a1");
    ASSERT_EQ(1, a1->DropDataBelow(manager));
    ASSERT_EQ(1, ChunkMgrDeleteChunk(manager, a1));
    Chunk* a = ChunkGetChildByName(first, "a");
    EXPECT_EQ(1u, ChunkGetChildCount(a));
    EXPECT_EQ("a2", Name(ChunkGetChildByIndex(a, 0)));
    // The sibling that is left has to become the first child, with no link back to the deleted a1.
    EXPECT_EQ(nullptr, ChunkGetChildByIndex(a, 0)->GetPrevSibling());
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, first));
}

TEST_F(ReloadTest, AFileChangedOnDiskIsNotReadIntoUnloadedChunks) {
    Chunk* fold = Load("changed.chk", NestedFile());
    Chunk* b = ChunkGetChildByName(fold, "b");
    ASSERT_EQ(1, b->DropDataBelow(manager));
    // Same length, another index: a chunk that kept its data renamed.
    Bytes other = NestedFile();
    // The name lies at offset 32 + 48 + 16 = 96: past the two headers, the entry of a, and the
    // type, size, id and flags of a1. Changing that byte turns "a1" into "z1" and leaves all sizes
    // alone, so only a comparison of the index can notice.
    const std::size_t nameOfA1 = 32 + 48 * 1 + 16; // the second entry's name
    ASSERT_EQ('a', other[nameOfA1]);
    other[nameOfA1] = 'z';
    WriteBytes(dir.File("changed.chk"), other);
    for (const char* name : {"x1", "x2", "x3"}) // three other open files close this one
        Load(name, BuildChunkFile({Leaf("DATA", "x", "x")}));
    // The limit is three open files, so the third extra load pushes changed.chk to the closed
    // list. Holding b then has to open it again and meets the changed index.
    ASSERT_EQ(1u, manager->ClosedFiles().size());
    EXPECT_EQ(0, ChunkMgrHoldChunk(manager, b));
    EXPECT_EQ(0, ChunkIsLoaded(b));
    EXPECT_TRUE(Contains(TakeErrors(), "not the one loaded before"));
    EXPECT_EQ("one", Payload(ChunkGetChildByName(ChunkGetChildByName(fold, "a"), "a1"))); // the rest is kept
}

namespace {
// A splitter of its own address, so that the configuration read back can be told apart from one
// holding the default.
const char* NoSplit(const char*, char*) { return nullptr; }
} // namespace

TEST_F(ReloadTest, ARunningManagerTakesANewConfigurationAndReportsIt) {
    ChunkManagerConfig config{};
    manager->GetConfig(&config);
    EXPECT_EQ(3, config.maxOpenFiles);
    EXPECT_EQ(10, config.fileListSize);
    EXPECT_EQ(100000u, config.memoryLimit);
    EXPECT_EQ(&SplitURLSegment, config.splitter);

    // Fields left at zero or null ask for defaults: the list size becomes 20 and the resolver
    // DefaultURLResolver.
    ChunkManagerConfig next{};
    next.maxOpenFiles = 1;
    next.fileListSize = 0; // the default
    next.splitter = NoSplit;
    next.testProduct = "atlas";
    next.testDir = "D:\\atlas";
    manager->SetConfig(&next);
    ChunkManagerConfig now{};
    manager->GetConfig(&now);
    EXPECT_EQ(1, now.maxOpenFiles);
    EXPECT_EQ(20, now.fileListSize);
    EXPECT_EQ(&NoSplit, now.splitter);
    EXPECT_EQ(&DefaultURLResolver, now.resolver);
    EXPECT_STREQ("atlas", now.testProduct);
    EXPECT_STREQ("D:\\atlas", now.testDir);

    // One open file now: a second load closes the first.
    next.splitter = nullptr;
    // The null splitter asks for the default again before files are loaded; the limit of one open
    // file stays in the same structure.
    manager->SetConfig(&next);
    Load("one.chk", NestedFile());
    Load("two.chk", NestedFile());
    EXPECT_EQ(1u, manager->OpenFiles().size());
    // The first file is closed, not unloaded: it moves to the other list and still counts as
    // loaded.
    EXPECT_EQ(1u, manager->ClosedFiles().size());
}

// The counts leave out type and count themselves. The file header has 8 bytes after them, the
// index 8 + 3 x 48 = 152, the folder 40 + 8 + 50 = 98, and the empty leaf only the 40 bytes left
// of its entry. Children are indented by four spaces.
TEST_F(ReloadTest, TheDumpListsTheHeadersAndEveryIndexEntryIndented) {
    ChunkFile file(nullptr);
    ASSERT_EQ(1, file.SetPath(Put("dump.chk", BuildChunkFile({Folder("DOCU", "doc", {Leaf("DATA", "a", Bytes(10, 1))}),
                                                              Leaf("TEXT", "t", "")}))
                                  .c_str()));
    ASSERT_EQ(1, file.Open());
    char* text = file.DumpToText();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(
        std::string("######## File Header ########\r\n"
                    "type   = QORC\r\ncount   = 8\r\nversion = 1\r\nflags            = 0\r\n\r\n"
                    "######## File Index #########\r\n"
                    "type   = INDX\r\ncount            = 152\r\ntop level chunks = 2\r\ntotal chunks     = 3\r\n\r\n"
                    "type   = DOCU\r\ncount   = 98\r\nid      = 0\r\nflags   = 1\r\nname    = \"doc\"\r\n\r\n"
                    "    type   = DATA\r\n    count   = 50\r\n    id      = 0\r\n    flags   = 0\r\n"
                    "    name    = \"a\"\r\n\r\n"
                    "type   = TEXT\r\ncount   = 40\r\nid      = 0\r\nflags   = 0\r\nname    = \"t\"\r\n\r\n"),
        text);
    // The text belongs to the caller and is copied here, because the comparison with the cut dump
    // comes after MemFree.
    const std::string whole = text;
    MemFree(text);

    // A fixed buffer too small for it all is filled up with dots.
    char fixed[250];
    EXPECT_EQ(1, file.Dump(fixed, nullptr, sizeof fixed));
    // 249 characters and the closing zero use up the 250 bytes.
    EXPECT_EQ(249u, std::strlen(fixed));
    const std::string cut = fixed;
    // The cut text is compared only up to the last character that is not a dot; up to there it has
    // to equal the full dump.
    const std::size_t dots = cut.find_last_not_of('.') + 1;
    EXPECT_EQ(whole.substr(0, dots), cut.substr(0, dots));
    EXPECT_GT(cut.size() - dots, 0u);
    char tiny[100];
    EXPECT_EQ(0, file.Dump(tiny, nullptr, sizeof tiny));
    EXPECT_TRUE(Contains(BoxTexts(), "Need more than 200 bytes"));
}

TEST_F(ReloadTest, TheDumpOfADamagedIndexStopsWithAReason) {
    Bytes bytes = BuildChunkFile({Folder("DOCU", "doc", {Leaf("DATA", "a", "x")})});
    // Offset 44 is the flags field of the first entry, whose lower half is the child count.
    // Opening the file does not check it; the dump does when it looks for a second child and the
    // index has ended.
    PutBE32(bytes, 32 + 12, 5); // the folder claims five children
    ChunkFile file(nullptr);
    ASSERT_EQ(1, file.SetPath(Put("bad.chk", bytes).c_str()));
    ASSERT_EQ(1, file.Open());
    EXPECT_EQ(nullptr, file.DumpToText());
    EXPECT_TRUE(Contains(TakeErrors(), "Unexpected end-of-file in file"));
}
