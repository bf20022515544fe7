// The picon tables as the program reads them: the mode table's 46 rows and end record,
// the country table built over the generated country family, and the picon movies'
// soft-edged masks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/builder/Angles.h"
#include "tools/builder/PiconTables.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// Decodes picon records of 26 bytes at fixed byte offsets, low byte first, and compares their
// fields with the rows they should hold. The mode table, the country rows and the masks are made
// by direct calls and need no generated data. The last test takes the place table from the
// generated resources and holds it against the country list stored beside it.
std::int16_t I16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }
// The top byte is made unsigned before its shift, since 0x80 or more moved up by 24 bits does not
// fit a signed int. The bytes 00 00 00 02 give 33554432.
std::int32_t I32(const Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

// An end record holds 0 in the 32-bit fields at 0 and 4, and -1 in the seven 16-bit fields from 8
// to 20 and in the 32-bit field at 22.
bool IsEnd(const Bytes& b, std::size_t at) {
  if (I32(b, at) != 0 || I32(b, at + 4) != 0 || I32(b, at + 22) != -1) return false;
  for (std::size_t f = 8; f < 22; f += 2)
    if (I16(b, at + f) != -1) return false;
  return true;
}

TEST(PiconTables, TheModeTableHoldsItsRowsInOrderAndEnds) {
  const Bytes table = PiconTable(ModePiconRows());
  ASSERT_EQ(table.size(), 47u * 26);
  EXPECT_TRUE(IsEnd(table, 46 * 26));
  for (std::size_t i = 0; i < 46; ++i) {
    EXPECT_EQ(I16(table, i * 26 + 14), static_cast<std::int16_t>(2 * i)) << i;  // frame
    EXPECT_FALSE(IsEnd(table, i * 26));
    EXPECT_NE(I16(table, i * 26 + 18), 0);  // every row is in the browser
  }
  // Row 0: mode 2701 at 53.629, 71.992; row 45: mode 2406, zoom 9, weight 200.
  EXPECT_EQ(I16(table, 20), 2701);
  EXPECT_EQ(I32(table, 0), DegreesToAngle(53.629));
  EXPECT_EQ(I32(table, 22), 33554432);
  EXPECT_EQ(I16(table, 45 * 26 + 20), 2406);
  EXPECT_EQ(I16(table, 45 * 26 + 16), 9);
  EXPECT_EQ(I16(table, 45 * 26 + 18), 200);
  // Row 7 lies on the date line: -180 degrees.
  EXPECT_EQ(I32(table, 7 * 26 + 4), DegreesToAngle(-180.0));
}

TEST(PiconTables, CountriesGrowInWeightAndRadiusWithTheirArea) {
  const PiconRow tiny = CountryPiconRow(200, 43.7, 7.4, 2.0, 0);
  const PiconRow huge = CountryPiconRow(5, 60, 90, 17000000.0, 2);
  EXPECT_EQ(tiny.modeId, 2006);
  EXPECT_EQ(tiny.recordKind, 4);
  EXPECT_EQ(tiny.globeMode, 2002);
  EXPECT_LT(tiny.weight, huge.weight);
  EXPECT_GE(tiny.weight, 500);
  EXPECT_LE(huge.weight, 2809);
  EXPECT_LT(tiny.radius, huge.radius);
  EXPECT_GE(tiny.radius, 9371);
  EXPECT_GT(tiny.zoomLevel, huge.zoomLevel);
  EXPECT_GE(huge.zoomLevel, 1);
}

TEST(PiconTables, MasksAreOpaqueInsideAndFadeOutside) {
  // The rectangle covers columns 10 to 29 and rows 10 to 19. Outside it the mask falls to 160 at
  // one pixel, 64 at two and 0 at three.
  const auto mask = PiconRectMask(10, 10, 20, 10);
  auto at = [&](int x, int y) { return mask[static_cast<std::size_t>(y * kPiconWidth + x)]; };
  EXPECT_EQ(at(10, 10), 255);
  EXPECT_EQ(at(29, 19), 255);
  EXPECT_EQ(at(9, 10), 160);
  EXPECT_EQ(at(8, 10), 64);
  EXPECT_EQ(at(7, 10), 0);
  EXPECT_EQ(at(100, 60), 0);
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the fixture needs a name other
// than PiconTables.
class PlacePiconTableTest : public GeneratedDataTest {};

TEST_F(PlacePiconTableTest, EveryListedCountryHasOneRecordAndTheModePlacesFollow) {
  const Bytes* table = data_->resources.findRcdata(kPlacePiconTableId);
  const Bytes* list = data_->resources.findRcdata(kCountryListId);
  ASSERT_TRUE(table && list);
  std::set<int> listed;
  for (std::size_t at = 0; at + 2 <= list->size(); at += 2)
    if (int id = (*list)[at] | ((*list)[at + 1] << 8)) listed.insert(id);
  const std::size_t records = table->size() / 26 - 1;
  ASSERT_TRUE(IsEnd(*table, records * 26));
  // Five mode places follow the countries; the end record is already taken off the count.
  ASSERT_EQ(records, listed.size() + 5);
  std::set<int> seen;
  for (std::size_t r = 0; r < listed.size(); ++r) {
    EXPECT_EQ(I16(*table, r * 26 + 10), 4);
    EXPECT_EQ(I16(*table, r * 26 + 14), static_cast<std::int16_t>(2 * r));
    seen.insert(I16(*table, r * 26 + 12));
  }
  // There are as many country records as listed ids, so equal sets also mean that no country has
  // two records.
  EXPECT_EQ(seen, listed);
  for (int i = 0; i < 5; ++i) {
    const std::size_t r = listed.size() + static_cast<std::size_t>(i);
    EXPECT_EQ(I16(*table, r * 26 + 12), 6101 + i);
    EXPECT_EQ(I16(*table, r * 26 + 20), 2702 + i);
    // The frame numbers start again from 0 here instead of running on from the countries.
    EXPECT_EQ(I16(*table, r * 26 + 14), 2 * i);
  }
  ASSERT_TRUE(data_->resources.findRcdata(kModePiconTableId));
}

}  // namespace
}  // namespace builder
