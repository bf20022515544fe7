/*
 * Checks how the quiz picks and lays out its questions, from the random draws up to the custom
 * question file. The random tests seed the generator first, so that a run can be repeated, and
 * then test ranges, frequencies or whole deck cycles instead of exact sequences. The file tests
 * write small or huge inputs into a test folder and check what load keeps and what question gives
 * for each index.
 */
#include "game/QuizQuestions.h"
#include "game/GameRandom.h"
#include "game/ShuffledDeck.h"
#include "game/tests/GameTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace game;

TEST(RandomInRange, StaysInsideTheRangeOverManyDraws) {
    SeedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int v = RandomInRange(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        seen.insert(v);
    }
    // Five distinct values from 0 to 4 mean that both ends of the range can be drawn.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(ShuffledDeck, DealsEveryValueOncePerCycleAndReshuffles) {
    SeedRandom(1);
    for (std::size_t size : {1u, 2u, 190u, 1339u}) {
        ShuffledDeck deck(size);
        std::vector<int> first;
        std::vector<int> second;
        for (std::size_t i = 0; i < size; ++i)
            first.push_back(deck.next());
        for (std::size_t i = 0; i < size; ++i)
            second.push_back(deck.next());
        // Sorted, a cycle must read 0, 1, 2 and so on up to size - 1, which holds only if each
        // value was dealt exactly once.
        for (auto* cycle : {&first, &second}) {
            std::vector<int> sorted = *cycle;
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t i = 0; i < size; ++i) {
                ASSERT_EQ(sorted[i], static_cast<int>(i)) << "size " << size;
            }
        }
        // One card has a single order and two cards have only two, so small decks can repeat an
        // order by chance; only the large ones are compared.
        if (size > 10) {
            EXPECT_NE(first, second) << "a new cycle starts with a fresh shuffle";
        }
    }
    // An empty deck has nothing to deal but still answers with 0.
    ShuffledDeck empty(0);
    EXPECT_EQ(empty.next(), 0);
}

TEST(QuestionKinds, CustomTextComesTwiceAsOftenAsEachOtherKind) {
    SeedRandom(3);
    std::array<int, 4> counts{};
    for (int i = 0; i < 10000; ++i)
        ++counts[static_cast<std::size_t>(ChooseQuestionKind())];
    // Weights of 2:1:1:1 share 10000 draws as 4000 and three times 2000. The tolerances are about
    // six standard deviations (roughly 49 and 40), so chance alone hardly fails the test.
    EXPECT_NEAR(counts[0], 4000, 300);
    for (int k = 1; k < 4; ++k)
        EXPECT_NEAR(counts[static_cast<std::size_t>(k)], 2000, 250);
}

TEST(SlotCountries, WrongAnswersDifferAndExcludedFlagsNeverShow) {
    SeedRandom(11);
    // Both decks serve all 6000 calls, so the slots are also checked across reshuffles, where a
    // country could otherwise turn up twice in one question.
    ShuffledDeck right(kQuizCountryCount);
    ShuffledDeck wrong(kQuizCountryCount);
    for (QuestionKind kind : {kPostcard, kFlagPicture, kWhichFlag}) {
        for (int i = 0; i < 2000; ++i) {
            const int correct = i % 3;
            const auto slots = ChooseSlotCountries(kind, right, wrong, correct);
            ASSERT_NE(slots[0], slots[1]);
            ASSERT_NE(slots[0], slots[2]);
            ASSERT_NE(slots[1], slots[2]);
            for (int c : slots) {
                ASSERT_GE(c, 0);
                ASSERT_LT(c, kQuizCountryCount);
                ASSERT_FALSE(IsExcludedCountry(kind, c)) << "kind " << kind << " country " << c;
            }
        }
    }
    // Exclusion depends on the kind: 33 is barred as a flag picture but allowed as a postcard,
    // while 15 is barred only in the second of the two flag kinds tested here.
    EXPECT_TRUE(IsExcludedCountry(kFlagPicture, 33));
    EXPECT_FALSE(IsExcludedCountry(kFlagPicture, 15));
    EXPECT_TRUE(IsExcludedCountry(kWhichFlag, 15));
    EXPECT_FALSE(IsExcludedCountry(kPostcard, 33));
}

TEST(SlotCountries, TheRightCountryLandsInTheCorrectSlot) {
    SeedRandom(5);
    for (int correct = 0; correct < 3; ++correct) {
        ShuffledDeck right(kQuizCountryCount);
        // The copy holds the same order, so drawing from it tells which card comes next without
        // taking it from the real deck.
        ShuffledDeck probe = right;
        const int expected = probe.next();
        ShuffledDeck wrong(kQuizCountryCount);
        const auto slots = ChooseSlotCountries(kPostcard, right, wrong, correct);
        EXPECT_EQ(slots[static_cast<std::size_t>(correct)], expected);
    }
}

TEST(CustomQuestionLine, ReadsFieldsAndToleratesMissingSeparators) {
    struct Case {
        const char* line;
        bool ok;
        const char* question;
        const char* right;
        const char* wrong1;
        const char* wrong2;
    };
    // A line counts only if it starts with a tab and a quote. Text after the closing quote is
    // ignored, a missing closing quote is accepted, and fields that are not there come back empty.
    const Case cases[] = {
        {"\t\"Capital of Peru?|Lima|Quito|Bogota\"", true, "Capital of Peru?", "Lima", "Quito", "Bogota"},
        {"\t\"Capital of Peru?|Lima|Quito|Bogota\" trailing", true, "Capital of Peru?", "Lima", "Quito", "Bogota"},
        {"\t\"Only a question", true, "Only a question", "", "", ""},
        {"\t\"Q|A", true, "Q", "A", "", ""},
        {"\"no tab|a|b|c\"", false, "", "", "", ""},
        {"\tno quote|a|b|c", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto q = ParseCustomQuestionLine(c.line);
        ASSERT_EQ(q.has_value(), c.ok) << c.line;
        if (!q)
            continue;
        EXPECT_EQ(q->question, c.question);
        EXPECT_EQ(q->right, c.right);
        EXPECT_EQ(q->wrong[0], c.wrong1);
        EXPECT_EQ(q->wrong[1], c.wrong2);
    }
    // An overlong field is cut to kQuestionFieldMax; the line is not refused for it.
    const std::string longLine = "\t\"" + std::string(400, 'x') + "|a|b|c\"";
    EXPECT_EQ(ParseCustomQuestionLine(longLine)->question.size(), kQuestionFieldMax);
}

TEST(CustomQuestionLine, AnswersFillTheOtherSlotsLowestFirst) {
    const CustomQuestion q{"q", "R", {"W1", "W2"}};
    EXPECT_EQ(ArrangeAnswers(q, 0), (std::array<std::string, 3>{"R", "W1", "W2"}));
    EXPECT_EQ(ArrangeAnswers(q, 1), (std::array<std::string, 3>{"W1", "R", "W2"}));
    EXPECT_EQ(ArrangeAnswers(q, 2), (std::array<std::string, 3>{"W1", "W2", "R"}));
}

TEST(CustomQuestionFile, SizesFromTheFileAndSkipsDamagedLines) {
    GameTestFolder folder;
    const std::string path = folder.write("customqu.txt", "\t\"Q0|A|B|C\"\r\n"
                                                          "garbage line\r\n"
                                                          "\t\"Q2|A|B|C\"\r\n");
    CustomQuestionFile file;
    std::string error;
    ASSERT_TRUE(file.load(path, &error)) << error;
    // The damaged line is still counted, so every index below lineCount has to lead to some good
    // question.
    EXPECT_EQ(file.lineCount(), 3u);
    EXPECT_EQ(file.question(0)->question, "Q0");
    EXPECT_EQ(file.question(1)->question, "Q2") << "the damaged line gives the next good one";
    EXPECT_EQ(file.question(2)->question, "Q2");
    // An index past the last line gives a question too, not an empty result.
    EXPECT_EQ(file.question(5)->question, "Q2");
}

TEST(CustomQuestionFile, AHugeFileKeepsABoundedNumberOfLines) {
    GameTestFolder folder;
    CustomQuestionFile file;
    std::string error;
    ASSERT_TRUE(file.load(folder.write("empty-lines.txt", "\t\"Q0|A|B|C\"\n" + std::string(10'000'000, '\n')), &error))
        << error;
    EXPECT_EQ(file.lineCount(), kMostQuestionLines);
    EXPECT_EQ(file.question(kMostQuestionLines - 1)->question, "Q0");
    // Loading into the same object replaces the earlier lines: the count drops to 1. The single
    // line has no newline or closing quote, and its last answer is cut to the field limit.
    ASSERT_TRUE(file.load(folder.write("one-line.txt", "\t\"Q0|A|B|" + std::string(10'000'000, 'x')), &error));
    EXPECT_EQ(file.lineCount(), 1u);
    EXPECT_EQ(file.question(0)->wrong[1], std::string(kQuestionFieldMax, 'x'));
}

TEST(CustomQuestionFile, AMissingOrWhollyDamagedFileIsAnErrorNotACrash) {
    GameTestFolder folder;
    CustomQuestionFile file;
    std::string error;
    EXPECT_FALSE(file.load((folder.path() / "absent.txt").string(), &error));
    EXPECT_NE(error.find("Unable to open"), std::string::npos);
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    const std::string binary("\x00\xff\x01garbage\n\n\x7f", 13);
    EXPECT_FALSE(file.load(folder.write("bad.txt", binary), &error));
    EXPECT_EQ(error, "Question data file is faulty - contact your supplier or re-install.");
    // After a failed load the object holds no lines, and asking for a question gives an empty
    // optional.
    EXPECT_EQ(file.lineCount(), 0u);
    EXPECT_FALSE(file.question(0).has_value());
}
