// The kernel calls on the program's busy paths: resource lookups done per place
// resolution, string loads done per error report, and path mapping done per file open.
#include "platform/tests/TestFolder.h"
#include "platform/win.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

void BM_FindAndLockResource(benchmark::State& state) {
    for (int id = 27000; id < 27200; ++id)
        platform::RegisterResource(RT_RCDATA, MAKEINTRESOURCE(id), std::vector<BYTE>(64, 1));
    for (auto _ : state) {
        HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(27105), RT_RCDATA);
        benchmark::DoNotOptimize(LockResource(LoadResource(nullptr, r)));
    }
}
BENCHMARK(BM_FindAndLockResource);

void BM_LoadStringFromTable(benchmark::State& state) {
    platform::RegisterString(3001, "Out of memory.");
    char buf[400];
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadString(nullptr, 3001, buf, sizeof buf));
}
BENCHMARK(BM_LoadStringFromTable);

// A three-level path whose names differ in case from the files on disk.
void BM_HostPathCaseInsensitive(benchmark::State& state) {
    const testsupport::TestFolder folder("kernel-bench-");
    const auto& root = folder.path();
    std::filesystem::create_directories(root / "Dibs" / "Sub");
    std::ofstream(root / "Dibs" / "Sub" / "Pic.BMP") << "BM";
    const std::string path = platform::WindowsPathOf(root.string()) + "\\DIBS\\sub\\pic.bmp";
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::HostPath(path));
}
BENCHMARK(BM_HostPathCaseInsensitive);

// One key of a 60-key settings file, read as the program reads each of its preferences.
void BM_GetPrivateProfileString(benchmark::State& state) {
    const testsupport::TestFolder folder("kernel-bench-");
    const auto file = folder.path() / "kernel_bench.ini";
    {
        std::ofstream out(file, std::ios::binary);
        for (int s = 0; s < 6; ++s) {
            out << "[Section" << s << "]\r\n";
            for (int k = 0; k < 10; ++k)
                out << "Key number " << k << "=value " << k << "\r\n";
        }
    }
    const std::string name = platform::WindowsPathOf(file.string());
    char buf[64];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GetPrivateProfileString("section5", "key number 9", "", buf, sizeof buf, name.c_str()));
}
BENCHMARK(BM_GetPrivateProfileString);

} // namespace
