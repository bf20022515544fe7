// The generated pictures read back: the mini-icon strip with its tables, the "DIB"
// resources and the doubled view's stripes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tools/builder/ButtonFaces.h"
#include "tools/builder/MiniIcons.h"
#include "tools/builder/tests/DibReader.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

class Pictures : public GeneratedDataTest {
 protected:
  std::vector<std::int16_t> table(std::uint16_t id) const {
    const Bytes* b = data_->resources.findRcdata(id);
    EXPECT_NE(b, nullptr);
    std::vector<std::int16_t> out;
    if (b) {
      for (std::size_t i = 0; i + 1 < b->size(); i += 2) out.push_back(static_cast<std::int16_t>(GetU16LE(&(*b)[i])));
    }
    return out;
  }
  // The cell of the first table entry equal to the id, as the icon cutter finds it.
  static int CellOf(const std::vector<std::int16_t>& ids, int id) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == id) return static_cast<int>(i);
    }
    return -1;
  }
  // The ink of a cell inside the box of w x h at (x, y) of the cell.
  static int InkInCell(const DibView& strip, int cell, int w = 16, int h = 16, int x = 0, int y = 0) {
    int x0 = cell % 25 * 16 + x, y0 = cell / 25 * 16 + y, ink = 0;
    for (int dy = 0; dy < h; ++dy) {
      for (int dx = 0; dx < w; ++dx) ink += strip.index(x0 + dx, y0 + dy) != kIndexMagenta;
    }
    return ink;
  }
  struct Box {
    int left = 16, top = 16, right = -1, bottom = -1;  // inclusive
  };
  static Box InkBox(const DibView& strip, int cell) {
    Box b;
    int x0 = cell % 25 * 16, y0 = cell / 25 * 16;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (strip.index(x0 + x, y0 + y) == kIndexMagenta) continue;
        b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
      }
    }
    return b;
  }
};

TEST_F(Pictures, IconTablesHoldTheFixedRuns) {
  auto ids = table(kIconIdTableId);
  ASSERT_EQ(ids.size(), 450u);
  struct Case {
    int cell, id;
  } cases[] = {{0, 128},    {2, 130},    {3, 132},    {4, 150},    {8, 196},    {33, 221},   {34, 300},   {58, 324},
               {59, 1001},  {157, 1099}, {158, 1101}, {182, 1126}, {299, 1243}, {300, 1245}, {363, 1308}, {364, 1320},
               {414, 1370}, {415, 1373}, {418, 1378}, {427, 1387}, {428, 2304}, {429, 325},  {449, 345}};
  for (const Case& c : cases) EXPECT_EQ(ids[static_cast<std::size_t>(c.cell)], c.id) << "cell " << c.cell;
  EXPECT_EQ(std::set<std::int16_t>(ids.begin(), ids.end()).size(), ids.size()) << "each id in one cell";
  auto pins = table(kPinIconTableId);
  ASSERT_EQ(pins.size(), 61u);
  EXPECT_EQ(pins[0], 300);
  EXPECT_EQ(pins[13], 313);
  EXPECT_EQ(pins[14], 196);
  EXPECT_EQ(pins[39], 221);
  EXPECT_EQ(pins[40], 325);
  EXPECT_EQ(pins[60], 345);
  for (auto id : pins) EXPECT_GE(CellOf(ids, id), 0) << "pin icon " << id << " has no cell";
}

TEST_F(Pictures, TheStripHasFlagsSymbolsAndTransparentGaps) {
  DibView strip = ReadDib(data_->files.at(kMiniIconFile));
  ASSERT_EQ(strip.width, 400);
  ASSERT_EQ(strip.height, 288);
  ASSERT_EQ(strip.bits, 8);
  EXPECT_EQ(strip.palette, BuildAppPalette()) << "8-bit pictures carry the application palette";
  EXPECT_EQ(strip.palette[kIndexMagenta], (Rgb{255, 0, 255}));
  auto ids = table(kIconIdTableId);
  EXPECT_EQ(CellOf(ids, 1001), 59);  // at (144, 32)
  // Countries with a flag fill most of their cell; the empty record 103 and the reserved
  // ids have no icon.
  for (int country : {1, 54, 80, 92, 201, 224, 320, 321, 326}) {
    EXPECT_GT(InkInCell(strip, CellOf(ids, 1000 + country)), 100) << "country " << country;
  }
  EXPECT_EQ(InkInCell(strip, CellOf(ids, 1103)), 0);
  // The symbols of places keep to their size, centred in the cell as the label centres
  // the cell on the place; the plain pin's head keeps to the top-left corner, where the
  // pin button draws its stem below it.
  struct Small {
    int id, w, h;
    bool centred;
  } smalls[] = {{300, 6, 6, true}, {301, 6, 8, true}, {306, 14, 12, true}, {308, 10, 10, false}};
  for (const Small& s : smalls) {
    int cell = CellOf(ids, s.id);
    int x = s.centred ? (16 - s.w) / 2 : 0, y = s.centred ? (16 - s.h) / 2 : 0;
    EXPECT_GT(InkInCell(strip, cell, s.w, s.h, x, y), 0) << s.id;
    EXPECT_EQ(InkInCell(strip, cell), InkInCell(strip, cell, s.w, s.h, x, y)) << s.id << " draws outside its box";
    if (!s.centred) continue;
    Box ink = InkBox(strip, cell);
    EXPECT_LE(std::abs(ink.left + ink.right - 15), 1) << s.id << " is off centre across";
    EXPECT_LE(std::abs(ink.top + ink.bottom - 15), 1) << s.id << " is off centre down";
  }
  for (int id = 196; id <= 221; ++id) EXPECT_GT(InkInCell(strip, CellOf(ids, id)), 50) << id;
}

TEST_F(Pictures, DibResourcesAreComplete8BitFilesOfTheirSizes) {
  const Palette palette = BuildAppPalette();
  for (int id = kFirstDibId; id <= kLastDibId; ++id) {
    SCOPED_TRACE(id);
    const Bytes* b =
        data_->resources.find(ResourceKey::Text(kDibType), ResourceKey::Number(static_cast<std::uint16_t>(id)));
    ASSERT_NE(b, nullptr);
    DibView dib = ReadDib(*b);
    EXPECT_EQ(dib.bits, 8);
    EXPECT_EQ(dib.palette, palette);
    int w = id == 288 ? 32 : 16, h = id == 288 || id == 289 ? 32 : 16;
    EXPECT_EQ(dib.width, w);
    EXPECT_EQ(dib.height, h);
    if (id >= 276 && id <= 287) {
      EXPECT_EQ(dib.index(0, 15), kIndexMagenta) << "menu icons are keyed magenta";
    }
    if (id >= 288) {
      EXPECT_EQ(dib.index(0, 0), kIndexWhite) << "thumbs are keyed white";
    }
  }
  // An up face and its down face differ.
  auto face = [&](int id) {
    return ReadDib(
               *data_->resources.find(ResourceKey::Text(kDibType), ResourceKey::Number(static_cast<std::uint16_t>(id))))
        .indices;
  };
  EXPECT_NE(face(250), face(251));
  EXPECT_NE(face(275), face(266));
}

TEST_F(Pictures, ChartButtonsHaveTwoFacesOfTheirSize) {
  for (int kind = 1; kind <= 4; ++kind) {
    const std::string stem = "dibs/stat" + std::to_string(kind);
    ASSERT_TRUE(data_->files.count(stem + "_a.bmp")) << stem;
    ASSERT_TRUE(data_->files.count(stem + "_b.bmp")) << stem;
    DibView released = ReadDib(data_->files.at(stem + "_a.bmp")), pressed = ReadDib(data_->files.at(stem + "_b.bmp"));
    for (const DibView* v : {&released, &pressed}) {
      EXPECT_EQ(v->bits, 8) << stem;
      EXPECT_EQ(v->width, kChartButtonSize) << stem;
      EXPECT_EQ(v->height, kChartButtonSize) << stem;
    }
    EXPECT_NE(released.indices, pressed.indices) << stem;
  }
}

TEST_F(Pictures, StripesCoverTheButtonColumn) {
  DibView eight = ReadDib(data_->files.at(kStripe8File)), deep = ReadDib(data_->files.at(kStripe24File));
  EXPECT_EQ(eight.bits, 8);
  EXPECT_EQ(deep.bits, 24);
  for (const DibView* v : {&eight, &deep}) {
    EXPECT_GE(v->width, 16);
    EXPECT_GE(v->height, 444);
  }
}

}  // namespace
}  // namespace builder
