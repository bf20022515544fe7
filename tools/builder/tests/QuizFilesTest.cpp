// The quiz's files in the built test data set, read back the way the quiz reads them:
// every quiz country is a country place with a postcard folder, a photograph and a flag;
// the mini-flag movie has a frame per quiz country that its width table describes; every
// movie the end-of-turn table names is there and plays at its size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "globe/places/PlaceDatabase.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/vfw.h"
#include "tools/builder/QuizCountries.h"
#include "tools/builder/QuizData.h"

namespace builder {
namespace {

namespace fs = std::filesystem;

constexpr PlaceType kCountryPlace = 3;

fs::path DataFolder() {
  if (const char* env = std::getenv("TERROX_TEST_DATA"); env && *env) return env;
  return TERROX_TEST_DATA;
}

std::vector<std::uint8_t> Rcdata(int id) {
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), RT_RCDATA);
  if (!found) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
  return std::vector<std::uint8_t>(bytes, bytes + SizeofResource(nullptr, found));
}

std::vector<int> U16Table(int id) {
  const auto bytes = Rcdata(id);
  std::vector<int> values;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) values.push_back(bytes[at] | (bytes[at + 1] << 8));
  return values;
}

std::vector<std::string> NulSeparated(int id) {
  const auto bytes = Rcdata(id);
  std::vector<std::string> texts;
  std::string text;
  for (std::uint8_t b : bytes) {
    if (b == 0) {
      texts.push_back(text);
      text.clear();
    } else {
      text.push_back(static_cast<char>(b));
    }
  }
  return texts;
}

// A movie opened through the multimedia layer, with a decoder at the depth asked for
// (0: the stream's own).
class Movie {
 public:
  Movie(const fs::path& file, int bits) {
    AVIFileInit();
    if (AVIFileOpen(&file_, file.string().c_str(), 0, nullptr) != AVIERR_OK) return;
    if (AVIFileGetStream(file_, &stream_, streamtypeVIDEO, 0) != AVIERR_OK) return;
    BITMAPINFOHEADER wanted{};
    wanted.biSize = sizeof wanted;
    wanted.biPlanes = 1;
    wanted.biBitCount = static_cast<WORD>(bits);
    frames_ = AVIStreamGetFrameOpen(stream_, bits ? &wanted : nullptr);
  }
  ~Movie() {
    if (frames_) AVIStreamGetFrameClose(frames_);
    if (stream_) AVIStreamRelease(stream_);
    if (file_) AVIFileRelease(file_);
    AVIFileExit();
  }
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  bool ok() const { return frames_ != nullptr; }
  LONG length() const { return AVIStreamLength(stream_); }
  const BITMAPINFOHEADER* frame(LONG n) const {
    return static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(frames_, n));
  }

 private:
  PAVIFILE file_ = nullptr;
  PAVISTREAM stream_ = nullptr;
  PGETFRAME frames_ = nullptr;
};

class QuizFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(DataFolder() / ".stamp")) return;
    std::string error;
    loaded_ = platform::LoadResourceFile((DataFolder() / "terrox97.res").string(), &error);
    ASSERT_TRUE(loaded_) << error;
  }
  void SetUp() override {
    if (!fs::exists(DataFolder() / ".stamp")) GTEST_SKIP() << "no test data set";
    ASSERT_TRUE(loaded_);
  }
  static inline bool loaded_ = false;
};

TEST_F(QuizFiles, EveryQuizCountryIsACountryPlaceWithPostcardsAndAFlag) {
  const std::vector<int> names = U16Table(kQuizCountryNamesId);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kQuizCountryCount));
  // The postcard directory: 11-byte entries of a name index and a blank-padded folder.
  std::map<int, std::string> folders;
  const auto directory = Rcdata(27200);
  ASSERT_EQ(directory.size() % 11, 0u);
  for (std::size_t at = 0; at < directory.size(); at += 11) {
    const std::string field(reinterpret_cast<const char*>(&directory[at + 2]), 8);
    folders[directory[at] | (directory[at + 1] << 8)] = field.substr(0, field.find(' '));
  }
  std::set<std::string> shown;
  for (int q = 0; q < kQuizCountryCount; ++q) {
    const int index = names[static_cast<std::size_t>(q)];
    const char* name = GetPlaceName(nullptr, index, kCountryPlace);
    ASSERT_NE(name, nullptr) << "quiz country " << q;
    EXPECT_TRUE(shown.insert(name).second) << name << " would be offered twice as an answer";
    ASSERT_TRUE(folders.count(index)) << name << " has no postcard folder";
    const fs::path folder = DataFolder() / "postcard" / folders[index];
    EXPECT_TRUE(fs::exists(folder / "flag.bmp")) << folder;
    Movie photograph(folder / "postcard.avi", 8);
    ASSERT_TRUE(photograph.ok()) << folder;
    EXPECT_GE(photograph.length(), 1) << folder;
  }
  // Rows whose names do not depend on the place database's spelling.
  const std::map<int, std::string> rows = {{0, "Afghanistan"}, {118, "Nepal"}, {161, "Switzerland"}, {189, "Zimbabwe"}};
  for (const auto& [q, name] : rows)
    EXPECT_STREQ(GetPlaceName(nullptr, names[static_cast<std::size_t>(q)], kCountryPlace), name.c_str());
}

TEST_F(QuizFiles, TheMiniFlagMovieHasAFrameOfTheTablesWidthPerQuizCountry) {
  const std::vector<int> widths = U16Table(kMiniFlagWidthsId);
  ASSERT_EQ(widths.size(), static_cast<std::size_t>(kQuizCountryCount));
  EXPECT_EQ(widths[118], 66) << "Nepal";
  EXPECT_EQ(widths[161], 80) << "Switzerland";
  Movie movie(DataFolder() / kMiniFlagFile, 8);
  ASSERT_TRUE(movie.ok());
  ASSERT_EQ(movie.length(), kQuizCountryCount);
  for (int q = 0; q < kQuizCountryCount; ++q) {
    const int width = widths[static_cast<std::size_t>(q)];
    EXPECT_GE(width, 66) << q;
    EXPECT_LE(width, kMiniFlagFrameWidth) << q;
    const BITMAPINFOHEADER* frame = movie.frame(q);
    ASSERT_NE(frame, nullptr) << q;
    ASSERT_EQ(frame->biBitCount, 8);
    ASSERT_EQ(frame->biHeight, kMiniFlagHeight);
    ASSERT_GE(frame->biWidth, width);
    const std::size_t stride = (static_cast<std::size_t>(frame->biWidth) + 3) & ~std::size_t{3};
    const std::size_t colours = frame->biClrUsed ? frame->biClrUsed : 256;
    // The quiz copies each frame whole into one allocation of at most 65,535 bytes.
    EXPECT_LE(frame->biSize + 4 * colours + stride * kMiniFlagHeight, 65535u);
    const auto* bits = reinterpret_cast<const std::uint8_t*>(frame) + frame->biSize + 4 * colours;
    const auto* palette =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(frame) + frame->biSize);
    auto black = [&](int x, int y) {
      const RGBQUAD& c = palette[bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)]];
      return c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0;
    };
    bool edge = false;  // the flag reaches its last column
    for (int y = 0; y < kMiniFlagHeight; ++y) {
      edge = edge || !black(width - 1, y);
      for (int x = width; x < frame->biWidth; ++x) ASSERT_TRUE(black(x, y)) << "quiz country " << q << " at " << x;
    }
    EXPECT_TRUE(edge) << "quiz country " << q << " is narrower than its table width " << width;
  }
}

TEST_F(QuizFiles, EveryQuizMovieIsThereAndPlaysAtItsSize) {
  const std::vector<std::string> travel = NulSeparated(kTravelMoviesId);
  ASSERT_EQ(travel.size(), 20u);
  EXPECT_EQ(NulSeparated(kTravelCommentsId).size(), 20u);
  std::vector<std::pair<std::string, int>> movies = {{"intro.avi", 320}, {"victory.avi", 240}};
  for (const std::string& name : travel) movies.push_back({name, 240});
  for (const auto& [name, width] : movies) {
    Movie movie(DataFolder() / "game" / "movies" / name, 0);
    ASSERT_TRUE(movie.ok()) << name;
    ASSERT_GE(movie.length(), 1) << name;
    const BITMAPINFOHEADER* last = movie.frame(movie.length() - 1);
    ASSERT_NE(last, nullptr) << name;
    EXPECT_EQ(last->biWidth, width) << name;
    EXPECT_EQ(last->biHeight, width * 3 / 4) << name;
  }
}

// The files the quiz opens besides: each where the program's file names put it.
TEST_F(QuizFiles, TheGameGlobeBackgroundSoundsAndTablesAreWhereTheQuizLooks) {
  // Its frames are JPEG; the program turns them into 8 bits through its colour table.
  Movie globe(DataFolder() / "avi" / "gphys.avi", 0);
  ASSERT_TRUE(globe.ok());
  const BITMAPINFOHEADER* frame = globe.frame(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->biWidth, 312);
  EXPECT_EQ(frame->biHeight, 312);
  for (const char* name : {"dibs/bggame.bmp", "dibs/bggame.jpg", "game/customqu.txt", "stats/gamemix.sts"})
    EXPECT_TRUE(fs::exists(DataFolder() / name)) << name;
  for (int n = 0; n < 10; ++n) {
    const fs::path sound = DataFolder() / "game" / "sounds" / ("quizsnd" + std::to_string(n) + ".wav");
    EXPECT_TRUE(fs::exists(sound)) << sound;
  }
}

// The globe-disc table and the game globe's frames come from the same camera: the disc
// each row of the table names is the disc the movie shows.
TEST_F(QuizFiles, TheGlobeDiscTableMatchesTheGameGlobesFrames) {
  std::ifstream table(DataFolder() / "stats" / "gamemix.sts");
  int rows = 0, second = 0;
  table >> rows >> second;
  ASSERT_EQ(rows, 312);
  std::vector<std::pair<int, int>> runs(312);
  for (auto& [first, count] : runs) table >> first >> count;
  ASSERT_TRUE(table);
  Movie globe(DataFolder() / "avi" / "gphys.avi", 0);
  ASSERT_TRUE(globe.ok());
  const BITMAPINFOHEADER* frame = globe.frame(0);
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(frame->biBitCount, 24);
  const auto* bits = reinterpret_cast<const std::uint8_t*>(frame) + frame->biSize;
  const std::size_t stride = (312 * 3 + 3) & ~std::size_t{3};
  auto lit = [&](int x, int y) {  // rows are bottom-up; black is off the globe
    const std::uint8_t* p = bits + static_cast<std::size_t>(311 - y) * stride + static_cast<std::size_t>(x) * 3;
    return p[0] + p[1] + p[2] > 60;
  };
  for (int y = 8; y < 312; y += 12) {
    int first = -1, last = -1;
    for (int x = 0; x < 312; ++x) {
      if (!lit(x, y)) continue;
      if (first < 0) first = x;
      last = x;
    }
    const auto [tableFirst, tableCount] = runs[static_cast<std::size_t>(y)];
    if (tableCount < 0) {
      EXPECT_LT(first, 0) << "row " << y;
      continue;
    }
    EXPECT_NEAR(first, tableFirst, 2) << "row " << y;
    EXPECT_NEAR(last, tableFirst + tableCount - 1, 2) << "row " << y;
  }
}

}  // namespace
}  // namespace builder
