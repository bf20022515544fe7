// The button chunk file read back: every picture name of the string table resolves to
// a picture in the form the blend buttons accept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "tools/builder/ButtonChunks.h"
#include "tools/builder/tests/ChunkReader.h"
#include "tools/builder/tests/DibReader.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Walks from group to folder chunk to picture chunk, then lets the end of the suffix decide the
// expected pixel format. The size and format checks are EXPECTs, so one run can report several bad
// pictures, while a missing chunk stops the test because the pointer is used next.
TEST(ButtonChunks, EveryNameOfEveryGroupIsAPictureOfTheGroupsSize) {
  const DataSet* data = GeneratedData();
  if (!data) GTEST_SKIP() << "sample-data sources not installed";
  ChunkFileReader reader(data->files.at(kButtonFile));
  const Palette palette = BuildAppPalette();
  ASSERT_EQ(reader.topLevel.size(), ButtonGroups().size());
  for (const ButtonGroup& g : ButtonGroups()) {
    SCOPED_TRACE(g.folder);
    const ReadChunk* folder = nullptr;
    for (const ReadChunk& c : reader.topLevel) {
      if (c.name == g.folder) folder = &c;
    }
    ASSERT_NE(folder, nullptr);
    for (std::size_t i = 0; i < g.suffixes.size(); ++i) {
      std::string path = ButtonPictureName(g, i);
      // 63 characters plus the terminating zero fill the 64.
      ASSERT_LE(path.size(), 63u) << "string-table names fit 64 characters";
      // The folder is already found, so only the part after the slash is looked up:
      // "zoomin/zoominup8" becomes "zoominup8".
      const ReadChunk* leaf = folder->child(path.substr(path.find('/') + 1));
      ASSERT_NE(leaf, nullptr) << path;
      EXPECT_EQ(leaf->type, "WBMP");
      DibView dib = ReadDib(leaf->payload);
      EXPECT_EQ(dib.width, g.width) << path;
      EXPECT_EQ(dib.height, g.height) << path;
      // Rows of a DIB are padded to 4 bytes; a width divisible by 4 needs no padding at either 8
      // or 24 bits.
      EXPECT_EQ(dib.width % 4, 0);
      const std::string& suffix = g.suffixes[i];
      if (suffix.ends_with("mask")) {
        ASSERT_EQ(dib.bits, 8) << "masks are 8-bit";
        // The palette must be a plain grey ramp, entry k being (k, k, k), so that a mask's index
        // is also its level.
        for (int k = 0; k < 256; ++k) {
          EXPECT_EQ(dib.palette[k],
                    (Rgb{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k)}));
        }
        int live = 0;
        // Levels up to 7 count as outside the button. More than half the pixels must lie above
        // that: a 20 by 20 mask needs at least 201.
        for (auto level : dib.indices) live += level > 7;
        EXPECT_GT(live, g.width * g.height / 2) << path << " can hardly be pressed";
        EXPECT_EQ(dib.index(0, 0), 0) << "rounded corners are outside";
      } else if (suffix.ends_with("8")) {
        EXPECT_EQ(dib.bits, 8);
        EXPECT_EQ(dib.palette, palette);
      } else {
        EXPECT_EQ(dib.bits, 24);
      }
    }
  }
}

// Pins down the index arithmetic with known names: entry 8 of the group starting at 2100 is string
// 2108, and entry 5 of the one starting at 2209 is string 2214.
TEST(ButtonChunks, NamesFollowTheStringTable) {
  const ButtonGroup* zoom = nullptr;
  const ButtonGroup* splay = nullptr;
  for (const ButtonGroup& g : ButtonGroups()) {
    if (g.firstStringId == 2100) zoom = &g;
    if (g.firstStringId == 2209) splay = &g;
  }
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(splay, nullptr);
  EXPECT_EQ(ButtonPictureName(*zoom, 0), "zoomin/zoominup8");
  EXPECT_EQ(ButtonPictureName(*zoom, 8), "zoomin/zoomindisabledmask");
  EXPECT_EQ(splay->suffixes.size(), 8u);
  EXPECT_EQ(ButtonPictureName(*splay, 5), "splay/splayupmask");
}

// The program's string table and the chunk file are made from two lists: every picture
// name the program asks for is a picture the file holds, under the same id.
TEST(ButtonChunks, TheProgramsStringTableNamesExactlyThePicturesTheFileHolds) {
  std::ifstream script(TERROX_APP_RESOURCE_SCRIPT);
  ASSERT_TRUE(script) << TERROX_APP_RESOURCE_SCRIPT;
  std::map<int, std::string> table;
  bool inTable = false;
  for (std::string line; std::getline(script, line);) {
    if (line.rfind("STRINGTABLE", 0) == 0) inTable = true;
    if (line == "END") inTable = false;
    // Entries read  <id>, "<text>"
    const std::size_t open = line.find('"'), close = line.rfind('"');
    // Besides lines outside a table, this drops those without two separate quotes, where the first
    // and last quote are missing or the same one.
    if (!inTable || open == std::string::npos || close <= open) continue;
    // atoi skips the indent and stops at the comma, so an entry starting with 2100 gives 2100.
    const int id = std::atoi(line.c_str());
    // Other strings of the script fall outside this range and are left out, as they have no
    // picture to compare with.
    if (id >= 2100 && id <= 2435) table[id] = line.substr(open + 1, close - open - 1);
  }
  std::map<int, std::string> made;
  for (const ButtonGroup& g : ButtonGroups()) {
    for (std::size_t i = 0; i < g.suffixes.size(); ++i)
      made[g.firstStringId + static_cast<int>(i)] = ButtonPictureName(g, i);
  }
  // Comparing whole maps catches a difference both ways: a name without a picture, a picture
  // without a name, or the right name under the wrong id.
  EXPECT_EQ(table, made);
}

}  // namespace
}  // namespace builder
