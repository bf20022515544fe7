// The built-in pin lists read back as the pin reader takes them: the records of
// "pin_data" and one "MPIN" per record with its text.
#include <gtest/gtest.h>

#include <set>

#include "tools/builder/FileHierarchy.h"
#include "tools/builder/MapPinLists.h"
#include "tools/builder/tests/ChunkReader.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

TEST(PinLists, EveryListOfTheHierarchyIsAPinFileWithTextForEachPin) {
  const DataSet* data = GeneratedData();
  if (!data) GTEST_SKIP() << "sample-data sources not installed";
  std::size_t largest = 0;
  for (const char* stem : kPinListNames) {
    std::string file = stem;
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SCOPED_TRACE(file);
    auto it = data->files.find("chunks/MAPPINS/" + file + ".PIN");
    ASSERT_NE(it, data->files.end());
    ChunkFileReader reader(it->second);
    ASSERT_FALSE(reader.topLevel.empty());
    const ReadChunk& pdat = reader.topLevel[0];
    EXPECT_EQ(pdat.type, "PDAT");
    EXPECT_EQ(pdat.name, "pin_data");
    ASSERT_GE(pdat.payload.size(), 4u);
    std::uint32_t count = GetU32BE(pdat.payload.data());
    ASSERT_EQ(pdat.payload.size(), 4 + count * kPinRecordSize);
    ASSERT_EQ(reader.topLevel.size(), count + 1) << "one MPIN per record";
    EXPECT_GT(count, 0u);
    std::set<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* r = &pdat.payload[4 + i * kPinRecordSize];
      std::uint16_t flags = GetU16BE(r + 8), icon = GetU16BE(r + 10);
      EXPECT_EQ(flags >> 8, kWindowsTextForm);
      EXPECT_EQ(flags & 1, 0) << "built-in pins";
      EXPECT_LE(icon, 60);
      std::string name(reinterpret_cast<const char*>(r + 12));
      EXPECT_FALSE(name.empty());
      EXPECT_LE(name.size(), 31u);
      const ReadChunk& mpin = reader.topLevel[i + 1];
      EXPECT_EQ(mpin.type, "MPIN");
      EXPECT_TRUE(names.insert(mpin.name).second) << "MPIN names are unique: " << mpin.name;
      EXPECT_EQ(mpin.name.substr(0, std::min<std::size_t>(name.size(), 29)), name.substr(0, std::min<std::size_t>(name.size(), 29)));
      ASSERT_FALSE(mpin.children.empty());
      const ReadChunk& text = mpin.children[0];
      EXPECT_EQ(text.type, "TEXT");
      EXPECT_EQ(text.name, name.substr(0, 27) + "TEXT");
      ASSERT_GE(text.payload.size(), 3u);
      EXPECT_EQ(text.payload.back(), 0) << "text ends in one 0 byte";
      std::string body(text.payload.begin(), text.payload.end() - 1);
      EXPECT_NE(body.find("\r\n"), std::string::npos) << "Windows-form text";
      EXPECT_EQ(body.find('\0'), std::string::npos);
      for (std::size_t k = 1; k < mpin.children.size(); ++k) {
        EXPECT_TRUE(mpin.children[k].type == "WBMP" || mpin.children[k].type == "JPEG");
        EXPECT_EQ(mpin.children[k].payload[0], 'B') << "a whole .bmp file";
      }
    }
    largest = std::max<std::size_t>(largest, count);
  }
  // One list is larger than the chunk cache holds (about 1,300 chunks).
  EXPECT_GE(largest * 2, 1300u);
}

}  // namespace
}  // namespace builder
