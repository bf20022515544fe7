#include "tools/builder/QuizData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "game/TravelTexts.h"
#include "tools/builder/MacRoman.h"
#include "tools/builder/Sounds.h"

namespace builder {

namespace {

struct Fact {
  std::string name;
  long value;
};

// Name and the last column (height in metres, length in kilometres) of a facts table.
std::vector<Fact> ReadFacts(const std::filesystem::path& file) {
  std::vector<Fact> facts;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    const auto last = line.rfind('\t');
    if (tab == std::string::npos || last == tab) continue;
    auto name = Utf8ToMacRoman(line.substr(0, tab));
    if (!name || name->find('|') != std::string::npos || name->find('"') != std::string::npos) continue;
    facts.push_back({*name, std::atol(line.c_str() + last + 1)});
  }
  return facts;
}

// Questions comparing three of the facts: which is the greatest, which the least. The
// three are spread over the table, so every fact serves in several questions.
void AddComparisons(std::vector<std::string>& lines, const std::vector<Fact>& facts, const std::string& most,
                    const std::string& least) {
  const std::size_t n = facts.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<Fact> three{facts[i], facts[(i + n / 3 + 1) % n], facts[(i + 2 * n / 3 + 2) % n]};
    if (three[0].value == three[1].value || three[1].value == three[2].value || three[0].value == three[2].value)
      continue;
    if (three[0].name == three[1].name || three[1].name == three[2].name || three[0].name == three[2].name) continue;
    std::sort(three.begin(), three.end(), [](const Fact& a, const Fact& b) { return a.value > b.value; });
    const bool askMost = i % 2 == 0;
    const Fact& right = askMost ? three[0] : three[2];
    const Fact& wrong1 = three[1];
    const Fact& wrong2 = askMost ? three[2] : three[0];
    lines.push_back("\t\"" + (askMost ? most : least) + "|" + right.name + "|" + wrong1.name + "|" + wrong2.name +
                    "\"");
  }
}

std::vector<std::int16_t> Chime(bool right, int variant) {
  const int length = kSoundRate * 6 / 10;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
  const double base = right ? 523.25 * std::pow(2.0, variant / 12.0) : 220.0 * std::pow(2.0, -variant / 12.0);
  for (int i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    const double sweep = right ? 1.0 + t : 1.0 - 0.5 * t;  // up for right, down for wrong
    const double envelope = std::exp(-4.0 * t) * std::min(1.0, (length - i) / 400.0);
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(9000.0 * envelope * std::sin(2.0 * M_PI * base * sweep * t));
  }
  return samples;
}

Bytes NulSeparated(const std::vector<std::string>& texts) {
  Bytes out;
  for (const auto& text : texts) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  return out;
}

}  // namespace

std::vector<std::string> CustomQuestionLines(const std::filesystem::path& facts) {
  std::vector<std::string> lines;
  AddComparisons(lines, ReadFacts(facts / "mountains.tsv"), "Which of these mountains is the highest?",
                 "Which of these mountains is the lowest?");
  AddComparisons(lines, ReadFacts(facts / "rivers.tsv"), "Which of these rivers is the longest?",
                 "Which of these rivers is the shortest?");
  return lines;
}

std::string GameMixText() {
  constexpr int kSize = 312;
  std::ostringstream out;
  out << kSize << " 0\n";
  const double radius = kSize / 2.0;
  for (int row = 0; row < kSize; ++row) {
    const double y = row + 0.5 - radius;
    const double half = std::sqrt(std::max(0.0, radius * radius - y * y));
    const int first = static_cast<int>(std::ceil(radius - half - 0.5));
    const int count = kSize - 2 * first;
    if (count <= 0)
      out << "-1 -1\n";
    else
      out << first << ' ' << count << '\n';
  }
  return out.str();
}

void AddQuizData(DataSet& data, const std::filesystem::path& facts) {
  std::string questions;
  for (const auto& line : CustomQuestionLines(facts)) questions += line + "\r\n";
  data.files[kCustomQuestionsFile] = Bytes(questions.begin(), questions.end());
  const std::string mix = GameMixText();
  data.files[kGameMixFile] = Bytes(mix.begin(), mix.end());
  for (int n = 0; n < 10; ++n)
    data.files["game/sounds/quizsnd" + std::to_string(n) + ".wav"] = EncodeWav8(Chime(n < 5, n % 5));
  data.resources.addRcdata(kTravelCommentsId,
                           NulSeparated({game::kTravelComments.begin(), game::kTravelComments.end()}));
  data.resources.addRcdata(kTravelMoviesId, NulSeparated({game::kTravelMovies.begin(), game::kTravelMovies.end()}));
}

}  // namespace builder
