// Globe movie frames: one 312 x 312 frame through the globe camera, as a look and as
// click values.
#include "tools/movies/GlobeMovies.h"

#include <benchmark/benchmark.h>

namespace {

// Times RenderGlobeFrame on flat 720 x 360 source images, so no image files are needed. PlainEarth
// fills each layer with one value, and the benchmark renders the same 312-pixel frame repeatedly
// from them.
movies::EarthSources PlainEarth() {
    movies::EarthSources s;
    auto plain = [](int channels, std::uint8_t value) {
        movies::EarthImage image(720, 360, channels);
        for (int y = 0; y < image.height(); ++y) {
            std::fill_n(image.row(y), image.width() * channels, value);
        }
        return image;
    };
    s.trueColour = plain(3, 40);
    s.cityLights = plain(3, 10);
    s.relief = plain(1, 100);
    s.hillShade = plain(1, 200);
    s.clicks = movies::ClickValueMap(720, 360);
    return s;
}

void BM_RenderGlobeFrame(benchmark::State& state) {
    const movies::EarthSources s = PlainEarth();
    const GlobeDescription d = movies::MakeGlobeDescription(16100, movies::LayoutSize::Quick);
    // The first argument picks the look; a nonzero second one asks for click values as well.
    const movies::MovieContent content{{static_cast<movies::Look>(state.range(0))}, state.range(1) != 0};
    const movies::CellFrame frame{1, 3, 4, 0}; // level 1: the globe fills the frame
    for (auto _ : state) {
        benchmark::DoNotOptimize(movies::RenderGlobeFrame(s, d, frame, 312, content));
    }
    // Items are pixels, 97,344 per frame, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * 312 * 312);
}
BENCHMARK(BM_RenderGlobeFrame)
    ->Args({static_cast<int>(movies::Look::TrueColour), 0})
    ->Args({static_cast<int>(movies::Look::Physical), 0})
    ->Args({static_cast<int>(movies::Look::TrueColour), 1});

} // namespace
