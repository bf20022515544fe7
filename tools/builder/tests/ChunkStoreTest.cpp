// The chunk files of the install folder read through the program's own chunk manager
// and resource URLs, with the file hierarchy of the data .res file: every button
// picture name and every built-in pin list resolves, under the program's memory budget.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Generic/Chunk/ChunkAPI.h"
#include "Generic/Chunk/URLRes.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorStack.h"
#include "Generic/Utils/ERROR/tests/ErrorFixture.h"
#include "platform/kernel.h"
#include "tools/builder/ButtonChunks.h"
#include "tools/builder/FileHierarchy.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/MapPinLists.h"
#include "tools/builder/ResourcePack.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Kept small so that the chunks are loaded under a tight limit, not all held at once.
constexpr std::uint32_t kProgramMemoryBudget = 100000;

// Writes the generated data set into a scratch folder, loads its resource file and opens a chunk
// manager on it, so each test starts from an install folder of its own.
class ChunkStore : public ErrorFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up before the possible skip, since TearDown runs after a skip too
    // and calls its counterpart.
    ErrorFixture::SetUp();
    const DataSet* data = GeneratedData();
    if (!data) GTEST_SKIP() << "sample-data sources not installed";
    root_ = ScratchFolder("chunkstore");
    CreateInstallFolders(root_);
    for (const auto& [name, bytes] : data->files) WriteFile(root_ / name, bytes);
    std::string error;
    // Loaded ahead of URLInit, which is given the id of the file hierarchy held in this resource
    // file.
    ASSERT_TRUE(platform::LoadResourceFile((root_ / kDataResourceFile).string(), &error)) << error;
    URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", (root_ / "chunks").string().c_str(), 0, kFileHierarchyId);
    ChunkManagerConfig config{};
    config.memoryLimit = kProgramMemoryBudget;
    manager_ = ChunkMgrCreate(&config);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    // The manager goes before the URL layer it was created on top of. It is still null when the
    // test was skipped.
    if (manager_) ChunkMgrDelete(manager_);
    if (GeneratedData()) URLTerm();
    // Errors must be read before the base fixture is torn down; the text of the first one is shown
    // on failure.
    EXPECT_EQ(ErrorCount(), 0) << (ErrorCount() ? ErrorStackAt(0).text : "");
    ErrorFixture::TearDown();
  }
  // Copies a chunk's data out, holding the chunk only for the length of the read. The buffer is
  // sized first, and each call must return 1 for success.
  Bytes read(Chunk* chunk) {
    Bytes bytes(ChunkGetDataLength(chunk));
    EXPECT_EQ(ChunkMgrHoldChunk(manager_, chunk), 1);
    EXPECT_EQ(ChunkReadData(chunk, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 1);
    EXPECT_EQ(ChunkMgrReleaseChunk(manager_, chunk), 1);
    return bytes;
  }
  static std::string type(Chunk* chunk) {
    // The fifth byte stays zero and ends the four-letter type.
    char t[5] = {};
    ChunkGetType(chunk, t);
    return t;
  }
  std::filesystem::path root_;
  ChunkManager* manager_ = nullptr;
};

TEST_F(ChunkStore, EveryButtonPictureNameResolvesBelowTheButtonUrl) {
  Chunk* buttons = ChunkMgrGetChunk(manager_, nullptr, "qortp://terrox97/buttons");
  ASSERT_NE(buttons, nullptr);
  // The folder is held for the whole loop because each picture name is resolved relative to it.
  ASSERT_EQ(ChunkMgrHoldChunk(manager_, buttons), 1);
  for (const ButtonGroup& g : ButtonGroups()) {
    for (std::size_t i = 0; i < g.suffixes.size(); ++i) {
      std::string name = ButtonPictureName(g, i);
      Chunk* picture = ChunkMgrGetChunk(manager_, buttons, name.c_str());
      ASSERT_NE(picture, nullptr) << name;
      EXPECT_EQ(type(picture), "WBMP") << name;
      Bytes bmp = read(picture);
      // 54 bytes are the two headers of a BMP file, 14 and 40, which makes the reads of bytes 0 to
      // 5 below valid.
      ASSERT_GE(bmp.size(), 54u) << name;
      EXPECT_EQ(bmp[0], 'B');
      // Bytes 2 to 5 of a BMP hold the file's own length in little-endian order, so a picture cut
      // short or padded fails here.
      EXPECT_EQ(GetU32LE(&bmp[2]), bmp.size());
    }
  }
  EXPECT_EQ(ChunkMgrReleaseChunk(manager_, buttons), 1);
}

TEST_F(ChunkStore, EveryBuiltInPinListLoadsBelowTheMapPinBase) {
  Chunk* base = ChunkMgrGetChunk(manager_, nullptr, "qorchunk://terrox97/mappins");
  ASSERT_NE(base, nullptr);
  ASSERT_EQ(ChunkMgrHoldChunk(manager_, base), 1);
  for (const char* stem : kPinListNames) {
    SCOPED_TRACE(stem);
    Chunk* list = ChunkMgrGetChunk(manager_, base, stem);
    ASSERT_NE(list, nullptr);
    // Each list is held while its children are searched, and released before the next one, inside
    // the hold on the base.
    ASSERT_EQ(ChunkMgrHoldChunk(manager_, list), 1);
    Chunk* pdat = ChunkFindChild(list, "PDAT");
    ASSERT_NE(pdat, nullptr);
    Bytes records = read(pdat);
    ASSERT_GE(records.size(), 4u);
    std::uint32_t count = GetU32BE(records.data());
    // The records follow a 4-byte big-endian count with nothing after them: a count of 3 means 4 +
    // 3 * kPinRecordSize bytes.
    EXPECT_EQ(records.size(), 4 + count * kPinRecordSize);
    // The i-th record belongs to the i-th "MPIN"; each has its text.
    std::uint32_t pins = 0;
    for (Chunk* mpin = ChunkFindChild(list, "MPIN"); mpin; mpin = ChunkFindNextSibling(mpin, "MPIN")) {
      Chunk* text = ChunkFindChild(mpin, "TEXT");
      ASSERT_NE(text, nullptr) << "pin " << pins;
      // A text of one byte would be no more than a terminator, so it counts as missing.
      EXPECT_GT(ChunkGetDataLength(text), 1u);
      ++pins;
    }
    // Records and pins are matched by position alone, so a differing count would give pins the
    // wrong record.
    EXPECT_EQ(pins, count);
    EXPECT_EQ(ChunkMgrReleaseChunk(manager_, list), 1);
  }
  EXPECT_EQ(ChunkMgrReleaseChunk(manager_, base), 1);
}

}  // namespace
}  // namespace builder
