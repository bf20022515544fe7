/*
 * Turns a globe description into an AVI whose frame numbers are the ones the description's grid
 * cells compute. WriteGlobeMovie drives the work: DescriptionFrames lists the cells by frame
 * number, RenderGlobeFrame draws each one, and the pictures go to the AVI writer in that order.
 * ParallelFor spreads only the rendering over threads; adding frames stays on the calling thread,
 * because a frame's position in the file is its number. Once the writer is closed, CheckMovie
 * reads the file back.
 */
#include "tools/movies/GlobeMovies.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "globe/geometry/GlobeCamera.h"
#include "globe/geometry/GlobeRecord.h"
#include "platform/media/avi_writer.h"
#include "platform/win.h"

namespace movies {
namespace {

// Rounds a row up to whole 32-bit words, as DIB rows require: 5 pixels at 24 bits are 120 bits,
// (120 + 31) / 32 gives 4 words, so 16 bytes hold 15 bytes of colour.
std::size_t DibStride(int width, int bits) { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }

// Clamping comes first, since a value such as 260 would otherwise wrap round to 4 in the cast.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }

}  // namespace

// Inverts the frame numbering: it asks GridCellFrameIndex for the number of each cell and step,
// and files the cell under it. The list grows to the highest number seen, so rectangles may come
// in any order.
std::vector<CellFrame> DescriptionFrames(const GlobeDescription& description, int mode) {
  const FramesPerCell perCell = FramesPerCellForMode(mode);
  std::vector<CellFrame> frames;
  std::vector<bool> taken;
  for (std::int32_t r = 0; r < description.rectCount(); ++r) {
    const GridRect& rect = description.rects[static_cast<std::size_t>(r)];
    for (std::int32_t row = 0; row < rect.rows; ++row) {
      for (std::int32_t col = 0; col < rect.cols; ++col) {
        for (std::int32_t step = 0; step < perCell.framesPerCell; ++step) {
          const std::int32_t index = GridCellFrameIndex(rect, col, row, perCell, step);
          // Has to come before the casts below, which would turn -1 into a huge index.
          if (index < 0) throw std::runtime_error("a grid cell has a negative frame number");
          if (static_cast<std::size_t>(index) >= frames.size()) {
            frames.resize(static_cast<std::size_t>(index) + 1);
            taken.resize(frames.size());
          }
          if (taken[static_cast<std::size_t>(index)]) throw std::runtime_error("two grid cells share a frame");
          taken[static_cast<std::size_t>(index)] = true;
          frames[static_cast<std::size_t>(index)] = {r, col, row, step};
        }
      }
    }
  }
  // Slots added by a resize but never claimed are still false here. They would otherwise pass for
  // cell 0, 0 of rectangle 0, the default CellFrame.
  if (std::find(taken.begin(), taken.end(), false) != taken.end()) {
    throw std::runtime_error("a description leaves frames without a grid cell");
  }
  return frames;
}

const std::vector<GlobeMovie>& GlobeMovies() {
  using L = Look;
  // The mode has to give the frames per cell that the tile was numbered with. Tile 16106 is
  // numbered for 26, so a mode with another count would make DescriptionFrames throw. An entry of
  // {{}, true} has no looks and draws click values.
  static const std::vector<GlobeMovie> movies = {
      {"genv.avi", 16100, 2000, 312, {{L::TrueColour}}},
      {"gphys.avi", 16100, 2001, 312, {{L::Physical}}},
      {"gshaded.avi", 16100, 2002, 312, {{L::ShadedRelief}}},
      {"gcountry.avi", 16100, 2000, 312, {{}, true}},
      {"gcrust.avi", 16101, 2103, 312, {{L::Crust}}},
      {"gnight.avi", 16101, 2104, 312, {{L::CityLights}}},
      {"gtplates.avi", 16101, 2107, 312, {{L::Plates}}},
      {"GDAY.AVI", 16101, 2108, 312, {{L::TrueColour}}},
      {"gextinct.avi", 16101, 2612, 312, {{L::Extinction}}},
      {"gcont.avi", 16105, 2102, 312, {{L::Drift}}},
      {"gbios.avi", 16106, 2701, 312, {{L::Biosphere}}},
      {"clmeantp.avi", 16108, 2702, 312, {{L::MeanTemperature}}},
      {"clrange.avi", 16108, 2703, 312, {{L::TemperatureRange}}},
      {"clpreci.avi", 16108, 2704, 312, {{L::Precipitation}}},
      {"clwind.avi", 16108, 2705, 312, {{L::Wind}}},
      {"clocean.avi", 16108, 2706, 312, {{L::Ocean}}},
      {"rttnhead.avi", 16109, 2707, 312, {{L::DayAndNight}}},
      // The locator: the default look, then the looks of modes 2001 and 2002.
      {"gslave.avi", 16102, kLocatorGlobeMode, 64, {{L::TrueColour, L::Physical, L::ShadedRelief}}},
  };
  return movies;
}

// Sets the camera up for the frame's cell, then works backwards from each pixel to the place on
// the globe it shows. It writes only to its own buffer, which lets several frames be drawn at once
// from the same sources.
std::vector<std::uint8_t> RenderGlobeFrame(const EarthSources& sources, const GlobeDescription& description,
                                           const CellFrame& frame, int size, const MovieContent& content) {
  GlobeCamera camera;
  SetupGridCellCamera(camera, description, frame.rect, frame.col, frame.row, size, size);
  const int bits = content.clickValues ? 8 : 24;
  const std::size_t stride = DibStride(size, bits);
  std::vector<std::uint8_t> dib(stride * static_cast<std::size_t>(size), 0);
  // The rectangle index picks the look, held to the last one listed. The locator's rectangles 0, 1
  // and 2 get its three looks, while rectangle 5 of a globe with a single look gets min(5, 0) = 0.
  const Look look =
      content.looks.empty()
          ? Look::TrueColour
          : content.looks[std::min<std::size_t>(static_cast<std::size_t>(frame.rect), content.looks.size() - 1)];
  for (int y = 0; y < size; ++y) {
    // Camera row 0 is the top of the picture, but a bottom-up DIB stores the bottom row first, so
    // at size 312 row 0 lands in stored row 311.
    std::uint8_t* row = &dib[stride * static_cast<std::size_t>(size - 1 - y)];  // bottom-up
    for (int x = 0; x < size; ++x) {
      BinaryAngle lat = 0, lon = 0;
      if (CameraPixelToLatLong(camera, x, y, lat, lon) != 0) continue;  // off the globe: 0, black
      const double latDeg = AngleToDegrees(lat), lonDeg = AngleToDegrees(lon);
      if (content.clickValues) {
        row[x] = sources.clicks.valueAt(latDeg, lonDeg);
      } else {
        const RgbF c = LookColour(sources, look, latDeg, lonDeg, frame.step, content.steps);
        row[x * 3] = ToByte(c.b);
        row[x * 3 + 1] = ToByte(c.g);
        row[x * 3 + 2] = ToByte(c.r);
      }
    }
  }
  return dib;
}

// The calling thread works too, so only threads - 1 are started, and a count of 1 or less runs
// everything on the caller. Each next++ hands out an index once; the order in which jobs finish is
// not fixed.
void ParallelFor(int count, int threads, const std::function<void(int)>& job) {
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    for (int i = next++; i < count; i = next++) {
      try {
        job(i);
      } catch (...) {
        // An exception leaving a thread's function would end the process, so it is kept for the
        // caller. Moving next to count stops new jobs from starting, while those already running
        // finish.
        std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
        next = count;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
  work();
  // All threads must be joined before the rethrow, as they use next, failure and the lock by
  // reference from this stack frame.
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

void WriteGlobeMovie(const std::filesystem::path& file, const EarthSources& sources,
                     const GlobeDescription& description, const GlobeMovie& movie, const RenderSettings& settings) {
  const std::vector<CellFrame> frames = DescriptionFrames(description, movie.mode);
  // Copied because the movie table leaves steps at 1; the real number comes from the mode.
  MovieContent content = movie.content;
  content.steps = FramesPerCellForMode(movie.mode).framesPerCell;

  platform::AviVideoSettings video;
  video.width = video.height = movie.size;
  // Click values are exact ids, which JPEG would blur into other ids.
  if (content.clickValues) {
    video.bitsPerPixel = 8;
    video.codec = platform::AviCodec::Rle8;  // lossless
  } else {
    video.bitsPerPixel = 24;
    video.codec = platform::AviCodec::Jpeg;
    video.jpegQuality = settings.jpegQuality;
  }
  for (std::size_t i = 0; i < settings.palette.size(); ++i) {
    video.palette[i] = {settings.palette[i].b, settings.palette[i].g, settings.palette[i].r, 0};
  }
  platform::AviWriter writer;
  if (!writer.open(file.string(), video)) throw std::runtime_error(file.string() + ": " + writer.error());

  // Renders each cell once at step 0 and repeats the picture for all its steps. Tile 16106 has 1 +
  // 8 + 1 = 10 cells of 26 steps: 10 renderings for 260 frames.
  if (settings.stillSteps) {
    std::map<std::array<std::int32_t, 3>, std::size_t> cells;
    std::vector<CellFrame> firsts;
    for (const CellFrame& f : frames) {
      // The map stores the slot the cell is about to take in firsts, and .second is true only the
      // first time a cell turns up.
      if (cells.emplace(std::array{f.rect, f.col, f.row}, firsts.size()).second) {
        firsts.push_back({f.rect, f.col, f.row, 0});
      }
    }
    std::vector<std::vector<std::uint8_t>> rendered(firsts.size());
    // No lock is needed: rendered already has its full size, and each job fills only its own
    // element.
    ParallelFor(static_cast<int>(firsts.size()), settings.threads, [&](int i) {
      const auto k = static_cast<std::size_t>(i);
      rendered[k] = RenderGlobeFrame(sources, description, firsts[k], movie.size, content);
    });
    for (const CellFrame& f : frames) {
      if (!writer.addFrame(rendered[cells.at({f.rect, f.col, f.row})].data())) {
        throw std::runtime_error(file.string() + ": " + writer.error());
      }
    }
    if (!writer.close()) throw std::runtime_error(file.string() + ": " + writer.error());
    CheckMovie(file, static_cast<long>(frames.size()), movie.size, video.bitsPerPixel);
    return;
  }
  // Frames are rendered a batch at a time on all threads and written in order.
  const int batch = std::max(1, settings.threads) * 8;
  std::vector<std::vector<std::uint8_t>> rendered;
  for (std::size_t start = 0; start < frames.size(); start += static_cast<std::size_t>(batch)) {
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(batch), frames.size() - start));
    rendered.assign(static_cast<std::size_t>(n), {});
    ParallelFor(n, settings.threads, [&](int i) {
      rendered[static_cast<std::size_t>(i)] =
          RenderGlobeFrame(sources, description, frames[start + static_cast<std::size_t>(i)], movie.size, content);
    });
    for (const auto& dib : rendered) {
      if (!writer.addFrame(dib.data())) throw std::runtime_error(file.string() + ": " + writer.error());
    }
  }
  if (!writer.close()) throw std::runtime_error(file.string() + ": " + writer.error());
  CheckMovie(file, static_cast<long>(frames.size()), movie.size, video.bitsPerPixel);
}

void CheckMovie(const std::filesystem::path& file, long frames, int size, int bits) {
  // Releases what was opened in reverse order, also when fail throws halfway; the null checks skip
  // the steps not reached.
  struct Opened {
    PAVIFILE file = nullptr;
    PAVISTREAM video = nullptr;
    PGETFRAME decoder = nullptr;
    Opened() { AVIFileInit(); }
    ~Opened() {
      if (decoder) AVIStreamGetFrameClose(decoder);
      if (video) AVIStreamRelease(video);
      if (file) AVIFileRelease(file);
      AVIFileExit();
    }
  } m;
  auto fail = [&](const std::string& what) { throw std::runtime_error(file.string() + ": " + what); };
  if (AVIFileOpen(&m.file, file.string().c_str(), 0, nullptr) != AVIERR_OK) fail("does not open as a movie");
  if (AVIFileGetStream(m.file, &m.video, streamtypeVIDEO, 0) != AVIERR_OK) fail("has no video stream");
  AVISTREAMINFO info{};
  AVIStreamInfo(m.video, &info, sizeof info);
  const long length = AVIStreamLength(m.video);
  if (length != frames) fail(std::to_string(length) + " frames, not " + std::to_string(frames));
  if (info.rcFrame.right - info.rcFrame.left != size || info.rcFrame.bottom - info.rcFrame.top != size) {
    fail("frames are not " + std::to_string(size) + " pixels square");
  }
  m.decoder = AVIStreamGetFrameOpen(m.video, nullptr);
  if (!m.decoder) fail("has no frame decoder");
  // A one-frame movie simply has frame 0 decoded twice.
  for (long n : {0L, frames - 1}) {
    const auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(m.decoder, n));
    if (!dib) fail("frame " + std::to_string(n) + " does not decode");
    // A positive biHeight also means that the decoded rows are bottom-up, as they were written.
    if (dib->biBitCount != bits || dib->biWidth != size || dib->biHeight != size) {
      fail("frame " + std::to_string(n) + " is " + std::to_string(dib->biWidth) + " x " +
           std::to_string(dib->biHeight) + " at " + std::to_string(dib->biBitCount) + " bits");
    }
  }
}

}  // namespace movies
