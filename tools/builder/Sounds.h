// The sounds of the display modes: short loopable music that the builder synthesises,
// narration that espeak-ng speaks from the builder's own texts, and the transition
// effect. All are 22,050 Hz 8-bit mono PCM WAVE files, small enough to keep the data
// folder modest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/builder/Bytes.h"

namespace builder {

inline constexpr int kSoundRate = 22050;

// A RIFF WAVE file of 8-bit unsigned mono PCM from signed 16-bit samples.
Bytes EncodeWav8(const std::vector<std::int16_t>& samples, int rate = kSoundRate);

// The 16-bit mono samples of a PCM WAVE file at `rate` (an 8- or 16-bit, mono or
// stereo file at that rate); throws on anything else.
std::vector<std::int16_t> DecodeWavPcm(const Bytes& file, int rate = kSoundRate);

struct MusicSpec {
  const char* name;  // file stem in sounds/
  int root;          // MIDI note of the key
  int beatsPerMinute;
  bool minor;
};

// The music of the modes that start with music or whose animation plays a sound.
const std::vector<MusicSpec>& ModeMusic();

// A piece of four chords of two beats each, arpeggiated over a soft bass; the last notes
// fade before the end, so that the sound loops without a click.
std::vector<std::int16_t> SynthesiseMusic(const MusicSpec& music);

// A short rising sweep of filtered noise, played between modes.
std::vector<std::int16_t> SynthesiseTransition();

struct Narration {
  const char* name;  // file stem in sounds/
  const char* text;
};

// The narrated modes and what is said in each.
const std::vector<Narration>& ModeNarrations();

// Speaks a text with espeak-ng into 22,050 Hz samples; empty when espeak-ng is missing
// or fails.
std::vector<std::int16_t> Speak(const std::string& text, const std::filesystem::path& scratch);

// A soft two-note chime, the stand-in for narration where espeak-ng is not installed.
std::vector<std::int16_t> NarrationStandIn();

// Every sound file, by path inside the install folder ("sounds/trans.wav").
// `spokenStandIns` counts the narrations that fell back to the stand-in.
std::map<std::string, Bytes> BuildSounds(const std::filesystem::path& scratch, int& spokenStandIns);

}  // namespace builder
