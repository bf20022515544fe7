/*
 * Synthesises the music and the transition effect, obtains the narrations, and packs each as an
 * 8-bit WAVE file. BuildSounds drives the rest: AddNote sums tones as doubles in a mix buffer,
 * ToSamples scales the mix to 16-bit samples and EncodeWav8 writes them out. Narration comes in
 * another way: Speak runs espeak-ng through files in a scratch folder, and DecodeWavPcm turns the
 * WAVE output into the same kind of samples. An empty sample vector is how Speak reports failure,
 * and BuildSounds then uses the chime of NarrationStandIn.
 */
#include "tools/builder/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include "tools/builder/InstallFolder.h"

namespace builder {
namespace {

// Copies exactly four characters and no terminating zero, so "fmt " needs its trailing space.
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Equal temperament from MIDI note 69 at 440 Hz: twelve semitones double the frequency, so note 57
// gives 220 Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A plucked tone: a sine with a little of its octave, struck and decaying.
// A note that would run past the end is shortened, so that it still fades out there.
void AddNote(std::vector<double>& mix, std::size_t start, std::size_t length, double hz, double level) {
  if (start >= mix.size()) return;
  // The check above keeps start below the size, so this subtraction cannot wrap around.
  length = std::min(length, mix.size() - start);
  for (std::size_t i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    // The level climbs from zero over the first 10 ms; a tone that began at full level would
    // click.
    const double attack = std::min(1.0, t / 0.01);
    const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(length);  // silent at its end
    const double env = attack * std::exp(-3.0 * t) * fade;
    const double phase = 2.0 * std::numbers::pi * hz * t;
    // Adds to what the buffer already holds, so overlapping notes sound together. The sum may pass
    // 1.0, because ToSamples rescales the finished mix.
    mix[start + i] += level * env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
  }
}

std::vector<std::int16_t> ToSamples(const std::vector<double>& mix) {
  // The tiny floor avoids a division by zero for a silent mix, which then stays silent.
  double peak = 1e-9;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  std::vector<std::int16_t> out(mix.size());
  // The loudest sample lands on 22000 whatever the level of the mix, well inside the 16-bit limit
  // of 32767. With a peak of 0.8, a value of -0.4 becomes -11000.
  for (std::size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<std::int16_t>(std::lround(mix[i] / peak * 22000.0));
  return out;
}

}  // namespace

Bytes EncodeWav8(const std::vector<std::int16_t>& samples, int rate) {
  Bytes b;
  const auto data = static_cast<std::uint32_t>(samples.size());
  const std::uint32_t pad = data & 1u;
  PutTag(b, "RIFF");
  // The RIFF size counts what follows this field: the WAVE tag, the 16-byte format chunk with its
  // header, the data header, the samples and the padding. Three samples give 40, in a file of 48
  // bytes.
  PutU32LE(b, 4 + 8 + 16 + 8 + data + pad);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutU32LE(b, 16);
  PutU16LE(b, 1);  // PCM
  PutU16LE(b, 1);  // mono
  PutU32LE(b, static_cast<std::uint32_t>(rate));
  PutU32LE(b, static_cast<std::uint32_t>(rate));  // bytes a second
  PutU16LE(b, 1);                                 // block
  PutU16LE(b, 8);
  PutTag(b, "data");
  // The chunk's own size leaves the padding byte out, though the RIFF size above includes it.
  PutU32LE(b, data);
  // Keeps the high byte and shifts it to the unsigned range that 8-bit WAVE uses, with silence at
  // 128: 22000 becomes 85 + 128 = 213, and -32768 becomes 0.
  for (std::int16_t s : samples) b.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
  if (pad) b.push_back(128);
  return b;
}

// Walks the chunks in file order, skipping unknown ones, and returns at the first data chunk. The
// format chunk must come before it, because the frame size depends on it.
std::vector<std::int16_t> DecodeWavPcm(const Bytes& file, int rate) {
  auto fail = [](const char* what) { throw std::runtime_error(std::string("WAVE file: ") + what); };
  if (file.size() < 12 || !std::equal(file.begin(), file.begin() + 4, "RIFF") ||
      !std::equal(file.begin() + 8, file.begin() + 12, "WAVE")) {
    fail("not RIFF WAVE");
  }
  int channels = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= file.size()) {
    const std::uint32_t size = GetU32LE(&file[at + 4]);
    const std::size_t body = at + 8;
    // A chunk that claims more than the file holds is clipped to the bytes present.
    const std::size_t length = std::min<std::size_t>(size, file.size() - body);
    if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                   "fmt ")) {
      // The length test comes first, as the fields read below reach up to byte 15 of the chunk.
      if (length < 16 || GetU16LE(&file[body]) != 1) fail("not PCM");
      channels = GetU16LE(&file[body + 2]);
      if (static_cast<int>(GetU32LE(&file[body + 4])) != rate) fail("unexpected sample rate");
      bits = GetU16LE(&file[body + 14]);
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) fail("unsupported format");
    } else if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at),
                          file.begin() + static_cast<std::ptrdiff_t>(at) + 4, "data")) {
      if (!channels) fail("data before format");
      const std::size_t frame = static_cast<std::size_t>(channels * bits / 8);
      std::vector<std::int16_t> out;
      // espeak-ng streams its output and may leave the data size unset: read to the end.
      const std::size_t bytes = size == 0 || size == 0xFFFFFFFFu ? file.size() - body : length;
      // Steps by whole frames, so an incomplete frame at the end is dropped.
      for (std::size_t i = 0; i + frame <= bytes; i += frame) {
        const std::uint8_t* p = &file[body + i];
        // Reads only the first sample of each frame, so a stereo file yields its first channel. An
        // 8-bit value is recentred around zero and widened: 213 becomes 85 * 256 = 21760.
        out.push_back(bits == 16 ? static_cast<std::int16_t>(GetU16LE(p))
                                 : static_cast<std::int16_t>((p[0] - 128) << 8));
      }
      return out;
    }
    // Chunks start at even offsets, so an odd size is followed by one padding byte that the size
    // does not count.
    at = body + size + (size & 1u);
  }
  fail("no data");
  return {};
}

// Built on the first call and then shared, so callers may keep the reference.
const std::vector<MusicSpec>& ModeMusic() {
  static const std::vector<MusicSpec> music = {
      {"musicenv", 60, 92, false}, {"musicphy", 62, 84, false}, {"musicpol", 65, 100, false},
      {"cntdrift", 57, 72, true},  {"bios", 64, 96, false},     {"clmeantp", 59, 88, true},
      {"clrange", 55, 88, true},   {"clpreci", 63, 80, false},  {"clwind", 61, 104, false},
      {"clocean", 58, 76, true},   {"rttnhead", 56, 112, true},
  };
  return music;
}

// Each bar is two beats: a bass note under four plucked notes. The chord tables hold semitones
// relative to the root, so one pair of tables serves any key.
std::vector<std::int16_t> SynthesiseMusic(const MusicSpec& music) {
  // Four chords of two beats each: I vi IV V in major keys, i VI iv v in minor ones.
  const int major[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
  const int minor[4][3] = {{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-5, -2, 2}};
  // Samples in a beat, rounded down: at 100 beats a minute 22050 * 60 / 100 = 13230, which makes
  // the eight-beat piece 105840 samples, or 4.8 seconds.
  const std::size_t beat = static_cast<std::size_t>(kSoundRate * 60 / music.beatsPerMinute);
  std::vector<double> mix(beat * 8, 0.0);
  for (int bar = 0; bar < 4; ++bar) {
    const int(&chord)[3] = music.minor ? minor[bar] : major[bar];
    const std::size_t barStart = beat * 2 * static_cast<std::size_t>(bar);
    // The chord's lowest note, an octave down, held for the whole bar.
    AddNote(mix, barStart, beat * 2, NoteHz(music.root + chord[0] - 12), 0.5);
    static constexpr int kPattern[4] = {0, 1, 2, 1};  // eighth notes up and down the chord
    for (int step = 0; step < 4; ++step) {
      // Notes start half a beat apart but last a full beat, so each rings into the next. The last
      // one of the piece would end half a beat too late, and AddNote shortens it.
      AddNote(mix, barStart + beat / 2 * static_cast<std::size_t>(step), beat,
              NoteHz(music.root + chord[kPattern[step]]), 0.35);
    }
  }
  return ToSamples(mix);
}

std::vector<std::int16_t> SynthesiseTransition() {
  const std::size_t n = kSoundRate * 2 / 5;
  std::vector<double> mix(n);
  // A fixed seed makes the noise, and so the file, the same on each build.
  std::uint32_t state = 12345u;
  double low = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits, scaled to the range from -1 up to just below 1.
    const double noise = static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const double cutoff = 0.02 + 0.3 * t;  // the filter opens: a rising whoosh
    // A one-pole low-pass filter: the output moves by a share of its distance to the noise, and a
    // larger share lets higher frequencies through.
    low += cutoff * (noise - low);
    // Half a sine wave as envelope, so the effect starts and ends near silence.
    mix[i] = low * std::sin(std::numbers::pi * t);
  }
  return ToSamples(mix);
}

// The names share the sounds folder with ModeMusic and "trans", so they must differ from those:
// BuildSounds would overwrite an earlier entry of the same name.
const std::vector<Narration>& ModeNarrations() {
  static const std::vector<Narration> narrations = {
      {"crust",
       "Earth's crust. The crust is the thin rocky skin of the Earth: about seven kilometres thick under the oceans, "
       "and up to seventy kilometres under the highest mountains."},
      {"night",
       "Earth by night. The lights of towns and cities show where people live. The brightest regions are Europe, "
       "eastern North America, India and eastern Asia."},
      {"plates",
       "Tectonic plates. The surface of the Earth is broken into about fifteen large plates, which move a few "
       "centimetres every year."},
      {"clock",
       "World clock. The Earth turns fifteen degrees every hour, and the world is divided into time zones to keep "
       "noon near midday."},
      {"aral",
       "The Aral Sea. Once the fourth largest lake in the world, it has shrunk to a small part of its size since the "
       "rivers that fed it were turned to irrigation in the nineteen sixties."},
      {"pinatubo",
       "Mount Pinatubo. The volcano in the Philippines erupted in June nineteen ninety-one, and its cloud cooled the "
       "whole planet by about half a degree for a year."},
      {"ozone",
       "Ozone. The ozone layer shields the Earth from the sun's ultraviolet light. Every southern spring a hole opens "
       "in it above Antarctica."},
      {"sealevel",
       "Sea level rise. As the oceans warm and the ice on land melts, the sea rises. Many of the largest cities of the "
       "world lie on low coasts."},
      {"bombay",
       "Bombay, now called Mumbai, is the largest city of India and its centre of trade, on the coast of the Arabian "
       "Sea."},
      {"london",
       "London, the capital of the United Kingdom, lies on the River Thames, and has been a great city for nearly two "
       "thousand years."},
      {"moscow",
       "Moscow, the capital of Russia, stands on the Moskva River. The Kremlin at its heart is its oldest part."},
      {"newyork",
       "New York, the largest city of the United States, grew around a great natural harbour at the mouth of the "
       "Hudson River."},
      {"sanfran3",
       "San Francisco lies at the tip of a peninsula between the Pacific Ocean and San Francisco Bay, close to the San "
       "Andreas fault."},
      {"tokyo",
       "Tokyo, the capital of Japan, is the heart of the largest city region in the world, with more than thirty "
       "million people."},
      {"extinctg",
       "Extinction. Species of animals and plants are lost every year as the places they live in shrink. The map "
       "marks some of the threatened ones."},
      {"habitatg",
       "Habitat loss. Forests, wetlands and grasslands are cleared for farms and towns, and the animals that lived in "
       "them lose their homes."},
      {"oilpolg",
       "Oil pollution. Oil reaches the sea from tankers, from wells and from the land. The map marks some of the "
       "largest spills."},
      {"ovrfishg",
       "Overfishing. When fish are caught faster than they can breed, the stocks collapse, as the cod of the Grand "
       "Banks did in the early nineteen nineties."},
      {"populatg",
       "Population. The number of people in the world passed five billion in nineteen eighty-seven, and most of them "
       "live in Asia."},
  };
  return narrations;
}

std::vector<std::int16_t> Speak(const std::string& text, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  const std::filesystem::path input = scratch / "speech.txt", output = scratch / "speech.wav";
  // The text goes through a file, so its apostrophes and other marks never reach the shell.
  WriteFile(input, text);
  // Output left by an earlier narration would otherwise pass the existence test below.
  std::filesystem::remove(output);
  const std::string command =
      "espeak-ng -v en-gb -s 150 -f '" + input.string() + "' -w '" + output.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(output)) return {};
  std::ifstream in(output, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    // Output that cannot be decoded, for example at another sample rate, counts as failed speech
    // and does not stop the build.
    return DecodeWavPcm(bytes);
  } catch (const std::exception&) {
    return {};
  }
}

// One second long: the higher note fades over the first half, and the lower one enters at a
// quarter second and lasts to the end.
std::vector<std::int16_t> NarrationStandIn() {
  std::vector<double> mix(kSoundRate, 0.0);
  AddNote(mix, 0, kSoundRate / 2, NoteHz(76), 0.5);
  AddNote(mix, kSoundRate / 4, kSoundRate * 3 / 4, NoteHz(72), 0.5);
  return ToSamples(mix);
}

// An empty scratch path skips espeak-ng altogether, so each narration gets the chime and is
// counted.
std::map<std::string, Bytes> BuildSounds(const std::filesystem::path& scratch, int& spokenStandIns) {
  std::map<std::string, Bytes> files;
  files["sounds/trans.wav"] = EncodeWav8(SynthesiseTransition());
  for (const MusicSpec& m : ModeMusic())
    files[std::string("sounds/") + m.name + ".wav"] = EncodeWav8(SynthesiseMusic(m));
  spokenStandIns = 0;
  for (const Narration& n : ModeNarrations()) {
    std::vector<std::int16_t> speech = scratch.empty() ? std::vector<std::int16_t>{} : Speak(n.text, scratch);
    if (speech.empty()) {
      speech = NarrationStandIn();
      ++spokenStandIns;
    }
    files[std::string("sounds/") + n.name + ".wav"] = EncodeWav8(speech);
  }
  // Deletes the folder with whatever is in it, so scratch must be a folder that nothing else uses.
  if (!scratch.empty()) std::filesystem::remove_all(scratch);
  return files;
}

}  // namespace builder
