// The quiz's question rules: the four kinds, the quiz countries each kind may use, the
// three answer slots, and the custom question file ("customqu.txt": one question a
// line, TAB, double quote, question|right|wrong|wrong", Mac text form).
#pragma once

#include "game/ShuffledDeck.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

constexpr int kQuizCountryCount = 190;
constexpr std::size_t kQuestionLineMax = 1015;
constexpr std::size_t kQuestionFieldMax = 255;
// The most lines the custom question file keeps (three times those of the shipped file).
constexpr std::size_t kMostQuestionLines = 4096;

enum QuestionKind : int { kCustomText = 0, kPostcard = 1, kFlagPicture = 2, kWhichFlag = 3 };

// Kind 0 comes with chance 2/5, the others with 1/5 each.
QuestionKind ChooseQuestionKind();
// Countries whose flag pictures (kind 2) or mini flags (kind 3) the quiz does not use.
bool IsExcludedCountry(QuestionKind kind, int country);

// The three slots' quiz countries: the right one from `rightDeck`, two different wrong
// ones from `wrongDeck`, none excluded for the kind; the right one ends in `correctSlot`.
std::array<int, 3> ChooseSlotCountries(QuestionKind kind, ShuffledDeck& rightDeck, ShuffledDeck& wrongDeck,
                                       int correctSlot);

struct CustomQuestion {
    std::string question;
    std::string right;
    std::array<std::string, 2> wrong;
};

// One line of the file; nothing when it does not start with TAB and a double quote.
// Missing separators end the missing fields as empty texts; fields are cut to 255.
std::optional<CustomQuestion> ParseCustomQuestionLine(std::string_view line);

// The whole file in memory. Its line count sizes the deck the quiz draws lines from.
class CustomQuestionFile {
public:
    // False with `error` set when the file cannot be read or holds no usable line.
    bool load(const std::string& path, std::string* error);
    std::size_t lineCount() const { return lines.size(); }
    // Question k; a faulty line is passed over for the next good one, so a damaged line
    // never ends the game. Nothing when the file holds no good line at all.
    std::optional<CustomQuestion> question(std::size_t k) const;

private:
    std::vector<std::string> lines;
};

// The answers in slot order: the right one in `correctSlot`, the wrong ones in the
// other two slots, lowest first.
std::array<std::string, 3> ArrangeAnswers(const CustomQuestion& q, int correctSlot);

} // namespace game
