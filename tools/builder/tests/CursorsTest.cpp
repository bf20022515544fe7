/*
 * Packs the builder's cursors and icons into a resource file, loads that file into the platform's
 * resource store, then asks for each one back by id. One test goes through the handle-returning
 * calls and the parsed group directories; the other follows a group to its image and compares the
 * hot spot with the arrow's direction. The fixture has to load the file before either test body
 * runs, because lookups go by id, not by file.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/kernel.h"
#include "platform/kernel/ResTemplates.h"
#include "platform/user.h"
#include "tools/builder/CursorArt.h"
#include "tools/builder/InstallFolder.h"
#include "tools/builder/ResourcePack.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

std::vector<std::uint16_t> AllCursorIds() {
  std::vector<std::uint16_t> ids(std::begin(kPanCursorIds), std::end(kPanCursorIds));
  ids.insert(ids.end(), std::begin(kCityPanCursorIds), std::end(kCityPanCursorIds));
  for (std::uint16_t id : {kHandCursorId, kZoomInCursorId, kZoomOutCursorId, kPointCursorId}) ids.push_back(id);
  return ids;
}

// The cursors and icons packed into a .res file and loaded through the platform, as the
// main window loads them from the data folder.
class CursorsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResourceList resources;
    AddCursorsAndIcons(resources);
    const auto file = ScratchFolder("cursors") / "cursors.res";
    WriteFile(file, PackResources(resources));
    std::string error;
    // A fatal failure here makes gtest skip the test body, so no lookup runs against resources
    // that failed to load.
    ASSERT_TRUE(platform::LoadResourceFile(file.string(), &error)) << error;
  }
  HINSTANCE instance_ = HandleFromIndex<HINSTANCE>(1);
};

TEST_F(CursorsTest, EveryCursorAndIconTheMainWindowAsksForLoads) {
  const std::vector<std::uint16_t> ids = AllCursorIds();
  // Eight arrows in each of the two pan sets plus the four single cursors make 20.
  EXPECT_EQ(ids.size(), 20u);
  std::set<HCURSOR> handles;
  for (std::uint16_t id : ids) {
    HCURSOR cursor = LoadCursor(instance_, MAKEINTRESOURCE(id));
    EXPECT_NE(cursor, nullptr) << id;
    handles.insert(cursor);
    const auto group = platform::LoadIconGroup(MAKEINTRESOURCE(id), true);
    ASSERT_TRUE(group) << id;
    ASSERT_EQ(group->entries.size(), 1u);
    EXPECT_EQ(group->entries[0].width, 32);
    EXPECT_EQ(group->entries[0].height, 32);
    EXPECT_EQ(group->entries[0].bitCount, 1);
  }
  // The set drops duplicates, so two ids that shared one handle would leave it smaller than the id
  // list.
  EXPECT_EQ(handles.size(), ids.size());
  for (std::uint16_t id : {kAppIconId, kModeIconId}) {
    EXPECT_NE(LoadIcon(instance_, MAKEINTRESOURCE(id)), nullptr) << id;
    const auto group = platform::LoadIconGroup(MAKEINTRESOURCE(id), false);
    ASSERT_TRUE(group) << id;
    EXPECT_EQ(group->entries.size(), 2u);
  }
  // An id that was never packed must give null, which shows that the non-null results above mean
  // something.
  EXPECT_EQ(LoadCursor(instance_, MAKEINTRESOURCE(999)), nullptr);
}

TEST_F(CursorsTest, PanArrowsPointTheirZoneWayWithTheHotSpotAtTheTip) {
  // Zones 1..8 run clockwise from north; the hot spot moves round the middle with them.
  const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  for (int zone = 1; zone <= 8; ++zone) {
    for (bool hollow : {false, true}) {
      const std::uint16_t id = (hollow ? kCityPanCursorIds : kPanCursorIds)[zone - 1];
      const auto bytes = platform::ResourceBytes(RT_GROUP_CURSOR, MAKEINTRESOURCE(id));
      const auto group = platform::ParseIconGroup(bytes);
      ASSERT_TRUE(group);
      // The group holds only a directory; its entry's id names the separate RT_CURSOR resource
      // that carries the hot spot and pixels.
      const auto image =
          platform::ParseCursorImage(platform::ResourceBytes(RT_CURSOR, MAKEINTRESOURCE(group->entries[0].id)));
      ASSERT_TRUE(image) << id;
      const int hx = image->hotX - 16, hy = image->hotY - 16;
      // Reduces the offset from the middle to a sign, with 4 pixels of slack: a hot spot at x 28
      // gives 12 and so 1, while x 18 gives 2 and so 0. y grows downward, so north is -1.
      EXPECT_EQ((hx > 4) - (hx < -4), dx[zone - 1]) << "zone " << zone;
      EXPECT_EQ((hy > 4) - (hy < -4), dy[zone - 1]) << "zone " << zone;
      const CursorShape shape = PanArrow(zone, hollow);
      EXPECT_NE(shape.rows[static_cast<std::size_t>(shape.hotY)][static_cast<std::size_t>(shape.hotX)], '.')
          << "the hot spot is on the arrow, zone " << zone;
    }
  }
  EXPECT_NE(PanArrow(1, false).rows, PanArrow(1, true).rows) << "the 3-D city's set looks different";
}

}  // namespace
}  // namespace builder
