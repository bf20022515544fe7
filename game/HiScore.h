// The high-score table: the ten best ratings with the players' names, best first, kept
// in the private-profile file "terroxhi.ini" of the user's own folder.
#pragma once

#include "platform/win.h"

#include <array>
#include <string>
#include <vector>

namespace game {

constexpr int kHiScoreRows = 10;
constexpr std::size_t kHiScoreNameMax = 21;
constexpr const char* kHiScoreFile = "terroxhi.ini";

struct HiScoreRow {
    std::string name;
    int rating = 0;
};

class HiScore {
public:
    using Defaults = std::array<std::string, kHiScoreRows>;

    // Reads the table from `file`; a missing file gives the defaults. `defaultNames`
    // name the built-in rows and stand in for missing names.
    HiScore(int left, int top, HFONT font, Defaults defaultNames, std::string file = kHiScoreFile);
    // Writes the table back.
    ~HiScore();
    HiScore(const HiScore&) = delete;
    HiScore& operator=(const HiScore&) = delete;

    // Inserts a row and gives its 1-based place, or 0 when the rating does not enter.
    int add(const std::string& name, int rating);
    void clear();
    void reset();
    void save() const;

    int count() const { return static_cast<int>(rows.size()); }
    const HiScoreRow& row(int index) const { return rows[static_cast<std::size_t>(index)]; }

    // Draws the table on the bitmap and copies its rectangle to the window.
    void drawHiScoreTableOnBitmapAndWindow(HWND window, HBITMAP backBitmap);
    void getRect(RECT* rect) const;

    static int DefaultRating(int row);
    static std::string RatingText(int rating);

private:
    void load();
    void measureFont();

    std::vector<HiScoreRow> rows;
    int left;
    int top;
    int right = 0;
    int bottom = 0;
    HFONT font;
    int ascent = 0;
    int lineHeight = 0;
    Defaults defaults;
    std::string file;
};

} // namespace game
