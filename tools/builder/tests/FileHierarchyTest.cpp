/*
 * Builds the file hierarchy table and decodes its fixed-size records, checking order, names and
 * terminator. Each record starts with a signed 16-bit child count, followed by two 32-byte name
 * fields at offsets 2 and 34. A parent's children come straight after it, so position alone ties
 * the pin lists to their folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/builder/FileHierarchy.h"

namespace builder {
namespace {

struct Entry {
  int children;
  std::string segment, diskName;
};

// Cuts the field at its first NUL; with no NUL, find gives npos and all 32 characters are kept.
std::string Field(const std::uint8_t* p) {
  std::string s(reinterpret_cast<const char*>(p), 32);
  return s.substr(0, s.find('\0'));
}

TEST(FileHierarchy, ListsTheButtonFileAndTheFifteenPinListsThenTheEndEntry) {
  Bytes table = BuildFileHierarchy();
  // 18 records: the button file, the pin folder, its 15 lists and the end entry.
  ASSERT_EQ(table.size(), 18 * kFileHierarchyEntrySize);
  std::vector<Entry> entries;
  for (std::size_t at = 0; at < table.size(); at += kFileHierarchyEntrySize) {
    entries.push_back({static_cast<std::int16_t>(GetU16LE(&table[at])), Field(&table[at + 2]), Field(&table[at + 34])});
  }
  EXPECT_EQ(entries[0].children, 0);
  EXPECT_EQ(entries[0].segment, "buttons");
  EXPECT_EQ(entries[0].diskName, "BUTTONS.CHK");
  EXPECT_EQ(entries[1].children, 15);
  EXPECT_EQ(entries[1].segment, "mappins");
  EXPECT_EQ(entries[1].diskName, "MAPPINS");
  const char* pins[] = {"cities",  "mountain", "oceandep", "rivers", "lakes",    "volcanoe", "us_state", "plates",
                        "extinct", "habitlos", "nuclear",  "oilpol", "overfish", "populati", "toxic"};
  for (int i = 0; i < 15; ++i) {
    const Entry& e = entries[static_cast<std::size_t>(2 + i)];
    EXPECT_EQ(e.children, 0);
    EXPECT_EQ(e.segment, pins[i]);
    std::string upper = pins[i];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(e.diskName, upper + ".PIN");
  }
  // The end mark is stored as 0xFFFF and reads as -1 only through the signed cast above.
  EXPECT_EQ(entries[17].children, -1);
  for (std::size_t i = 17 * kFileHierarchyEntrySize + 2; i < table.size(); ++i) EXPECT_EQ(table[i], '!');
  // Names are NUL-terminated inside their fields.
  EXPECT_EQ(table[2 + 7], 0);
}

}  // namespace
}  // namespace builder
