// Pin lists of 100, 1,000 and 10,000 pins and at the limits: making them, saving and
// loading a pin file, and a full redraw of the globe with them shown, each beside a
// memcpy of the bytes it moves; a file at the format's limit (65,534 pins) is refused.
// Pin ids are never handed out twice in a run, so each measurement runs in a child
// process of this program (`--pin-step`), which times its one step and writes the time
// for the parent. Each figure prints its growth over the next smaller list.
#include "Generic/Chunk/URLRes.h"
#include "Generic/Chunk/tests/ChunkTestFiles.h"
#include "Generic/Utils/ERROR/Error.h"
#include "Generic/Utils/ERROR/ErrorTexts.h"
#include "bench/BenchMemcpy.h"
#include "bench/BenchProgram.h"
#include "bench/PinSteps.h"
#include "framework/AppInstance.h"
#include "globe/GridLines.h"
#include "globe/geometry/MainWindowServices.h"
#include "globe/labels/LabelPlotter.h"
#include "globe/minicons/minicons.h"
#include "mappins/ui/MapPinFiles.h"
#include "mappins/table/MapPinTable.h"
#include "platform/kernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace chunktest;

namespace {

// The most pins of one list: the ids of a run; a pin file's 16-bit child count allows
// 65,534 pins beside their data.
constexpr int kIdLimit = kLargestMapPinId;
constexpr int kFileLimit = 65534;
constexpr const char* kPinText = "A few words about the place, as a user writes them.";

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Bytes PinIconTable() {
    Bytes out;
    for (int id = 300; id <= 313; ++id) {
        out.push_back(static_cast<std::uint8_t>(id & 0xFF));
        out.push_back(static_cast<std::uint8_t>(id >> 8));
    }
    return out;
}

std::string PinName(int i) { return "Pin " + std::to_string(i); }

BinaryAngle RandomAngle(std::mt19937& random, double degrees) {
    return DegreesToAngle(std::uniform_real_distribution<double>(-degrees, degrees)(random));
}

// The pin table's neighbours as the program sets them up: reports, the chunk manager and
// the pin folder (a fresh temporary folder).
struct PinFiles {
    TempDir dir;
    ChunkManager* manager = nullptr;
    std::string folder;
    PinFiles() {
        platform::UseHeadlessDesktop();
        RegisterErrorTexts();
        ErrorInit(HandleFromIndex<HINSTANCE>(1));
        ErrorSetNoExit(1);
        appInstance = HandleFromIndex<HINSTANCE>(1);
        platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(kMapPinIconIdsResource), PinIconTable());
        RegisterProgramHierarchy();
        URLInit(HandleFromIndex<HINSTANCE>(1), "terrox97", dir.path().string().c_str(), 0, kFileHierarchyResource);
        ChunkManagerConfig config = ProgramManagerConfig();
        manager = ChunkMgrCreate(&config);
        SetMapPinChunkManager(manager);
        folder = platform::WindowsPathOf(dir.path().string());
        SetMapPinFolder(folder.c_str());
    }
    ~PinFiles() {
        FreeMapPinData();
        SetMapPinChunkManager(nullptr);
        ChunkMgrDelete(manager);
        URLTerm();
    }
    std::string path(const char* name) const { return folder + "\\" + name; }
};

// The places and names of a list of pins, drawn before a step's timing starts, so that the
// timed step is the table's own work. Drawn inside it, the draws were most of the time, and
// a processor learns a short list's draws when each run repeats them, a long list's not:
// the growth from 1,000 to 10,000 pins showed the random numbers, not the table.
// The names lie end to end in one buffer, as a file's records would bring them: held one
// string each, the list's own input outgrew the processor's cache before the table did.
struct NewPins {
    std::vector<BinaryAngle> latitudes, longitudes;
    std::vector<char> names; // each name with its terminator
    std::vector<std::uint32_t> nameAt;
    std::size_t size() const { return nameAt.size(); }
    const char* name(std::size_t i) const { return names.data() + nameAt[i]; }
};

NewPins DrawPins(int count, std::mt19937& random, double degrees) {
    NewPins pins;
    for (int i = 0; i < count; ++i) {
        pins.latitudes.push_back(RandomAngle(random, degrees / 2));
        pins.longitudes.push_back(RandomAngle(random, degrees));
        const std::string name = PinName(i);
        pins.nameAt.push_back(static_cast<std::uint32_t>(pins.names.size()));
        pins.names.insert(pins.names.end(), name.c_str(), name.c_str() + name.size() + 1);
    }
    return pins;
}

void AddPins(const NewPins& pins, bool withText) {
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const char* name = pins.name(i);
        const int id = AddMapPin(pins.latitudes[i], pins.longitudes[i], name, 308, nullptr, nullptr, nullptr);
        if (withText)
            if (MapPinEntry* e = FindMapPin(id))
                e->setText({"TEXT", std::string(name) + "TEXT", 0, 0, StoredFromPinText(kPinText)});
    }
}

// A pin file of `count` pins made byte by byte, each with a text unless it is too long to
// have them.
Bytes PinFileBytes(int count, bool withText) {
    Bytes records(4 + 44 * static_cast<std::size_t>(count), 0);
    PutBE32(records, 0, static_cast<std::uint32_t>(count));
    std::vector<TestChunk> top;
    top.reserve(static_cast<std::size_t>(count) + 1);
    top.push_back(Leaf("PDAT", "pin_data", Bytes{}));
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 4 + 44 * static_cast<std::size_t>(i);
        PutBE32(records, at, static_cast<std::uint32_t>(RandomAngle(random, 80)));
        PutBE32(records, at + 4, static_cast<std::uint32_t>(RandomAngle(random, 170)));
        records[at + 8] = 3; // Windows text, a user pin
        records[at + 9] = 1;
        const std::string name = PinName(i);
        std::memcpy(&records[at + 12], name.data(), name.size());
        std::vector<TestChunk> parts;
        if (withText)
            parts.push_back(Leaf("TEXT", name + "TEXT", std::string(kPinText) + '\0'));
        top.push_back(Folder("MPIN", name, parts));
    }
    top[0].payload = std::move(records);
    return BuildChunkFile(top);
}

// ---- The child's steps: each returns the seconds of its one timed step, or a negative
// value when the step did not do what it should.

// Up to three runs of a step in the child, the fastest of them: the machine's other work
// shows less in the least. Three are what the ids of a run allow a 10,000-pin list, and
// the shorter lists get no more, so that a growth compares figures of as many chances.
int Runs(int pins) { return std::clamp(kIdLimit / std::max(pins, 1), 1, 3); }

// The fastest of `runs` timings, one after another, of `step(run)`; -1 when one failed.
template <typename Step>
double Fastest(int runs, Step step) {
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        const double seconds = step(run);
        if (seconds < 0)
            return -1;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// A list of `pins` made in place of the table's list: the seconds of its AddMapPin calls.
double TimeMake(int pins, unsigned seed) {
    RemoveAllMapPins(); // the table's slots are taken again, as when a list is replaced
    std::mt19937 random(seed);
    const NewPins list = DrawPins(pins, random, 170);
    const auto start = Clock::now();
    AddPins(list, false);
    const double seconds = Since(start);
    return GetMapPinCount() == std::min(pins, kIdLimit) ? seconds : -1;
}

double MakeStep(int pins) {
    PinFiles files;
    return Fastest(Runs(pins), [&](int run) { return TimeMake(pins, 1 + static_cast<unsigned>(run)); });
}

// The fastest of `runs` saves of the table's list to `path`.
double TimeSaves(const std::string& path, int runs) {
    return Fastest(runs, [&](int) {
        const auto start = Clock::now();
        const int saved = WriteMapPinFile(path.c_str());
        const double seconds = Since(start);
        return saved == 1 ? seconds : -1;
    });
}

// A list of `pins` with a text each in place of the table's list.
void MakeListWithTexts(int pins, unsigned seed) {
    RemoveAllMapPins();
    std::mt19937 random(seed);
    AddPins(DrawPins(pins, random, 170), true);
}

double SaveStep(int pins) {
    PinFiles files;
    MakeListWithTexts(pins, 2);
    return TimeSaves(files.path("SAVED.PIN"), 5);
}

// The seconds of one load of a pin file of `pins` pins into an empty list, or of its
// refusal (the list stays empty). The list before it is removed first, untimed: what that
// costs depends on that list's length, not on this one's.
double TimeLoad(const std::string& path, int pins, bool refused = false) {
    RemoveAllMapPins();
    const auto start = Clock::now();
    const int loaded = LoadMapPinFile(path.c_str());
    const double seconds = Since(start);
    const bool right = refused ? loaded == 0 && GetMapPinCount() == 0 : loaded == 1 && GetMapPinCount() == pins;
    return right ? seconds : -1;
}

double LoadStep(int pins) {
    PinFiles files;
    // A list at the format's limit is too long for the ids, so it goes without texts.
    const bool refused = pins > kIdLimit;
    WriteBytes(files.dir.path() / "LIST.PIN", PinFileBytes(pins, !refused));
    const std::string path = files.path("LIST.PIN");
    return Fastest(refused ? 5 : Runs(pins), [&](int) { return TimeLoad(path, pins, refused); });
}

// The program in the political globe with the grid, the cities and the pins shown.
bool StartForRedraws() {
    if (!bench::Program::Get().start())
        return false;
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    bench::DrainMessages();
    bench::ShowFeature(141, kFeatureGrid, true);
    bench::ShowFeature(142, kFeatureCities, true);
    bench::ShowFeature(143, kFeatureMapPins, true);
    return true;
}

// A full redraw of the globe with the table's pins, as a new view needs it: the fastest of 20.
double TimeRedraws() {
    TerroxWin& win = *theTerroxWin;
    HDC dc = GetDC(hMainWindow);
    const double best = Fastest(20, [&](int) {
        const auto start = Clock::now();
        bench::FullRedraw(win, dc);
        return Since(start);
    });
    ReleaseDC(hMainWindow, dc);
    return best;
}

double RedrawStep(int pins) {
    if (!StartForRedraws())
        return -1;
    std::mt19937 random(3);
    AddPins(DrawPins(pins, random, 170), false);
    const double best = TimeRedraws();
    return GetMapPinCount() == std::min(pins, kIdLimit) ? best : -1;
}

// ---- The growth from 1,000 to 10,000 pins inside one child: the fastest 10,000-pin time
// over the fastest 1,000-pin time, both taken in the same process, so that both sides of the
// ratio meet the machine as it is in the same moment. Each side is the fastest of as many
// runs as the other, each after a run of the same length (a first, untimed run of the long
// list gives the table and the heap the room it takes). Each returns the ratio, or a
// negative value when a step failed.

double Ratio(double longer, double shorter) { return longer > 0 && shorter > 0 ? longer / shorter : -1; }

double MakeGrowth() {
    PinFiles files;
    // 32,000 ids of the run's 32,767.
    TimeMake(10000, 1);
    const double longer = Fastest(2, [](int run) { return TimeMake(10000, 2 + static_cast<unsigned>(run)); });
    return Ratio(longer, Fastest(2, [](int run) { return TimeMake(1000, 4 + static_cast<unsigned>(run)); }));
}

double SaveGrowth() {
    PinFiles files;
    const std::string path = files.path("SAVED.PIN");
    MakeListWithTexts(10000, 1);
    const double longer = TimeSaves(path, 3);
    MakeListWithTexts(1000, 2);
    return Ratio(longer, TimeSaves(path, 3));
}

double LoadGrowth() {
    PinFiles files;
    WriteBytes(files.dir.path() / "SHORT.PIN", PinFileBytes(1000, true));
    WriteBytes(files.dir.path() / "LONG.PIN", PinFileBytes(10000, true));
    const std::string shortList = files.path("SHORT.PIN"), longList = files.path("LONG.PIN");
    TimeLoad(longList, 10000);
    const double longer = Fastest(2, [&](int) { return TimeLoad(longList, 10000); });
    return Ratio(longer, Fastest(2, [&](int) { return TimeLoad(shortList, 1000); }));
}

double RedrawGrowth() {
    if (!StartForRedraws())
        return -1;
    std::mt19937 random(3);
    AddPins(DrawPins(10000, random, 170), false);
    const double longer = GetMapPinCount() == 10000 ? TimeRedraws() : -1;
    // The first 1,000 stay: the pins added last go.
    while (GetMapPinCount() > 1000)
        RemoveMapPin(GetMapPinOrder()[GetMapPinCount() - 1]);
    return Ratio(longer, TimeRedraws());
}

// ---- The parent's side.

enum Step { Make, Save, Load, Redraw };
constexpr const char* kStepNames[] = {"make", "save", "load", "redraw"};

// The figures of this run by step and list length, for the growth.
std::map<std::pair<int, int>, double>& Figures() {
    static std::map<std::pair<int, int>, double> figures;
    return figures;
}

// Runs `terrox_bench --pin-step <step> <what>` in a child process: the figure it wrote,
// or -1 when it failed.
double RunChild(int step, const std::string& what) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    TempDir dir;
    const fs::path result = dir.path() / "figure";
    const std::string command = "'" + self.string() + "' --pin-step " + kStepNames[step] + " " + what + " '" +
                                result.string() + "' >/dev/null 2>&1";
    double figure = -1;
    if (std::system(command.c_str()) == 0)
        std::ifstream(result) >> figure;
    return figure;
}

void BM_Pins(benchmark::State& state) {
    const int step = static_cast<int>(state.range(0));
    const int pins = static_cast<int>(state.range(1));
    double best = -1;
    for (auto _ : state) {
        const double seconds = RunChild(step, std::to_string(pins));
        if (seconds < 0) {
            state.SkipWithError("the step failed in its child process (no sample data for the redraw?)");
            break;
        }
        state.SetIterationTime(seconds);
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    if (state.iterations() == 0 || best < 0)
        return;
    // The fastest child is the figure: on a shared machine the others' work only adds.
    auto& figures = Figures();
    figures[{step, pins}] = best;
    state.counters["best_ms"] = best * 1e3;
    state.counters["us_per_pin"] = best * 1e6 / pins;
    // The growth over the next smaller list measured in this run.
    const auto here = figures.find({step, pins});
    if (here != figures.begin()) {
        const auto before = std::prev(here);
        if (before->first.first == step) {
            state.counters["growth"] = best / before->second;
            state.counters["of_pins"] = static_cast<double>(pins) / before->first.second;
        }
    }
}

void PinArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"step", "pins"});
    for (int step : {Make, Save, Load, Redraw}) {
        for (int pins : {100, 1000, 10000})
            b->Args({step, pins});
        // The limits: the ids of a run for making, saving and drawing (a saved list with
        // a text per pin fills the file's 65,535 chunks exactly); the format's limit for
        // loading, refused at once.
        b->Args({step, step == Load ? kFileLimit : kIdLimit});
        if (step == Load)
            b->Args({step, kIdLimit});
    }
}
BENCHMARK(BM_Pins)->Apply(PinArgs)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The growth from 1,000 to 10,000 pins as each child measures it (see MakeGrowth): the
// median of twenty children, and the smallest and largest.
void BM_PinsGrowth(benchmark::State& state) {
    const int step = static_cast<int>(state.range(0));
    std::vector<double> growths;
    for (auto _ : state) {
        const double growth = RunChild(step, "growth");
        if (growth < 0) {
            state.SkipWithError("the step failed in its child process (no sample data for the redraw?)");
            return;
        }
        growths.push_back(growth);
    }
    std::sort(growths.begin(), growths.end());
    const std::size_t n = growths.size();
    state.counters["growth"] = n % 2 ? growths[n / 2] : (growths[n / 2 - 1] + growths[n / 2]) / 2;
    state.counters["growth_min"] = growths.front();
    state.counters["growth_max"] = growths.back();
}
BENCHMARK(BM_PinsGrowth)
    ->ArgName("step")
    ->DenseRange(Make, Redraw)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// What a pin step moves: the 44-byte records of a list of 10,000 pins with their texts.
void BM_PinsMemcpyRecords(benchmark::State& state) {
    bench::MemcpyBytes(state, static_cast<std::size_t>(state.range(0)) * (44 + std::strlen(kPinText) + 1));
}
BENCHMARK(BM_PinsMemcpyRecords)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int RunPinStep(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const std::string step = argv[2];
    const std::string what = argv[3];
    const int pins = std::atoi(argv[3]);
    double seconds = -1;
    if (what == "growth") {
        if (step == "make")
            seconds = MakeGrowth();
        else if (step == "save")
            seconds = SaveGrowth();
        else if (step == "load")
            seconds = LoadGrowth();
        else if (step == "redraw")
            seconds = RedrawGrowth();
    } else if (step == "make")
        seconds = MakeStep(pins);
    else if (step == "save")
        seconds = SaveStep(pins);
    else if (step == "load")
        seconds = LoadStep(pins);
    else if (step == "redraw")
        seconds = RedrawStep(pins);
    std::ofstream(argv[4]) << seconds;
    std::fflush(nullptr);
    // The program's windows and threads are left to the end of the process.
    std::_Exit(seconds < 0 ? 1 : 0);
}
