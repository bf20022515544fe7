// The chunk writer: the bytes it writes, its size bookkeeping, names, and saving through a
// temporary file.
#include "Generic/Chunk/ChunkManager.h"
#include "Generic/Chunk/ChunkWriter.h"
#include "Generic/Chunk/tests/ChunkFixture.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/MEMORY/Memory.h"
#include "platform/kernel/tests/HostFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace chunktest;
namespace fs = std::filesystem;

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// The copy is made with MemAlloc because a node takes the block over: no test frees it after
// passing it on. Each node, and each replacement of its data, therefore needs a fresh block.
void* Records(const Bytes& bytes) {
    void* block = MemAlloc(bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// A node of records in memory.
ChunkNode* DataNode(const char* type, const char* name, const Bytes& bytes, std::uint32_t recordSize = 1) {
    // The structure starts as zeros. At most 31 characters of the name are copied, so it stays
    // terminated, while the type is exactly four bytes without a closing zero.
    ChunkNodeInfo info{};
    std::memcpy(info.type, type, 4);
    std::strncpy(info.name, name, 31);
    info.data = bytes.empty() ? nullptr : Records(bytes);
    // The length has to be a whole number of records, as the division drops a rest: 132 bytes of
    // 44-byte records give 3.
    info.count = static_cast<std::uint32_t>(bytes.size() / recordSize);
    info.recordSize = recordSize;
    return ChunkNodeCreate(&info);
}

// The contents come from the file at the path, so data and count stay empty. Option 1 adds a zero
// byte behind the contents, which the pin test uses for its text.
ChunkNode* FileNode(const char* type, const char* name, const std::string& path, std::uint32_t options = 0) {
    ChunkNodeInfo info{};
    std::memcpy(info.type, type, 4);
    std::strncpy(info.name, name, 31);
    info.path = path.c_str();
    info.options = options;
    return ChunkNodeCreate(&info);
}

// Neither data nor path: such a node gets its size from the children attached to it.
ChunkNode* Container(const char* type, const char* name) { return DataNode(type, name, {}); }

// A map-pin record as it lies in memory: two 32-bit and two 16-bit integers in host
// order, then the 32-character name.
Bytes PinRecord(std::int32_t lat, std::int32_t lon, std::uint16_t flags, std::uint16_t icon, const char* name) {
    // 4 + 4 + 2 + 2 + 32 = 44 bytes. The name starts at 12 and the rest of its field stays zero,
    // so names here have to be shorter than 32 characters.
    Bytes r(44, 0);
    std::memcpy(r.data(), &lat, 4);
    std::memcpy(r.data() + 4, &lon, 4);
    std::memcpy(r.data() + 8, &flags, 2);
    std::memcpy(r.data() + 10, &icon, 2);
    std::memcpy(r.data() + 12, name, std::strlen(name));
    return r;
}

// All entries of the folder count, links and pipes too, so a test that knows its own entries
// notices a temporary file left behind.
std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}));
}

} // namespace

class WriterTest : public ChunkFixture {
protected:
    // The writer looks up how to write a type in this table, and a save with a type that has no
    // row fails, so the table is set before any test makes a writer.
    void SetUp() override {
        ChunkFixture::SetUp();
        const ChunkTypeInfo* table = nullptr;
        int count = 0;
        GetChunkTypeTable(&table, &count);
        ChunkWriterSetTypeTable(table, count);
    }
    // The writer goes before the base class cleans up, because it may have been given the
    // fixture's manager and nodes made from its chunks.
    void TearDown() override {
        if (writer)
            ChunkWriterDelete(writer);
        ChunkFixture::TearDown();
    }

    std::uint64_t LengthOf(const std::string& path) { return fs::file_size(path); }

    // Null means there is nothing to delete. A test that deletes its writer has to set this to
    // null or to a new writer, or TearDown would delete it a second time.
    ChunkFileWriter* writer = nullptr;
};

TEST_F(WriterTest, AnEmptyWriterWritesTheTwoHeadersOnly) {
    const std::string path = dir.File("empty.chk");
    writer = ChunkWriterCreate(path.c_str());
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    EXPECT_EQ(BuildChunkFile({}), ReadBytes(path));
    // The reported size is 48 bytes more than the 32 written, the length of one index entry. The
    // same difference appears in the later size checks.
    EXPECT_EQ(32u + 48, ChunkWriterGetFileSize(writer));
    // ... and it loads, adding no chunks.
    Chunk* fold = NewFold("empty");
    // Null stands for a file without a first chunk and is not a failure, which is why the tests
    // that need a successful load compare with ChunkLoadFailed() instead.
    EXPECT_EQ(nullptr, ChunkMgrLoadChunkFile(manager, path.c_str(), fold));
    EXPECT_EQ(0u, ChunkGetChildCount(fold));
}

TEST_F(WriterTest, WritesTheGoldenBytesOfAContainerWithTwoLeaves) {
    const std::string path = dir.File("doc.chk");
    writer = ChunkWriterCreate(path.c_str());
    ChunkNode* doc = Container("DOCU", "doc");
    // The container is attached while still empty, and the sizes above a node have to grow as
    // children come in below it.
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, doc));
    ASSERT_EQ(1, ChunkWriterAddChild(writer, doc, DataNode("DATA", "a", Bytes(10, 1))));
    ASSERT_EQ(1, ChunkWriterAddChild(writer, doc, DataNode("DATA", "b", Bytes(20, 2))));
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    const Bytes file = ReadBytes(path);
    // 32 header bytes, 3 x 48 for the index, then 8 + 166 for the container with both leaves: 350.
    EXPECT_EQ(350u, file.size());
    EXPECT_EQ(
        BuildChunkFile({Folder("DOCU", "doc", {Leaf("DATA", "a", Bytes(10, 1)), Leaf("DATA", "b", Bytes(20, 2))})}),
        file);
    EXPECT_EQ(file.size() + 48, ChunkWriterGetFileSize(writer));
}

TEST_F(WriterTest, APinFileWritesSwappedRecordsAndReadsBack) {
    const std::string text = dir.File("note.txt");
    WriteBytes(text, Bytes{'h', 'i'});
    const std::string picture = dir.File("pic.jpg");
    WriteBytes(picture, Bytes(100, 0xD8));
    const std::string path = dir.File("MINE.PIN");

    writer = ChunkWriterCreate(path.c_str());
    ChunkWriterSetManager(writer, manager);
    Bytes records;
    for (int i = 0; i < 3; ++i) {
        // The values have different bytes at each place, so a field that is not swapped, or
        // swapped at the wrong width, shows up. The factor i + 1 tells the records apart.
        const Bytes r = PinRecord(0x01020304 * (i + 1), -5, 0x8001, 0x0203, "Paris");
        records.insert(records.end(), r.begin(), r.end());
    }
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, DataNode("PDAT", "pin_data", records, 44)));
    for (int i = 0; i < 3; ++i) {
        char name[32];
        // The name is taken only when the node is attached, so each round has to ask for a name
        // after the previous pin was added.
        ChunkWriterMakeUniqueName(writer, nullptr, "Paris", name);
        ChunkNode* pin = Container("MPIN", name);
        ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, pin));
        ASSERT_EQ(1, ChunkWriterAddChild(writer, pin, FileNode("TEXT", "text", text, 1)));
        ASSERT_EQ(1, ChunkWriterAddChild(writer, pin, FileNode("JPEG", "picture", picture)));
    }
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    const Bytes file = ReadBytes(path);
    // One PDAT and three pins with a text and a picture each: 1 + 3 x 3 = 10 chunks, of which PDAT
    // and the pins are at the top.
    EXPECT_EQ(10u, GetBE32(file, 28)); // chunks
    EXPECT_EQ(4u, GetBE32(file, 24));  // top-level chunks
    EXPECT_EQ(file.size() + 48, ChunkWriterGetFileSize(writer));
    // Offset 36 is the size field of the first entry. The payload is 4 + 3 x 44 = 136 bytes,
    // because this type puts the number of records in front of them.
    EXPECT_EQ(40u + 136, GetBE32(file, 32 + 4)); // "pin_data": count + 3 x 44 bytes

    Chunk* fold = NewFold("MINE.PIN");
    ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, path.c_str(), fold));
    Chunk* data = ChunkFindChild(fold, "PDAT");
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, data));
    ASSERT_EQ(136u, ChunkGetDataLength(data));
    Bytes payload(136);
    ASSERT_EQ(1, ChunkReadData(data, payload.data(), 136));
    EXPECT_EQ(3u, GetBE32(payload, 0));
    // The second record starts at 4 + 44 = 48 and holds 0x01020304 x 2. The -5 on the next line is
    // the second field of the first record, at 4 + 4.
    EXPECT_EQ(0x02040608u, GetBE32(payload, 4 + 44));
    EXPECT_EQ(static_cast<std::uint32_t>(-5), GetBE32(payload, 8));
    // The two 16-bit fields lie at 4 + 8 and 4 + 10 and are swapped one by one; swapping them as
    // one 32-bit value would exchange flags and icon.
    EXPECT_EQ(Bytes({0x80, 0x01, 0x02, 0x03}), Bytes(payload.begin() + 12, payload.begin() + 16));
    // Characters keep their order; six bytes include the zero behind the name.
    EXPECT_EQ(0, std::memcmp(payload.data() + 16, "Paris", 6));
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, data));

    std::vector<std::string> names;
    for (Chunk* pin = ChunkFindChild(fold, "MPIN"); pin; pin = ChunkFindNextSibling(pin, "MPIN"))
        names.push_back(Name(pin));
    EXPECT_EQ((std::vector<std::string>{"Paris", "Paris1", "Paris2"}), names);
    Chunk* note = ChunkFindChild(ChunkFindChild(fold, "MPIN"), "TEXT");
    EXPECT_EQ(std::string("hi", 3), Payload(note)); // the text and its added zero byte
    Chunk* jpeg = ChunkFindChild(ChunkFindChild(fold, "MPIN"), "JPEG");
    EXPECT_EQ(100u, ChunkGetDataLength(jpeg));
}

TEST_F(WriterTest, SizesFollowReplacedDataAndPaths) {
    const std::string path = dir.File("sizes.chk");
    const std::string big = dir.File("big.bin");
    WriteBytes(big, Bytes(500, 7));
    writer = ChunkWriterCreate(path.c_str());
    ChunkNode* doc = Container("DOCU", "doc");
    ChunkNode* leaf = DataNode("DATA", "leaf", Bytes(10, 1));
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, doc));
    ASSERT_EQ(1, ChunkWriterAddChild(writer, doc, leaf));

    // Saves and then compares the sizes kept in memory with the file. Taking the headers, two
    // index entries and the container's own 8 bytes off the file leaves the container's size: for
    // 10 bytes of data the file has 234, and 234 - 32 - 96 - 8 = 98 = 40 + 8 + 50.
    auto check = [&](const char* step) {
        ASSERT_EQ(1, ChunkWriterWrite(writer)) << step;
        EXPECT_EQ(LengthOf(path) + 48, ChunkWriterGetFileSize(writer)) << step;
        ChunkNodeInfo info{};
        ChunkNodeGetInfo(doc, &info);
        EXPECT_EQ(LengthOf(path) - 32 - 48 * 2 - 8, info.size) << step; // the container covers its bodies
    };
    check("first data");
    ChunkNodeInfo info{};
    // Reading the present values first keeps type and name as they are when the changed structure
    // is set.
    ChunkNodeGetInfo(leaf, &info);
    info.data = Records(Bytes(3, 9));
    info.count = 3;
    // A node has one source, data or a path; the one not in use is set to null here and again
    // below when the path takes over.
    info.path = nullptr;
    ASSERT_EQ(1, ChunkNodeSetInfo(leaf, &info));
    // The container has to shrink as well: 40 + 8 + 43 = 91 instead of 98.
    check("smaller data");
    info.data = Records(Bytes(70, 9));
    info.count = 70;
    ASSERT_EQ(1, ChunkNodeSetInfo(leaf, &info));
    check("larger data");
    info.data = nullptr;
    info.path = big.c_str();
    // The length now comes from the file: 500 bytes make the leaf 540 and the container 588,
    // although the node was attached long before.
    ASSERT_EQ(1, ChunkNodeSetInfo(leaf, &info));
    check("a path on an attached node");
}

TEST_F(WriterTest, NamesAreUniqueAmongSiblings) {
    writer = ChunkWriterCreate(dir.File("names.chk").c_str());
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, Container("MPIN", "Paris")));
    ChunkNode* twin = Container("MPIN", "Paris");
    EXPECT_EQ(0, ChunkWriterAddChild(writer, nullptr, twin));
    EXPECT_TRUE(Contains(BoxTexts(), "There is already a chunk with name:"));
    // The refused node must not be in the list: the first Paris is still the only child.
    EXPECT_EQ(nullptr, ChunkNodeGetNextSibling(ChunkNodeGetFirstChild(ChunkWriterGetRoot(writer))));
    // The twin was not attached, so it belongs to no writer and has to be deleted by the test,
    // with null for the writer.
    ChunkWriterDeleteNode(nullptr, twin);

    struct Case {
        std::string name;
        std::string unique;
    };
    const std::string long31(31, 'x');
    // Now Paris, Paris1 and a name of the full 31 characters are taken. Asking for a name attaches
    // nothing, so the cases below all meet the same siblings.
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, Container("MPIN", long31.c_str())));
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, Container("MPIN", "Paris1")));
    // Paris gets the first free counter, 2, and Rome is free as it stands. The 33-character name
    // is cut to 31, which is taken, and then to 28, which leaves three places for a counter.
    for (const Case& c :
         {Case{"Paris", "Paris2"}, Case{"Rome", "Rome"}, Case{long31 + "yy", std::string(28, 'x') + "1"}}) {
        char out[32];
        ChunkWriterMakeUniqueName(writer, nullptr, c.name.c_str(), out);
        EXPECT_EQ(c.unique, out) << c.name;
    }
}

// Unique names as a pin file's save makes them, one sibling after another, while siblings
// go and are renamed: always the smallest free counter. A node with a few children looks
// at each of them and one with many keeps a set of their names: both are run, the second
// after twelve other children.
TEST_F(WriterTest, UniqueNamesFollowSiblingsThatGoAndAreRenamed) {
    for (const int others : {0, 12}) {
        SCOPED_TRACE(others);
        writer = ChunkWriterCreate(dir.File("many.chk").c_str());
        // Asking and attaching form one step, since a name counts as taken only once its node is
        // in the list. The check is an EXPECT because ASSERT needs a function returning void.
        auto addUnique = [&](const char* base) {
            char unique[32];
            ChunkWriterMakeUniqueName(writer, nullptr, base, unique);
            ChunkNode* node = Container("MPIN", unique);
            EXPECT_EQ(1, ChunkWriterAddChild(writer, nullptr, node)) << unique;
            return node;
        };
        // Collects the names in the order expected in the list: the first ones as they are added,
        // the rest later from the list itself.
        std::string order;
        for (int i = 0; i < others; ++i)
            order += std::string(addUnique(("Other" + std::to_string(i)).c_str())->name) + " ";
        // The first keeps the plain name, so index i carries the counter i: Paris, Paris1 and so
        // on up to Paris4.
        std::vector<ChunkNode*> paris;
        for (int i = 0; i < 5; ++i)
            paris.push_back(addUnique("Paris"));
        EXPECT_STREQ("Paris4", paris[4]->name);
        ChunkNode* twin = Container("MPIN", "Paris3");
        EXPECT_EQ(0, ChunkWriterAddChild(writer, nullptr, twin)) << "a name taken";
        ChunkWriterDeleteNode(nullptr, twin);
        // This node is attached, so the writer is passed, and its name has to leave the set too.
        // paris[2] must not be used afterwards.
        ChunkWriterDeleteNode(writer, paris[2]); // "Paris2" is free again
        EXPECT_STREQ("Paris2", addUnique("Paris")->name);
        // With the gap at 2 filled again, 0 to 4 are all taken and the search goes on to 5.
        EXPECT_STREQ("Paris5", addUnique("Paris")->name);
        ChunkNodeInfo info{};
        // A rename goes through the node's information, and both names change state: Paris1 is
        // free and Lyon is taken, as the next two additions show.
        ASSERT_EQ(1, ChunkNodeGetInfo(paris[1], &info));
        std::strcpy(info.name, "Lyon");
        ASSERT_EQ(1, ChunkNodeSetInfo(paris[1], &info)); // "Paris1" is free again
        EXPECT_STREQ("Paris1", addUnique("Paris")->name);
        EXPECT_STREQ("Lyon1", addUnique("Lyon")->name);
        // The last child taken away, the next one still goes at the end, and the header
        // counts them.
        ChunkNode* root = ChunkWriterGetRoot(writer);
        ChunkNode* last = addUnique("Nice");
        // Deleting the last child has to move the end of the list back to Lyon1; otherwise the
        // next node would be hung behind one that is gone.
        ChunkWriterDeleteNode(writer, last);
        ChunkNode* end = addUnique("Nice");
        int count = 0;
        // The first children were recorded while they were added, so only those after them are
        // collected here.
        for (ChunkNode* c = ChunkNodeGetFirstChild(root); c; c = ChunkNodeGetNextSibling(c), ++count)
            if (count >= others)
                order += std::string(c->name) + " ";
        std::string expected;
        for (int i = 0; i < others; ++i)
            expected += "Other" + std::to_string(i) + " ";
        // Lyon stands where Paris1 was, because a rename does not move a node. The new Paris2,
        // Paris5 and Paris1 follow in the order they were added, not in the order of their
        // counters.
        EXPECT_EQ(expected + "Paris Lyon Paris3 Paris4 Paris2 Paris5 Paris1 Lyon1 Nice ", order);
        EXPECT_EQ(nullptr, ChunkNodeGetNextSibling(end));
        // The lower 16 bits of the flags hold the number of children: 9 in the first round and 21
        // in the second.
        EXPECT_EQ(count, root->Header().flags & 0xFFFF);
        ChunkWriterDelete(writer);
        writer = nullptr;
    }
}

TEST_F(WriterTest, ATypeWithoutATableRowFailsWithoutAMessage) {
    const std::string path = dir.File("odd.chk");
    writer = ChunkWriterCreate(path.c_str());
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, DataNode("ZZZZ", "odd", {})));
    // The return value is the only sign of this failure: no error is queued and neither the
    // destination nor a temporary file is left.
    EXPECT_EQ(0, ChunkWriterWrite(writer));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(0u, FilesIn(dir.path()));
}

TEST_F(WriterTest, AFailedWriteLeavesTheDestinationAsItWas) {
    const std::string path = dir.File("keep.chk");
    const Bytes before = BuildChunkFile({Leaf("DATA", "old", "old bytes")});
    WriteBytes(path, before);
    const std::string source = dir.File("grows.bin");
    WriteBytes(source, Bytes(10, 1));
    writer = ChunkWriterCreate(path.c_str());
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, FileNode("DATA", "grows", source)));
    // The node still carries the size of 10 bytes, while the file now has 20. Writing it anyway
    // would give an index that does not fit the payload, so the save stops.
    WriteBytes(source, Bytes(20, 1)); // changed after it was measured
    EXPECT_EQ(0, ChunkWriterWrite(writer));
    EXPECT_TRUE(Contains(TakeErrors(), "changed while the chunk file was made"));
    EXPECT_EQ(before, ReadBytes(path));
    // The two are keep.chk and grows.bin.
    EXPECT_EQ(2u, FilesIn(dir.path())); // no temporary file left behind

    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Back to the measured length, so that the read-only destination is the one reason left for
    // the save to fail.
    WriteBytes(source, Bytes(10, 1));
    EXPECT_EQ(0, ChunkWriterWrite(writer));
    EXPECT_TRUE(Contains(TakeErrors(), "is read-only."));
    EXPECT_EQ(before, ReadBytes(path));
}

// What lies at the destination stays what it is: a link is followed and keeps naming its
// file, a device is written in place, and a pipe nobody reads fails the save at once.
TEST_F(WriterTest, ASaveFollowsLinksAndLeavesDevicesAndPipesInPlace) {
    const std::string real = dir.File("real.chk");
    WriteBytes(real, Bytes{'o', 'l', 'd'});
    const std::string link = dir.File("link.chk");
    // The target is relative and is therefore looked up in the folder of the link, not in the
    // working directory.
    fs::create_symlink("real.chk", link);
    writer = ChunkWriterCreate(link.c_str());
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    EXPECT_TRUE(fs::is_symlink(link));
    // The new bytes arrive in the file the link names, whose old contents are replaced.
    EXPECT_EQ(BuildChunkFile({}), ReadBytes(real));
    ChunkWriterDelete(writer);

    const std::string device = dir.File("null.chk");
    fs::create_symlink("/dev/null", device);
    writer = ChunkWriterCreate(device.c_str());
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    EXPECT_TRUE(fs::is_symlink(device));
    // Replacing the destination by a renamed temporary file would have put a plain file in the
    // device's place.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    ChunkWriterDelete(writer);

    const std::string pipe = dir.File("pipe.chk");
    ASSERT_EQ(0, platform::test::MakeHostPipe(pipe));
    writer = ChunkWriterCreate(pipe.c_str());
    // Opening a pipe for writing normally waits for a reader, so a plain open would hang the test
    // here.
    EXPECT_EQ(0, ChunkWriterWrite(writer));
    TakeErrors();
    EXPECT_TRUE(fs::is_fifo(pipe));
    // The four are real.chk and the entries link.chk, null.chk and pipe.chk, with links counted as
    // themselves.
    EXPECT_EQ(4u, FilesIn(dir.path())); // no temporary file left behind
}

class WriteViaTempTest : public WriterTest {
protected:
    // A pin file loaded below a fold, and a writer that copies its chunks.
    void SetUp() override {
        WriterTest::SetUp();
        // The count of four zero bytes makes pin_data a list without records. It is not copied to
        // the writer below, so the saved file can be told from the loaded one.
        path = Put("PINS.PIN", BuildChunkFile({Leaf("PDAT", "pin_data", Bytes{0, 0, 0, 0}),
                                               Folder("MPIN", "Rome", {Leaf("TEXT", "text", "old text")})}));
        fold = NewFold("PINS.PIN");
        ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, path.c_str(), fold));
        // Source and destination are the same path: the file being replaced is still loaded and
        // provides the text of Rome.
        writer = ChunkWriterCreate(path.c_str());
        ChunkWriterSetManager(writer, manager);
        ChunkNode* pin = Container("MPIN", "Rome");
        ChunkWriterAddChild(writer, nullptr, pin);
        ChunkWriterAddChild(writer, pin,
                            ChunkNodeCreateFromChunk(manager, ChunkFindChild(ChunkFindChild(fold, "MPIN"), "TEXT")));
        ChunkWriterAddChild(writer, nullptr, DataNode("DATA", "extra", Bytes(5, 5)));
        // Only the path is made here; the save creates the file.
        temp = dir.File("PINS.TMP");
    }

    std::string path;
    std::string temp;
    // A successful save deletes this chunk, so a test must not use it after that.
    Chunk* fold = nullptr;
};

TEST_F(WriteViaTempTest, ReplacesTheLoadedFileAndUnloadsIt) {
    // The path goes in as a writable buffer, because the save reports there where the new file
    // ended up: at the destination, or at the temporary path when that could not be replaced.
    char target[260];
    std::strcpy(target, path.c_str());
    ASSERT_EQ(1, ChunkWriterWriteViaTemp(writer, manager, fold, target, temp.c_str()));
    EXPECT_EQ(path, target);
    EXPECT_FALSE(fs::exists(temp));
    // The save has to unload the old file, whose chunks no longer match what is on disk, and the
    // chunk it hung below goes with it.
    EXPECT_EQ(nullptr, ChunkGetChildByName(ChunkMgrGetRoot(manager), "PINS.PIN"));
    EXPECT_TRUE(manager->OpenFiles().empty() && manager->ClosedFiles().empty());
    // The text was copied from the file that has just been replaced, so it had to be read before
    // the exchange. The old pin_data is gone because the writer had no node for it.
    EXPECT_EQ(BuildChunkFile(
                  {Folder("MPIN", "Rome", {Leaf("TEXT", "text", "old text")}), Leaf("DATA", "extra", Bytes(5, 5))}),
              ReadBytes(path));
}

TEST_F(WriteViaTempTest, AReadOnlyDestinationKeepsTheTemporaryFileAndTheLoadedChunks) {
    const Bytes before = ReadBytes(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    char target[260];
    std::strcpy(target, path.c_str());
    EXPECT_EQ(0, ChunkWriterWriteViaTemp(writer, manager, fold, target, temp.c_str()));
    // The call fails, yet the new contents are kept, and the buffer tells the caller where they
    // are.
    EXPECT_EQ(temp, target);
    EXPECT_TRUE(fs::exists(temp));
    // A deep temporary folder makes the text longer than an error text holds: it is cut there.
    const std::string said = "Failed to write " + path + ". File saved as " + temp + ".";
    EXPECT_TRUE(Contains(BoxTexts(), said.substr(0, kErrorTextSize - 1)));
    EXPECT_EQ(before, ReadBytes(path));
    // The loaded file is still there and readable.
    EXPECT_EQ("old text", Payload(ChunkFindChild(ChunkFindChild(fold, "MPIN"), "TEXT")));
}

// The map-pin code's whole round: open a pin file below the pin folder, read its records,
// save it over itself with one more pin, and open it again.
TEST_F(WriterTest, APinFileIsOpenedSavedOverItselfAndOpenedAgain) {
    Bytes records(4 + 44, 0); // a count of 1 and one record
    // The count is big-endian, so a 1 goes into its last byte.
    records[3] = 1;
    const std::string path =
        Put("MINE.PIN",
            BuildChunkFile({Leaf("PDAT", "pin_data", records), Folder("MPIN", "Rome", {Leaf("TEXT", "text", "old")})}));
    const Bytes stored = ReadBytes(path);
    ASSERT_EQ(Bytes({'Q', 'O', 'R', 'C'}),
              Bytes(stored.begin(), stored.begin() + 4)); // a chunk file, not the older text form

    // The folder chunk is found through a URL, and the pin file is then hung below it by hand, in
    // a runtime chunk of the file's name.
    Chunk* base = ChunkMgrGetChunk(manager, nullptr, "qorchunk://terrox97/mappins");
    ASSERT_NE(nullptr, base);
    Chunk* fold = ChunkMgrCreateRuntimeChunk(manager, base, "MINE.PIN", "FOLD", 0, nullptr, 0);
    ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, path.c_str(), fold));
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, fold)); // keeps the file loaded while the pins use it

    Chunk* data = ChunkFindChild(fold, "PDAT");
    ASSERT_EQ(1, ChunkMgrHoldChunk(manager, data));
    const std::uint32_t length = ChunkGetDataLength(data);
    void* buffer = MemAlloc(length);
    ASSERT_EQ(1, ChunkReadData(data, buffer, length));
    // The buffer starts with the number of records, and the records follow from byte 4.
    EXPECT_EQ(1u, GetBE32(Bytes(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + 4), 0));
    ChunkMgrReleaseChunk(manager, data);
    MemFree(buffer);
    Chunk* rome = ChunkFindChild(fold, "MPIN");
    ASSERT_NE(nullptr, rome);
    // One record goes with one MPIN chunk; a second one appears only after the save.
    EXPECT_EQ(nullptr, ChunkFindNextSibling(rome, "MPIN"));

    writer = ChunkWriterCreate(path.c_str());
    ChunkWriterSetManager(writer, manager);
    // The record of Rome is built again and not copied: node data is in host order and swapped on
    // writing, while the payload read above is already big-endian.
    Bytes all = PinRecord(0, 0, 0, 7, "Rome");
    const Bytes paris = PinRecord(100, 200, 0, 8, "Paris");
    all.insert(all.end(), paris.begin(), paris.end());
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, DataNode("PDAT", "pin_data", all, 44)));
    for (const char* pinName : {"Rome", "Paris"}) {
        char unique[32];
        ChunkWriterMakeUniqueName(writer, nullptr, pinName, unique);
        ChunkNode* pin = Container("MPIN", unique);
        ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, pin));
        // Rome's text is taken from the loaded file, so this node has to be made while the chunks
        // still exist, before the save unloads them.
        ChunkNode* text = std::string(pinName) == "Rome"
                              ? ChunkNodeCreateFromChunk(manager, ChunkFindChild(rome, "TEXT"))
                              : DataNode("TEXT", "text", Bytes{'n', 'e', 'w'});
        ASSERT_EQ(1, ChunkWriterAddChild(writer, pin, text));
    }
    EXPECT_GT(ChunkWriterGetFileSize(writer), 0u);
    ASSERT_EQ(1, ChunkMgrReleaseChunk(manager, fold)); // every hold on the loaded file goes first
    char target[260];
    std::strcpy(target, path.c_str());
    ASSERT_EQ(1, ChunkWriterWriteViaTemp(writer, manager, fold, target, dir.File("MINE.TMP").c_str()));
    ChunkWriterDelete(writer);
    writer = nullptr;
    // The save has deleted the fold, so the pointer is stale and a new chunk of the same name is
    // made for the second load.
    EXPECT_EQ(nullptr, ChunkGetChildByName(base, "MINE.PIN"));

    fold = ChunkMgrCreateRuntimeChunk(manager, base, "MINE.PIN", "FOLD", 0, nullptr, 0);
    ASSERT_NE(ChunkLoadFailed(), ChunkMgrLoadChunkFile(manager, path.c_str(), fold));
    // Two records of 44 bytes and the 4-byte count.
    EXPECT_EQ(88u + 4, ChunkGetDataLength(ChunkFindChild(fold, "PDAT")));
    Chunk* second = ChunkFindNextSibling(ChunkFindChild(fold, "MPIN"), "MPIN");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("Paris", Name(second));
    // The text of Rome has come through the round although its source was the file that was
    // overwritten.
    EXPECT_EQ("old", Payload(ChunkFindChild(ChunkFindChild(fold, "MPIN"), "TEXT")));
}

TEST_F(WriterTest, AResetGivesTheNodesBackDetached) {
    const std::string path = dir.File("reset.chk");
    writer = ChunkWriterCreate(path.c_str());
    ChunkNode* pin = Container("MPIN", "pin");
    ChunkNode* text = DataNode("TEXT", "text", Bytes{'t'});
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, pin));
    ASSERT_EQ(1, ChunkWriterAddChild(writer, pin, text));
    // The nodes are taken apart, not deleted: pin loses its child as well as its parent, and both
    // pointers stay usable.
    ChunkWriterReset(writer);
    EXPECT_EQ(nullptr, ChunkNodeGetFirstChild(ChunkWriterGetRoot(writer)));
    EXPECT_EQ(nullptr, ChunkNodeGetParent(pin));
    EXPECT_EQ(nullptr, ChunkNodeGetFirstChild(pin));
    EXPECT_EQ(nullptr, ChunkNodeGetParent(text));
    EXPECT_EQ(32u + 48, ChunkWriterGetFileSize(writer));
    // The nodes can be attached again, to this writer or another.
    ASSERT_EQ(1, ChunkWriterAddChild(writer, nullptr, text));
    ASSERT_EQ(1, ChunkWriterWrite(writer));
    EXPECT_EQ(BuildChunkFile({Leaf("TEXT", "text", "t")}), ReadBytes(path));
    // The pin was not attached again, so the writer no longer deletes it and the test has to; the
    // text goes with the writer in TearDown.
    ChunkWriterDeleteNode(nullptr, pin);
}
