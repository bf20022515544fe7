// The mode picons' movies: two frames for every row of the mode table, the chosen frame
// framed in orange, the place marked at the middle, and a mask that is opaque over the
// picture and clear at the panel's corners.
#include <gtest/gtest.h>

#include "platform/tests/TestFolder.h"
#include "tools/movies/PiconMovies.h"
#include "tools/movies/ScreenPictures.h"
#include "tools/movies/tests/TestMovies.h"

namespace movies {
namespace {

TEST(PiconMovies, FramesShowThePlaceAndTheChosenFrameIsFramed) {
  const EarthSources earth = test::PlainSources();
  const builder::PiconRow& row = builder::ModePiconRows().at(25);  // London
  const ScreenFonts fonts{"/usr/share/fonts/truetype/liberation2"};
  const builder::Picture plain = ModePiconPicture(row, earth, false, fonts);
  const builder::Picture chosen = ModePiconPicture(row, earth, true, fonts);
  ASSERT_EQ(plain.width, builder::kPiconWidth);
  ASSERT_EQ(plain.height, builder::kPiconHeight);
  EXPECT_EQ(plain.at(80, 42), (builder::Rgb{255, 255, 255}));
  EXPECT_EQ(chosen.at(3, 3), (builder::Rgb{244, 147, 70}));
  EXPECT_EQ(chosen.at(4, 40), (builder::Rgb{244, 147, 70}));
  EXPECT_NE(plain.at(3, 3), chosen.at(3, 3));
}

TEST(PiconMovies, PostcardPhotographsFillTheGlobeAreaAndMarkTheCountry) {
  const builder::Picture p = PostcardPhotograph(46.0, 2.0, 3000000, test::PlainSources());
  EXPECT_EQ(p.width, 416);
  EXPECT_EQ(p.height, 312);
  EXPECT_EQ(p.at(208, 156), (builder::Rgb{255, 255, 255}));
  EXPECT_EQ(p.at(208 + 5, 156), (builder::Rgb{220, 30, 30}));
}

TEST(PiconMovies, TheMoviesHoldTwoFramesAPiconAndAnEightBitMask) {
  testsupport::TestFolder folder("terrox-picons-");
  WriteModePiconMovies(folder.path(), test::PlainSources(), ScreenFonts{"/usr/share/fonts/truetype/liberation2"});
  test::MovieReader pictures((folder.path() / "exhib.avi").string());
  test::MovieReader masks((folder.path() / "exhbmask.avi").string());
  ASSERT_TRUE(pictures.ok());
  ASSERT_TRUE(masks.ok());
  EXPECT_EQ(pictures.length(), 92);
  EXPECT_EQ(masks.length(), 92);
  std::vector<BYTE> bits;
  const BITMAPINFOHEADER mask = masks.frame(5, bits);
  ASSERT_EQ(mask.biBitCount, 8);
  ASSERT_EQ(mask.biWidth, builder::kPiconWidth);
  const std::size_t stride = (builder::kPiconWidth + 3) & ~3;
  // The decoder gives the mask's indices, which are its opacities.
  EXPECT_EQ(bits[40 * stride + 80], 255);
  EXPECT_EQ(bits[0], 0);
}

}  // namespace
}  // namespace movies
