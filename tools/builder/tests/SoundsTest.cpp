/*
 * Checks the sounds from both ends: bytes from EncodeWav8 go through the program's own wave
 * reader, by way of ReadBack, and through the builder's DecodeWavPcm. The synthesised music is
 * checked as samples, for length, level and quiet ends. BuildSounds is then run without a scratch
 * folder and its result checked by file name, duration and total size. The speech test needs
 * espeak-ng and skips where the shell cannot find it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/media/wave_file.h"
#include "tools/builder/Sounds.h"
#include "tools/builder/tests/GeneratedData.h"

namespace builder {
namespace {

// The sound as the program's wave reader sees it.
platform::media::WaveSound ReadBack(const Bytes& file) {
  platform::media::WaveSound sound;
  auto source = platform::media::MemorySource(std::vector<BYTE>(file.begin(), file.end()));
  // A failed read is recorded but does not stop the test, so callers assert on sound.samples
  // before they dereference it.
  EXPECT_EQ(platform::media::ReadWave(source.get(), sound), platform::media::WaveError::None);
  return sound;
}

TEST(Sounds, WaveFilesAreSmallMonoPcmThatTheProgramReadsAndTheBuilderDecodes) {
  const std::vector<std::int16_t> samples = {0, 32767, -32768, 256, -256, 1000, -1000};  // an odd count is padded
  const Bytes file = EncodeWav8(samples);
  const platform::media::WaveSound sound = ReadBack(file);
  ASSERT_TRUE(sound.samples);
  EXPECT_EQ(sound.format.channels, 1);
  EXPECT_EQ(sound.format.samplesPerSec, kSoundRate);
  EXPECT_EQ(sound.format.bitsPerSample, 8);
  // Eight-bit wave samples are unsigned with 128 as silence: each value is divided by 256, rounded
  // down, and 128 is added. So 1000 gives 3 + 128 = 131, and -1000 gives -4 + 128 = 124.
  EXPECT_EQ(*sound.samples, (std::vector<BYTE>{128, 255, 0, 129, 127, 131, 124}));
  const std::vector<std::int16_t> back = DecodeWavPcm(file);
  // Seven samples must come back as seven: the padding byte is not a sample.
  ASSERT_EQ(back.size(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(back[i], samples[i], 256) << i;
  EXPECT_THROW(DecodeWavPcm(EncodeWav8(samples, 11025)), std::runtime_error) << "another rate";
  EXPECT_THROW(DecodeWavPcm(Bytes(file.begin(), file.begin() + 20)), std::runtime_error);
}

TEST(Sounds, MusicLoopsWithoutAClickAndIsNotSilent) {
  for (const MusicSpec& m : ModeMusic()) {
    const std::vector<std::int16_t> s = SynthesiseMusic(m);
    // The beat is cut to whole samples before the multiplication by 8. Multiplying first and
    // cutting afterwards could give up to 7 samples more.
    const std::size_t beat = static_cast<std::size_t>(kSoundRate * 60 / m.beatsPerMinute);
    EXPECT_EQ(s.size(), beat * 8) << m.name;
    ASSERT_FALSE(s.empty());
    // With both ends below 300 in size, the step from the last sample back to the first stays
    // under 600.
    EXPECT_LT(std::abs(s.front()), 300) << m.name << " starts from silence";
    EXPECT_LT(std::abs(s.back()), 300) << m.name << " ends in silence";
    const auto peak = *std::max_element(s.begin(), s.end());
    EXPECT_GT(peak, 16000) << m.name;
    EXPECT_LT(s.size(), static_cast<std::size_t>(kSoundRate * 8)) << m.name << " stays short";
  }
  EXPECT_NE(SynthesiseMusic(ModeMusic()[0]), SynthesiseMusic(ModeMusic()[1]));
}

TEST(Sounds, EveryModeThatStartsASoundHasItsFile) {
  // The sounds of the set-up modes: music (2000-2002, 2102, 2701-2707), narration
  // (2103, 2104, 2107, 2108, the time lines, the cities and the issue globes).
  const std::set<std::string> wanted = {
      "trans",    "musicenv", "musicphy", "musicpol", "cntdrift", "bios",     "clmeantp", "clrange",
      "clpreci",  "clwind",   "clocean",  "rttnhead", "crust",    "night",    "plates",   "clock",
      "aral",     "pinatubo", "ozone",    "sealevel", "bombay",   "london",   "moscow",   "newyork",
      "sanfran3", "tokyo",    "extinctg", "habitatg", "oilpolg",  "ovrfishg", "populatg"};
  int standIns = -1;
  const std::map<std::string, Bytes> files = BuildSounds({}, standIns);
  EXPECT_EQ(standIns, static_cast<int>(ModeNarrations().size())) << "no scratch folder: every narration a chime";
  std::size_t total = 0;
  for (const std::string& name : wanted) {
    auto it = files.find("sounds/" + name + ".wav");
    ASSERT_NE(it, files.end()) << name;
    const platform::media::WaveSound sound = ReadBack(it->second);
    ASSERT_TRUE(sound.samples) << name;
    EXPECT_GT(sound.durationMs(), 200u) << name;
    total += it->second.size();
  }
  // Since each wanted name was found above, equal counts also rule out extra files.
  EXPECT_EQ(files.size(), wanted.size());
  EXPECT_LT(total, 4u << 20);
}

TEST(Sounds, NarrationIsSpokenByEspeakWhereItIsInstalled) {
  if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng not installed";
  const std::filesystem::path scratch = ScratchFolder("speech") / "work";
  const std::vector<std::int16_t> speech = Speak("London lies on the River Thames.", scratch);
  EXPECT_GT(speech.size(), static_cast<std::size_t>(kSoundRate));  // more than a second
  EXPECT_LT(speech.size(), static_cast<std::size_t>(kSoundRate * 6));
  EXPECT_GT(*std::max_element(speech.begin(), speech.end()), 4000);
  // Equality would mean that the chime came back in place of speech.
  EXPECT_NE(speech, NarrationStandIn());
}

}  // namespace
}  // namespace builder
