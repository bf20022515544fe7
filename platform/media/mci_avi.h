// The "avivideo" MCI device, open to the movie window that shows its frames.
#pragma once

#include "platform/media/mci_device.h"
#include "platform/vfw.h"

#include <functional>
#include <memory>

namespace platform::media {

class Voice;

class AviVideoDevice final : public MciDevice {
public:
    AviVideoDevice(MCIDEVICEID id, PAVIFILE file); // takes the file's reference
    ~AviVideoDevice() override;

    DWORD length() const override { return frames_; }
    DWORD position() const override;
    DWORD timeFormat() const override { return MCI_FORMAT_FRAMES; }
    bool playing() const override { return playing_; }
    bool paused() const override { return paused_; }
    MCIERROR startPlay(DWORD from, DWORD to, DWORD_PTR flags) override;
    void pausePlay() override;
    void resumePlay() override;
    void stopPlay() override;
    void seek(DWORD to) override { stopFrame_ = std::min(to, frames_ == 0 ? 0 : frames_ - 1); }
    bool advance(bool& failed) override;
    std::optional<std::uint64_t> nextEvent() const override;

    PAVISTREAM videoStream() const { return video_; }
    const RECT& frameRect() const { return frameRect_; }
    bool fullScreen() const { return fullScreen_; }
    // Called with each frame as it falls due while playing; false fails the play.
    void setFrameShown(std::function<bool(DWORD)> shown) { frameShown_ = std::move(shown); }
    // Draws frame `frame` stretched into `dst` of `hdc`; false when it cannot be decoded.
    bool drawFrame(HDC hdc, const RECT& dst, DWORD frame);
    // Frame `frame` as a packed DIB owned by the device until its next frame request;
    // null when it cannot be decoded.
    BITMAPINFOHEADER* frameDib(DWORD frame);
    // The sound track's volume, 0 (silent) to 1000 (as recorded); it holds across plays.
    DWORD volume() const { return volume_; }
    // MCI_UPDATE: the current frame into a device context. MCI_SETAUDIO: the volume.
    MCIERROR extraCommand(UINT msg, DWORD_PTR flags, DWORD_PTR param) override;
    MCIERROR extraStatus(DWORD item, DWORD_PTR& value) const override;

private:
    std::uint64_t frameMs(DWORD frames) const;
    std::uint64_t elapsed() const;
    AVISTREAMINFO audioInfo() const;
    void feedAudio();

    PAVIFILE file_;
    PAVISTREAM video_ = nullptr;
    PAVISTREAM audio_ = nullptr;
    std::unique_ptr<Voice> voice_;
    DWORD frames_ = 0, rate_ = 15, scale_ = 1;
    RECT frameRect_{};
    bool playing_ = false, paused_ = false, fullScreen_ = false;
    DWORD from_ = 0, to_ = 0, stopFrame_ = 0;
    DWORD shownFrame_ = 0;
    std::uint64_t resumedAt_ = 0, elapsedBeforePause_ = 0;
    LONG nextSample_ = 0, endSample_ = 0;
    std::function<bool(DWORD)> frameShown_;
    DWORD volume_ = 1000;
    PGETFRAME decoder_ = nullptr; // opened when a frame is first drawn
    HDRAWDIB drawDib_ = nullptr;
};

// The movie device with this id, or null.
AviVideoDevice* FindAviDevice(MCIDEVICEID id);

} // namespace platform::media
