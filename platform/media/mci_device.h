// An open MCI device: the command rules every device shares (notifications, waiting,
// status) over a play timeline that each kind of device provides.
#pragma once

#include "platform/media/media_events.h"
#include "platform/mmsystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform::media {

class MciDevice : public MediaClient {
public:
    explicit MciDevice(MCIDEVICEID id) : id_(id) {}
    ~MciDevice() override = default;

    MCIDEVICEID id() const { return id_; }
    // Runs one command (not MCI_OPEN, which makes the device).
    MCIERROR command(UINT msg, DWORD_PTR flags, DWORD_PTR param);
    // Posts MCI_NOTIFY_ABORTED for a pending play; the device is about to close.
    void abortPending();
    // MCI_MODE_PLAY, MCI_MODE_PAUSE or MCI_MODE_STOP.
    DWORD mode() const { return paused() ? MCI_MODE_PAUSE : playing() ? MCI_MODE_PLAY : MCI_MODE_STOP; }
    // Told the mode after every command and when a play ends by itself, whoever sent
    // the command (the movie window watches its device this way); MCI_MODE_NOT_READY
    // as the device closes. It may not send commands to the device.
    void setModeListener(std::function<void(DWORD)> listener) { modeListener_ = std::move(listener); }
    // The device is about to go: the listener hears of it one last time.
    void closing();

    void poll() override;
    std::optional<std::uint64_t> deadline() const override;

    // ---- The timeline of one kind of device, in its time format.
    virtual DWORD length() const = 0;
    virtual DWORD position() const = 0;
    virtual DWORD timeFormat() const = 0;
    // A play is in progress (paused or not); paused() only while it is paused.
    virtual bool playing() const = 0;
    virtual bool paused() const = 0;
    // Starts playing [from, to); `flags` are the play's own (window, full screen).
    virtual MCIERROR startPlay(DWORD from, DWORD to, DWORD_PTR flags) = 0;
    virtual void pausePlay() = 0;
    virtual void resumePlay() = 0;
    // Stops where it is; a seek moves the position without playing.
    virtual void stopPlay() = 0;
    virtual void seek(DWORD to) = 0;
    // Advances the timeline to the clock: true when the play ended there; a failure
    // (a damaged movie) ends it too and sets `failed`.
    virtual bool advance(bool& failed) = 0;
    // When the timeline next needs advancing (its end, or its next frame).
    virtual std::optional<std::uint64_t> nextEvent() const = 0;
    // Commands only some devices know (MCI_UPDATE, MCI_WINDOW, ...).
    virtual MCIERROR extraCommand(UINT msg, DWORD_PTR flags, DWORD_PTR param);
    // MCI_STATUS items only some devices know (a movie's volume).
    virtual MCIERROR extraStatus(DWORD item, DWORD_PTR& value) const;

private:
    MCIERROR play(DWORD_PTR flags, const MCI_PLAY_PARMS* p);
    MCIERROR status(DWORD_PTR flags, MCI_STATUS_PARMS* p);
    void post(HWND to, WPARAM code) const;
    void endPending(WPARAM code);
    MCIERROR run(UINT msg, DWORD_PTR flags, DWORD_PTR param);
    void tellMode() const;

    MCIDEVICEID id_;
    std::optional<HWND> pendingNotify_; // the window a play notifies at its end
    std::function<void(DWORD)> modeListener_;
};

} // namespace platform::media
