/*
 * Builds the screen pictures once in memory and checks their names, sizes, palette and the colours
 * at places where the program draws. The still-picture tests share that one read-only result: a
 * file is looked up by name, decoded, and its palette indices turned back into colours. The movie
 * tests instead write a short movie to a temporary file, read it back through the AVI calls and
 * delete it. Sample points are mostly corners and the pixels just outside them, so a panel shifted
 * by one pixel shows.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "tools/builder/InstallFolder.h"
#include "tools/builder/PiconTables.h"
#include "tools/builder/tests/DibReader.h"
#include "tools/movies/EarthImage.h"
#include "tools/movies/ScreenPictures.h"
#include "tools/movies/tests/TestMovies.h"

namespace movies {
namespace {

const std::filesystem::path kFonts = "/usr/share/fonts/truetype/liberation2";

// The order of the fields matters: members are initialised as declared, and building the files
// reads both the fonts and the palette.
struct Built {
  builder::Palette palette = builder::BuildAppPalette();
  ScreenFonts fonts{kFonts};
  std::map<std::string, builder::Bytes> files = BuildScreenPictures(test::PlainSources(), fonts, palette);
};

// The pictures are built at the first call and kept until the process ends. Tests get them as
// const, so none can change what a later one sees.
const Built& Pictures() {
  static const Built built;
  return built;
}

// An unknown name is recorded as a failure but does not stop the test; the caller then gets an
// empty view instead of a read through the end iterator.
builder::DibView Dib(const std::string& name) {
  auto it = Pictures().files.find(name);
  EXPECT_NE(it, Pictures().files.end()) << name;
  return it == Pictures().files.end() ? builder::DibView{} : builder::ReadDib(it->second);
}

TEST(ScreenPictures, EveryBackgroundTheModesNameIsThereOnceWithIndex52Left) {
  std::set<int> indices;
  std::set<std::string> stems;
  for (const BackgroundSpec& b : Backgrounds()) {
    indices.insert(b.index);
    stems.insert(b.stem);
    EXPECT_FALSE(std::string(b.title).empty());
    EXPECT_EQ(std::string(b.title).find('&'), std::string::npos) << b.stem;
  }
  // With 65 different indices, 52 absent and 65 the largest, the numbers must be 0 to 65 without
  // 52, provided none is negative: 66 - 1 = 65.
  EXPECT_EQ(indices.size(), 65u);
  EXPECT_EQ(stems.size(), 65u);
  EXPECT_FALSE(indices.count(52));
  EXPECT_EQ(*indices.rbegin(), 65);
  // The stems of the modes that are set up, and their titles where they are fixed.
  const std::map<int, std::pair<const char*, const char*>> modes = {
      {0, {"bgenvi", "Environmental Globe"}}, {26, {"bgclon", "London"}},          {29, {"bgcsnf", "San Francisco"}},
      {43, {"bgsozo", "Ozone Story"}},        {58, {"bgtozo", "Ozone Timelapse"}}, {62, {"bgstat", "Statistics"}},
      {63, {"bggame", "Around The World"}},   {65, {"rttnhead", "Rotating Heads"}}};
  for (const BackgroundSpec& b : Backgrounds()) {
    auto it = modes.find(b.index);
    // Only the modes listed above have their stem and title pinned; a background with another
    // index passes here unchecked.
    if (it == modes.end()) continue;
    EXPECT_STREQ(b.stem, it->second.first);
    EXPECT_STREQ(b.title, it->second.second);
  }
}

TEST(ScreenPictures, FilesHaveTheSizesAndDepthsTheProgramDrawsThemAt) {
  struct Case {
    std::string name;
    int width, height, bits;
  };
  std::vector<Case> cases = {
      {"qblogo.bmp", 320, 240, 8},    {"zvnspl.bmp", 320, 240, 8}, {"zvnspl24.bmp", 320, 240, 24},
      {"qorlogo.bmp", 320, 240, 8},   {"stars.bmp", 128, 128, 8},  {"fstrip8.bmp", 240, 300, 8},
      {"fstrip24.bmp", 240, 300, 24}, {"cont8.bmp", 163, 356, 8},  {"contH24.bmp", 163, 356, 24},
  };
  // A scale comes as a pair, one file for each colour depth, and both must have the same size:
  // "physC" stands for physC8.bmp and physC24.bmp.
  for (const char* scale : {"physC", "statsc", "geosC", "meanC", "rangC", "precC", "windC", "oceaC"}) {
    cases.push_back({std::string(scale) + "8.bmp", kScaleWidth, kScaleHeight, 8});
    cases.push_back({std::string(scale) + "24.bmp", kScaleWidth, kScaleHeight, 24});
  }
  for (const BackgroundSpec& b : Backgrounds()) cases.push_back({std::string(b.stem) + ".bmp", 640, 480, 8});
  for (const char* face : {"ozb", "ozbh", "chb", "chbh", "ozclb", "ozclbh"}) {
    cases.push_back({std::string(face) + "8.bmp", kOzoneButtonWidth, kOzoneButtonHeight, 8});
    cases.push_back({std::string(face) + "24.bmp", kOzoneButtonWidth, kOzoneButtonHeight, 24});
  }
  for (const Case& c : cases) {
    const builder::DibView v = Dib(c.name);
    EXPECT_EQ(v.width, c.width) << c.name;
    EXPECT_EQ(v.height, c.height) << c.name;
    EXPECT_EQ(v.bits, c.bits) << c.name;
    // The 8-bit files must carry exactly the application palette, entry by entry, so that an index
    // means the same colour in whichever picture it appears. The 24-bit files hold their colours
    // directly and are left out.
    if (c.bits == 8) {
      EXPECT_EQ(v.palette, Pictures().palette) << c.name;
    }
  }
  EXPECT_LE(kScaleWidth, 52) << "the repaint strip beside the globe";
}

TEST(ScreenPictures, JpegTwinsDecodeToTheSamePictureSize) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("screens-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  for (const char* name : {"bgenvi.jpg", "bgstat.jpg", "rttnhead.jpg", "qblogo.jpg", "zvnspl24.jpg", "qorlogo.jpg"}) {
    auto it = Pictures().files.find(name);
    // This has to stop the test, since the next lines read through the iterator.
    ASSERT_NE(it, Pictures().files.end()) << name;
    builder::WriteFile(folder / name, it->second);
    const EarthImage image = ReadJpegImage(folder / name);
    // The expected width follows from the name: backgrounds, including rttnhead, are 640 wide, and
    // the logo and splash pictures 320.
    EXPECT_EQ(image.width(), std::string(name).starts_with("bg") || std::string(name).starts_with("rt") ? 640 : 320);
    EXPECT_EQ(image.channels(), 3);
  }
  EXPECT_FALSE(Pictures().files.count("zvnspl.jpg")) << "the 8-bit splash picture would be hidden by a JPEG";
  std::filesystem::remove_all(folder);
}

TEST(ScreenPictures, PanelsSitWhereTheMainWindowPutsItsControls) {
  const builder::Palette& pal = Pictures().palette;
  // Comparing colours instead of indices keeps the test independent of where the palette holds a
  // colour, but the match is exact: a neighbouring shade fails.
  auto colour = [&](const builder::DibView& v, int x, int y) { return pal[v.index(x, y)]; };
  const builder::Rgb panel{0, 51, 102}, black{0, 0, 0};
  const builder::DibView globe = Dib("bgenvi.bmp");
  // These two points are opposite corners of the globe box: 355 - 44 + 1 = 312 across and 419 -
  // 108 + 1 = 312 down. The black samples below lie one pixel outside its left and right edges.
  EXPECT_EQ(colour(globe, 44, 108), panel);
  EXPECT_EQ(colour(globe, 355, 419), panel);
  EXPECT_EQ(colour(globe, 43, 200), black) << "the frame hugs the globe box";
  EXPECT_EQ(colour(globe, 356, 200), black);
  EXPECT_EQ(colour(globe, 276, 426), panel) << "info box";
  EXPECT_EQ(colour(globe, 450, 260), panel) << "picture panel";
  EXPECT_EQ(colour(globe, 541, 396), black) << "inside the locator ring";
  const builder::DibView city = Dib("bgclon.bmp");
  EXPECT_EQ(colour(city, 104, 108), panel);
  // This point would lie inside the globe box of the main view, which starts at x 44, so it tells
  // the two layouts apart.
  EXPECT_NE(colour(city, 60, 300), panel) << "the city box starts at x 104";
  const builder::DibView stats = Dib("bgstat.bmp");
  EXPECT_EQ(colour(stats, 0, 109), panel) << "legend strip";
  EXPECT_EQ(colour(stats, 35, 415), panel);
  const builder::DibView movie = Dib("bgfalp.bmp");
  // The corners span 399 - 80 + 1 = 320 by 382 - 143 + 1 = 240 pixels, the size of a 320 x 240
  // movie.
  EXPECT_EQ(colour(movie, 80, 143), panel);
  EXPECT_EQ(colour(movie, 399, 382), panel);
  EXPECT_NE(colour(movie, 44, 108), panel) << "no globe box behind the movie";
  // The country view's pages fill 416 x 312 at (0, 108), its small flag reaching x 407.
  const builder::DibView postcards = Dib("bgpost.bmp");
  EXPECT_EQ(colour(postcards, 0, 108), panel);
  EXPECT_EQ(colour(postcards, 406, 212), panel) << "under the small flag's corner";
  EXPECT_EQ(colour(postcards, 415, 419), panel);
}

// Outside the main globes the program leaves the picture panel to the background: the
// climate, biome, flyover and time-line backgrounds show their mode's picon there,
// captioned with the mode's title; the main globes keep a plain panel for the picons
// they cycle through.
TEST(ScreenPictures, ModeBackgroundsShowTheirOwnPiconInThePicturePanel) {
  const builder::Palette& pal = Pictures().palette;
  const builder::Rgb panel{0, 51, 102}, white{255, 255, 255};
  // Counts the pixels of exactly one colour within the picon's rectangle; a comparison adds 1 when
  // it holds and 0 otherwise.
  auto count = [&](const builder::DibView& v, builder::Rgb c) {
    int n = 0;
    for (int y = kPanelY; y < kPanelY + builder::kPiconHeight; ++y)
      for (int x = kPanelX; x < kPanelX + builder::kPiconWidth; ++x) n += pal[v.index(x, y)] == c;
    return n;
  };
  constexpr int area = builder::kPiconWidth * builder::kPiconHeight;
  for (const char* name : {"bgmean.bmp", "bgprec.bmp", "bgrang.bmp", "bgbdes.bmp", "bgfalp.bmp", "bgtara.bmp"}) {
    const builder::DibView v = Dib(name);
    // A picon covers its rectangle almost completely, so less than a tenth may still show the
    // panel colour. For the physical globe further down the limit is turned round: more than nine
    // tenths must be plain panel.
    EXPECT_LT(count(v, panel), area / 10) << name;
    EXPECT_GT(count(v, white), 40) << name << ": the caption";
  }
  EXPECT_GT(count(Dib("bgphys.bmp"), panel), area * 9 / 10);
  EXPECT_EQ(ModeTitle(2702), "Temperature");
  EXPECT_EQ(ModeTitle(2301), "Desert");
  // A mode number without a title gives an empty string, not an error.
  EXPECT_EQ(ModeTitle(2000), "");
}

// The ozone time line's set buttons: each names its season and shows the hole at that
// season's peak, deeper each season; both depths show the same picture, and the
// highlighted face is lit.
TEST(ScreenPictures, OzoneSetButtonsShowTheirSeasonsHoleInBothDepths) {
  const builder::Palette& pal = Pictures().palette;
  // Purple means that red and blue both exceed green by more than 60. A pixel of (200, 100, 200)
  // counts; white does not, because 255 is not above 255 + 60.
  auto purple = [](builder::Rgb c) { return c.r > c.g + 60 && c.b > c.g + 60; };
  std::map<int, int> holeBySet;
  std::set<std::string> labels;
  for (const OzoneSetButton& button : OzoneSetButtons()) {
    labels.insert(button.label);
    for (const std::string& stem : {std::string(button.stem), std::string(button.stem) + "h"}) {
      const builder::DibView eight = Dib(stem + "8.bmp"), full = Dib(stem + "24.bmp");
      // The loop below walks both pictures with one index, so their pixel counts must agree before
      // it starts.
      ASSERT_EQ(eight.indices.size(), full.rgb.size()) << stem;
      int hole = 0;
      for (std::size_t i = 0; i < full.rgb.size(); ++i) {
        EXPECT_EQ(pal[eight.indices[i]], full.rgb[i]) << stem << " pixel " << i;
        hole += purple(full.rgb[i]);
      }
      // Only the normal face's count is kept, so the highlighted face cannot overwrite it under
      // the same set number.
      if (stem == button.stem) holeBySet[button.set] = hole;
    }
    const builder::DibView normal = Dib(std::string(button.stem) + "24.bmp");
    const builder::DibView lit = Dib(std::string(button.stem) + "h24.bmp");
    const int mid = kOzoneButtonHeight / 2;
    // The sample lies on the middle row, eight pixels in from the right edge. The pixels are
    // stored row by row, so its position is mid * width + (width - 8).
    EXPECT_NE(normal.rgb[static_cast<std::size_t>(mid * kOzoneButtonWidth + kOzoneButtonWidth - 8)],
              lit.rgb[static_cast<std::size_t>(mid * kOzoneButtonWidth + kOzoneButtonWidth - 8)])
        << button.stem << ": the highlighted face is lit";
  }
  EXPECT_EQ(labels.size(), 3u);
  ASSERT_EQ(holeBySet.size(), 3u) << "one button per set";
  // Reading a set that is missing from the map would insert it with a count of 0. The comparisons
  // here reject that as well, since the first count must be positive and the others must grow.
  EXPECT_GT(holeBySet[0], 0);
  EXPECT_LT(holeBySet[0], holeBySet[1]);
  EXPECT_LT(holeBySet[1], holeBySet[2]);
  // The controls 10, 11 and 12 stand from the top down and choose the movie's second,
  // first and third frame sets: read from the top they name the seasons in order, each
  // the season its control's set holds.
  ASSERT_EQ(OzoneSetButtons().size(), 3u);
  // Entry i is the movie's frame set that the control at place i from the top chooses. The top
  // control chooses set 1, so the first button's set must equal OzoneSeasonOfSet(1), while the
  // second's must equal OzoneSeasonOfSet(0).
  constexpr int kChosenSet[3] = {1, 0, 2};
  const char* const kNames[3] = {"First season", "Second season", "Third season"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(OzoneSetButtons()[i].label, kNames[i]) << "button " << i;
    EXPECT_EQ(OzoneSetButtons()[i].set, OzoneSeasonOfSet(kChosenSet[i])) << "button " << i;
  }
  EXPECT_STREQ(OzoneSetButtons()[0].stem, "ozb");
}

// The quiz draws its texts over its background and blends its buttons onto it: the
// panels must lie under what the quiz draws, and the status line must not be lost in
// the stars.
TEST(ScreenPictures, TheQuizBackgroundHasItsPanelsUnderWhatTheQuizDraws) {
  const builder::Palette& pal = Pictures().palette;
  const builder::DibView v = Dib("bggame.bmp");
  // The size must be right before anything is sampled, because the places below are fixed
  // coordinates reaching x 629 and y 419.
  ASSERT_EQ(v.width, 640);
  ASSERT_EQ(v.height, 480);
  auto colour = [&](int x, int y) { return pal[v.index(x, y)]; };
  const builder::Rgb panel{0, 51, 102}, dark{0, 0, 102};
  // The name of a place serves only the failure message; the check itself uses the point and its
  // expected colour. Question and button areas expect the panel colour, answer areas the darker
  // blue.
  struct Place {
    const char* what;
    int x, y;
    builder::Rgb expected;
  } places[] = {
      {"picture square", 44, 108, panel},  {"picture square", 355, 419, panel}, {"question text", 475, 77, panel},
      {"question text", 629, 170, panel},  {"first button", 458, 176, panel},   {"third button", 498, 322, panel},
      {"first answer", 500, 185, dark},    {"second answer", 629, 241, dark},   {"third answer", 500, 335, dark},
      {"question value", 532, 394, panel},
  };
  for (const Place& p : places) EXPECT_EQ(colour(p.x, p.y), p.expected) << p.what << " at " << p.x << "," << p.y;
  for (const QuizStatusField& field : kQuizStatusFields) {
    std::set<int> band;  // the dithered status band: its two colours only, where the number goes
    // One row, six pixels below the top of the status line, is sampled over the first 20 pixels of
    // the number's place. Indices are collected, so a third palette entry, such as a star's, fails
    // the check.
    for (int x = field.x; x < field.x + 20; ++x) band.insert(v.index(x, kQuizStatusY + 6));
    EXPECT_LE(band.size(), 2u) << field.label;
    int label = 0;  // the light-blue label just before the number
    for (int y = kQuizStatusY; y < kQuizStatusY + 16; ++y)
      for (int x = field.x - 40; x < field.x; ++x) label += colour(x, y) == builder::Rgb{100, 156, 202};
    EXPECT_GT(label, 10) << field.label;
  }
}

TEST(ScreenPictures, TitleIsDrawnInWhiteAboveTheGlobe) {
  // Counts pure white in a band of 256 x 48 pixels, from x 44 and y 52. The limits used below
  // leave a wide gap: a drawn title gives more than 300 pixels, while a background without one
  // must stay under 60.
  auto whiteInBand = [](const builder::DibView& v) {
    int white = 0;
    for (int y = 52; y < 100; ++y) {
      for (int x = 44; x < 300; ++x) white += Pictures().palette[v.index(x, y)] == builder::Rgb{255, 255, 255};
    }
    return white;
  };
  EXPECT_GT(whiteInBand(Dib("bgphys.bmp")), 300);
  // The statistics charts' titles go there instead, and the country view's country name.
  EXPECT_LT(whiteInBand(Dib("bgstat.bmp")), 60);
  EXPECT_LT(whiteInBand(Dib("bgpost.bmp")), 60);
}

// The about box takes its client size from the picture and scrolls white credits
// through the box at (16, 110)-(386, 276): the box must fit and be dark and calm.
TEST(ScreenPictures, AboutPicturesHoldACalmDarkCreditsBoxAndTheirTitle) {
  const builder::Palette& pal = Pictures().palette;
  // Weighted brightness in whole numbers, from 0 for black to 255 for white, since the weights add
  // up to 1000. The panel blue (0, 51, 102) gives 41565 / 1000 = 41, well below the limit of 80
  // used for the credits box.
  auto luminance = [](builder::Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
  for (const char* stem : {"about", "bgstoso"}) {
    const builder::DibView v = Dib(std::string(stem) + ".bmp");
    // These minimum sizes leave margins around the box, 402 - 386 = 16 on the right and 290 - 276
    // = 14 below, and keep the loops over the box and the title inside the picture. A smaller
    // picture stops the test here.
    ASSERT_GE(v.width, 402) << stem;
    ASSERT_GE(v.height, 290) << stem;
    EXPECT_EQ(v.bits, 8) << stem;
    EXPECT_TRUE(Pictures().files.count(std::string(stem) + ".jpg")) << "the about box loads the JPEG";
    int brightest = 0;
    std::set<int> colours;
    for (int y = kCreditsTop; y < kCreditsBottom; ++y) {
      for (int x = kCreditsLeft; x < kCreditsRight; ++x) {
        brightest = std::max(brightest, luminance(pal[v.index(x, y)]));
        colours.insert(v.index(x, y));
      }
    }
    EXPECT_LT(brightest, 80) << stem << ": white text must stand out";
    EXPECT_LE(colours.size(), 3u) << stem << ": a plain box, not imagery";
    int title = 0;  // the title's light letters above the box
    for (int y = 10; y < 70; ++y) {
      for (int x = 0; x < v.width; ++x) title += luminance(pal[v.index(x, y)]) > 200;
    }
    EXPECT_GT(title, 300) << stem;
  }
  EXPECT_NE(Pictures().files.at("about.bmp"), Pictures().files.at("bgstoso.bmp")) << "two designs";
}

TEST(ScreenPictures, StartupMovieOpensThroughTheMovieReader) {
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("startup-" + std::to_string(::getpid()) + ".avi");
  WriteStartupMovie(file, test::PlainSources(), Pictures().fonts, 6);
  {
    test::MovieReader movie(file.string());
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ(movie.length(), 6);
    std::vector<BYTE> bits;
    // Frames count from 0, so 5 is the last of the six written, and decoding it shows that the
    // movie is readable to its end.
    const BITMAPINFOHEADER last = movie.frame(5, bits);
    EXPECT_EQ(last.biWidth, 320);
    EXPECT_EQ(last.biHeight, 240);
    EXPECT_EQ(last.biBitCount, 24);
  }
  std::filesystem::remove(file);
}

TEST(ScreenPictures, EveryMovieModeHasItsClipAndItPlays) {
  const std::set<std::string> wanted = {"falps.avi",    "fhimalay.avi", "frockies.avi", "fsheepmo.avi", "bdesert.avi",
                                        "bmed.avi",     "bmountai.avi", "brainfor.avi", "bsavanna.avi", "btaiga.avi",
                                        "btempfor.avi", "btempgra.avi", "btundra.avi",  "stextinc.avi", "sthabita.avi",
                                        "stoilpol.avi", "stoverfi.avi", "stozone.avi",  "stpopula.avi", "stwateru.avi"};
  std::set<std::string> made;
  for (const ModeClip& c : ModeClips()) made.insert(c.file);
  // Comparing whole sets catches a missing clip as well as an extra one. Only the first clip is
  // then written and played, shortened to three frames.
  EXPECT_EQ(made, wanted);
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("clip-" + std::to_string(::getpid()) + ".avi");
  WriteModeClip(file, ModeClips().front(), test::PlainSources(), Pictures().fonts, 3);
  {
    test::MovieReader movie(file.string());
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ(movie.length(), 3);
    std::vector<BYTE> bits;
    // The reader returns a zeroed header when a frame cannot be decoded, so the width check also
    // catches that.
    EXPECT_EQ(movie.frame(2, bits).biWidth, 320);
  }
  std::filesystem::remove(file);
}

TEST(ScreenPictures, TimeLineMoviesHaveAFrameForEveryPositionAndDecodeAt8Bits) {
  const std::map<std::string, int> frames = {
      {"tlparals.avi", 4}, {"tlppinat.avi", 24}, {"tlpseale.avi", 26}, {"tlpozone.avi", 448}};
  for (const TimeLine& line : TimeLines()) {
    // This must stop the test, because looking up an unknown file with at() on the next line would
    // throw.
    ASSERT_TRUE(frames.count(line.file)) << line.file;
    EXPECT_EQ(line.frames, frames.at(line.file)) << line.file;
  }
  EXPECT_EQ(TimeLines().size(), frames.size());
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("timeline-" + std::to_string(::getpid()) + ".avi");
  // The writer is given no frame count, so the movie has its full length. The four frames expected
  // below match tlparals.avi, which therefore has to be the first time line.
  WriteTimeLineMovie(file, TimeLines().front(), test::PlainSources());
  {
    test::MovieReader movie(file.string());
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ(movie.length(), 4);
    PAVIFILE avi = nullptr;
    PAVISTREAM stream = nullptr;
    // The shared reader decodes at the stream's own depth, so the 8-bit decoder is opened by hand
    // here. This call needs its own matching AVIFileExit, apart from the reader's pair.
    AVIFileInit();
    ASSERT_EQ(AVIFileOpen(&avi, file.string().c_str(), 0, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIFileGetStream(avi, &stream, streamtypeVIDEO, 0), AVIERR_OK);
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biPlanes = 1;
    wanted.biBitCount = 8;
    PGETFRAME decoder = AVIStreamGetFrameOpen(stream, &wanted);
    ASSERT_NE(decoder, nullptr) << "the program reads time lines through an 8-bit decoder";
    // Frame 3 is the last of the four. The returned picture belongs to the decoder, so its fields
    // must be checked before the decoder is closed.
    const auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(decoder, 3));
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biBitCount, 8);
    EXPECT_EQ(dib->biWidth, kTimeLineAreaWidth) << "drawn from the globe area's left edge";
    EXPECT_EQ(dib->biHeight, kGlobeBoxSize);
    // Released in the reverse order of opening: the decoder uses the stream, the stream comes from
    // the file, and the library goes last.
    AVIStreamGetFrameClose(decoder);
    AVIStreamRelease(stream);
    AVIFileRelease(avi);
    AVIFileExit();
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace movies
