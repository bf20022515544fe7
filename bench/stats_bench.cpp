// The statistics on the built sample data: reading one statistic from "statdata.sts" and
// shading a 312 x 312 globe frame of click values by it (the colour table of the globe
// chart, then one palette index per pixel), beside a memcpy of the frame in the same run.
// The data folder is TERROX_BENCH_DATA, else the source tree's data/.
#include "platform/kernel.h"
#include "stats/StatData.h"
#include "stats/charts/GlobeShading.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kSide = 312;

// The statistic "Population" of the built data, or 0 with the reason in `missing`.
int PopulationStatistic(std::string& missing) {
    const char* env = std::getenv("TERROX_BENCH_DATA");
    const fs::path folder = env && *env ? fs::path(env) : fs::path(TERROX_BENCH_DEFAULT_DATA);
    static int found = -1;
    if (found >= 0)
        return found;
    found = 0;
    if (!fs::exists(folder / "stats" / "statdata.sts") ||
        !platform::LoadResourceFile((folder / "terrox97.res").string())) {
        missing = "no built data in " + folder.string() + " (run ./run.sh once)";
        return 0;
    }
    SetStatValuesPath((folder / "stats" / "statdata.sts").string());
    if (!loadStatData())
        return 0;
    for (int n = 1; n <= GetStatCount(); ++n) {
        char name[kStatNameLength];
        if (GetStatName(name, sizeof name, n) && std::string(name) == "Population")
            found = n;
    }
    if (!found)
        missing = "the built data has no statistic \"Population\"";
    return found;
}

void BM_StatLoadStatistic(benchmark::State& state) {
    std::string missing;
    const int n = PopulationStatistic(missing);
    if (!n) {
        state.SkipWithError(missing.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadFirstStatistic(n));
}
BENCHMARK(BM_StatLoadStatistic)->Unit(benchmark::kMicrosecond);

// A frame whose pixels run through the statistic's country ids, as a globe shows them.
std::vector<std::uint8_t> ClickFrame(const StatRecord& r) {
    std::vector<std::uint8_t> frame(kSide * kSide, 125);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::int16_t id = r.countryIDs[(i / 97) % r.countryIDs.size()];
        if (id > 0 && id < 256 && (i / kSide + i % kSide) % 3)
            frame[i] = static_cast<std::uint8_t>(id);
    }
    return frame;
}

void BM_StatShadeGlobeFrame(benchmark::State& state) {
    std::string missing;
    const int n = PopulationStatistic(missing);
    const StatRecord* r = n ? LoadFirstStatistic(n) : nullptr;
    if (!r) {
        state.SkipWithError(missing.c_str());
        return;
    }
    const std::vector<std::uint8_t> clicks = ClickFrame(*r);
    std::vector<std::uint8_t> out(clicks.size());
    std::uint8_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<std::uint8_t>(255 - i);
    StatLookupTable table{};
    for (auto _ : state) {
        const GlobeScale scale = ComputeGlobeScale(*r, StatIncludesRegions(n) != 0, true);
        ComputeLookupTable(*r, scale, r->yearCount() - 1, table, nullptr);
        std::uint8_t map[256];
        for (int v = 0; v < 256; ++v)
            map[v] = palette[table[static_cast<std::size_t>(v)]];
        for (std::size_t i = 0; i < clicks.size(); ++i)
            out[i] = map[clicks[i]];
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StatShadeGlobeFrame)->Unit(benchmark::kMicrosecond);

void BM_StatMemcpyFrame(benchmark::State& state) {
    std::vector<std::uint8_t> a(kSide * kSide, 1), b(kSide * kSide);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_StatMemcpyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
