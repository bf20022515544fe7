// The sound player on the null audio output and the virtual clock: its queue, the switches
// of the three sound types, the pause counter and holds, the volume table and [Sounds].
#include "media/player/SoundPlayer.h"
#include "media/tests/MediaFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Holds four wave files of known length (1000, 300, 500 and 200 ms) and a settings file, so a test
// can say to the millisecond when a sound ends. The player is built by make(), not by SetUp, which
// lets a test write settings before the constructor reads them.
class SoundPlayerTest : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // The flag lives outside the player and keeps back later error boxes once one has been
        // shown, so a leftover from another test would hide the report a test waits for.
        ResetSoundErrorFlag();
        settings = path("tx97_95.log");
        tune = writeWave("tune.wav", 1000);
        trans = writeWave("trans.wav", 300);
        speech = writeWave("speech.wav", 500);
        beep = writeWave("beep.wav", 200);
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    void TearDown() override {
        // The player's end closes its device and puts a gain back, so it goes before the fixture
        // is torn down.
        player.reset();
        ResetSoundErrorFlag();
        MediaFixture::TearDown();
    }
    // The reference holds until the next make() or player.reset(). playing(), position() and
    // mode() use player unchecked, so make() has to come first.
    SoundPlayer& make() {
        player = std::make_unique<SoundPlayer>(settings);
        return *player;
    }
    // Moves the clock on, then gives the player the completions as the main window does.
    void run(std::uint64_t ms) {
        advance(ms);
        // Aborted completions, such as stop() leaves, are skipped; a sound that ran to its end is
        // what makes the player go on.
        for (WPARAM code : notifications())
            if (code == MCI_NOTIFY_SUCCESSFUL)
                player->onPlayDone();
    }
    std::string playing() const {
        const char* name = player->currentFileName();
        return name ? std::filesystem::path(name).filename().string() : std::string();
    }
    DWORD position() const {
        MCI_STATUS_PARMS p{};
        p.dwItem = MCI_STATUS_POSITION;
        mciSendCommand(player->device(), MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
        return static_cast<DWORD>(p.dwReturn);
    }
    DWORD mode() const {
        MCI_STATUS_PARMS p{};
        p.dwItem = MCI_STATUS_MODE;
        mciSendCommand(player->device(), MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p));
        return static_cast<DWORD>(p.dwReturn);
    }
    static DWORD gain() {
        DWORD v = 0;
        waveOutGetVolume(nullptr, &v);
        return v;
    }
    void writeSetting(const char* key, const char* value) {
        WritePrivateProfileString(kSoundSettingsSection, key, value, settings.c_str());
    }
    // The default of -1 tells a missing entry from entry 0, which is silence.
    int readVolumeEntry() const {
        return static_cast<int>(GetPrivateProfileInt(kSoundSettingsSection, "Volume", -1, settings.c_str()));
    }

    std::unique_ptr<SoundPlayer> player;
    std::string settings, tune, trans, speech, beep;
};

// Three numberings meet here: the menu command, the level from 0 to 10 and the entry from 0 to 7
// kept in the settings file. Both directions are checked, so a row changed in one translation
// alone fails.
TEST(SoundVolumeTable, EveryLevelMapsToItsMenuItemGainAndEntry) {
    struct Row {
        int command, level;
        DWORD value;
        int entry;
    };
    // The gain is level * 65535 / 10 with the fraction dropped: level 7 gives 45874.5, so 45874.
    const Row rows[] = {{155, 0, 0, 0},     {121, 1, 6553, 1},  {122, 2, 13107, 2}, {123, 4, 26214, 3},
                        {153, 5, 32767, 4}, {154, 7, 45874, 5}, {156, 8, 52428, 6}, {157, 10, 65535, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(VolumeMenuIDToVol(r.command), r.level);
        EXPECT_EQ(VolToVolumeMenuID(r.level), r.command);
        EXPECT_EQ(VolumeChannelValue(r.level), r.value);
        EXPECT_EQ(volEntryToVol(r.entry), r.level);
        EXPECT_EQ(volToVolEntry(r.level), r.entry);
    }
    EXPECT_EQ(volToVolEntry(-1), 4);
    EXPECT_FALSE(SoundErrorFlag());
}

TEST(SoundVolumeTable, OffTableLevelsGiveTheNearestMenuItem) {
    // A level halfway between two rows goes to the lower one: 3 lies between 2 and 4 and gives
    // 122, the item of level 2. Levels past either end take the end item.
    const std::pair<int, int> cases[] = {{-5, 155}, {3, 122}, {6, 153}, {9, 156}, {11, 157}, {1000, 157}};
    for (auto [level, command] : cases)
        EXPECT_EQ(VolToVolumeMenuID(level), command) << level;
    EXPECT_EQ(VolumeChannelValue(-3), 0u);
    EXPECT_EQ(VolumeChannelValue(99), 65535u);
}

TEST_F(SoundPlayerTest, OffTableTranslationsReportOnceAndGiveTheirDefaults) {
    // The two defaults of 4 are not the same thing: entry 9 gives level 4, while level 3 gives
    // entry 4, which stands for level 5.
    EXPECT_EQ(volEntryToVol(9), 4);
    EXPECT_EQ(VolumeMenuIDToVol(999), 0);
    EXPECT_EQ(volToVolEntry(3), 4);
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Impossible volume translation in \"volEntryToVol(9)\""), std::string::npos);
}

TEST_F(SoundPlayerTest, ConstructionReadsTheSwitchesAndLevelWithoutWritingThem) {
    writeSetting("Music", "1");
    writeSetting("Narration", "0");
    writeSetting("Volume", "6");
    // Entry 6 is level 8, so each channel gets 52428. The test writes no switch for sounds, and
    // theirs comes out the same as narration's.
    SoundPlayer& p = make();
    EXPECT_EQ(p.musicOff, 0);
    EXPECT_EQ(p.narrationOff, 1);
    EXPECT_EQ(p.soundsOff, 1);
    EXPECT_EQ(p.volume, 8);
    EXPECT_EQ(gain(), 52428u | (52428u << 16));
    EXPECT_EQ(readVolumeEntry(), 6);
    // Music switched off at start only records the level.
    writeSetting("Music", "0");
    writeSetting("Volume", "2");
    // A gain that no level in the table gives, so finding it again shows that the second player
    // left the output alone.
    waveOutSetVolume(nullptr, 0x12341234);
    SoundPlayer quiet(settings);
    EXPECT_EQ(quiet.musicOff, 1);
    EXPECT_EQ(quiet.volume, 2);
    EXPECT_EQ(gain(), 0x12341234u);
}

TEST_F(SoundPlayerTest, AnEntryOffTheTableAtStartReportsOnceAndGivesLevelFour) {
    writeSetting("Volume", "9");
    EXPECT_EQ(make().volume, 4);
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("volEntryToVol(9)"), std::string::npos);
}

TEST_F(SoundPlayerTest, TheEndClosesTheSoundAndPutsBackTheGainReadAtStart) {
    waveOutSetVolume(nullptr, 0x00FF00FF);
    make().setVolume(10);
    EXPECT_EQ(gain(), 0xFFFFFFFFu);
    player->playSound(tune.c_str(), 0, 1, SoundTypeMusic);
    // Kept because the player is gone when the device is asked: a closed id makes the status
    // command return an error, which is nonzero.
    const MCIDEVICEID id = player->device();
    ASSERT_NE(id, 0u);
    player.reset();
    EXPECT_EQ(gain(), 0x00FF00FFu);
    MCI_STATUS_PARMS p{};
    p.dwItem = MCI_STATUS_MODE;
    EXPECT_NE(mciSendCommand(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p)), 0u);
}

TEST_F(SoundPlayerTest, SettingTheLevelWritesItsEntryAndTheGain) {
    SoundPlayer& p = make();
    for (int level : {7, 0, 2}) {
        EXPECT_EQ(p.setVolume(level), 1);
        EXPECT_EQ(readVolumeEntry(), volToVolEntry(level));
        // Multiplying by 0x10001 copies the 16-bit value into both channel words: 13107 is 0x3333
        // and becomes 0x33333333.
        EXPECT_EQ(gain(), VolumeChannelValue(level) * 0x10001u);
    }
}

// Every sound that starts sets the level again; the settings file is rewritten only when
// the entry it holds changes.
TEST_F(SoundPlayerTest, TheVolumeEntryIsWrittenOnlyWhenItChanges) {
    writeSetting("Volume", "5");
    SoundPlayer& p = make();
    // A day back, so that a rewrite shows however coarse the file times are.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(settings, old);
    auto untouched = [&] { return std::filesystem::last_write_time(settings) == old; };
    p.playSoundNow(tune.c_str(), 0, 1, SoundTypeMusic);
    run(2500); // the repeating music starts twice more
    p.playSoundNow(speech.c_str(), 0, 0, SoundTypeNarration);
    p.playSound(beep.c_str(), 0, 0, SoundTypeSounds);
    run(1000);
    p.setVolume(7);
    p.setMusicOn(0);
    p.setMusicOn(1);
    EXPECT_TRUE(untouched());
    EXPECT_EQ(readVolumeEntry(), 5);

    p.setVolume(2);
    EXPECT_FALSE(untouched());
    EXPECT_EQ(readVolumeEntry(), 2);
}

TEST_F(SoundPlayerTest, ARequestPlaysAtOnceWhenNothingIsCurrentAndEndsWithOneNotification) {
    SoundPlayer& p = make();
    // 2 means the sound started. 1 means the request was accepted but isn't playing now, and 0
    // that there was nothing to play or the file did not open.
    EXPECT_EQ(p.playSound(beep.c_str(), 0, 0, SoundTypeNarration), 2);
    EXPECT_EQ(playing(), "beep.wav");
    EXPECT_EQ(p.currentType, SoundTypeNarration);
    // One millisecond short of the 200 ms the file lasts, to pin the completion to its exact
    // moment.
    advance(199);
    EXPECT_TRUE(notifications().empty());
    run(1);
    EXPECT_EQ(p.currentFileName(), nullptr);
    EXPECT_EQ(p.device(), 0u);
    EXPECT_EQ(p.playSound(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(p.playSoundNow(nullptr, 0, 0, 0), 0);
}

TEST_F(SoundPlayerTest, OfTwoRequestsQueuedBehindASoundOnlyTheFirstPlays) {
    SoundPlayer& p = make();
    p.playSound(trans.c_str(), 0, 0, SoundTypeMusic);
    EXPECT_EQ(p.playSound(speech.c_str(), 0, 0, SoundTypeNarration), 1);
    EXPECT_EQ(p.playSound(beep.c_str(), 0, 0, SoundTypeNarration), 1);
    EXPECT_EQ(p.queued(), 2u);
    // The end of the first sound starts the first request and drops the second, so the queue is
    // already empty while speech.wav plays, and its end 500 ms later leaves silence.
    run(300);
    EXPECT_EQ(playing(), "speech.wav");
    EXPECT_EQ(p.currentType, SoundTypeNarration);
    EXPECT_EQ(p.queued(), 0u);
    run(500);
    EXPECT_EQ(p.currentFileName(), nullptr);
}

TEST_F(SoundPlayerTest, ARequestQueuedBehindRepeatingMusicNeverPlays) {
    SoundPlayer& p = make();
    p.playSound(tune.c_str(), 0, 1, SoundTypeMusic);
    p.playSound(speech.c_str(), 0, 0, SoundTypeNarration);
    // Each turn lasts as long as the tune, so a play ends in each run and the repeat has to win
    // over the waiting narration from the first turn on.
    for (int turn = 0; turn < 3; ++turn) {
        run(1000);
        EXPECT_EQ(playing(), "tune.wav");
        EXPECT_EQ(p.currentType, SoundTypeMusic);
    }
    EXPECT_EQ(p.queued(), 0u); // the repeat plays now, which empties the queue
}

TEST_F(SoundPlayerTest, TheNarrationSwitchDecidesWhenAQueuedNarrationComesUp) {
    SoundPlayer& p = make();
    p.playSound(trans.c_str(), 0, 0, SoundTypeMusic);
    p.playSound(speech.c_str(), 0, 0, SoundTypeNarration);
    // The request is already queued. The switch still counts when its turn comes, and the request
    // is then dropped from the queue without playing.
    p.setNarrationOn(0);
    run(300);
    EXPECT_EQ(p.currentFileName(), nullptr);
    EXPECT_EQ(p.queued(), 0u);
}

TEST_F(SoundPlayerTest, ARequestOfATypeSwitchedOffDoesNotPlay) {
    SoundPlayer& p = make();
    p.setMusicOn(0);
    EXPECT_EQ(p.playSound(tune.c_str(), 0, 1, SoundTypeMusic), 1);
    EXPECT_EQ(p.currentFileName(), nullptr);
    // Played now, it still stops the sound that plays and empties the queue.
    p.playSoundNow(speech.c_str(), 0, 0, SoundTypeNarration);
    p.playSound(beep.c_str(), 0, 0, SoundTypeNarration);
    EXPECT_EQ(p.playSoundNow(tune.c_str(), 0, 0, SoundTypeMusic), 1);
    EXPECT_EQ(p.currentFileName(), nullptr);
    EXPECT_EQ(p.queued(), 0u);
    EXPECT_EQ(p.device(), 0u);
}

TEST_F(SoundPlayerTest, SwitchingMusicOffPausesItInPlaceAndOnResumesItThere) {
    SoundPlayer& p = make();
    p.setVolume(5);
    p.playSound(tune.c_str(), 0, 1, SoundTypeMusic);
    run(400);
    // The switch takes a counted pause and doesn't close the device, so the position stays at 400
    // ms while the clock moves on 2000.
    p.setMusicOn(0);
    EXPECT_EQ(mode(), MCI_MODE_PAUSE);
    EXPECT_EQ(p.pauseCount(), 1);
    run(2000);
    EXPECT_EQ(position(), 400u);
    // The level changed meanwhile is only recorded; it adds no second pause.
    const DWORD before = gain();
    p.setVolume(10);
    p.setVolume(1);
    EXPECT_EQ(p.volume, 1);
    EXPECT_EQ(gain(), before);
    // Still 4, the entry of level 5 set at the start: with music off neither 10 nor 1 reaches the
    // file or the output. Switching music on applies the last recorded level, 1.
    EXPECT_EQ(readVolumeEntry(), 4);
    EXPECT_EQ(p.pauseCount(), 1);
    p.setMusicOn(1);
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
    EXPECT_EQ(p.pauseCount(), 0);
    EXPECT_EQ(gain(), VolumeChannelValue(1) * 0x10001u);
    run(100);
    EXPECT_EQ(position(), 500u);
}

TEST_F(SoundPlayerTest, NarrationAndSoundsShareTheSwitchOfTheTypeMadeCurrent) {
    SoundPlayer& p = make();
    // Narration and sounds end up with the switch of the type made current last. Sounds are
    // switched off here, but making narration current, which is on, turns them on again; later
    // narration's off carries over the same way. Music stays apart.
    p.setSoundType(SoundTypeSounds);
    p.setSoundsOn(0);
    p.setSoundType(SoundTypeNarration);
    EXPECT_EQ(p.narrationOff, 0);
    EXPECT_EQ(p.soundsOff, 0);
    p.setNarrationOn(0);
    p.setSoundType(SoundTypeNarration);
    EXPECT_EQ(p.soundsOff, 1);
    EXPECT_EQ(p.musicOff, 0);
}

TEST_F(SoundPlayerTest, HeldPausesAreNotCountedAndOneEndHoldResumes) {
    SoundPlayer& p = make();
    p.playSound(tune.c_str(), 0, 0, SoundTypeMusic);
    EXPECT_EQ(p.pause(1), 1);
    EXPECT_EQ(p.pause(1), 1);
    EXPECT_EQ(p.pauseCount(), 0);
    EXPECT_EQ(mode(), MCI_MODE_PAUSE);
    // Five times the length of the tune, yet it is still current, so a held sound makes no
    // progress.
    run(5000);
    EXPECT_EQ(playing(), "tune.wav");
    EXPECT_EQ(p.endHold(), 1);
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
    EXPECT_FALSE(p.held());
}

TEST_F(SoundPlayerTest, CountedPausesResumeAtTheLastResume) {
    SoundPlayer& p = make();
    p.playSound(tune.c_str(), 0, 0, SoundTypeMusic);
    p.pause(0);
    p.pause(0);
    EXPECT_EQ(p.pauseCount(), 2);
    p.resume();
    EXPECT_EQ(mode(), MCI_MODE_PAUSE);
    p.resume();
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
    p.resume(); // never below zero
    EXPECT_EQ(p.pauseCount(), 0);
    // A hold outlasts the counted pauses.
    p.pause(0);
    p.pause(1);
    // This brings the count from 1 to 0, but the hold alone still keeps the device paused.
    p.resume();
    EXPECT_EQ(mode(), MCI_MODE_PAUSE);
    p.endHold();
    EXPECT_EQ(mode(), MCI_MODE_PLAY);
}

TEST_F(SoundPlayerTest, StopKeepsTheQueueAndANewPlayStartsUnpaused) {
    SoundPlayer& p = make();
    EXPECT_EQ(p.stop(), 0);
    p.playSound(tune.c_str(), 0, 0, SoundTypeMusic);
    p.playSound(speech.c_str(), 0, 0, SoundTypeNarration);
    p.pause(1);
    // Stopping releases the hold and reports an abort. The queued narration isn't started, so
    // clearQueue() still finds it.
    EXPECT_EQ(p.stop(), 1);
    EXPECT_EQ(p.queued(), 1u);
    EXPECT_FALSE(p.held());
    EXPECT_EQ(notifications(), (std::vector<WPARAM>{MCI_NOTIFY_ABORTED}));
    EXPECT_EQ(p.clearQueue(), 1);
    EXPECT_EQ(p.queued(), 0u);
}

TEST_F(SoundPlayerTest, AWaitedPlayRunsToItsEndBeforeReturning) {
    SoundPlayer& p = make();
    const std::uint64_t start = platform::ClockMilliseconds();
    EXPECT_EQ(p.playSoundNow(speech.c_str(), 1, 0, SoundTypeNarration), 2);
    EXPECT_GE(platform::ClockMilliseconds() - start, 500u);
    EXPECT_EQ(p.currentFileName(), nullptr);
    EXPECT_EQ(p.device(), 0u);
    // A waited play leaves no completion behind; run() would pass one to onPlayDone for a sound
    // that is already closed.
    EXPECT_TRUE(notifications().empty());
    // Asked to repeat as well, it still returns after one play.
    EXPECT_EQ(p.playSoundNow(beep.c_str(), 1, 1, SoundTypeMusic), 2);
    EXPECT_EQ(p.currentFileName(), nullptr);
}

TEST_F(SoundPlayerTest, AFileThatDoesNotOpenIsReportedOnceAndLeavesTheQueue) {
    SoundPlayer& p = make();
    const std::string missing = path("missing.wav");
    EXPECT_EQ(p.playSound(missing.c_str(), 0, 0, SoundTypeMusic), 0);
    EXPECT_EQ(p.playSoundNow(missing.c_str(), 0, 0, SoundTypeMusic), 0);
    EXPECT_EQ(p.currentFileName(), nullptr);
    const auto texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("MCI Error : "), std::string::npos);
    EXPECT_NE(texts[0].find("File is \"" + missing + "\"."), std::string::npos);
    // The player still plays what does open.
    EXPECT_EQ(p.playSound(beep.c_str(), 0, 0, SoundTypeMusic), 2);
}

} // namespace
