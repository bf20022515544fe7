#include "platform/media/media_events.h"

#include "platform/kernel.h"
#include "platform/mmsystem.h"
#include "platform/user.h"

#include <algorithm>
#include <vector>

namespace platform::media {
namespace {

// Never destroyed: clients that are static objects unregister at exit.
std::vector<MediaClient*>& Clients() {
    static auto* clients = new std::vector<MediaClient*>;
    return *clients;
}
platform::MediaMessageSink& Sink() {
    static auto* sink = new platform::MediaMessageSink;
    return *sink;
}
// Longest single wait on the real clock, so a wait notices completions posted meanwhile.
constexpr std::uint64_t kMaxWaitStep = 50;

} // namespace

MediaClient::MediaClient() {
    // The message queue polls the clients, so completions reach every message loop.
    static const bool registered = [] {
        SetMessageSource(platform::MessageSource{&platform::PollMedia, &platform::NextMediaDeadline});
        return true;
    }();
    (void)registered;
    Clients().push_back(this);
}
MediaClient::~MediaClient() {
    auto& c = Clients();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void PostMediaMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Sink()) {
        Sink()(hwnd, msg, wParam, lParam);
    } else if (hwnd != nullptr) {
        PostMessage(hwnd, msg, wParam, lParam);
    }
}

void WaitForMedia(const std::function<bool()>& done) {
    platform::PollMedia();
    while (!done()) {
        const auto next = platform::NextMediaDeadline();
        if (!next)
            break; // nothing pending can change the outcome
        const std::uint64_t now = platform::ClockMilliseconds();
        // At least a millisecond, so a deadline the last poll did not settle cannot spin.
        std::uint64_t wait = *next > now ? *next - now : 1;
        if (!platform::IsVirtualClock())
            wait = std::min(wait, kMaxWaitStep);
        Sleep(static_cast<DWORD>(wait));
        platform::PollMedia();
    }
}

} // namespace platform::media

namespace platform {

void SetMediaMessageSink(MediaMessageSink sink) { media::Sink() = std::move(sink); }

void PollMedia() {
    // A client may close others while it posts; poll a snapshot of those still registered.
    const std::vector<media::MediaClient*> snapshot = media::Clients();
    for (media::MediaClient* c : snapshot) {
        const auto& live = media::Clients();
        if (std::find(live.begin(), live.end(), c) != live.end())
            c->poll();
    }
}

std::optional<std::uint64_t> NextMediaDeadline() {
    std::optional<std::uint64_t> best;
    for (const media::MediaClient* c : media::Clients())
        if (const auto d = c->deadline(); d && (!best || *d < *best))
            best = d;
    return best;
}

} // namespace platform
