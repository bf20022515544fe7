// Whole-world pictures in the plate carrée layout the imagery comes in: x runs east
// from -180 degrees longitude, y south from +90 degrees latitude, one or three
// channels of 8 bits. Sampling is bilinear, wrapping east-west and clamping at the poles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace movies {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct RgbF {
  float r = 0, g = 0, b = 0;
};

class EarthImage {
 public:
  EarthImage() = default;
  EarthImage(int width, int height, int channels);

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  bool empty() const { return pixels_.empty(); }

  std::uint8_t* row(int y) { return &pixels_[static_cast<std::size_t>(y) * width_ * channels_]; }
  const std::uint8_t* row(int y) const { return &pixels_[static_cast<std::size_t>(y) * width_ * channels_]; }

  // Channel values at a position, bilinear; a one-channel picture gives grey.
  RgbF sample(double latitude, double longitude) const;
  // The first channel only, bilinear, 0-255.
  float sampleLevel(double latitude, double longitude) const;

  // Half the width and height, each pixel the mean of four.
  EarthImage halved() const;
  // Copies column 1 over column 0 (a picture whose first column is a border).
  void repeatSecondColumn();

 private:
  int width_ = 0, height_ = 0, channels_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Reads a baseline or progressive JPEG file (grey or colour); throws on any error.
EarthImage ReadJpegImage(const std::filesystem::path& file);

// Assembles a tiled picture: rows x cols JPEG tiles at folder/RRRRRR/RRRRRR_CCCCCC.jpg.
EarthImage ReadTiledJpegImage(const std::filesystem::path& folder, int rows, int cols);

}  // namespace movies
