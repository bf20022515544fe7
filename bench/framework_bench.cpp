// The framework's message path: every message of the program is looked up in the window
// registry (newest first) and routed to its handler, so its cost grows with the number of
// registered windows the lookup passes.
#include "framework/AppInstance.h"
#include "framework/Dispatch.h"
#include "framework/Pumps.h"
#include "framework/Registry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Counter : public WindowObject {
public:
    LRESULT Process_USER100(UINT, WPARAM, LPARAM) override { return ++count; }
    LRESULT count = 0;
};

struct Windows {
    explicit Windows(int n) {
        ResetWindowRegistry();
        platform::ResetDesktop();
        platform::UseHeadlessDesktop();
        appInstance = HandleFromIndex<HINSTANCE>(1);
        RegisterWObjClass();
        for (int i = 0; i < n; ++i) {
            objects.push_back(std::make_unique<Counter>());
            objects.back()->CreateW("WOBJClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, appInstance, nullptr);
        }
    }
    ~Windows() {
        ResetWindowRegistry();
        platform::ResetDesktop();
    }
    std::vector<std::unique_ptr<Counter>> objects;
};

// A message sent to the oldest of n registered windows: the longest registry walk.
void BM_SendToOldestWindow(benchmark::State& state) {
    Windows windows(static_cast<int>(state.range(0)));
    const HWND oldest = windows.objects.front()->getHwnd();
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(oldest, WM_USER + 100, 0, 0));
}
BENCHMARK(BM_SendToOldestWindow)->Arg(1)->Arg(64);

// Posting and pumping one message, as the busy loops do per frame.
void BM_PostAndPump(benchmark::State& state) {
    Windows windows(16);
    const HWND w = windows.objects.back()->getHwnd();
    for (auto _ : state) {
        PostMessage(w, WM_USER + 100, 0, 0);
        PumpMessages();
    }
}
BENCHMARK(BM_PostAndPump);

} // namespace
