// Delivery of the multimedia layer's completions. Devices (wave-out handles, MCI
// devices) register here; PollMedia lets each post what the clock says has happened,
// and NextMediaDeadline tells a waiting message loop when the next thing is due.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::media {

class MediaClient {
public:
    MediaClient();
    virtual ~MediaClient();
    MediaClient(const MediaClient&) = delete;
    MediaClient& operator=(const MediaClient&) = delete;
    // Posts whatever has come due by the clock's present time.
    virtual void poll() = 0;
    // The clock time (ms) of this client's next completion, if one is pending.
    virtual std::optional<std::uint64_t> deadline() const = 0;
};

// Posts a window message through the sink (PostMessage unless a test set another).
void PostMediaMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Waits on the layer's clock until `done()` holds, polling the media clients at each of
// their deadlines; used by calls that block until a sound ends (MCI_WAIT).
void WaitForMedia(const std::function<bool()>& done);

} // namespace platform::media
