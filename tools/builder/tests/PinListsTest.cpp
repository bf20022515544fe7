// The built-in pin lists read back as the pin reader takes them: the records of
// "pin_data" and one "MPIN" per record with its text.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/media/jpeg_frames.h"
#include "tools/builder/FileHierarchy.h"
#include "tools/builder/MapPinLists.h"
#include "tools/builder/tests/ChunkReader.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Width and height from a JPEG stream's first start-of-frame marker; 0, 0 when none.
std::pair<int, int> JpegSize(const Bytes& j) {
  // The walk starts after the two bytes of the start-of-image marker. A segment's length counts
  // its own two bytes but not the marker's two, hence the step of 2 + length. The loop's bound
  // keeps the highest byte read, j[i + 8], inside the stream.
  for (std::size_t i = 2; i + 9 < j.size();) {
    if (j[i] != 0xFF) return {0, 0};
    std::uint8_t marker = j[i + 1];
    std::size_t length = static_cast<std::size_t>(j[i + 2] << 8 | j[i + 3]);
    // In a frame header one precision byte follows the length, then the height and then the width,
    // both high byte first. The width is therefore taken from offset 7 and the height from 5: the
    // bytes 01 40 mean 320.
    if (marker >= 0xC0 && marker <= 0xC2) return {j[i + 7] << 8 | j[i + 8], j[i + 5] << 8 | j[i + 6]};
    i += 2 + length;
  }
  return {0, 0};
}

TEST(PinLists, EveryListOfTheHierarchyIsAPinFileWithTextForEachPin) {
  const DataSet* data = GeneratedData();
  if (!data) GTEST_SKIP() << "sample-data sources not installed";
  std::size_t largest = 0;
  int bitmaps = 0, jpegs = 0;
  for (const char* stem : kPinListNames) {
    std::string file = stem;
    // toupper is defined only for EOF and the values of unsigned char, so a negative char must be
    // converted first.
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
    // The payload is a count of four bytes, high byte first, and then the records. This must hold
    // before the loop below points into the payload.
    ASSERT_EQ(pdat.payload.size(), 4 + count * kPinRecordSize);
    ASSERT_EQ(reader.topLevel.size(), count + 1) << "one MPIN per record";
    EXPECT_GT(count, 0u);
    std::set<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* r = &pdat.payload[4 + i * kPinRecordSize];
      std::uint16_t flags = GetU16BE(r + 8), icon = GetU16BE(r + 10);
      EXPECT_EQ(flags >> 8, kWindowsTextForm);
      EXPECT_EQ(flags & 1, 0) << "built-in pins";
      // PicturesTest.cpp finds 61 entries in the pin icon table, so 60 is the last index.
      EXPECT_LE(icon, 60);
      std::string name(reinterpret_cast<const char*>(r + 12));
      EXPECT_FALSE(name.empty());
      EXPECT_LE(name.size(), 31u);
      const ReadChunk& mpin = reader.topLevel[i + 1];
      EXPECT_EQ(mpin.type, "MPIN");
      EXPECT_TRUE(names.insert(mpin.name).second) << "MPIN names are unique: " << mpin.name;
      // Only the first 29 characters must agree. The end of a chunk name may differ from the pin's
      // name, which leaves room to keep chunk names unique.
      EXPECT_EQ(mpin.name.substr(0, std::min<std::size_t>(name.size(), 29)),
                name.substr(0, std::min<std::size_t>(name.size(), 29)));
      ASSERT_FALSE(mpin.children.empty());
      const ReadChunk& text = mpin.children[0];
      EXPECT_EQ(text.type, "TEXT");
      // Cutting the name to 27 characters keeps the chunk name within 31 once "TEXT" is added.
      EXPECT_EQ(text.name, name.substr(0, 27) + "TEXT");
      ASSERT_GE(text.payload.size(), 3u);
      EXPECT_EQ(text.payload.back(), 0) << "text ends in one 0 byte";
      std::string body(text.payload.begin(), text.payload.end() - 1);
      EXPECT_NE(body.find("\r\n"), std::string::npos) << "Windows-form text";
      EXPECT_EQ(body.find('\0'), std::string::npos);
      // Child 0 is the text, so the pictures start at 1; a pin without a picture is accepted.
      for (std::size_t k = 1; k < mpin.children.size(); ++k) {
        const ReadChunk& picture = mpin.children[k];
        ASSERT_GE(picture.payload.size(), 54u);
        if (picture.type == "WBMP") {
          ++bitmaps;
          EXPECT_EQ(picture.payload[0], 'B') << "a whole .bmp file";
        } else {
          ASSERT_EQ(picture.type, "JPEG");
          ++jpegs;
          // The program's own decoder takes it at the size its header gives.
          const auto* p = picture.payload.data();
          ASSERT_EQ(p[0], 0xFF);
          ASSERT_EQ(p[1], 0xD8);
          auto [w, h] = JpegSize(picture.payload);
          ASSERT_GT(w, 0);
          // Three bytes for each pixel and no padding between rows, which matches the row length
          // of w * 3 given to the decoder.
          std::vector<BYTE> bgr(static_cast<std::size_t>(w * h * 3));
          platform::media::JpegFrameDecoder decoder;
          EXPECT_TRUE(decoder.decode(picture.payload, w, h, bgr.data(), static_cast<std::size_t>(w * 3)));
        }
      }
    }
    largest = std::max<std::size_t>(largest, count);
  }
  // One list is larger than the chunk cache holds (about 1,300 chunks).
  EXPECT_GE(largest * 2, 1300u);
  EXPECT_GT(bitmaps, 0) << "some pins have a .bmp picture";
  EXPECT_GT(jpegs, 0) << "some pins have a JPEG picture";
}

// The File menu's "Ten ..." lists hold the ten largest of their kind, not every one.
TEST(PinLists, TheTenListsHoldTenPins) {
  const DataSet* data = GeneratedData();
  if (!data) GTEST_SKIP() << "sample-data sources not installed";
  for (const char* file : {"MOUNTAIN", "OCEANDEP", "RIVERS", "LAKES", "VOLCANOE"}) {
    SCOPED_TRACE(file);
    auto it = data->files.find(std::string("chunks/MAPPINS/") + file + ".PIN");
    ASSERT_NE(it, data->files.end());
    ChunkFileReader reader(it->second);
    ASSERT_FALSE(reader.topLevel.empty());
    const std::uint32_t count = GetU32BE(reader.topLevel[0].payload.data());
    EXPECT_GT(count, 0u);
    EXPECT_LE(count, static_cast<std::uint32_t>(kTenPinCount));
    // The other lists may come out shorter than ten when their source has fewer places; the
    // mountains must fill theirs.
    if (std::string(file) == "MOUNTAIN") {
      EXPECT_EQ(count, static_cast<std::uint32_t>(kTenPinCount));
    }
  }
}

}  // namespace
}  // namespace builder
