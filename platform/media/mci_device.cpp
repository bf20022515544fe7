/*
 * Turns MCI commands into calls on the timeline functions that a device kind overrides, and
 * decides which notification a play ends with. command() polls first, so a play that is already
 * over reports its own result before the new command could abort it; run() then does the work and
 * the mode listener hears the outcome. One play notification at most is pending: play() stores it,
 * and either poll() at the play's end or a later command in run() uses it up.
 */
#include "platform/media/mci_device.h"

namespace platform::media {

void MciDevice::post(HWND to, WPARAM code) const { PostMediaMessage(to, MM_MCINOTIFY, code, static_cast<LPARAM>(id_)); }

void MciDevice::endPending(WPARAM code) {
    // The optional tells "nothing pending" apart from a play that asked for notification with a
    // null window.
    if (pendingNotify_) {
        const HWND to = *pendingNotify_;
        // Cleared before posting, so code that the post runs at once cannot send the same
        // notification twice.
        pendingNotify_.reset();
        post(to, code);
    }
}

void MciDevice::abortPending() { endPending(MCI_NOTIFY_ABORTED); }

void MciDevice::tellMode() const {
    if (modeListener_)
        modeListener_(mode());
}

void MciDevice::closing() {
    if (!modeListener_)
        return;
    // Taken out of the member before the call, so the listener hears MCI_MODE_NOT_READY once and
    // no later tellMode() reaches it.
    const auto listener = std::move(modeListener_);
    modeListener_ = nullptr;
    listener(MCI_MODE_NOT_READY);
}

void MciDevice::poll() {
    if (!playing())
        return;
    bool failed = false;
    if (advance(failed)) {
        endPending(failed ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
        tellMode();
    }
}

// A paused timeline does not move, so it gives a waiting loop nothing to wake for.
std::optional<std::uint64_t> MciDevice::deadline() const { return playing() && !paused() ? nextEvent() : std::nullopt; }

MCIERROR MciDevice::extraCommand(UINT, DWORD_PTR, DWORD_PTR) { return MCIERR_UNSUPPORTED_FUNCTION; }

MCIERROR MciDevice::extraStatus(DWORD, DWORD_PTR&) const { return MCIERR_UNSUPPORTED_FUNCTION; }

MCIERROR MciDevice::command(UINT msg, DWORD_PTR flags, DWORD_PTR param) {
    poll(); // a play that has ended by now completes before this command
    const MCIERROR err = run(msg, flags, param);
    tellMode();
    return err;
}

MCIERROR MciDevice::run(UINT msg, DWORD_PTR flags, DWORD_PTR param) {
    const bool notify = (flags & MCI_NOTIFY) != 0;
    if ((notify || (flags & MCI_FROM) || (flags & MCI_TO)) && param == 0)
        return MCIERR_NULL_PARAMETER_BLOCK;
    // Every MCI parameter block begins with dwCallback, so the generic block can read it whatever
    // the command.
    const HWND callback =
        param != 0 ? reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback) : nullptr;

    // Commands that end a play abort its notification; any other command asking for
    // a notification of its own supersedes it.
    const bool interrupts = msg == MCI_PLAY || msg == MCI_STOP || msg == MCI_SEEK || msg == MCI_CLOSE;
    if (interrupts) {
        endPending(MCI_NOTIFY_ABORTED);
    } else if (notify) {
        endPending(MCI_NOTIFY_SUPERSEDED);
    }

    MCIERROR err = 0;
    switch (msg) {
    case MCI_PLAY:
        // Returns past the shared post below, because a play's success is announced when it ends,
        // not when it starts.
        return play(flags, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
    case MCI_STOP:
        stopPlay();
        break;
    case MCI_PAUSE:
        if (playing() && !paused())
            pausePlay();
        break;
    case MCI_RESUME:
        if (paused())
            resumePlay();
        break;
    case MCI_SEEK: {
        const auto* p = reinterpret_cast<const MCI_SEEK_PARMS*>(param);
        const int targets =
            ((flags & MCI_SEEK_TO_START) != 0) + ((flags & MCI_SEEK_TO_END) != 0) + ((flags & MCI_TO) != 0);
        if (targets != 1)
            return targets == 0 ? MCIERR_MISSING_PARAMETER : MCIERR_FLAGS_NOT_COMPATIBLE;
        // The end itself is a valid target: in a sound of 5000 ms, 5000 is accepted and 5001 is
        // out of range.
        const DWORD to = (flags & MCI_SEEK_TO_START) ? 0 : (flags & MCI_SEEK_TO_END) ? length() : p->dwTo;
        if (to > length())
            return MCIERR_OUTOFRANGE;
        // Stopping records the position reached, so it must come before seek(), which replaces
        // that with the target.
        stopPlay();
        seek(to);
        break;
    }
    case MCI_STATUS:
        err = status(flags, reinterpret_cast<MCI_STATUS_PARMS*>(param));
        break;
    case MCI_CLOSE:
        stopPlay();
        break;
    default:
        err = extraCommand(msg, flags, param);
        break;
    }
    if (err == 0 && notify)
        post(callback, MCI_NOTIFY_SUCCESSFUL);
    return err;
}

MCIERROR MciDevice::play(DWORD_PTR flags, const MCI_PLAY_PARMS* p) {
    const DWORD end = length();
    // Read before stopPlay(), so a play without MCI_FROM carries on from the present position.
    // Stopped at 2000 of 5000, it runs 2000 to 5000; with MCI_TO 1000 it is out of range.
    const DWORD from = (flags & MCI_FROM) ? p->dwFrom : position();
    const DWORD to = (flags & MCI_TO) ? p->dwTo : end;
    if (from > end || to > end || from > to)
        return MCIERR_OUTOFRANGE;
    stopPlay();
    if (const MCIERROR err = startPlay(from, to, flags); err != 0)
        return err;
    // Stored only once the start has succeeded, yet before the poll, which may already complete an
    // empty range.
    if (flags & MCI_NOTIFY)
        pendingNotify_ = reinterpret_cast<HWND>(p->dwCallback);
    poll(); // an empty range ends at once
    if (flags & MCI_WAIT)
        WaitForMedia([this] { return !playing(); });
    return 0;
}

MCIERROR MciDevice::status(DWORD_PTR flags, MCI_STATUS_PARMS* p) {
    if (p == nullptr)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_STATUS_ITEM))
        return MCIERR_MISSING_PARAMETER;
    switch (p->dwItem) {
    case MCI_STATUS_LENGTH:
        p->dwReturn = length();
        return 0;
    case MCI_STATUS_POSITION:
        p->dwReturn = position();
        return 0;
    case MCI_STATUS_MODE:
        p->dwReturn = mode();
        return 0;
    case MCI_STATUS_TIME_FORMAT:
        p->dwReturn = timeFormat();
        return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
    case MCI_STATUS_READY:
    case MCI_STATUS_MEDIA_PRESENT:
        p->dwReturn = 1;
        return 0;
    default:
        return extraStatus(p->dwItem, p->dwReturn);
    }
}

} // namespace platform::media
