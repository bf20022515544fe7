// The one player of every wave sound of the program: music, narration and effects go through
// `soundPlayer`, which plays one file at a time on an MCI device, queues the requests that
// come while a sound is current, keeps an on/off switch per sound type, pauses the current
// sound while its type is off or while a caller holds it, and sets the program's own gain in
// the eight levels of the Volume menu. Its settings are the [Sounds] section of the settings
// file. Completions of its plays arrive as MM_MCINOTIFY at the main window, which calls
// onPlayDone for a successful one.
#pragma once

#include "media/player/Sound.h"

#include "platform/mmsystem.h"

#include <deque>
#include <memory>
#include <string>

// The settings file the player reads and writes, relative to the folder current at each use.
inline constexpr const char* kSoundSettingsFile = ".\\tx97_95.log";
inline constexpr const char* kSoundSettingsSection = "Sounds";

class SoundPlayer {
public:
    // Reads the switches and the level from [Sounds] of `settingsFile` and applies the level.
    explicit SoundPlayer(std::string settingsFile = kSoundSettingsFile);
    // Stops the sound, drops the queue and puts back the gain read at construction.
    virtual ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Queues the request behind the current sound, or plays it now when none is current.
    // 0 without a file name; 1 queued, or ignored because its type is off; else as
    // playSoundNow.
    int playSound(const char* fileName, int wait, int repeat, int type);
    // Stops the current sound, empties the queue and plays the file. 0 without a file name
    // or when the play failed; 1 when its type is off (nothing plays); 2 playing (with
    // `wait`, played to the end).
    int playSoundNow(const char* fileName, int wait, int repeat, int type);
    // Stops and closes the current sound; the queue stays. 1 when something was playing.
    int stop();
    // Deletes every queued request; 1.
    int clearQueue();

    // Switching the current type off pauses its sound where it is; on again resumes it.
    void setMusicOn(int on);
    void setNarrationOn(int on);
    void setSoundsOn(int on);
    // Makes `type` the one the switches and the level apply to. Narration and sounds share
    // one switch: the new type's switch is copied to the other.
    void setSoundType(int type);
    // Applies a level 0..10: while the current type is off it only records the level (and
    // keeps the sound paused); otherwise the gain follows and [Sounds] "Volume" is written
    // when the entry it holds differs.
    int setVolume(int level);

    // Pauses the current sound; a true `hold` keeps it paused until endHold. 0 when the
    // device refused.
    int pause(int hold);
    // Undoes one pause; the sound resumes when none is left and no hold is in force.
    int resume();
    // Ends a hold; the sound resumes when no counted pause is left.
    int endHold();
    // The main window's answer to a successful MM_MCINOTIFY: closes the device and plays
    // the sound again when it repeats, else the oldest queued request. Movies notify the
    // main window too: their notifications carry another device id (lParam) than device().
    void onPlayDone();
    // The file of the current sound, or null.
    const char* currentFileName() const;

    // Read by the main window (its menus) and the movie code.
    int currentType = SoundTypeMusic;
    int volume = 0;
    int musicOff = 0;
    int narrationOff = 0;
    int soundsOff = 0;

    // Inspection for the owner of the sound (and its tests).
    MCIDEVICEID device() const { return deviceId_; }
    int pauseCount() const { return pauseCount_; }
    bool held() const { return hold_ != 0; }
    std::size_t queued() const { return queue_.size(); }

private:
    int openAndPlay(int wait);
    void setSwitchOn(int type, int on);
    int applyVolume(int level, bool writeSetting);
    // Stops and closes the device of the current sound and forgets the sound.
    void closeCurrent();
    int* switchOf(int type);
    bool isOff(int type);
    // Resumes the device, or restarts a current sound whose device is gone.
    int resumeNow();
    MCIERROR deviceCommand(UINT msg, DWORD flags);

    std::string settingsFile_;
    // The "Volume" entry the settings file holds: read at construction, then the last written.
    int storedEntry_ = -1;
    bool savedVolumeValid_ = false;
    DWORD savedVolume_ = 0;
    std::deque<std::unique_ptr<Sound>> queue_;
    std::unique_ptr<Sound> current_;
    MCIDEVICEID deviceId_ = 0;
    int pauseCount_ = 0;
    int hold_ = 0;
    // The pause taken because the current type was switched off; taken once however often
    // the level changes meanwhile, so switching the type on again resumes the sound.
    bool mutePaused_ = false;
};

// The program's player, built with the other static objects before the main window, so it
// reads [Sounds] from the folder the program started in.
extern SoundPlayer soundPlayer;

// Volume menu commands of the eight levels (the lowest has no menu item).
inline constexpr int kVolumeMenuSilent = 155;
inline constexpr int kVolumeMenuIds[] = {121, 122, 123, 153, 154, 156, 157};

// [Sounds] "Volume" entry 0..7 to its level; other entries report once and give 4.
int volEntryToVol(int entry);
// Level to its settings entry; -1 gives 4; other off-table levels report once and give 4.
int volToVolEntry(int level);
// Volume menu command to its level; other commands report once and give 0.
int VolumeMenuIDToVol(int command);
// Level to its Volume menu command; a level off the table gives the nearest item.
int VolToVolumeMenuID(int level);
// The gain of a level 0..10 for one channel: level * 65535 / 10.
DWORD VolumeChannelValue(int level);

// The one-time sound reports share a flag: the first shown sets it and later ones are
// skipped. Clears it (a fresh start).
void ResetSoundErrorFlag();
bool SoundErrorFlag();
