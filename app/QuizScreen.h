// The quiz drawn on the main window: every text, picture and button of the game goes
// onto the window's back bitmap or the window itself, and what a state drew is erased
// by copying the same area back from a clean copy of the background.
#pragma once

#include "game/GameMix.h"
#include "game/GameObject.h"
#include "game/GameRegion.h"
#include "game/MiniFlagPictures.h"
#include "platform/win.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TerroxWin;

// The bytes of one of the program's RCDATA resources; empty when it has none.
std::vector<char> GameResource(int id);

class QuizScreen : public game::GameScreen {
public:
    explicit QuizScreen(TerroxWin& win);
    ~QuizScreen() override;
    QuizScreen(const QuizScreen&) = delete;
    QuizScreen& operator=(const QuizScreen&) = delete;

    // ---- What the game shows.
    bool modeIsGame() override;
    void wait(int milliseconds) override;
    void playMovie(const std::string& name, int width, int height) override;
    void flushInput() override;
    void lockMenus() override;
    void unlockMenus() override;
    void captureMouse() override;
    void releaseMouse() override;
    void takeFocus() override;
    void introEnded() override;
    void showPlayerChoice(game::HiScore& table) override;
    void hidePlayerChoice() override;
    bool askPlayerName(int number, std::string& name) override;
    void showGetReady(const game::GamePlayer& player) override;
    bool showQuestion(const game::AskedQuestion& question, const game::GamePlayer& player, int round,
                      int number) override;
    void showValue(int value) override;
    void showComment(const std::string& text) override;
    void clearComment() override;
    void showAnswerResult(int correctSlot, int chosen, bool fromKeyOrButton) override;
    void showTurnEnd(const game::GamePlayer& player, const std::string& comment, const std::string& movie) override;
    bool showTravelStep(const std::vector<game::GamePlayer>& players, int step) override;
    void showEndTexts(const std::vector<std::string>& lines, COLORREF colour) override;
    void playSound(const std::string& name) override;
    void setPauseItem(bool enabled, bool paused) override;
    bool confirm(const std::string& question) override;
    std::string countryName(int quizCountry) override;
    int miniFlagWidth(int quizCountry) override;
    int screenOffset() override;
    void blinkButton(int slot) override;
    void highlightFlag(int slot, bool on) override;
    void pressButton(int slot, bool pressed) override;

    // The answer texts beside the buttons and the comments, at each paint of the window.
    void paint(HDC dc) const;
    const std::array<std::string, 3>& buttonTexts() const { return answerTexts; }
    RECT drawnBox() const { return drawnRegion.box(); }
    RECT commentBox() const { return commentRegion.box(); }
    // The region an exploding text of these lines covers, with the game's font.
    HRGN showExplodingText(const std::vector<std::string>& lines, int x, int y, int width, COLORREF colour);

protected:
    // A data file's full path from its bare name ("game\\miniflag.avi"); empty when none.
    virtual std::string resolve(const std::string& bare);
    // The postcard folder name of a quiz country, or empty.
    virtual std::string postcardFolder(int quizCountry);

private:
    int Y(int layoutY) const;
    void ensureCleanCopy();
    void restoreOnBack(const game::GameRegion& region);
    void copyToWindow(const game::GameRegion& region);
    void restore(game::GameRegion& region);
    void drawComments();
    // The text's size in the game's font.
    SIZE measureText(const std::string& text) const;
    RECT drawWrapped(HDC dc, const std::string& text, int x, int y, COLORREF colour) const;
    RECT drawStatusNumbers(HDC dc, const game::GamePlayer& player, int round, int number) const;
    bool drawPostcardFrame(HDC dc, int quizCountry, RECT& drawn);
    bool drawFlagPicture(HDC dc, int quizCountry, RECT& drawn);
    bool drawMiniFlags(HDC dc, const game::AskedQuestion& question, RECT& drawn);
    void drawFlagOnWindow(int slot, const BITMAPINFOHEADER* picture);
    void flashFlag(int slot, int count, int delay);
    void drawTravelTexts(const std::vector<game::GamePlayer>& players);
    void drawGlobeWithTrails(const std::vector<game::GamePlayer>& players);
    void turnGlobeToPlayers(const std::vector<game::GamePlayer>& players);
    bool userCutShort() const;

    void createButtons();
    void placeButtons(const game::AskedQuestion* question);
    void showButtons();
    void hideButtons();
    void flashButton(int slot, int count, int delay);
    void redrawButtonPanel();
    // Places, labels and shows the buttons for the player choice (no question) or the
    // question, and redraws the panel.
    void refreshButtons(const game::AskedQuestion* question, const std::array<std::string, 3>& texts);
    void removeButtons();
    bool buttonsExist() const;
    void deleteExplodingFont();
    // Ends a comment: input typed while it was drawn is dropped, unless the window is
    // minimised, and the menus open again.
    void endComment();
    void reportMissing(const std::string& what);

    TerroxWin& win;
    std::vector<char> countryNames;
    std::vector<char> flagWidths;
    std::vector<char> postcardDirectory;
    HBITMAP clean = nullptr;
    game::GameRegion drawnRegion;
    game::GameRegion commentRegion;
    HFONT explodingFont = nullptr;
    std::array<std::string, 3> answerTexts;
    std::string valueText;
    std::string commentText;
    std::unique_ptr<game::MiniFlagPictures> miniFlags;
    std::array<RECT, 3> flagRects{};
    int questionKind = 0;
    std::set<std::string> reported;
    // Built by the first globe frame of the travel on an 8-bit screen.
    game::GlobeColourTable globeColours;
    // The locks nest: the menus open again when the outermost one ends. The screen holds
    // one lock of the menu bar and one capture of the mouse at most, and gives both back
    // when it goes.
    int menuLocks = 0;
    bool mouseCaptured = false;
    unsigned int letterSeed = 1;
};
