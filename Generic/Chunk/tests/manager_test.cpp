// The chunk tree: navigation, holding and releasing with the open and closed file lists,
// the memory budget, deleting, attached data and link chunks.
#include "Generic/Chunk/Chunk.h"
#include "Generic/Chunk/ChunkFile.h"
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkFixture.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

using namespace chunktest;

namespace {

// Exercises the chunk manager through small files built in memory, written to a temporary folder
// and loaded below the root. The manager keeps a short list of open files and a longer one of
// closed files whose chunks stay in the tree; holds decide which of these may be unloaded when a
// list or the memory budget is full. Most tests therefore follow one pattern: load, hold, cause
// pressure or attempt a deletion, then compare lists, hold counts and memory. Holds and releases
// must balance, because a chunk still held blocks the deletion of the tree above it. Later tests
// add links, lookup by number, copying through the writer and reading a whole subtree at once.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

} // namespace

class ManagerTest : public ChunkFixture {
protected:
    // The single leaf's payload is the file's own name, so the bytes read back tell which file
    // they came from.
    Chunk* LoadSmall(const std::string& name) { return Load(name, BuildChunkFile({Leaf("DATA", "x", name)})); }

    // Turns file records into the names of the chunks they were loaded into, keeping the list's
    // order, so that the tests can compare order as well as content.
    std::vector<std::string> Names(const std::vector<ChunkFile*>& files) {
        std::vector<std::string> names;
        for (ChunkFile* f : files)
            names.push_back(Name(f->owner));
        return names;
    }
    // Least recently used first: the front entry is the next to be closed.
    std::vector<std::string> Open() { return Names(manager->OpenFiles()); }
    std::vector<std::string> Closed() { return Names(manager->ClosedFiles()); }
    using List = std::vector<std::string>;
};

TEST_F(ManagerTest, NavigatesTheTree) {
    Chunk* fold = Load("nav", BuildChunkFile({Folder("DOCU", "a", {Leaf("DATA", "a1", "1"), Leaf("DATA", "a2", "2")}),
                                              Folder("DOCU", "b", {Leaf("DATA", "b1", "1")}), Leaf("TEXT", "c", "3")}));
    Chunk* a = ChunkGetChildByIndex(fold, 0);
    Chunk* b = ChunkGetChildByIndex(fold, 1);
    Chunk* c = ChunkGetChildByIndex(fold, 2);
    EXPECT_EQ(nullptr, ChunkGetChildByIndex(fold, 3));
    EXPECT_EQ(nullptr, ChunkGetChildByIndex(c, 0));
    // The names "." and ".." are path steps, for the chunk itself and its parent, and not names of
    // children.
    EXPECT_EQ(a, ChunkGetChildByName(a, "."));
    EXPECT_EQ(fold, ChunkGetChildByName(a, ".."));
    EXPECT_EQ(c, ChunkGetChildByName(fold, "c"));
    // Names are compared with case.
    EXPECT_EQ(nullptr, ChunkGetChildByName(fold, "C"));
    EXPECT_EQ(3u, ChunkGetChildCount(fold));
    EXPECT_EQ(3u, ChunkCountChildren(fold)); // the second entry point of each
    EXPECT_EQ(b, ChunkGetNext(a));
    EXPECT_EQ(nullptr, ChunkGetNext(c));
    Chunk* two[2];
    // An array too small for all three children is refused, not filled in part.
    EXPECT_EQ(0, ChunkGetChildren(fold, two, 2));
    Chunk* three[3];
    ASSERT_EQ(1, ChunkGetChildren(fold, three, 3));
    EXPECT_EQ(c, three[2]);
    EXPECT_EQ(c, ChunkFindChild(fold, "TEXT"));
    EXPECT_EQ(b, ChunkFindLastChild(fold, "DOCU"));
    EXPECT_EQ(b, ChunkFindNextSibling(a, "DOCU"));
    EXPECT_EQ(b, ChunkFindPrevSibling(c, "DOCU")); // the nearest first
    EXPECT_EQ(a, ChunkFindPrevSibling(b, "DOCU"));
    Chunk* a2 = ChunkGetChildByName(a, "a2");
    EXPECT_EQ(a2, ChunkGetPrevInTree(b)); // the last chunk of the first child's subtree
    EXPECT_EQ(nullptr, ChunkGetPrevInTree(ChunkGetChildByIndex(ChunkGetChildByIndex(ChunkMgrGetRoot(manager), 0), 0)));
    // Tree order is preorder: from b the walk goes down to b1, and from b1, which has no child or
    // next sibling, up and across to c.
    EXPECT_EQ(ChunkGetChildByName(b, "b1"), ChunkGetNextInTree(b));
    EXPECT_EQ(c, ChunkGetNextInTree(ChunkGetChildByName(b, "b1")));
    EXPECT_EQ(1, ChunkIsType(c, "TEXT"));
    EXPECT_EQ(0, ChunkIsRuntime(c));
}

TEST_F(ManagerTest, OpenFilesAreKeptToThreeMostRecentlyUsed) {
    Chunk* f1 = LoadSmall("f1");
    LoadSmall("f2");
    LoadSmall("f3");
    EXPECT_EQ((List{"f1", "f2", "f3"}), Open());
    Chunk* f4 = LoadSmall("f4");
    // The fourth file exceeds the limit of three, so f1 at the front is closed. Its chunks stay in
    // the tree, which is why x1 can be fetched below without opening anything.
    EXPECT_EQ((List{"f2", "f3", "f4"}), Open());
    EXPECT_EQ((List{"f1"}), Closed());

    Chunk* x1 = ChunkGetChildByIndex(f1, 0);
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, x1)); // reopens f1, closes the least recently used
    EXPECT_EQ((List{"f3", "f4", "f1"}), Open());
    EXPECT_EQ((List{"f2"}), Closed());
    char got[2];
    EXPECT_EQ(1, ChunkGetData(x1, got, 2));
    EXPECT_EQ(0, std::memcmp(got, "f1", 2));

    // A hold on a file that is already open moves it to the back and closes nothing: f3, f4, f1
    // becomes f3, f1, f4.
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, ChunkGetChildByIndex(f4, 0)));
    EXPECT_EQ((List{"f3", "f1", "f4"}), Open());
    ChunkFileInfo info{};
    ChunkGetFileInfo(x1, &info);
    EXPECT_NE(nullptr, info.file);
    // The file header, one index entry and the body's own header come before the payload, which
    // puts it at 128.
    EXPECT_EQ(32u + 48 + 48, info.payloadOffset);
    EXPECT_EQ(2u, info.payloadLength);
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, x1));
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, ChunkGetChildByIndex(f4, 0)));
}

TEST_F(ManagerTest, AHeldChunkOfAClosedFileIsReadByOpeningItAgain) {
    Chunk* f1 = LoadSmall("f1");
    Chunk* x1 = ChunkGetChildByIndex(f1, 0);
    // Held before the other three files arrive, so f1 is the oldest of four when the limit of
    // three is reached.
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, x1));
    for (const char* name : {"f2", "f3", "f4"})
        ASSERT_EQ(1, ChunkMgrHoldChunk(manager, ChunkGetChildByIndex(LoadSmall(name), 0)));
    EXPECT_EQ((List{"f1"}), Closed()); // closed although one of its chunks is held
    ChunkFileInfo info{};
    // Asking for the file information opens the file again; the chunk needs no second hold for it.
    ChunkGetFileInfo(x1, &info);
    ASSERT_NE(nullptr, info.file);
    char got[2] = {};
    // The caller places the stream itself, using the offset that came with it.
    ASSERT_EQ(0, std::fseek(info.file, static_cast<long>(info.payloadOffset), SEEK_SET));
    ASSERT_EQ(2u, std::fread(got, 1, 2, info.file));
    EXPECT_EQ(0, std::memcmp(got, "f1", 2));
}

TEST_F(ManagerTest, TheClosedListGrowsRatherThanUnloadAHeldFile) {
    std::vector<Chunk*> held;
    // Fourteen held files leave 3 open and 11 closed, one more than the 10 configured. Unloading
    // one would destroy a held chunk, so the list is extended instead.
    for (int i = 0; i < 14; ++i) {
        Chunk* fold = LoadSmall("g" + std::to_string(i));
        held.push_back(ChunkGetChildByIndex(fold, 0));
        ASSERT_EQ(1, ChunkMgrHoldChunk(manager, held.back()));
    }
    EXPECT_EQ(3u, manager->OpenFiles().size());
    EXPECT_EQ(11u, manager->ClosedFiles().size());
    EXPECT_EQ(11u, manager->FileListSize());
    for (Chunk* c : held)
        EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, c));
    // Released files are closable: the next file closed unloads the oldest of them.
    LoadSmall("g14");
    // One file moves over from the open list and one is unloaded, 11 + 1 - 1. The list keeps its
    // extended length and does not shrink back to 10.
    EXPECT_EQ(11u, manager->ClosedFiles().size());
    EXPECT_EQ(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "g0"));
    EXPECT_NE(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "g1"));
}

TEST_F(ManagerTest, ReleasingMakesAFileClosableAndFreeingUnloadsItWithItsFolder) {
    Put("BUTTONS.CHK", BuildChunkFile({Leaf("WBMP", "face", "bmp")}));
    // Walking the URL loads the file on the way: "buttons" is a row of the program's file
    // hierarchy, and its chunk becomes the parent of what the file holds.
    Chunk* buttons = ChunkMgrGetChunk(manager, nullptr, "qortp://terrox97/buttons");
    ASSERT_NE(nullptr, buttons);
    // Taken with the file loaded and nothing held; both the release below and the second walk must
    // come back to this number.
    const std::uint32_t loaded = manager->MemoryInUse();
    Chunk* face = ChunkMgrGetChunk(manager, buttons, "face");
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, face));
    EXPECT_EQ(0u, ChunkMgrFreeMemory(manager, 1000000)); // held: nothing can go
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, face));
    EXPECT_EQ(loaded, manager->MemoryInUse());
    // Memory is freed in whole files, so asking for a single byte gives back everything the file
    // accounted for.
    const std::uint32_t freed = ChunkMgrFreeMemory(manager, 1);
    EXPECT_EQ(kChunkFileMemory + 2 * kLoadedChunkMemory, freed); // the file, its chunk and "buttons"
    // The folder above "buttons" is not part of the file and stays, so the new walk has a place to
    // start from.
    Chunk* product = ChunkGetChildByName(ChunkMgrGetRoot(manager), "terrox97");
    EXPECT_EQ(nullptr, ChunkGetChildByName(product, "buttons"));
    // A new walk makes them again.
    EXPECT_NE(nullptr, ChunkMgrGetChunk(manager, nullptr, "qortp://terrox97/buttons/face"));
    EXPECT_EQ(loaded, manager->MemoryInUse());
}

TEST_F(ManagerTest, TheBudgetFreesOnlyWhatANewChunkNeeds) {
    LoadSmall("old");
    LoadSmall("newer");
    // In use lies just under the limit, closer than one chunk: making a chunk frees the
    // few bytes missing, which takes the oldest file only.
    const std::uint32_t inUse = manager->MemoryInUse();
    // The limit is 50 bytes above what is in use, so setting it needs no unloading. The next chunk
    // costs more than 50 and falls short by less than one file.
    EXPECT_EQ(inUse, ChunkMgrSetMemoryLimit(manager, inUse + 50)); // nothing freed
    ASSERT_NE(nullptr, NewFold("one more"));
    EXPECT_EQ(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "old"));
    // Unloading stops as soon as the new chunk fits; continuing to the next file would discard
    // data without need.
    EXPECT_NE(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "newer"));
    EXPECT_LE(manager->MemoryInUse(), manager->MemoryLimit());
}

TEST_F(ManagerTest, LoadingOverTheBudgetUnloadsOldFilesNotInUse) {
    ChunkMgrSetMemoryLimit(manager, 3000);
    Chunk* first = LoadSmall("first");
    Chunk* x = ChunkGetChildByIndex(first, 0);
    // The hold outweighs age: the older file stays and the newer one, which nobody holds, is
    // unloaded in its place.
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, x));
    LoadSmall("second");
    std::vector<TestChunk> many;
    // Thirty chunks in one file are enough to push the total over 3000.
    for (int i = 0; i < 30; ++i)
        many.push_back(Leaf("DATA", "c" + std::to_string(i), "x"));
    Load("big", BuildChunkFile(many));
    EXPECT_NE(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "first")); // held
    EXPECT_EQ(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "second"));
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, x));
}

TEST_F(ManagerTest, HeldChunksCannotBeDeleted) {
    Chunk* fold = Load("pins", BuildChunkFile({Folder("MPIN", "p", {Leaf("TEXT", "t", "x")})}));
    Chunk* text = ChunkGetChildByIndex(ChunkGetChildByIndex(fold, 0), 0);
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, text));
    // The held chunk lies two levels below the one being deleted, so the whole subtree has to be
    // searched before anything is removed.
    EXPECT_EQ(0, ChunkMgrDeleteChunk(manager, fold));
    EXPECT_TRUE(Contains(TakeErrors(), "cannot be deleted."));
    EXPECT_EQ(text, ChunkGetChildByIndex(ChunkGetChildByIndex(fold, 0), 0)); // nothing went
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, text));
    // A release without a matching hold reports failure and leaves the count at zero. Were it to
    // go below zero, a later hold would not protect the chunk.
    EXPECT_EQ(0, ChunkMgrReleaseChunk(manager, text)); // once more than held
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));
    // Deleting the chunk a file was loaded into also closes the file and drops it from the list.
    EXPECT_TRUE(manager->OpenFiles().empty());
    // The root cannot be deleted, even when nothing is held.
    EXPECT_EQ(0, ChunkMgrDeleteChunk(manager, ChunkMgrGetRoot(manager)));
}

// Whether a deletion must look for held chunks at all is kept as a count of the held
// chunks: holds of other trees, more holds than one and their releases keep it right.
TEST_F(ManagerTest, AHeldChunkGuardsItsTreeWhileOthersAreHeldAndReleased) {
    Chunk* first = Load("first", BuildChunkFile({Folder("MPIN", "p", {Leaf("TEXT", "t", "x")})}));
    Chunk* second = Load("second", BuildChunkFile({Folder("MPIN", "q", {Leaf("TEXT", "u", "y")})}));
    Chunk* firstText = ChunkGetChildByIndex(ChunkGetChildByIndex(first, 0), 0);
    Chunk* secondText = ChunkGetChildByIndex(ChunkGetChildByIndex(second, 0), 0);
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, firstText));
    // A second hold of the same chunk must not count as a second held chunk. The number of held
    // chunks runs 1, 1, 2, 1, 1 through these five calls.
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, firstText));
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, secondText));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, secondText));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, firstText));
    // Had the first release of this chunk lowered the number to 0, the search would be skipped and
    // the tree deleted under its remaining holder.
    EXPECT_EQ(0, ChunkMgrDeleteChunk(manager, first)) << "still held once";
    EXPECT_TRUE(Contains(TakeErrors(), "cannot be deleted."));
    // The number is still 1 here, so the search does run, and it finds nothing held in this tree.
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, second));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, firstText));
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, first));
}

TEST_F(ManagerTest, ReadDataStaysValidWhileTheChunkIsHeld) {
    Chunk* fold = LoadSmall("data");
    Chunk* x = ChunkGetChildByIndex(fold, 0);
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, x));
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, x)); // a second holder
    void* buffer = MemAlloc(4);
    // The length has to match exactly; a wrong one copies nothing useful, returns 0 and shows a
    // message box.
    EXPECT_EQ(0, ChunkReadData(x, buffer, 3)); // one byte short
    EXPECT_TRUE(Contains(BoxTexts(), "Wrong data size passed to ChunkData::GetData. Got 3, expected 4"));
    // This read fills the caller's buffer and also leaves a copy with the chunk, which the pointer
    // calls below return.
    ASSERT_EQ(1, ChunkReadData(x, buffer, 4));
    MemFree(buffer); // the caller's buffer goes; the chunk's copy stays
    const void* pointer = nullptr;
    std::uint32_t length = 0;
    ASSERT_EQ(1, ChunkGetDataPointer(x, &pointer, &length));
    ASSERT_NE(nullptr, pointer);
    EXPECT_EQ(0, std::memcmp(pointer, "data", 4));
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, x));
    ASSERT_EQ(1, ChunkGetDataPointer(x, &pointer, &length));
    EXPECT_EQ(0, std::memcmp(pointer, "data", 4)); // one holder left
    EXPECT_EQ(1, ChunkMgrReleaseChunk(manager, x));
    // The last release dropped the copy, so the pointer is null. The length is still 4 because it
    // comes from the index and not from the data.
    ChunkGetDataPointer(x, &pointer, &length);
    EXPECT_EQ(nullptr, pointer);
    EXPECT_EQ(4u, length);
}

TEST_F(ManagerTest, RuntimeChunksKeepTheirOwnCopyOfTheirData) {
    char data[] = "made";
    Chunk* fold = NewFold("rt");
    Chunk* chunk = ChunkMgrCreateRuntimeChunk(manager, fold, "r", "DATA", 0, data, 4);
    ASSERT_NE(nullptr, chunk);
    // Changing the source after creation shows whether the chunk copied the bytes or just kept the
    // pointer.
    std::memcpy(data, "gone", 4);
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, chunk));
    // For a loaded chunk the last release drops the data, as it can be read from the file again. A
    // chunk made at run time has no file behind it and must keep its data.
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, chunk));
    char got[4];
    ASSERT_EQ(1, ChunkGetData(chunk, got, 4));
    EXPECT_EQ(0, std::memcmp(got, "made", 4));
    Chunk* loaded = ChunkGetChildByIndex(LoadSmall("file"), 0);
    // A loaded chunk's data belongs to its file, so it cannot be replaced in memory; the call
    // returns 0 and queues an error.
    EXPECT_EQ(0, loaded->SetData(data, 4));
    EXPECT_TRUE(Contains(TakeErrors(), "Illegal operation on non-runtime chunk x."));
}

// Children are appended after the last one and the links follow deletions at either end.
TEST_F(ManagerTest, ChildrenComeAndGoAtEitherEndInOrder) {
    Chunk* fold = NewFold("order");
    auto make = [&](const char* name) { return ChunkMgrCreateRuntimeChunk(manager, fold, name, "DATA", 0, nullptr, 0); };
    // Walks the forward links from the first child. The backward links are checked separately
    // through the last-child and previous-sibling searches.
    auto names = [&] {
        std::string all;
        for (Chunk* c = ChunkGetChildByIndex(fold, 0); c; c = ChunkGetNextSibling(c))
            all += c->NameText();
        return all;
    };
    Chunk* a = make("a");
    make("b");
    Chunk* c = make("c");
    // Removing the last child must move the parent's last link back to b; otherwise d would be
    // attached to a deleted chunk and be missing from the walk.
    ASSERT_EQ(1, ChunkMgrDeleteChunk(manager, c));
    Chunk* d = make("d");
    EXPECT_EQ("abd", names());
    EXPECT_EQ(d, ChunkFindLastChild(fold, "DATA"));
    EXPECT_EQ(ChunkGetChildByName(fold, "b"), ChunkFindPrevSibling(d, "DATA"));
    // Removing the first child and then the last leaves b alone, which is then both first and
    // last, and e has to follow it.
    ASSERT_EQ(1, ChunkMgrDeleteChunk(manager, a));
    ASSERT_EQ(1, ChunkMgrDeleteChunk(manager, d));
    make("e");
    EXPECT_EQ("be", names());
    EXPECT_EQ(2u, ChunkGetChildCount(fold));
    // With both remaining children gone, first and last link must be empty again, so that f starts
    // a new list without a previous sibling.
    ASSERT_EQ(1, ChunkMgrDeleteChunk(manager, ChunkGetChildByName(fold, "b")));
    ASSERT_EQ(1, ChunkMgrDeleteChunk(manager, ChunkGetChildByName(fold, "e")));
    EXPECT_EQ(nullptr, ChunkFindLastChild(fold, "DATA"));
    make("f");
    EXPECT_EQ("f", names());
    EXPECT_EQ(nullptr, ChunkFindPrevSibling(ChunkGetChildByName(fold, "f"), "DATA"));
}

class LinkTest : public ManagerTest {
protected:
    // Makes a link chunk whose payload is the path, filled with zeros to 128 bytes. The path must
    // be shorter than that: resize would cut a longer one, and one of exactly 128 would have no
    // terminator.
    static TestChunk Link(const char* name, const std::string& path) {
        Bytes bytes(path.begin(), path.end());
        bytes.resize(128, 0);
        return Leaf("HREF", name, bytes);
    }
};

TEST_F(LinkTest, ALinkAnswersForItsTargetAndKeepsItsPath) {
    // The path starts at the link itself, so ".." is the file's chunk and "target" its first
    // child.
    Chunk* fold = Load("links", BuildChunkFile({Leaf("DATA", "target", "hello"), Link("link", "../target")}));
    Chunk* target = ChunkGetChildByName(fold, "target");
    Chunk* link = ChunkGetChildByName(fold, "link");
    EXPECT_EQ(0u, ChunkGetDataLength(link)); // unresolved
    EXPECT_EQ("", Type(link));
    for (int round = 0; round < 2; ++round) { // the path survives the release
        ASSERT_EQ(1, ChunkMgrHoldChunk(manager, link)) << round;
        // While held, the link reports its target's type, length and data. Its own type stays
        // available through the separate call, and the type test below still accepts HREF.
        EXPECT_EQ("DATA", Type(link));
        char own[5] = {};
        ChunkGetOwnType(link, own);
        EXPECT_STREQ("HREF", own);
        EXPECT_EQ(1, ChunkIsType(link, "HREF"));
        ASSERT_EQ(5u, ChunkGetDataLength(link));
        char got[5];
        ASSERT_EQ(1, ChunkGetData(link, got, 5));
        EXPECT_EQ(0, std::memcmp(got, "hello", 5));
        // Holding the link holds the target as well, which keeps the target's data in place;
        // releasing the link must give that hold back.
        EXPECT_EQ(1, target->HoldCount());
        ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, link));
        EXPECT_EQ(0, target->HoldCount());
        // After the release the link counts as unresolved again, so the next round has to resolve
        // it from its path once more.
        EXPECT_EQ(0u, ChunkGetDataLength(link));
    }
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));
}

TEST_F(LinkTest, LinkCyclesAndSelfLinksAreRefused) {
    // Link a reaches itself by way of b, self does so in one step, lost names a chunk that does
    // not exist, and empty has no path at all.
    Chunk* fold = Load("cycle", BuildChunkFile({Link("a", "../b"), Link("b", "../a"), Link("self", "."),
                                                Link("lost", "../nowhere"), Leaf("HREF", "empty", Bytes{})}));
    for (const char* name : {"a", "self"}) {
        Chunk* link = ChunkGetChildByName(fold, name);
        // The hold itself succeeds and just the resolving fails, so the caller still owes a
        // release.
        ASSERT_EQ(1, ChunkMgrHoldChunk(manager, link)) << name;
        EXPECT_TRUE(Contains(TakeErrors(), "leads back to itself")) << name;
        ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, link)) << name;
    }
    Chunk* lost = ChunkGetChildByName(fold, "lost");
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, lost)); // an unresolved link holds all the same
    EXPECT_TRUE(Contains(TakeErrors(), "not found."));
    EXPECT_EQ(0u, ChunkGetDataLength(lost));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, lost));
    // Without a path there is nothing to resolve later, so here the hold is refused and no release
    // follows.
    EXPECT_EQ(0, ChunkMgrHoldChunk(manager, ChunkGetChildByName(fold, "empty")));
    EXPECT_TRUE(Contains(TakeErrors(), "HREF chunk has no reference."));
    // A cycle abandoned halfway must not leave a hold on the links it passed through, or the
    // deletion below would fail.
    for (Chunk* c = ChunkGetChildByIndex(fold, 0); c; c = ChunkGetNextSibling(c))
        EXPECT_EQ(0, c->HoldCount()) << Name(c);
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));
}

TEST_F(ManagerTest, ChunksAreFoundByURLIdThroughTheTable) {
    Put("BUTTONS.CHK", BuildChunkFile({Leaf("WBMP", "face", "bmp")}));
    // Two rows of 68 bytes: a four-byte id, lowest byte first, then the URL in the remaining 64.
    // The second row stays zero.
    Bytes table(68 * 2, 0);
    table[0] = 5;
    const std::string url = "qortp://terrox97/buttons/face";
    std::memcpy(table.data() + 4, url.data(), url.size());
    platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(777), table);
    // Points the URL lookup at the table registered just above, resource 777, together with the
    // file hierarchy 16053.
    URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 777, 16053);

    Chunk* face = ChunkMgrGetChunkByID(manager, 5);
    ASSERT_NE(nullptr, face);
    EXPECT_EQ("face", Name(face));
    EXPECT_EQ(5u, ChunkGetURLID(face));
    // The second lookup returns the same chunk and does not load the file again.
    EXPECT_EQ(face, ChunkMgrGetChunkByID(manager, 5));
    EXPECT_EQ(nullptr, ChunkMgrGetChunkByID(manager, 9));
    EXPECT_TRUE(Contains(BoxTexts(), "URL ID 9 not found."));
    // Deleting the chunk takes it out of the table; the id finds it again by its URL.
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, ChunkGetParent(face)));
    EXPECT_NE(nullptr, ChunkMgrGetChunkByID(manager, 5));
    URLTerm();
}

TEST_F(ManagerTest, ALoadedFileCopiedByTheWriterKeepsItsBytes) {
    const Bytes original = BuildChunkFile({Folder("MPIN", "p", {Leaf("TEXT", "t", "words"), Leaf("JPEG", "j", "jpeg")}),
                                           Leaf("PDAT", "pin_data", Bytes{0, 0, 0, 0})});
    Chunk* fold = Load("copy.pin", original);
    const ChunkTypeInfo* table = nullptr;
    int count = 0;
    GetChunkTypeTable(&table, &count);
    // The writer takes its record layouts from this table, so it is set before a writer is made.
    ChunkWriterSetTypeTable(table, count);
    const std::string copy = dir.File("copy2.pin");
    ChunkFileWriter* writer = ChunkWriterCreateFromChunk(copy.c_str(), manager, fold);
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    // Compared before the writer is deleted, so the file has to be complete once the write
    // returns. Equal bytes also mean that order, ids, flags and name padding survived.
    EXPECT_EQ(original, ReadBytes(copy));
    ChunkWriterDelete(writer);
}

TEST_F(ManagerTest, LoadingBelowHoldsAndReadsTheListedTypes) {
    Chunk* fold =
        Load("below", BuildChunkFile({Folder("MPIN", "p", {Leaf("TEXT", "t", "words"), Leaf("JPEG", "j", "jpg")}),
                                      Folder("MPIN", "q", {Leaf("TEXT", "t", "more")})}));
    // Types are four bytes without a terminator, so the number of types is passed separately.
    const char types[1][4] = {{'T', 'E', 'X', 'T'}};
    ASSERT_EQ(1, ChunkMgrLoadChunkBelow(manager, fold, types, 1));
    Chunk* t1 = ChunkFindChild(ChunkGetChildByIndex(fold, 0), "TEXT");
    Chunk* t2 = ChunkFindChild(ChunkGetChildByIndex(fold, 1), "TEXT");
    Chunk* j = ChunkFindChild(ChunkGetChildByIndex(fold, 0), "JPEG");
    const void* pointer = nullptr;
    std::uint32_t length = 0;
    // No read was made here: loading below has already read the data, which is why the pointer is
    // not null.
    ChunkGetDataPointer(t2, &pointer, &length);
    ASSERT_NE(nullptr, pointer);
    EXPECT_EQ(0, std::memcmp(pointer, "more", 4));
    EXPECT_EQ(1, t1->HoldCount());
    EXPECT_EQ(0, j->HoldCount());
    ChunkGetDataPointer(j, &pointer, &length);
    EXPECT_EQ(nullptr, pointer);
    // Must be given the same types as the load, so that it releases exactly the chunks that were
    // held.
    ASSERT_EQ(1, ChunkMgrReleaseChunkBelow(manager, fold, types, 1));
    EXPECT_EQ(0, t1->HoldCount());
    ChunkGetDataPointer(t1, &pointer, &length);
    EXPECT_EQ(nullptr, pointer);
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));
}

namespace {

// A payload as a span gives it; "<none>" when the span does not hold it.
std::string SpanText(const ChunkSpan& span, Chunk* chunk) {
    // The bytes belong to the span, so they are copied into a string by length, without relying on
    // a terminator.
    const std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (!ChunkSpanPayload(&span, chunk, &bytes, &length))
        return "<none>";
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

} // namespace

// One read gives every payload of a subtree, the same bytes as reading each chunk; links,
// other files' chunks, run-time chunks and chunks outside the subtree are left to be read
// one by one, and nothing stays held.
TEST_F(LinkTest, ASpanHoldsThePayloadsOfASubtreeAsTheChunksReadThem) {
    Chunk* fold =
        Load("span", BuildChunkFile({Folder("MPIN", "p", {Leaf("TEXT", "t", "text"), Leaf("JPEG", "j", "jpeg!")}),
                                     Leaf("DATA", "target", "hello"), Link("link", "../target")}));
    Chunk* pin = ChunkGetChildByName(fold, "p");
    Chunk* text = ChunkGetChildByName(pin, "t");
    Chunk* jpeg = ChunkGetChildByName(pin, "j");
    Chunk* target = ChunkGetChildByName(fold, "target");
    Chunk* link = ChunkGetChildByName(fold, "link");
    Chunk* other = ChunkGetChildByIndex(LoadSmall("other"), 0);
    Chunk* runtime = NewFold("runtime");

    ChunkSpan span;
    // The limit of 1 << 20 bytes is far above the size of this file, so the whole subtree is read
    // in one go.
    ASSERT_EQ(1, ChunkMgrReadSpan(manager, fold, 1 << 20, &span));
    for (Chunk* c : {text, jpeg, target})
        EXPECT_EQ(Payload(c), SpanText(span, c)) << Name(c);
    for (Chunk* c : {link, fold, pin, other, runtime})
        EXPECT_EQ("<none>", SpanText(span, c)) << Name(c);
    EXPECT_EQ(0, fold->HoldCount());
    EXPECT_TRUE(TakeErrors().empty());

    // The same span is used again. Its earlier content must be replaced, or target, which lies
    // outside this folder, would still be found.
    ASSERT_EQ(1, ChunkMgrReadSpan(manager, pin, 1 << 20, &span)); // a folder inside the file
    EXPECT_EQ("jpeg!", SpanText(span, jpeg));
    EXPECT_EQ("<none>", SpanText(span, target));
    // Longer than the limit, a link or made at run time: an empty span, nothing queued.
    for (Chunk* c : {fold, link, runtime}) {
        // These cases return success with an empty span, which tells the caller to read chunk by
        // chunk. The limit of 8 is less than the file's payloads take.
        ASSERT_EQ(1, ChunkMgrReadSpan(manager, c, c == fold ? 8 : 1 << 20, &span)) << Name(c);
        EXPECT_TRUE(span.bytes.empty()) << Name(c);
        EXPECT_EQ("<none>", SpanText(span, text)) << Name(c);
    }
    EXPECT_TRUE(TakeErrors().empty());
    // A null chunk is a failure and returns 0, unlike the empty spans above.
    EXPECT_EQ(0, ChunkMgrReadSpan(manager, nullptr, 1 << 20, &span));

    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, fold));

    // A file cut short after it was loaded cannot give its span (its payload lies past
    // what the stream has buffered): the reason is queued and nothing is left held.
    Chunk* cut = Load("cut", BuildChunkFile({Leaf("TEXT", "t", "text"), Leaf("DATA", "big", Bytes(100000, 'x'))}));
    // The file was 100228 bytes long: 128 for header and index, 52 for the text's body and 100048
    // for the big one. At 50000 the text is still whole and the big payload is cut.
    std::filesystem::resize_file(dir.path() / "cut", 50000);
    EXPECT_EQ(0, ChunkMgrReadSpan(manager, cut, 1 << 20, &span));
    EXPECT_FALSE(TakeErrors().empty());
    // The text's four bytes at 176 are still in the file, yet the span does not offer them: a span
    // is filled completely or not at all.
    EXPECT_EQ("<none>", SpanText(span, ChunkGetChildByName(cut, "t")));
    EXPECT_EQ(0, cut->HoldCount());
    EXPECT_EQ(1, ChunkMgrDeleteChunk(manager, cut));
}
