/*
 * Picks the kind and the countries of a quiz question, and reads and lays out the written ones.
 * For a question about countries, the chosen kind decides which countries are passed over while
 * two decks are dealt into three slots. Written questions stay in memory as raw lines: load tests
 * them until one parses, and question parses again on request, so a faulty line shows up only when
 * it is drawn. ArrangeAnswers then spreads the answers over the slots.
 */
#include "game/QuizQuestions.h"

#include "game/GameRandom.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace game {

namespace {

constexpr std::array kFlagPictureExcluded{33, 77, 112, 136};
constexpr std::array kWhichFlagExcluded{15, 33, 37, 61, 77, 99, 112, 136, 145};

template <std::size_t N> bool Contains(const std::array<int, N>& set, int value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

} // namespace

QuestionKind ChooseQuestionKind() {
    const int kind = RandomInRange(0, 4);
    return kind == 4 ? kCustomText : static_cast<QuestionKind>(kind);
}

bool IsExcludedCountry(QuestionKind kind, int country) {
    if (kind == kFlagPicture)
        return Contains(kFlagPictureExcluded, country);
    if (kind == kWhichFlag)
        return Contains(kWhichFlagExcluded, country);
    return false;
}

std::array<int, 3> ChooseSlotCountries(QuestionKind kind, ShuffledDeck& rightDeck, ShuffledDeck& wrongDeck,
                                       int correctSlot) {
    std::array<int, 3> slots{};
    // The right deck must hold a country the kind allows, and the wrong deck two more besides it,
    // or these loops never end.
    do {
        slots[0] = rightDeck.next();
    } while (IsExcludedCountry(kind, slots[0]));
    do {
        slots[1] = wrongDeck.next();
    } while (slots[1] == slots[0] || IsExcludedCountry(kind, slots[1]));
    do {
        slots[2] = wrongDeck.next();
    } while (slots[2] == slots[0] || slots[2] == slots[1] || IsExcludedCountry(kind, slots[2]));
    // Slot 0 needs no swap. With correctSlot 2, {5, 8, 9} becomes {9, 8, 5}.
    if (correctSlot == 1 || correctSlot == 2)
        std::swap(slots[0], slots[correctSlot]);
    return slots;
}

std::optional<CustomQuestion> ParseCustomQuestionLine(std::string_view line) {
    if (line.size() < 2 || line[0] != '\t' || line[1] != '"')
        return std::nullopt;
    std::string_view rest = line.substr(2);
    // Takes the text up to the stop and moves rest past it. Without a stop it takes all that is
    // left, so TAB, quote, A|B gives question A, right answer B and two empty wrong answers.
    auto field = [&rest](char stop) {
        const std::size_t end = rest.find(stop);
        std::string text(rest.substr(0, std::min(end, rest.size())));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (text.size() > kQuestionFieldMax)
            text.resize(kQuestionFieldMax);
        return text;
    };
    CustomQuestion q;
    q.question = field('|');
    q.right = field('|');
    q.wrong[0] = field('|');
    q.wrong[1] = field('"');
    return q;
}

bool CustomQuestionFile::load(const std::string& path, std::string* error) {
    lines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "Unable to open file " + path + ".";
        return false;
    }
    // The shipped file holds 1339 questions. Lines past kMostQuestionLines, and whatever
    // lies past the room that many lines of the longest length take, are never read.
    constexpr std::size_t kLargestFile = kMostQuestionLines * (kQuestionLineMax + 2);
    std::string text(kLargestFile, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    bool anyGood = false;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < kMostQuestionLines) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = line.substr(0, kQuestionLineMax);
        // Once one line has parsed, the rest are stored untested; faulty ones are kept, so an
        // index stays equal to the line's place in the file.
        anyGood = anyGood || ParseCustomQuestionLine(line).has_value();
        lines.emplace_back(line);
        start = next;
    }
    if (!anyGood) {
        lines.clear();
        if (error)
            *error = "Question data file is faulty - contact your supplier or re-install.";
        return false;
    }
    return true;
}

std::optional<CustomQuestion> CustomQuestionFile::question(std::size_t k) const {
    // Tries each line once, wrapping at the end: with 3 lines and k = 4 the order is 1, 2, 0.
    // Without lines the loop does not run, so nothing is divided by zero.
    for (std::size_t tried = 0; tried < lines.size(); ++tried) {
        if (auto q = ParseCustomQuestionLine(lines[(k + tried) % lines.size()]))
            return q;
    }
    return std::nullopt;
}

std::array<std::string, 3> ArrangeAnswers(const CustomQuestion& q, int correctSlot) {
    std::array<std::string, 3> slots;
    int wrong = 0;
    // With correctSlot 1 the slots hold wrong[0], right, wrong[1].
    for (int slot = 0; slot < 3; ++slot)
        slots[slot] = slot == correctSlot ? q.right : (wrong < 2 ? q.wrong[wrong++] : std::string());
    return slots;
}

} // namespace game
