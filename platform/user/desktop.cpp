// Choosing and driving the backend: pumping its input into the queue, waiting for the
// next event or deadline, showing the screen.
#include "platform/user/desktop.h"

#include "platform/user/cursors.h"

#include "platform/kernel.h"
#include "platform/user/input_state.h"
#include "platform/user/queue.h"
#include "platform/user/screen_dc.h"
#include "platform/user/update.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string_view>

namespace platform::user {

namespace {

enum class Choice { Automatic, Headless, Sdl };

struct DesktopState {
    std::optional<DesktopMode> requested;
    Choice choice = Choice::Automatic;
    std::unique_ptr<backend::Backend> backend;
    std::chrono::steady_clock::time_point lastPresent{};
    std::deque<backend::Event> pending;
};

DesktopState& D() {
    static auto* state = new DesktopState; // never destroyed: static objects call in at exit
    return *state;
}

// Real-clock desktops show the screen at most this often while messages flow.
constexpr auto kPresentInterval = std::chrono::milliseconds(15);

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

backend::Mode ChosenMode() {
    const DesktopState& d = D();
    if (d.requested)
        return backend::Mode{d.requested->width, d.requested->height, d.requested->bitsPerPixel};
    if (const char* text = Env("TERROX_SCREEN"))
        if (auto mode = backend::ModeFromText(text))
            return *mode;
    return backend::Mode{};
}

Choice ChosenBackend() {
    if (const char* name = Env("TERROX_BACKEND")) {
        const std::string_view v(name);
        if (v == "sdl")
            return Choice::Sdl;
        if (v == "headless")
            return Choice::Headless;
    }
    if (D().choice != Choice::Automatic)
        return D().choice;
    if (Env("TERROX_HEADLESS"))
        return Choice::Headless;
    if (Env("DISPLAY") || Env("WAYLAND_DISPLAY"))
        return Choice::Sdl;
    return Choice::Headless;
}

void Present() {
    auto& d = D();
    if (!d.backend)
        return;
    d.lastPresent = std::chrono::steady_clock::now();
    PresentScreen(*d.backend);
}

} // namespace

bool HaveBackend() { return D().backend != nullptr; }

bool DesktopIsHeadless() {
    if (auto& b = D().backend)
        return backend::ScriptOf(*b) != nullptr;
    return ChosenBackend() == Choice::Headless;
}

backend::Backend& TheBackend() {
    auto& d = D();
    if (d.backend)
        return *d.backend;
    const backend::Mode mode = ChosenMode();
    if (ChosenBackend() == Choice::Sdl)
        d.backend = backend::CreateSdl(mode);
    if (!d.backend)
        d.backend = backend::CreateHeadless(mode);
    if (d.backend->UsesVirtualClock())
        platform::UseVirtualClock(true);
    const backend::Mode actual = d.backend->DesktopMode();
    ConfigureScreenFor(actual);
    Window& desktop = Desktop();
    desktop.rect = desktop.client = RECT{0, 0, actual.width, actual.height};
    // Painted at once, as a desktop is before any program runs, so that what is drawn on
    // the screen from now on stays until something covers it.
    ChangeUpdate(desktop, nullptr, RDW_INVALIDATE | RDW_ERASE);
    PaintDesktop();
    // A cursor set before the desktop opened shows now.
    if (GetCursor())
        ShowPointer();
    return *d.backend;
}

namespace {

// The program's main windows: unowned, with a caption; their title and icon are the task's.
const Window* TaskWindow(HWND hwnd) {
    const Window* w = Find(hwnd);
    return w && IsTopLevel(*w) && !w->owner && (w->style & WS_CAPTION) == WS_CAPTION && HaveBackend() ? w : nullptr;
}

} // namespace

void TitleChanged(HWND hwnd) {
    if (const Window* w = TaskWindow(hwnd))
        TheBackend().SetTitle(w->text);
}

void ShowTaskOf(HWND hwnd) {
    const Window* w = TaskWindow(hwnd);
    if (!w)
        return;
    backend::Backend& b = TheBackend();
    b.SetTitle(w->text);
    const HICON icon = w->cls ? (w->cls->icon ? w->cls->icon : w->cls->smallIcon) : nullptr;
    if (const auto image = ImageFor(icon))
        b.SetIcon(*image);
}

void PumpDesktop() {
    auto& d = D();
    backend::Backend& b = TheBackend();
    std::vector<backend::Event> events;
    b.Poll(events);
    d.pending.insert(d.pending.end(), events.begin(), events.end());
    // Events become messages one at a time, so each is routed after the messages before
    // it were handled (a press that takes the capture gets the release).
    // An event may send a message whose handler runs a modal loop (a close request asks
    // WM_QUERYENDSESSION, which may ask a question in a message box): that loop pumps
    // the desktop's next events itself, from inside this one.
    bool exposed = false;
    while (!d.pending.empty()) {
        const backend::Event e = d.pending.front();
        d.pending.pop_front();
        exposed = exposed || e.kind == backend::EventKind::Exposed;
        if (HandleDesktopEvent(e)) {
            // The character a key made goes with the key, before its message is taken.
            if (e.kind == backend::EventKind::KeyDown && !d.pending.empty() &&
                d.pending.front().kind == backend::EventKind::Text) {
                const backend::Event text = d.pending.front();
                d.pending.pop_front();
                HandleDesktopEvent(text);
            }
            break;
        }
    }
    // The desktop window showed again (uncovered, resized): it is drawn at once.
    if (!b.UsesVirtualClock() && (exposed || std::chrono::steady_clock::now() - d.lastPresent >= kPresentInterval))
        Present();
}

bool WaitForDesktop(std::optional<std::uint64_t> deadline) {
    backend::Backend& b = TheBackend();
    std::optional<std::uint64_t> next = deadline;
    if (const auto input = b.NextInputTime(); input && (!next || *input < *next))
        next = input;
    const std::uint64_t now = platform::ClockMilliseconds();
    if (platform::IsVirtualClock()) {
        if (!next)
            return false;
        if (*next > now)
            platform::AdvanceVirtualClock(*next - now);
        PumpDesktop();
        return true;
    }
    Present();
    b.Wait(next ? std::optional<std::uint64_t>(*next > now ? *next - now : 0) : std::nullopt);
    PumpDesktop();
    return true;
}

void MinimizeDesktopIfAllIconic() {
    for (HWND top : Desktop().children)
        if (const Window* w = Find(top); w && !w->destroying && IsShown(*w))
            return;
    if (HaveBackend())
        TheBackend().Minimize();
}

void WakeDesktop() {
    if (auto& b = D().backend)
        b->Wake();
}

void ResetDesktopChoice() {
    auto& d = D();
    d.backend.reset();
    d.pending.clear();
    d.requested.reset();
    d.choice = Choice::Automatic;
}

} // namespace platform::user

namespace platform {

using namespace platform::user;

bool SetDesktopMode(const DesktopMode& mode) {
    if (HaveBackend() || mode.width <= 0 || mode.height <= 0 || (mode.bitsPerPixel != 8 && mode.bitsPerPixel != 24))
        return false;
    D().requested = mode;
    if (Window* desktop = Find(DesktopHandle()))
        desktop->rect = desktop->client = RECT{0, 0, mode.width, mode.height};
    return true;
}

bool UseHeadlessDesktop() {
    if (HaveBackend())
        return IsHeadless();
    D().choice = Choice::Headless;
    return true;
}

bool UseSdlDesktop() {
    if (HaveBackend())
        return !IsHeadless();
    D().choice = Choice::Sdl;
    return true;
}

DesktopMode CurrentDesktopMode() {
    const backend::Mode m = HaveBackend() ? TheBackend().DesktopMode() : ChosenMode();
    return DesktopMode{m.width, m.height, m.bitsPerPixel};
}

bool IsHeadless() { return backend::ScriptOf(TheBackend()) != nullptr; }

namespace {

void Script(std::uint64_t afterMs, const backend::Event& event) {
    backend::Script* script = backend::ScriptOf(TheBackend());
    if (!script)
        return;
    const std::uint64_t base = std::max(platform::ClockMilliseconds(), script->LastDue());
    script->Add(base + afterMs, event);
    NoteQueueChange();
}

} // namespace

void ScriptMouseMove(int x, int y, DWORD afterMs) {
    Script(afterMs, backend::Event{backend::EventKind::MouseMove, x, y, 0, 0, false});
}

void ScriptMouseButton(int button, bool down, int x, int y, DWORD afterMs) {
    Script(afterMs, backend::Event{down ? backend::EventKind::ButtonDown : backend::EventKind::ButtonUp, x, y, button,
                                   0, false});
}

void ScriptClick(int x, int y, DWORD afterMs) {
    ScriptMouseMove(x, y, afterMs);
    ScriptMouseButton(0, true, x, y, 0);
    ScriptMouseButton(0, false, x, y, 0);
}

void ScriptKey(int virtualKey, bool down, DWORD afterMs) {
    Script(afterMs,
           backend::Event{down ? backend::EventKind::KeyDown : backend::EventKind::KeyUp, 0, 0, 0, virtualKey, false});
}

void ScriptKeyPress(int virtualKey, DWORD afterMs) {
    ScriptKey(virtualKey, true, afterMs);
    ScriptKey(virtualKey, false, 0);
}

void ScriptTypedKey(int virtualKey, BYTE character, DWORD afterMs) {
    backend::Event text{backend::EventKind::Text};
    text.character = character;
    if (!virtualKey) {
        Script(afterMs, text);
        return;
    }
    ScriptKey(virtualKey, true, afterMs);
    Script(0, text);
    ScriptKey(virtualKey, false, 0);
}

void ScriptCloseRequest(DWORD afterMs) { Script(afterMs, backend::Event{backend::EventKind::CloseRequest}); }
void ScriptDesktopMinimize(DWORD afterMs) { Script(afterMs, backend::Event{backend::EventKind::Minimized}); }
void ScriptDesktopRestore(DWORD afterMs) { Script(afterMs, backend::Event{backend::EventKind::Restored}); }

std::size_t PendingScriptedInput() {
    backend::Script* script = backend::ScriptOf(TheBackend());
    return script ? script->Pending() : 0;
}

} // namespace platform
