#include "tools/builder/QuizData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "game/TravelTexts.h"
#include "globe/geometry/GlobeRecord.h"
#include "tools/builder/MacRoman.h"
#include "tools/builder/Sounds.h"
#include "tools/movies/GlobeLayouts.h"

namespace builder {

namespace {

constexpr std::size_t kFieldMax = 255;  // the quiz reads each of the four texts into 256 bytes
constexpr std::size_t kLargeCityCount = 300;
constexpr int kMainGlobeTileId = 16100, kGameMode = 2004;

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

// A line of the question file, or nothing when the texts are not three different
// answers or hold a separator.
std::optional<std::string> QuestionLine(const std::string& question, const std::string& right,
                                        const std::string& wrong1, const std::string& wrong2) {
  if (right == wrong1 || right == wrong2 || wrong1 == wrong2) return std::nullopt;
  for (const std::string* text : {&question, &right, &wrong1, &wrong2}) {
    if (text->empty() || text->size() > kFieldMax || text->find_first_of("|\"\r\n") != std::string::npos)
      return std::nullopt;
  }
  return "\t\"" + question + "|" + right + "|" + wrong1 + "|" + wrong2 + "\"";
}

// The other two of three entries spread over a table of n, so every entry serves as a
// wrong answer in several questions.
std::size_t SecondOf(std::size_t i, std::size_t n) { return (i + n / 3 + 1) % n; }
std::size_t ThirdOf(std::size_t i, std::size_t n) { return (i + 2 * n / 3 + 2) % n; }

// Questions comparing three of the facts: which is the greatest, which the least.
void AddComparisons(std::vector<std::string>& lines, const std::vector<Fact>& facts, const std::string& most,
                    const std::string& least) {
  const std::size_t n = facts.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<Fact> three{facts[i], facts[SecondOf(i, n)], facts[ThirdOf(i, n)]};
    if (three[0].value == three[1].value || three[1].value == three[2].value || three[0].value == three[2].value)
      continue;
    std::sort(three.begin(), three.end(), [](const Fact& a, const Fact& b) { return a.value > b.value; });
    const bool askMost = i % 2 == 0;
    const Fact& right = askMost ? three[0] : three[2];
    const Fact& wrong2 = askMost ? three[2] : three[0];
    if (auto line = QuestionLine(askMost ? most : least, right.name, three[1].name, wrong2.name))
      lines.push_back(*line);
  }
}

// A name or text of the sources in Mac Roman; empty when it has characters Mac Roman lacks.
std::string Mac(const nlohmann::json& text) {
  if (!text.is_string()) return {};
  return Utf8ToMacRoman(text.get<std::string>()).value_or(std::string());
}

struct Country {
  std::string name, capital;
  long area = 0;
};

// The independent countries that have a capital, in the source's order.
std::vector<Country> ReadCountries(const nlohmann::json& countries) {
  std::vector<Country> out;
  for (const auto& c : countries) {
    const auto independent = c.find("independent");
    if (independent == c.end() || !independent->is_boolean() || !independent->get<bool>()) continue;
    if (!c.contains("capital") || !c["capital"].is_array() || c["capital"].empty()) continue;
    const auto area = c.find("area");
    Country country{Mac(c["name"]["common"]), Mac(c["capital"][0]),
                    area != c.end() && area->is_number() ? std::lround(area->get<double>()) : 0};
    if (!country.name.empty() && !country.capital.empty()) out.push_back(country);
  }
  return out;
}

// The large cities: the most populous of the cities source, one of each name, with the
// country they lie in.
std::vector<std::pair<std::string, std::string>> LargeCities(const nlohmann::json& cities, std::size_t count) {
  std::vector<const nlohmann::json*> sorted;
  for (const auto& c : cities) sorted.push_back(&c);
  std::stable_sort(sorted.begin(), sorted.end(), [](const nlohmann::json* a, const nlohmann::json* b) {
    const auto pop = [](const nlohmann::json* c) {
      const auto it = c->find("pop");
      return it != c->end() && it->is_number() ? it->get<double>() : 0.0;
    };
    return pop(a) > pop(b);
  });
  std::vector<std::pair<std::string, std::string>> out;
  std::set<std::string> names;
  for (const nlohmann::json* c : sorted) {
    if (out.size() == count) break;
    std::string city = Mac((*c)["city"]), country = Mac((*c)["country"]);
    if (city.empty() || country.empty() || !names.insert(city).second) continue;
    out.emplace_back(city, country);
  }
  return out;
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

std::vector<std::string> CountryQuestionLines(const nlohmann::json& countries, const nlohmann::json& cities) {
  std::vector<std::string> lines;
  const std::vector<Country> list = ReadCountries(countries);
  const std::size_t n = list.size();
  for (std::size_t i = 0; n >= 3 && i < n; ++i) {
    if (auto line = QuestionLine("What is the capital of " + list[i].name + "?", list[i].capital,
                                 list[SecondOf(i, n)].capital, list[ThirdOf(i, n)].capital))
      lines.push_back(*line);
  }
  std::vector<Fact> areas;
  for (const Country& c : list) areas.push_back({c.name, c.area});
  AddComparisons(lines, areas, "Which of these countries is the largest?", "Which of these countries is the smallest?");
  const auto large = LargeCities(cities, kLargeCityCount);
  const std::size_t m = large.size();
  for (std::size_t i = 0; m >= 3 && i < m; ++i) {
    // Wrong answers are the next cities' countries that differ from the right one.
    std::vector<std::string> wrong;
    for (std::size_t k = 1; k < m && wrong.size() < 2; ++k) {
      const std::string& other = large[(i + k * 7) % m].second;
      if (other != large[i].second && std::find(wrong.begin(), wrong.end(), other) == wrong.end())
        wrong.push_back(other);
    }
    if (wrong.size() < 2) continue;
    if (auto line = QuestionLine("In which country is the city of " + large[i].first + "?", large[i].second, wrong[0],
                                 wrong[1]))
      lines.push_back(*line);
  }
  return lines;
}

std::string GameMixText() {
  // The quiz's globe square, as the program's camera sees it at the outermost zoom level.
  constexpr int kLeft = 44, kTop = 108, kSize = 312;
  GlobeRecord globe;
  InitGlobeRecordFromDescription(
      globe,
      std::make_unique<GlobeDescription>(movies::MakeGlobeDescription(kMainGlobeTileId, movies::LayoutSize::Test)),
      RECT{kLeft, kTop, kLeft + kSize, kTop + kSize}, kGameMode, 0, 0, 0);
  std::ostringstream out;
  out << kSize << " 0\n";
  for (int row = 0; row < kSize; ++row) {
    // The row keeps its last run of disc pixels; a run still open at the end ends there.
    int first = -1, count = -1, open = -1;
    for (int column = 0; column <= kSize; ++column) {
      const bool on = column < kSize && IsPixelOnGlobe(&globe, kLeft + column, kTop + row) == 0;
      if (on && open < 0) open = column;
      if (!on && open >= 0) {
        first = open;
        count = column - open;
        open = -1;
      }
    }
    out << first << ' ' << count << '\n';
  }
  return out.str();
}

void AddQuizData(DataSet& data, const std::filesystem::path& facts, const Sources& sources) {
  std::string questions;
  for (const auto& line : CustomQuestionLines(facts)) questions += line + "\r\n";
  for (const auto& line : CountryQuestionLines(sources.readJson("world-countries/countries.json"),
                                               sources.readJson("city-timezones/data/cityMap.json")))
    questions += line + "\r\n";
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
