// The quiz as the window shows it, headless on the test data set with the game's own
// pictures and movies as small fixtures: the player choice with the high-score table and
// the three buttons, questions of every kind with their pictures, the mini flags picked
// with the mouse, the travel and the end texts, each kept as a screenshot; what a state
// drew is erased again; missing pictures are reported once and the game goes on; and the
// main loop sleeps while the quiz waits.
#include "app/QuizScreen.h"
#include "app/GameLink.h"
#include "app/MenuPaths.h"
#include "app/QuizDrawing.h"
#include "app/Startup.h"
#include "app/TerroxWin.h"
#include "app/tests/ProgramFolder.h"
#include "framework/AppInstance.h"
#include "game/GameObject.h"
#include "imaging/DIB.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/media/avi_writer.h"
#include "platform/user.h"
#include "platform/winuser/session.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Shot(const std::string& name) {
    const fs::path folder = TestScreenshotFolder("quiz");
    fs::create_directories(folder);
    EXPECT_TRUE(platform::SaveScreenshot((folder / (name + ".png")).string())) << name;
}

// Fixture colours: palette index i of the fixtures' movies and pictures.
constexpr std::array<RGBQUAD, 8> kColours{{{0, 0, 0, 0},
                                           {40, 40, 220, 0},
                                           {40, 200, 40, 0},
                                           {220, 60, 30, 0},
                                           {30, 220, 230, 0},
                                           {200, 40, 200, 0},
                                           {250, 250, 250, 0},
                                           {120, 90, 30, 0}}};
COLORREF Colour(int index) {
    const RGBQUAD& q = kColours[static_cast<std::size_t>(index)];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}
constexpr int kFlagFrameWidth = 160;
constexpr int kQuizCountries = 190;

// The mini flag of a country is filled with colour 1 + country % 5, and is one of
// three widths.
int FlagColour(int country) { return 1 + country % 5; }
int FlagWidth(int country) { return 66 + (country % 3) * 47; }

// A fixture file replaces whatever the working folder has at its place: a link into the
// test data set is removed first, so the writers never write through it into the data.
void Unlink(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

void WriteMovie(const fs::path& path, int width, int height, int frames, const std::function<int(int)>& colourOf) {
    Unlink(path);
    platform::AviWriter writer;
    platform::AviVideoSettings v;
    v.width = width;
    v.height = height;
    v.bitsPerPixel = 8;
    for (std::size_t i = 0; i < 256; ++i)
        v.palette[i] = kColours[i % kColours.size()];
    ASSERT_TRUE(writer.open(path.string(), v)) << writer.error();
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    for (int f = 0; f < frames; ++f) {
        std::vector<BYTE> pixels(stride * static_cast<std::size_t>(height), static_cast<BYTE>(colourOf(f)));
        writer.addFrame(pixels.data());
    }
    ASSERT_TRUE(writer.close()) << writer.error();
}

void WriteFlag(const fs::path& path, int width, int height, int colour) {
    Unlink(path);
    HDIB dib = CreateDib(8, width, height);
    ASSERT_NE(dib, nullptr);
    auto* lpbi = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(lpbi) + lpbi->biSize);
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = kColours[i % kColours.size()];
    BYTE* bits = reinterpret_cast<BYTE*>(table + 256);
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    std::fill(bits, bits + stride * static_cast<std::size_t>(height), static_cast<BYTE>(colour));
    std::string error;
    EXPECT_TRUE(WriteDibFile(path.string(), lpbi, &error)) << error;
    GlobalUnlock(dib);
    GlobalFree(dib);
}

// A folder of the working folder that links into the test data set becomes a folder of
// its own with links to the same entries, so that fixtures are added to the working
// folder and never to the data set.
fs::path OwnFolder(const fs::path& name) {
    if (fs::is_symlink(name)) {
        const fs::path target = fs::read_symlink(name);
        fs::remove(name);
        fs::create_directory(name);
        for (const fs::directory_entry& entry : fs::directory_iterator(target))
            fs::create_symlink(entry.path(), name / entry.path().filename());
    }
    fs::create_directories(name);
    return name;
}

// The quiz's files for a game: the mini flags, a postcard set for every country, the
// intro, victory and the best round's travel movie.
void WriteQuizFixtures() {
    const fs::path game = OwnFolder("game");
    WriteMovie(game / "miniflag.avi", kFlagFrameWidth, 80, kQuizCountries, FlagColour);
    const fs::path movies = OwnFolder(game / "movies");
    WriteMovie(movies / "intro.avi", 32, 24, 3, [](int) { return 4; });
    WriteMovie(movies / "victory.avi", 24, 18, 3, [](int) { return 5; });
    WriteMovie(movies / "roketman.avi", 24, 18, 3, [](int) { return 6; });
    const fs::path postcards = OwnFolder("postcard");
    const fs::path set = postcards / "Testland";
    fs::create_directories(set);
    WriteMovie(set / "postcard.avi", 200, 150, 3, [](int) { return 7; });
    WriteFlag(set / "flag.bmp", 150, 100, 3);
    // Photographs of the size the country view shows them, wider than the globe square.
    const fs::path wide = postcards / "Wideland";
    fs::create_directories(wide);
    WriteMovie(wide / "postcard.avi", 416, 312, 3, [](int) { return 7; });
    WriteFlag(wide / "flag.bmp", 150, 100, 3);
}

// Every country's postcards are those of the fixture set; the mini flags have the
// fixture widths; the random seed is fixed; and the screens of interest are kept.
class FixtureScreen : public QuizScreen {
public:
    explicit FixtureScreen(TerroxWin& win, bool withPictures) : QuizScreen(win), withPictures(withPictures) {}
    // Fixed but new at each turn, which seeds the generator again.
    unsigned int randomSeed() override { return seed++; }
    std::string postcardFolder(int) override { return withPictures ? set : ""; }
    int miniFlagWidth(int country) override { return FlagWidth(country); }

    bool showQuestion(const game::AskedQuestion& q, const game::GamePlayer& player, int round, int number) override {
        const bool shown = QuizScreen::showQuestion(q, player, round, number);
        if (shown && atQuestion)
            atQuestion(q);
        if (!shown)
            ++skipped;
        else if (kindsShown.insert({q.kind, q.withoutPicture}).second && withPictures) {
            UpdateWindow(hMainWindow);
            Shot("question-kind-" + std::to_string(q.kind));
            questionsSeen[q.kind] = q;
        }
        return shown;
    }
    void showGetReady(const game::GamePlayer& player) override {
        QuizScreen::showGetReady(player);
        if (withPictures && ++readies == 1)
            Shot("get-ready");
    }
    bool showTravelStep(const std::vector<game::GamePlayer>& players, int step) override {
        const bool go = QuizScreen::showTravelStep(players, step);
        if (step == game::kTravelSteps && ++travels == 1) {
            Shot(players.size() > 1 ? "travel-" + std::to_string(players.size()) + "-players" : "travel");
            if (atFirstTravelEnd)
                atFirstTravelEnd();
        }
        return go;
    }
    void showEndTexts(const std::vector<std::string>& lines, COLORREF colour) override {
        QuizScreen::showEndTexts(lines, colour);
        endLines = lines;
        Shot("end-texts");
    }

    bool withPictures;
    std::string set = "Testland"; // the postcard folder of every country
    std::function<void()> atFirstTravelEnd;
    std::function<void(const game::AskedQuestion&)> atQuestion;
    unsigned int seed = 4242;
    int skipped = 0;
    int travels = 0;
    int readies = 0;
    std::set<std::pair<int, bool>> kindsShown;
    std::map<int, game::AskedQuestion> questionsSeen;
    std::vector<std::string> endLines;
};

FixtureScreen* Screen() { return static_cast<FixtureScreen*>(CurrentQuizScreen()); }

// One turn of the main loop: the idle step, then at most one message.
bool LoopTurn() {
    theTerroxWin->LoopFunction();
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

template <typename Condition> bool LoopUntil(Condition done, int turns = 20000) {
    for (int i = 0; i < turns && !done(); ++i)
        LoopTurn();
    return done();
}

COLORREF BackPixel(int x, int y) { return MainBackgroundPixel(x, y); }

constexpr COLORREF kTitleOrange = RGB(244, 147, 70);

// Whether the back bitmap holds the colour anywhere in the rectangle.
bool HasColour(const RECT& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (BackPixel(x, y) == colour)
                return true;
    return false;
}

class QuizScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path data = TestDataFolder();
        if (data.empty() || !fs::exists(data / ".stamp"))
            GTEST_SKIP() << "no test data set (TERROX_TEST_DATA)";
        platform::UseHeadlessDesktop();
        folder_ = std::make_unique<ProgramFolder>(data, "terrox_quiz_");
    }
    void TearDown() override {
        SetQuizScreenMaker(nullptr);
        StartupCleanup();
        platform::UseVirtualClock(false);
        platform::ResetDesktop();
        folder_.reset();
    }

    // Starts the program and enters the quiz on the fixture screen, up to the player choice.
    game::GameObject* enterQuiz(bool withPictures) {
        SetQuizScreenMaker(
            [withPictures](TerroxWin& win) { return std::make_unique<FixtureScreen>(win, withPictures); });
        int exitCode = -1;
        EXPECT_TRUE(StartProgram(HandleFromIndex<HINSTANCE>(1), nullptr, &exitCode));
        platform::UseVirtualClock(true);
        SendMessage(hMainWindow, WM_COMMAND, 2004, 0);
        game::GameObject* quiz = CurrentGameObject();
        EXPECT_NE(quiz, nullptr);
        if (quiz) {
            EXPECT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kChoosingPlayers; }));
        }
        return quiz;
    }

    // Answers the question showing right: mini flags by the mouse, the others by key or button.
    void answerRight(game::GameObject* quiz, bool byKey) { answer(quiz, byKey, true); }
    // Answers it right or wrong.
    void answer(game::GameObject* quiz, bool byKey, bool right) {
        const game::AskedQuestion& q = quiz->question();
        const int slot = right ? q.correctSlot : (q.correctSlot + 1) % 3;
        if (q.kind == game::kWhichFlag && !q.withoutPicture) {
            const RECT r = q.flagRects[static_cast<std::size_t>(slot)];
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SendMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessage(hMainWindow, WM_LBUTTONUP, 0, at);
        } else if (byKey) {
            SendMessage(hMainWindow, WM_KEYUP, static_cast<WPARAM>('1' + slot), 0);
        } else {
            SendMessage(hMainWindow, WM_COMMAND, static_cast<WPARAM>(game::kFirstAnswerButton + slot), 0);
        }
    }

    std::unique_ptr<ProgramFolder> folder_;
};

TEST_F(QuizScreenTest, AGameIsDrawnFromThePlayerChoiceToTheEndTexts) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    FixtureScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);

    // The player choice: the table on the back bitmap, the three buttons and their texts.
    UpdateWindow(hMainWindow);
    Shot("player-choice");
    const RECT table = screen->drawnBox();
    EXPECT_EQ(table.left, 64);
    EXPECT_GT(table.bottom - table.top, 100) << "the title and ten rows";
    EXPECT_TRUE(HasColour(table, kTitleOrange)) << "the table's title is on the back bitmap";
    EXPECT_EQ(screen->buttonTexts()[2], "New 3-Player Game");
    EXPECT_EQ(quiz->globeMixTable().rows.size(), 312u) << "the globe's disc table is read";
    EXPECT_EQ(GetMenuState(GetMenu(hMainWindow), 2, MF_BYPOSITION) & MF_GRAYED, 0u) << "Contents opens after the intro";
    for (int id = 30; id <= 32; ++id) {
        Control* button = theTerroxWin->controlAt(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(IsWindowVisible(button->getHwnd())) << id;
    }

    platform::ScriptKeyPress(VK_RETURN); // the name proposed, "Player 1"
    SendMessage(hMainWindow, WM_KEYUP, '1', 0);
    ASSERT_EQ(quiz->players(), 1);
    LoopUntil([&] { return quiz->currentState() == game::kAsking; });
    EXPECT_FALSE(HasColour(table, kTitleOrange)) << "the table is erased for the game";
    const COLORREF besideTheFirstFlag = BackPixel(75, 134);

    // Every question is answered right at once, by key, by button and on the flags by
    // the mouse, so the player is home after five rounds.
    bool byKey = true;
    int flagQuestionsAnswered = 0;
    int previousKind = -1;
    for (int guard = 0; guard < 200000 && quiz->currentState() != game::kNewGame; ++guard) {
        if (quiz->currentState() == game::kAnswering) {
            const game::AskedQuestion q = quiz->question();
            if (q.kind != game::kWhichFlag && previousKind == game::kWhichFlag) {
                EXPECT_EQ(BackPixel(75, 134), besideTheFirstFlag) << "the flags of the last question are erased";
            }
            previousKind = q.kind;
            if (q.kind == game::kWhichFlag && !q.withoutPicture) {
                // The buttons stand beside the flags, and each flag shows its picture.
                for (std::size_t slot = 0; slot < 3; ++slot) {
                    const RECT& r = q.flagRects[slot];
                    EXPECT_EQ(BackPixel(r.left + 5, r.top + 5), Colour(FlagColour(q.countries[slot]))) << slot;
                    RECT button;
                    GetWindowRect(theTerroxWin->controlAt(30 + static_cast<int>(slot))->getHwnd(), &button);
                    POINT topLeft{button.left, button.top};
                    ScreenToClient(hMainWindow, &topLeft);
                    EXPECT_EQ(topLeft.x, r.right + 10);
                    EXPECT_EQ(topLeft.y, (r.top + r.bottom) / 2 - 20);
                }
                ++flagQuestionsAnswered;
            } else if (q.kind == game::kPostcard || q.kind == game::kFlagPicture) {
                EXPECT_EQ(BackPixel(208, 264), Colour(q.kind == game::kPostcard ? 7 : 3)) << q.kind;
                EXPECT_EQ(screen->buttonTexts()[static_cast<std::size_t>(q.correctSlot)],
                          q.answers[static_cast<std::size_t>(q.correctSlot)]);
            }
            answerRight(quiz, byKey);
            byKey = !byKey;
            ASSERT_TRUE(LoopUntil([&] { return quiz->currentState() != game::kAnswering; })) << q.kind;
            EXPECT_EQ(quiz->playerAt(0).roundMiles % 1000, 0) << "answered within the first 3 seconds";
        }
        LoopTurn();
    }
    ASSERT_EQ(quiz->currentState(), game::kNewGame);
    EXPECT_GT(flagQuestionsAnswered, 0);
    EXPECT_EQ(quiz->rounds(), 5);
    for (const int kind : {game::kPostcard, game::kFlagPicture, game::kWhichFlag}) {
        EXPECT_TRUE(screen->kindsShown.count({kind, false})) << "kind " << kind;
    }
    EXPECT_EQ(screen->skipped, 0);
    EXPECT_GE(screen->travels, 5);
    ASSERT_EQ(screen->endLines.size(), 3u);
    EXPECT_EQ(screen->endLines[0], "You made it home!");
    EXPECT_EQ(screen->endLines[1], "Rating : 100%");
}

// The screen's pixels of a rectangle of the main window's client area.
std::vector<COLORREF> ClientPixels(const RECT& r) {
    POINT origin{0, 0};
    ClientToScreen(hMainWindow, &origin);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(platform::ScreenPixel(origin.x + x, origin.y + y));
    return pixels;
}

// The box of the pixels of one colour in a rectangle read by ClientPixels, in client
// coordinates; empty when the colour is not there. `count` gets how many there are.
RECT ColourBox(const std::vector<COLORREF>& pixels, const RECT& r, COLORREF colour, int& count) {
    RECT box{};
    count = 0;
    const int w = r.right - r.left;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != colour)
            continue;
        const int x = r.left + static_cast<int>(i) % w, y = r.top + static_cast<int>(i) / w;
        const RECT pixel{x, y, x + 1, y + 1};
        if (count++ == 0)
            box = pixel;
        else
            UnionRect(&box, &box, &pixel);
    }
    return box;
}

// Three players who answer right five, three and one times of their five questions travel
// trails of three lengths from home: each trail shows in its player's colour, red, yellow
// and cyan, and each player's mileage lines stand in his colour clear of the other
// players' lines and of the answer buttons' places.
TEST_F(QuizScreenTest, ThreePlayersTravelInTheirOwnColoursAndTheirMileagesStandApart) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    FixtureScreen* screen = Screen();
    const RECT globe = quiz::kGlobeSquare;
    const RECT panel{400, 60, 640, 420};
    std::vector<COLORREF> globePixels, panelPixels;
    screen->atFirstTravelEnd = [&] {
        globePixels = ClientPixels(globe);
        panelPixels = ClientPixels(panel);
    };
    for (int i = 0; i < 3; ++i)
        platform::ScriptKeyPress(VK_RETURN); // the names proposed
    SendMessage(hMainWindow, WM_KEYUP, '3', 0);
    ASSERT_EQ(quiz->players(), 3);
    const std::array<int, 3> rightAnswers{5, 3, 1};
    std::array<int, 3> asked{};
    for (int guard = 0; guard < 400000 && globePixels.empty() && quiz->currentState() != game::kNewGame; ++guard) {
        if (quiz->currentState() == game::kAnswering) {
            const auto who = static_cast<std::size_t>(quiz->player());
            answer(quiz, true, asked[who]++ < rightAnswers[who]);
            ASSERT_TRUE(LoopUntil([&] { return quiz->currentState() != game::kAnswering; }));
        }
        LoopTurn();
    }
    ASSERT_FALSE(globePixels.empty()) << "no travel";
    const std::array<COLORREF, 3> colours{RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255)};
    std::array<RECT, 3> texts{};
    for (std::size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        int onGlobe = 0, inPanel = 0;
        ColourBox(globePixels, globe, colours[p], onGlobe);
        EXPECT_GE(onGlobe, 10) << "the trail is not in the player's colour";
        texts[p] = ColourBox(panelPixels, panel, colours[p], inPanel);
        ASSERT_GT(inPanel, 0) << "no mileage in the player's colour";
        for (std::size_t b = 0; b < 3; ++b) {
            const RECT button{quiz::kButtonPlaces[b].x, quiz::kButtonPlaces[b].y,
                              quiz::kButtonPlaces[b].x + quiz::kButtonWidth,
                              quiz::kButtonPlaces[b].y + quiz::kButtonHeight};
            RECT common{};
            EXPECT_FALSE(IntersectRect(&common, &texts[p], &button))
                << "the mileage runs over button " << b + 1 << " at " << texts[p].left << "," << texts[p].top << "-"
                << texts[p].right << "," << texts[p].bottom;
        }
        for (std::size_t other = 0; other < p; ++other) {
            RECT common{};
            EXPECT_FALSE(IntersectRect(&common, &texts[p], &texts[other])) << "over player " << other + 1;
        }
    }
}

// A photograph of the size the country view shows, wider than the globe square, stays
// inside the square: the margin left of it and the space right of it keep their pictures.
TEST_F(QuizScreenTest, APhotographLiesInsideTheGlobeSquare) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    FixtureScreen* screen = Screen();
    screen->set = "Wideland";
    const RECT square = quiz::kGlobeSquare;
    auto outside = [&] {
        std::vector<COLORREF> pixels;
        for (int y = square.top; y < square.bottom; ++y) {
            for (int x = 0; x < square.left; ++x)
                pixels.push_back(BackPixel(x, y));
            for (int x = square.right; x < 440; ++x)
                pixels.push_back(BackPixel(x, y));
        }
        return pixels;
    };
    const std::vector<COLORREF> clean = outside();
    int photographs = 0;
    screen->atQuestion = [&](const game::AskedQuestion& q) {
        if (q.kind != game::kPostcard || q.withoutPicture)
            return;
        ++photographs;
        UpdateWindow(hMainWindow);
        Shot("question-wide-photograph");
        EXPECT_TRUE(outside() == clean) << "the photograph spills out of the globe square";
        EXPECT_EQ(BackPixel(square.left, 264), Colour(7)) << "the photograph fills the square's width";
        EXPECT_EQ(BackPixel(square.right - 1, 264), Colour(7));
    };
    platform::ScriptKeyPress(VK_RETURN);
    SendMessage(hMainWindow, WM_KEYUP, '1', 0);
    for (int guard = 0; guard < 200000 && photographs == 0 && quiz->currentState() != game::kNewGame; ++guard) {
        if (quiz->currentState() == game::kAnswering) {
            answerRight(quiz, true);
            ASSERT_TRUE(LoopUntil([&] { return quiz->currentState() != game::kAnswering; }));
        }
        LoopTurn();
    }
    EXPECT_GT(photographs, 0);
}

} // namespace

namespace {

// The main loop's turns while the quiz waits: each turn sleeps until the game's next
// step is due, so waiting costs a few turns of the loop, not a spinning processor.
TEST_F(QuizScreenTest, TheLoopSleepsWhileTheQuizWaits) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    constexpr int kTurns = 40;
    DWORD start = GetTickCount();
    for (int i = 0; i < kTurns; ++i)
        LoopTurn();
    EXPECT_GE(GetTickCount() - start, static_cast<DWORD>(kTurns * 40)) << "the player choice sleeps between turns";

    platform::ScriptKeyPress(VK_RETURN);
    SendMessage(hMainWindow, WM_KEYUP, '1', 0);
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kAnswering; }));
    // Left unanswered, the question counts down to "Time's up!" in 14.4 seconds: each
    // turn sleeps to the next of its 20 steps.
    start = GetTickCount();
    int turns = 0;
    while (quiz->currentState() == game::kAnswering && turns < 100000) {
        LoopTurn();
        ++turns;
    }
    EXPECT_EQ(quiz->playerAt(0).roundMiles, 0);
    EXPECT_GE(GetTickCount() - start, 11000u);
    EXPECT_LE(turns, 40) << "a question's countdown is a few turns of the loop";
}

TEST_F(QuizScreenTest, MissingPicturesAndMoviesAreReportedOnceAndTheGameGoesOn) {
    game::GameObject* quiz = enterQuiz(false);
    ASSERT_NE(quiz, nullptr);
    platform::ScriptKeyPress(VK_RETURN);
    SendMessage(hMainWindow, WM_KEYUP, '1', 0);
    for (int guard = 0; guard < 200000 && quiz->rounds() < 2; ++guard) {
        if (quiz->currentState() == game::kAnswering) {
            EXPECT_FALSE(quiz->question().text.empty());
            answerRight(quiz, true);
        }
        LoopTurn();
    }
    EXPECT_EQ(quiz->rounds(), 2) << "the game went on";
    EXPECT_GT(Screen()->skipped, 0) << "questions without their pictures were skipped";
    std::set<std::string> texts;
    bool postcardReported = false;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) {
        EXPECT_TRUE(texts.insert(box.text).second) << "told twice: " << box.text;
        postcardReported = postcardReported || box.text.find("postcard.avi") != std::string::npos;
    }
    EXPECT_TRUE(postcardReported);
}

// Lines of an exploding text lie at y, y + 50 and y + 150; two comments in a row share
// one area, and a comment as wide as the window starts at its left edge.
TEST_F(QuizScreenTest, ExplodingLinesAndCommentsLieWhereTheGameSays) {
    WriteQuizFixtures();
    ASSERT_NE(enterQuiz(true), nullptr);
    QuizScreen* screen = Screen();
    const COLORREF red = RGB(255, 0, 0);
    HRGN region = screen->showExplodingText({"One", "Two", "Three"}, 30, 150, 340, red);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_EQ(box.top, 150);
    EXPECT_EQ(box.left, 25);
    auto redInRows = [&](int top, int bottom) { return HasColour(RECT{30, top, 400, bottom}, red); };
    EXPECT_TRUE(redInRows(150, 200));
    EXPECT_TRUE(redInRows(200, 250));
    EXPECT_FALSE(redInRows(262, 298)) << "the third line is 100 below the second";
    EXPECT_TRUE(redInRows(300, 360));
    EXPECT_GT(box.bottom, 330);

    screen->showValue(950);
    const RECT value = screen->commentBox();
    EXPECT_EQ(value.left, 532);
    screen->showComment("Correct! You gain 950 air miles.");
    const RECT both = screen->commentBox();
    EXPECT_LT(both.left, 320);
    EXPECT_EQ(both.right, value.right) << "the value and the comment line share one area";
    screen->clearComment();
    screen->showComment(std::string(200, 'W'));
    EXPECT_EQ(screen->commentBox().left, 0);
    screen->clearComment();
    const RECT none = screen->commentBox();
    EXPECT_TRUE(IsRectEmpty(&none));
}

// Pictures are centred on the question pictures' centre whatever their size, and what
// is shown of them is cut to the globe square (on a small screen, the raised one); a
// missing movie frame is reported and nothing is drawn.
TEST(QuizDrawing, PicturesAreCentredAndAMissingFrameIsReported) {
    platform::UseHeadlessDesktop();
    const struct {
        int width;
        int height;
        int offset;
        RECT r;
        RECT shown;
    } cases[] = {{320, 240, 0, {48, 144, 368, 384}, {48, 144, 356, 384}},
                 {41, 31, 0, {188, 249, 229, 280}, {188, 249, 229, 280}},
                 {1, -2, 0, {208, 263, 209, 265}, {208, 263, 209, 265}},
                 {416, 312, 0, {0, 108, 416, 420}, {44, 108, 356, 420}},
                 {416, 400, 40, {0, 24, 416, 424}, {44, 68, 356, 380}}};
    for (const auto& c : cases) {
        BITMAPINFOHEADER header{};
        header.biWidth = c.width;
        header.biHeight = c.height;
        const RECT r = quiz::CentredRect(&header, 264 - c.offset);
        EXPECT_TRUE(EqualRect(&r, &c.r)) << c.width << "x" << c.height << ": " << r.left << "," << r.top;
        const RECT shown = quiz::ShownRect(&header, 264 - c.offset, quiz::GlobeSquare(c.offset));
        EXPECT_TRUE(EqualRect(&shown, &c.shown))
            << c.width << "x" << c.height << " shown: " << shown.left << "," << shown.top << "-" << shown.right << ","
            << shown.bottom;
    }
    platform::ClearMessageBoxLog();
    RECT drawn{1, 2, 3, 4};
    EXPECT_FALSE(quiz::DrawCentredFrame(nullptr, nullptr, 264, quiz::GlobeSquare(0), drawn));
    EXPECT_EQ(drawn.right, 3) << "left as it was";
    ASSERT_EQ(platform::MessageBoxLog().size(), 1u);
    EXPECT_NE(platform::MessageBoxLog()[0].text.find("PAVI.lpbi set to NULL"), std::string::npos);
    platform::ClearMessageBoxLog();
    BITMAPINFOHEADER* none = nullptr;
    quiz::FreeGameDIB(none);
    EXPECT_EQ(none, nullptr);
    platform::ResetDesktop();
}

// Keys typed while a comment is drawn are dropped, except while the window is minimised;
// the value shown while the player answers keeps them, since they may be the answer.
TEST_F(QuizScreenTest, ACommentDropsTheInputTypedWhileItWasDrawn) {
    WriteQuizFixtures();
    ASSERT_NE(enterQuiz(false), nullptr);
    QuizScreen* screen = Screen();
    platform::ScriptKeyPress('2');
    screen->showValue(950);
    EXPECT_GT(platform::PendingScriptedInput(), 0u) << "the value keeps a typed answer";
    screen->showComment("Time's up!");
    EXPECT_EQ(platform::PendingScriptedInput(), 0u);
    ShowWindow(hMainWindow, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(hMainWindow));
    platform::ScriptKeyPress('2');
    screen->showComment("Time's up!");
    EXPECT_GT(platform::PendingScriptedInput(), 0u) << "kept while minimised";
    ShowWindow(hMainWindow, SW_RESTORE);
}

// An answer by button gives the keyboard back to the main window, and keys typed while
// the answer is held on the screen are dropped: none of them answers the question asked
// next.
TEST_F(QuizScreenTest, KeysTypedDuringAnAnswerDoNotAnswerTheNextQuestion) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    platform::ScriptKeyPress(VK_RETURN);
    SendMessage(hMainWindow, WM_KEYUP, '1', 0);
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kAnswering; }));
    SetFocus(theTerroxWin->controlAt(32)->getHwnd()); // as a click on a button leaves it
    answerRight(quiz, false);
    EXPECT_EQ(GetFocus(), hMainWindow) << "the keys go to the main window again";
    for (const WPARAM key : {'1', '2', '3', '1', '2', '3'})
        PostMessage(hMainWindow, WM_KEYUP, key, 0);
    ASSERT_TRUE(LoopUntil([quiz] { return quiz->currentState() == game::kAnswering; }));
    EXPECT_EQ(quiz->questionNumber(), 1);
    for (int i = 0; i < 3; ++i)
        LoopTurn();
    EXPECT_EQ(quiz->currentState(), game::kAnswering) << "the second question waits for its own answer";
}

// On a 480-line screen the whole game screen moves up with the window's layout: the
// table, the flags and the buttons beside them.
TEST_F(QuizScreenTest, ASmallScreenRaisesTheGameScreen) {
    platform::ResetDesktop();
    platform::SetDesktopMode({640, 480, 24});
    platform::UseHeadlessDesktop();
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    ASSERT_EQ(smallScreen, 1);
    const int offset = smallScreenOffset;
    EXPECT_EQ(Screen()->drawnBox().top, 128 - offset);
    UpdateWindow(hMainWindow);
    Shot("small-screen-player-choice");
    platform::ScriptKeyPress(VK_RETURN);
    SendMessage(hMainWindow, WM_KEYUP, '1', 0);
    bool flagsSeen = false;
    for (int guard = 0; guard < 200000 && !flagsSeen && quiz->currentState() != game::kNewGame; ++guard) {
        if (quiz->currentState() == game::kAnswering) {
            const game::AskedQuestion& q = quiz->question();
            if (q.kind == game::kWhichFlag && !q.withoutPicture) {
                flagsSeen = true;
                UpdateWindow(hMainWindow);
                Shot("small-screen-flags");
                EXPECT_EQ(q.flagRects[0].top, 129 - offset);
                const RECT& r = q.flagRects[1];
                EXPECT_EQ(BackPixel(r.left + 5, r.top + 5), Colour(FlagColour(q.countries[1])));
                RECT button;
                GetWindowRect(theTerroxWin->controlAt(31)->getHwnd(), &button);
                POINT topLeft{button.left, button.top};
                ScreenToClient(hMainWindow, &topLeft);
                EXPECT_EQ(topLeft.y, (r.top + r.bottom) / 2 - 20);
            }
            answerRight(quiz, true);
        }
        LoopTurn();
    }
    EXPECT_TRUE(flagsSeen);
}

// The player choice is drawn again at once after a cancelled name dialog and after
// "&Clear Hiscore", which leaves the table's title alone.
TEST_F(QuizScreenTest, ThePlayerChoiceIsDrawnAgainAfterACancelAndAClear) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    const RECT full = Screen()->drawnBox();
    platform::ScriptKeyPress(VK_ESCAPE);
    SendMessage(hMainWindow, WM_KEYUP, '2', 0);
    EXPECT_EQ(quiz->currentState(), game::kChoosingPlayers);
    EXPECT_TRUE(HasColour(full, kTitleOrange)) << "the table is back";
    EXPECT_EQ(Screen()->buttonTexts()[1], "New 2-Player Game");
    EXPECT_TRUE(IsWindowVisible(theTerroxWin->controlAt(31)->getHwnd()));

    platform::QueueMessageBoxAnswer(IDYES);
    SendMessage(hMainWindow, WM_COMMAND, game::kClearHiScoreCommand, 0);
    EXPECT_EQ(quiz->hiScore().count(), 0);
    const RECT empty = Screen()->drawnBox();
    EXPECT_EQ(empty.right - empty.left, 245 + 4) << "the title alone, widened as the player choice does";
    EXPECT_LT(empty.bottom, full.bottom);
    EXPECT_FALSE(HasColour(RECT{64, empty.bottom, 400, full.bottom}, RGB(255, 255, 255))) << "the rows are erased";
    UpdateWindow(hMainWindow);
    Shot("cleared-table");
}

// A click ends an exploding text at once with the finished text in place, and the
// travel's animation too; while the game waits, the window is still painted.
TEST_F(QuizScreenTest, AClickCutsTheAnimationsShortAndWaitsKeepPainting) {
    WriteQuizFixtures();
    ASSERT_NE(enterQuiz(true), nullptr);
    QuizScreen* screen = Screen();
    const COLORREF cyan = RGB(0, 255, 255);

    DWORD start = GetTickCount();
    HRGN region = screen->showExplodingText({"Get Ready!"}, 30, 150, 340, cyan);
    DeleteObject(region);
    EXPECT_GE(GetTickCount() - start, 19u * 50u) << "twenty frames of 50 ms";

    PostMessage(hMainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 20));
    start = GetTickCount();
    region = screen->showExplodingText({"Player 2", "Get Ready!"}, 30, 150, 340, RGB(255, 255, 0));
    DeleteObject(region);
    EXPECT_LT(GetTickCount() - start, 50u) << "the click ends the frames";
    EXPECT_TRUE(HasColour(RECT{30, 200, 400, 260}, RGB(255, 255, 0))) << "the finished text is drawn";

    game::GamePlayer player;
    player.name = "Ann";
    player.trail = {{0, 0}, {0x01000000, 0x02000000}};
    EXPECT_FALSE(screen->showTravelStep({player}, 1)) << "the travel is cut short by the waiting click";
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) {
    }
    EXPECT_TRUE(screen->showTravelStep({player}, 2));

    InvalidateRect(hMainWindow, nullptr, FALSE);
    screen->wait(100);
    RECT pending{};
    EXPECT_FALSE(GetUpdateRect(hMainWindow, &pending, FALSE)) << "a wait paints the window";
}

} // namespace

// Keys the user types go where the platform sends them, to the window with the focus:
// after the player choice's button and the name dialog, that must be the main window, so
// a typed digit answers the question (a digit sent straight to the window proves nothing).
TEST_F(QuizScreenTest, TypedDigitsAnswerAfterTheNameDialog) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(false);
    ASSERT_NE(quiz, nullptr);
    platform::ScriptKeyPress(VK_RETURN); // the proposed name
    SendMessage(hMainWindow, WM_COMMAND, game::kFirstAnswerButton, 0);
    ASSERT_EQ(quiz->players(), 1);
    ASSERT_TRUE(LoopUntil([&] { return quiz->currentState() == game::kAnswering; }));
    const int asked = quiz->questionNumber();
    EXPECT_EQ(GetFocus(), hMainWindow);
    platform::ScriptKeyPress('1' + quiz->question().correctSlot);
    ASSERT_TRUE(LoopUntil([&] { return quiz->currentState() != game::kAnswering; }, 200));
    EXPECT_EQ(quiz->currentState(), game::kAnswered);
    LoopUntil([&] { return quiz->currentState() != game::kAnswered; });
    EXPECT_GT(quiz->playerAt(0).roundMiles, 0) << "question " << asked << " answered by the typed key";
}

// The quiz greys the top-level menus while it builds a screen; leaving the quiz while they
// are greyed gives them back.
TEST_F(QuizScreenTest, LeavingTheQuizGivesBackTheMenusItLocked) {
    WriteQuizFixtures();
    game::GameObject* quiz = enterQuiz(true);
    ASSERT_NE(quiz, nullptr);
    HMENU bar = GetMenu(hMainWindow);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(topLevelLockCount(), 0) << "the player choice is up with the menus open";
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED));
    Screen()->lockMenus();
    Screen()->lockMenus();
    EXPECT_EQ(topLevelLockCount(), 1) << "the quiz holds one lock of the menu bar at most";
    EXPECT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED));
    Screen()->showComment("Nested");
    Screen()->unlockMenus();
    EXPECT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED))
        << "a comment or an inner unlock leaves the outer lock in place";
    SendMessage(hMainWindow, WM_COMMAND, 2000, 0);
    ASSERT_EQ(CurrentGameObject(), nullptr);
    EXPECT_EQ(topLevelLockCount(), 0);
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_DISABLED | MF_GRAYED));
}
