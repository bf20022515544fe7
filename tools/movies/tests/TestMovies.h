// Small fixtures for the movie tests: plain earth pictures and a reader for the movies
// written, through the multimedia layer's own AVI calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/TestFolder.h"
#include "platform/win.h"
#include "tools/movies/EarthLooks.h"

namespace movies::test {

// Flat pictures of one colour each (a 360 x 180 world), the click map all sea.
inline EarthSources PlainSources() {
  EarthSources s;
  auto plain = [](int channels, std::uint8_t value) {
    EarthImage image(360, 180, channels);
    for (int y = 0; y < 180; ++y) std::fill_n(image.row(y), 360 * channels, value);
    return image;
  };
  s.trueColour = plain(3, 40);
  s.cityLights = plain(3, 10);
  s.relief = plain(1, 100);
  s.hillShade = plain(1, 200);
  s.temperatureJuly = plain(1, 200);
  s.temperatureDecember = plain(1, 50);
  s.precipitationJuly = plain(3, 150);
  s.precipitationDecember = plain(3, 30);
  s.clicks = ClickValueMap(360, 180);
  return s;
}

// A file in a fresh folder of this test process (ctest runs each test in a process of
// its own), removed at exit.
inline std::string TempPath(const std::string& name) {
  static const testsupport::TestFolder folder("terrox-movies-");
  return folder.File(name);
}

// An opened movie: its video stream and a decoder at the stream's own depth.
class MovieReader {
 public:
  explicit MovieReader(const std::string& path) {
    AVIFileInit();
    if (AVIFileOpen(&file_, path.c_str(), 0, nullptr) != AVIERR_OK) return;
    if (AVIFileGetStream(file_, &video_, streamtypeVIDEO, 0) != AVIERR_OK) return;
    AVIStreamInfo(video_, &info_, sizeof info_);
    frames_ = AVIStreamGetFrameOpen(video_, nullptr);
  }
  ~MovieReader() {
    if (frames_) AVIStreamGetFrameClose(frames_);
    if (video_) AVIStreamRelease(video_);
    if (file_) AVIFileRelease(file_);
    AVIFileExit();
  }
  MovieReader(const MovieReader&) = delete;
  MovieReader& operator=(const MovieReader&) = delete;

  bool ok() const { return frames_ != nullptr; }
  const AVISTREAMINFO& info() const { return info_; }
  LONG length() const { return AVIStreamLength(video_); }

  // Frame n: its header, and its bits copied out (the decoder owns its buffer).
  BITMAPINFOHEADER frame(LONG n, std::vector<BYTE>& bits) const {
    auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(frames_, n));
    if (!dib) return {};
    const BYTE* p = reinterpret_cast<const BYTE*>(dib) + dib->biSize + 4 * dib->biClrUsed;
    const std::size_t stride = static_cast<std::size_t>((dib->biWidth * dib->biBitCount + 31) / 32 * 4);
    bits.assign(p, p + stride * static_cast<std::size_t>(dib->biHeight));
    return *dib;
  }

 private:
  PAVIFILE file_ = nullptr;
  PAVISTREAM video_ = nullptr;
  AVISTREAMINFO info_{};
  PGETFRAME frames_ = nullptr;
};

}  // namespace movies::test
