/*
 * Plays wave files one at a time through MCI and sets the wave output gain from a level while the
 * current sound type is on. playSound queues behind a current sound or hands the request to
 * playSoundNow, which closes what is open, selects the type and calls openAndPlay. The end of a
 * play comes back through onPlayDone, which starts a repeat or a queued request by the same route.
 * pauseCount_, hold_ and mutePaused_ belong to the open sound and are cleared when the next one
 * opens.
 */
#include "media/player/SoundPlayer.h"

#include "Generic/Utils/ERROR/Error.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/WaitCursor.h"

#include "platform/win.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

// The constructor runs during static initialization and uses the tables and the report flag below.
// They are constant-initialized, so they are ready before it; a table filled at run time would not
// be.
SoundPlayer soundPlayer;

namespace {

constexpr const char* kErrorCaption = "Terrox Sound Error";
constexpr const char* kNoSoundText = "MCI Sound is not installed on your system.\nTerrox cannot run without it.";
// An index into kEntryLevels, so it stands for level 5, while kDefaultLevel is itself a level.
constexpr int kDefaultVolumeEntry = 4;
// What an unknown settings entry stands for: a level, not the default entry's.
constexpr int kDefaultLevel = 4;
constexpr int kMaxLevel = 10;
// The level of each settings entry 0..7; the entry's menu item is kVolumeMenuIds[entry - 1].
constexpr std::array<int, 8> kEntryLevels = {0, 1, 2, 4, 5, 7, 8, 10};

bool soundErrorShown = false;

// Sets the one-time flag; true when the report is to be shown (the flag was clear).
bool TakeOneTimeReport() {
    if (soundErrorShown)
        return false;
    soundErrorShown = true;
    return true;
}

// `size` counts the terminating zero; the resize cuts the padding, so the text can be joined or
// measured as a normal string.
std::string MciErrorText(MCIERROR error, UINT size) {
    std::string text(size, '\0');
    mciGetErrorString(error, text.data(), size);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

DWORD_PTR MainCallback() { return reinterpret_cast<DWORD_PTR>(framework::MainWindow()); }

} // namespace

void ResetSoundErrorFlag() { soundErrorShown = false; }
bool SoundErrorFlag() { return soundErrorShown; }

// Out-of-range levels are clamped before the cast, so -3 gives 0 rather than a huge unsigned
// value. Level 4 gives 4 * 65535 / 10 = 26214; multiplying first keeps the precision, and the
// largest product, 655350, fits a DWORD.
DWORD VolumeChannelValue(int level) {
    return static_cast<DWORD>(std::clamp(level, 0, kMaxLevel)) * 0xFFFFu / static_cast<DWORD>(kMaxLevel);
}

int volEntryToVol(int entry) {
    if (entry >= 0 && entry < static_cast<int>(kEntryLevels.size()))
        return kEntryLevels[static_cast<std::size_t>(entry)];
    if (TakeOneTimeReport())
        Error(3005, 1, "Impossible volume translation in \"volEntryToVol(%d)\"", entry);
    return kDefaultLevel;
}

// The inverse of volEntryToVol for levels in the table: level 5 is found at index 4. Level 3 is
// not in the table, so it is reported and gives entry 4.
int volToVolEntry(int level) {
    const auto it = std::find(kEntryLevels.begin(), kEntryLevels.end(), level);
    if (it != kEntryLevels.end())
        return static_cast<int>(it - kEntryLevels.begin());
    if (level != -1 && TakeOneTimeReport())
        Error(3005, 1, "Impossible volume translation in \"volToVolEntry(%d)\"", level);
    return kDefaultVolumeEntry;
}

int VolumeMenuIDToVol(int command) {
    if (command == kVolumeMenuSilent)
        return 0;
    // The menu table starts at entry 1, hence the + 1: command 153 is at index 3, which is entry 4
    // and level 5. The silent command is not in that table and has to be handled first.
    const auto it = std::find(std::begin(kVolumeMenuIds), std::end(kVolumeMenuIds), command);
    if (it != std::end(kVolumeMenuIds))
        return kEntryLevels[static_cast<std::size_t>(it - std::begin(kVolumeMenuIds)) + 1];
    if (TakeOneTimeReport())
        Error(3005, 1, "Impossible Menu ID passed to \"VolumeMenuIDToVol(%d)\"", command);
    return 0;
}

int VolToVolumeMenuID(int level) {
    // The nearest level of the table (the quieter of two equally near): no level is fatal.
    std::size_t best = 0;
    // The strict comparison keeps the earlier entry on a tie: level 3 is one away from both 2 and
    // 4, so entry 2 stays and the result is kVolumeMenuIds[1], 122.
    for (std::size_t i = 1; i < kEntryLevels.size(); ++i)
        if (std::abs(kEntryLevels[i] - level) < std::abs(kEntryLevels[best] - level))
            best = i;
    return best == 0 ? kVolumeMenuSilent : kVolumeMenuIds[best - 1];
}

SoundPlayer::SoundPlayer(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {
    const char* file = settingsFile_.c_str();
    // The file stores "on" and the fields store "off", so the test inverts the value; a missing
    // key reads as 1 and leaves the type on.
    musicOff = GetPrivateProfileInt(kSoundSettingsSection, "Music", 1, file) == 0 ? 1 : 0;
    narrationOff = GetPrivateProfileInt(kSoundSettingsSection, "Narration", 1, file) == 0 ? 1 : 0;
    soundsOff = narrationOff;
    savedVolumeValid_ = waveOutGetVolume(nullptr, &savedVolume_) == MMSYSERR_NOERROR;
    // Read with a default no entry has, to tell a missing entry from a stored one.
    constexpr int kNoEntry = -32123;
    // The call returns an unsigned value, and the cast restores the negative marker. With no entry
    // stored, storedEntry_ keeps the marker, which equals no real entry, so the first setVolume
    // that applies a gain also writes the file.
    storedEntry_ = static_cast<int>(GetPrivateProfileInt(kSoundSettingsSection, "Volume", kNoEntry, file));
    const int entry = storedEntry_ == kNoEntry ? kDefaultVolumeEntry : storedEntry_;
    // The level reaches the gain, but the entry just read is not written back: a static
    // object writes no file while the program starts.
    applyVolume(volEntryToVol(entry), false);
}

SoundPlayer::~SoundPlayer() {
    // The program's player goes with the static objects, after the main window and perhaps
    // after its link: the last commands name no callback window.
    if (deviceId_ != 0) {
        MCI_GENERIC_PARMS none{0};
        mciSendCommand(deviceId_, MCI_STOP, 0, reinterpret_cast<DWORD_PTR>(&none));
        mciSendCommand(deviceId_, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&none));
    }
    current_.reset();
    queue_.clear();
    if (savedVolumeValid_)
        waveOutSetVolume(nullptr, savedVolume_);
}

// Null for a type outside the three; callers must test it. isOff treats such a type as on.
int* SoundPlayer::switchOf(int type) {
    switch (type) {
    case SoundTypeMusic:
        return &musicOff;
    case SoundTypeNarration:
        return &narrationOff;
    case SoundTypeSounds:
        return &soundsOff;
    default:
        return nullptr;
    }
}

bool SoundPlayer::isOff(int type) {
    const int* off = switchOf(type);
    return off != nullptr && *off != 0;
}

MCIERROR SoundPlayer::deviceCommand(UINT msg, DWORD flags) {
    MCI_GENERIC_PARMS p{MainCallback()};
    return mciSendCommand(deviceId_, msg, flags, reinterpret_cast<DWORD_PTR>(&p));
}

// Resets the pause state with the device, so a pause or hold on this sound cannot keep the next
// one silent. The queue is left alone.
void SoundPlayer::closeCurrent() {
    if (deviceId_ == 0 || !current_)
        return;
    deviceCommand(MCI_STOP, 0);
    deviceCommand(MCI_CLOSE, 0);
    current_.reset();
    deviceId_ = 0;
    pauseCount_ = 0;
    hold_ = 0;
    mutePaused_ = false;
}

int SoundPlayer::playSound(const char* fileName, int wait, int repeat, int type) {
    if (fileName == nullptr)
        return 0;
    // Tested before queueing, so a request made while its type is off is dropped and does not play
    // later when the type is switched on.
    if (isOff(type))
        return 1;
    if (current_) {
        queue_.push_back(std::make_unique<Sound>(fileName, wait, repeat, type));
        return 1;
    }
    return playSoundNow(fileName, wait, repeat, type);
}

// The current sound and the queue go even when the new type turns out to be off. `fileName` must
// not point into current_ or queue_, because both are emptied before the name is copied.
int SoundPlayer::playSoundNow(const char* fileName, int wait, int repeat, int type) {
    if (fileName == nullptr)
        return 0;
    closeCurrent();
    queue_.clear();
    if (isOff(type))
        return 1;
    // Done before the device opens, so the gain is already right when the first samples play.
    setSoundType(type);
    current_ = std::make_unique<Sound>(fileName, wait, repeat, type);
    return openAndPlay(wait);
}

int SoundPlayer::openAndPlay(int wait) {
    if (!current_)
        return 0;
    pauseCount_ = 0;
    hold_ = 0;
    mutePaused_ = false;
    if (wait)
        SetCaptureNested();

    // The element alone: the device type follows the file's extension.
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = current_->fileName.c_str();
    MCIERROR error = mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
    // current_ has to be cleared on failure: playSound would otherwise queue requests behind a
    // sound that never ends. The report comes first because it needs the file name.
    if (error != 0) {
        if (wait)
            ReleaseCaptureNested();
        if (TakeOneTimeReport()) {
            const std::string text = error == MCIERR_INVALID_DEVICE_NAME ? kNoSoundText : MciErrorText(error, 200);
            Error(3005, 1, "MCI Error : %s\nFile is \"%s\".", text.c_str(), current_->fileName.c_str());
        }
        current_.reset();
        return 0;
    }
    deviceId_ = open.wDeviceID;

    MCI_PLAY_PARMS play{MainCallback(), 0, 0};
    // A waited play blocks here and asks for no notification; the other kind returns at once and
    // posts its completion to the main window.
    error = mciSendCommand(deviceId_, MCI_PLAY, MCI_FROM | (wait ? MCI_WAIT : MCI_NOTIFY),
                           reinterpret_cast<DWORD_PTR>(&play));
    if (error != 0) {
        if (wait)
            ReleaseCaptureNested();
        if (TakeOneTimeReport())
            MessageBox(framework::MainWindow(), MciErrorText(error, 200).c_str(), kErrorCaption, MB_OK | MB_ICONERROR);
        deviceCommand(MCI_CLOSE, 0);
        current_.reset();
        deviceId_ = 0;
        return 0;
    }
    // No notification arrives for a waited play, so the completion step is called directly; it may
    // already start the next sound before this returns.
    if (wait) {
        deviceCommand(MCI_STOP, 0);
        onPlayDone();
        ReleaseCaptureNested();
    }
    return 2;
}

void SoundPlayer::onPlayDone() {
    if (deviceId_ == 0)
        return;
    deviceCommand(MCI_CLOSE, 0);
    deviceId_ = 0;
    mutePaused_ = false;
    // Taking the sound out of current_ keeps its file name alive in `done` while playSoundNow
    // replaces current_.
    std::unique_ptr<Sound> done = std::move(current_);
    // A waited sound is played to its end inside the request, so it cannot also repeat
    // without never returning.
    if (done && done->repeat && !done->wait) {
        playSoundNow(done->fileName.c_str(), done->wait, 1, SoundTypeMusic);
        return;
    }
    done.reset();
    if (queue_.empty())
        return;
    // The request leaves the queue before the call because playSoundNow empties the queue, which
    // would destroy the name being passed.
    const std::unique_ptr<Sound> next = std::move(queue_.front());
    queue_.pop_front();
    playSoundNow(next->fileName.c_str(), next->wait, next->repeat, next->type);
}

int SoundPlayer::stop() {
    if (deviceId_ == 0 || !current_)
        return 0;
    closeCurrent();
    return 1;
}

int SoundPlayer::clearQueue() {
    queue_.clear();
    return 1;
}

void SoundPlayer::setSwitchOn(int type, int on) {
    int* off = switchOf(type);
    if (off == nullptr)
        return;
    if (on) {
        // Resumes only if the switch itself caused the pause; pauses made by callers stay counted.
        if (*off && type == currentType && mutePaused_) {
            mutePaused_ = false;
            resume();
        }
        *off = 0;
    } else {
        *off = 1;
    }
    // Runs after the switch has changed: applyVolume then either pauses the sound or sends the
    // recorded level to the device.
    if (type == currentType)
        setVolume(volume);
}

void SoundPlayer::setMusicOn(int on) { setSwitchOn(SoundTypeMusic, on); }
void SoundPlayer::setNarrationOn(int on) { setSwitchOn(SoundTypeNarration, on); }
void SoundPlayer::setSoundsOn(int on) { setSwitchOn(SoundTypeSounds, on); }

void SoundPlayer::setSoundType(int type) {
    currentType = type;
    if (type == SoundTypeNarration)
        soundsOff = narrationOff;
    else if (type == SoundTypeSounds)
        narrationOff = soundsOff;
    if (switchOf(type) != nullptr)
        setVolume(volume);
}

int SoundPlayer::setVolume(int level) { return applyVolume(level, true); }

int SoundPlayer::applyVolume(int level, bool writeSetting) {
    if (isOff(currentType)) {
        // mutePaused_ limits this to one counted pause, which the single resume in setSwitchOn
        // undoes.
        if (!mutePaused_ && deviceId_ != 0) {
            mutePaused_ = true;
            pause(0);
        }
        volume = level;
        return 1;
    }
    volume = level;
    const DWORD value = VolumeChannelValue(level);
    // The same value goes into the low and high words, one per channel: level 4 gives 0x6666 in
    // each, 0x66666666 together.
    const MMRESULT result = waveOutSetVolume(nullptr, value | (value << 16));
    if (result != MMSYSERR_NOERROR && TakeOneTimeReport()) {
        if (result == MMSYSERR_INVALHANDLE)
            MessageBox(framework::MainWindow(), "Invalid Sound Device Handle", kErrorCaption, MB_OK);
        else if (result == MMSYSERR_NODRIVER)
            MessageBox(framework::MainWindow(), "No sound driver present", kErrorCaption, MB_OK);
        return 1;
    }
    // Every sound that starts sets the level again: the file is written only when the
    // entry it holds changes.
    const int entry = volToVolEntry(level);
    if (writeSetting && entry != storedEntry_) {
        WritePrivateProfileString(kSoundSettingsSection, "Volume", std::to_string(entry).c_str(),
                                  settingsFile_.c_str());
        storedEntry_ = entry;
    }
    return 1;
}

int SoundPlayer::pause(int hold) {
    if (hold)
        hold_ = 1;
    pauseCount_ = std::max(pauseCount_, 0);
    if (deviceId_ == 0)
        return 1;
    // Only the first pause reaches the device; nested ones just count. During a hold nothing is
    // counted, so after pause(1) and pause(0) the count is still 0 and endHold alone resumes.
    const bool pauseDevice = pauseCount_ == 0;
    if (!hold_)
        ++pauseCount_;
    if (!pauseDevice)
        return 1;
    const MCIERROR error = deviceCommand(MCI_PAUSE, 0);
    if (error != 0) {
        ErrorShow(3007, ErrorSeverityError, "Error pausing music: %s", MciErrorText(error, 100).c_str());
        return 0;
    }
    return 1;
}

int SoundPlayer::resumeNow() {
    if (deviceId_ != 0) {
        if (deviceCommand(MCI_RESUME, 0) != 0) {
            Error(3005, 1, "Error resuming music");
            return 0;
        }
        return 1;
    }
    if (current_) {
        queue_.clear();
        openAndPlay(0);
    }
    return 1;
}

int SoundPlayer::resume() {
    // The lower bound of 1 keeps an unmatched resume from taking the count below 0.
    pauseCount_ = std::max(pauseCount_, 1) - 1;
    if (pauseCount_ == 0 && !hold_)
        return resumeNow();
    return 1;
}

int SoundPlayer::endHold() {
    if (!hold_)
        return 1;
    hold_ = 0;
    return pauseCount_ == 0 ? resumeNow() : 1;
}

const char* SoundPlayer::currentFileName() const { return current_ ? current_->fileName.c_str() : nullptr; }
