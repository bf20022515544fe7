// The picture cache: rotation, pinning, the ".jpg" fallback found again by the name
// asked for, the temporary entry, and failures that give null.
#include "imaging/DibCache.h"
#include "imaging/DIB.h"
#include "imaging/DibCopies.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace imgtest;
using ::testing::HasSubstr;

namespace {

class DibCacheTest : public ImagingFixture {
protected:
    // "<name>.bmp", an 8-bit 4 x 1 picture whose first pixel is `mark`.
    static std::string Picture(const std::string& name, BYTE mark) {
        LockedDib dib(NewDib(8, 4, 1, {mark, 0, 0, 0}));
        const std::string path = TempPath(name + ".bmp");
        EXPECT_EQ(DibToFile(path.c_str(), dib.dib), 1);
        return TempPath(name + ".bmp");
    }
    static int Mark(const BITMAPINFOHEADER* lpbi) { return lpbi ? DibBits(lpbi)[0] : -1; }
};

TEST_F(DibCacheTest, EntriesAreReplacedInRotation) {
    DibCache cache(3);
    const std::string a = Picture("a", 1), b = Picture("b", 2), c = Picture("c", 3), d = Picture("d", 4);
    EXPECT_EQ(Mark(cache.getDib(a.c_str())), 1);
    EXPECT_EQ(Mark(cache.getDib(b.c_str())), 2);
    EXPECT_EQ(Mark(cache.getDib(c.c_str())), 3);
    const BITMAPINFOHEADER* cachedB = cache.getDib(b.c_str());
    EXPECT_EQ(cache.getDib(b.c_str()), cachedB); // found, not read again
    EXPECT_EQ(Mark(cache.getDib(d.c_str())), 4);
    EXPECT_EQ(cache.find(a.c_str()), nullptr); // the first one loaded went
    EXPECT_NE(cache.find(b.c_str()), nullptr);
    EXPECT_NE(cache.find(c.c_str()), nullptr);
    cache.clear();
    EXPECT_EQ(cache.find(b.c_str()), nullptr);
}

TEST_F(DibCacheTest, PinnedEntriesStayAndAFullCacheRefuses) {
    DibCache cache(3);
    const std::string a = Picture("a", 1), b = Picture("b", 2), c = Picture("c", 3), d = Picture("d", 4);
    EXPECT_EQ(cache.setPinned(a.c_str(), 1), 0); // not cached: nothing changes
    cache.getPinnedDib(a.c_str());
    cache.getPinnedDib(b.c_str());
    cache.getDib(c.c_str());
    EXPECT_EQ(Mark(cache.getDib(d.c_str())), 4);
    EXPECT_NE(cache.find(a.c_str()), nullptr);
    EXPECT_NE(cache.find(b.c_str()), nullptr);
    EXPECT_EQ(cache.find(c.c_str()), nullptr);
    EXPECT_EQ(cache.setPinned(d.c_str(), 1), 1);
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(cache.getDib(c.c_str()), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("dib Cache size too small (3 entries)"));
    EXPECT_EQ(cache.setPinned(a.c_str(), 0), 1);
    EXPECT_EQ(Mark(cache.getDib(c.c_str())), 3);
}

TEST_F(DibCacheTest, AJpegFallbackIsFoundAgainByTheNameAskedFor) {
    LoadPalette();
    WriteFile(TempPath("flag.jpg"), EncodeJpeg(8, 8, Bytes(8 * 8 * 3, 255)));
    DibCache cache(3);
    const std::string name = TempPath("flag.bmp");
    const BITMAPINFOHEADER* first = cache.getDib(name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->biBitCount, 8);
    EXPECT_EQ(cache.find(name.c_str())->fileName, TempPath("flag.jpg"));
    // Three visits pinned each time: one entry, no "too small" report.
    for (int visit = 0; visit < 3; ++visit) {
        EXPECT_EQ(cache.getDib(name.c_str()), first);
        EXPECT_EQ(cache.setPinned(name.c_str(), 1), 1);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DibCacheTest, APictureThatCannotBeReadGivesNullWithAReport) {
    DibCache cache(2);
    EXPECT_EQ(cache.getDib(TempPath("absent.bmp").c_str()), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("Could not load required bitmap"));
    EXPECT_EQ(cache.getDib("no-extension"), nullptr);
}

TEST_F(DibCacheTest, TheNextTemporaryPictureReleasesTheLastOne) {
    DibCache cache(3);
    const std::string a = Picture("a", 1), b = Picture("b", 2), c = Picture("c", 3);
    BITMAPINFOHEADER* copy = cache.getTemporaryDibCopy(a.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Mark(copy), 1);
    EXPECT_NE(cache.find(a.c_str()), nullptr);
    EXPECT_EQ(Mark(cache.getDib(b.c_str(), 2, 0, 0)), 2);
    EXPECT_EQ(cache.find(a.c_str()), nullptr);
    EXPECT_EQ(Mark(copy), 1); // the copy is the caller's
    FreeDIBCopy(copy);

    // The temporary entry is reused by an ordinary load: that picture is not the
    // temporary one and survives the next temporary load.
    DibCache small(1);
    small.getDib(a.c_str(), 2, 0, 0);
    const BITMAPINFOHEADER* other = small.getDib(b.c_str());
    ASSERT_NE(other, nullptr);
    DibCache two(2);
    two.getDib(a.c_str(), 2, 0, 0);
    two.getDib(b.c_str());
    two.getDib(c.c_str()); // replaces a's entry (the temporary one) with c
    two.getDib(a.c_str(), 2, 0, 0);
    EXPECT_NE(two.find(c.c_str()), nullptr);
}

TEST_F(DibCacheTest, TheTemporaryResourcePictureComesFromTheProgram) {
    BmpLayout layout;
    layout.width = 4;
    layout.height = 1;
    layout.colours = PaletteQuads();
    layout.pixels = {9, 0, 0, 0};
    platform::RegisterResource("DIB", "DIB_PTEXTURE", BuildBmp(layout));
    DibCache cache(2);
    EXPECT_EQ(Mark(cache.getTemporaryResourceDib("texture")), 9);
    EXPECT_EQ(cache.find("texture")->fromResource, 1);
    EXPECT_EQ(cache.find("texture")->pinned, 1);
}

} // namespace
