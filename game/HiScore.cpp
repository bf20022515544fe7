/*
 * Keeps the ranking in memory between two passes over a profile file: the constructor loads it and
 * the destructor saves it. Every row, whether read, built in or newly scored, enters through
 * add(), which alone keeps the order and the ten-row limit. Drawing uses the line metrics measured
 * at construction and records the right and bottom edges that getRect() later reports.
 */
#include "game/HiScore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace game {

namespace {

// Passed as the default for the stored row count, so getting it back is taken to mean that there
// is no table yet.
constexpr int kNoFile = 1000;
// Ratings are in tenths of a percent: 800 is shown as 80.0%.
constexpr std::array<int, kHiScoreRows> kDefaultRatings{800, 700, 600, 500, 450, 400, 350, 300, 250, 200};
constexpr COLORREF kTitleColour = RGB(244, 147, 70);
constexpr COLORREF kRowColour = RGB(255, 255, 255);
constexpr int kNameColumn = 80;
constexpr int kNameWidth = 160;
constexpr int kRatingColumn = 240;
constexpr int kRatingWidth = 50;

std::string PlayerKey(int row) { return "Player(" + std::to_string(row) + ")"; }

// The keys of a section, in file order.
std::vector<std::string> SectionKeys(const char* section, const std::string& file) {
    // The profile reader takes files of a few megabytes; the list of their keys fits in this.
    constexpr DWORD kLargestList = 8u << 20;
    std::vector<char> buffer(4096);
    DWORD length = 0;
    for (;;) {
        const auto size = static_cast<DWORD>(buffer.size());
        // A null key name asks for all key names, each ended by a null, with one more null after
        // the last.
        length = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file.c_str());
        // A list that was cut short returns size - 2: 4094 for the first buffer, which fails the
        // test and doubles it. The size cap ends the loop in any case.
        if (length + 2 < size || size >= kLargestList)
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::vector<std::string> keys;
    // Steps over each name and its null; an empty name marks the end of the list.
    for (DWORD at = 0; at < length && buffer[at];) {
        keys.emplace_back(buffer.data() + at);
        at += static_cast<DWORD>(keys.back().size() + 1);
    }
    return keys;
}

// The row numbers above the ten defaults, up to `count`, that have a rating in the file:
// without one a row rates 0 and cannot enter the table, so only these need reading.
std::vector<int> RatedRowsPastTheDefaults(int count, const std::string& file) {
    std::vector<int> rows;
    for (const std::string& key : SectionKeys("Scores", file)) {
        // "Player(1)", the shortest key possible, has 9 characters, and the number starts after
        // the 7 of "Player(".
        if (key.size() < 9)
            continue;
        const int row = std::atoi(key.c_str() + 7);
        // atoi stops at the first non-digit, so the key is rebuilt from the number and compared
        // whole; "Player(12x)" is thereby refused. Case is ignored, as profile keys ignore it.
        if (row > kHiScoreRows && row <= count && lstrcmpi(PlayerKey(row).c_str(), key.c_str()) == 0)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    // unique drops only neighbouring duplicates, so the sort must come first. A row listed twice
    // would otherwise be added twice.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Names keep their leading blanks: a value in double quotes is read back without them.
std::string QuoteName(const std::string& name) { return "\"" + name + "\""; }
std::string UnquoteName(std::string value) {
    // Covers a reader that leaves the quotes on. The size test keeps a lone quote character from
    // counting as a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Cuts a text that is `limit` pixels or wider to about the part that fits.
std::string FitText(HDC dc, std::string text, int limit, int removeExtra) {
    const int width = TextWidth(dc, text);
    if (width >= limit && width > 0) {
        // Assumes characters of equal width: 20 characters measuring 320 pixels with a limit of
        // 160 give 10, less removeExtra. The result can go below zero, hence the check on the next
        // line.
        const int keep = static_cast<int>(static_cast<double>(limit) / width * text.size()) - removeExtra;
        text.resize(static_cast<std::size_t>(keep > 0 ? keep : 0));
    }
    return text;
}

} // namespace

HiScore::HiScore(int left, int top, HFONT font, Defaults defaultNames, std::string file)
    : left(left), top(top), font(font), defaults(std::move(defaultNames)), file(std::move(file)) {
    // The names are cut before load(), which may already put them into the table.
    for (auto& name : defaults)
        if (name.size() > kHiScoreNameMax)
            name.resize(kHiScoreNameMax);
    measureFont();
    load();
}

HiScore::~HiScore() { save(); }

int HiScore::DefaultRating(int row) { return kDefaultRatings[static_cast<std::size_t>(row)]; }

void HiScore::measureFont() {
    // The screen's device context serves for measuring, as no window is known here. Without it
    // both metrics stay 0.
    HDC dc = GetDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ascent = tm.tmAscent;
    lineHeight = tm.tmAscent + tm.tmDescent + tm.tmExternalLeading;
    if (old)
        SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
}

void HiScore::load() {
    rows.clear();
    const int n = static_cast<int>(GetPrivateProfileInt("NumNames", "number_of_names", kNoFile, file.c_str()));
    if (n == kNoFile) {
        reset();
        return;
    }
    // The count is the file's word: the rows read are those the file can hold.
    std::vector<int> wanted;
    // A stored count of 0 reads no rows, so a table saved empty comes back empty rather than as
    // the defaults.
    for (int i = 1; i <= std::min(n, kHiScoreRows); ++i)
        wanted.push_back(i);
    const std::vector<int> more = RatedRowsPastTheDefaults(n, file);
    wanted.insert(wanted.end(), more.begin(), more.end());
    for (const int i : wanted) {
        const std::string key = PlayerKey(i);
        const std::string fallbackName = i <= kHiScoreRows ? defaults[static_cast<std::size_t>(i - 1)] : "";
        char name[64] = {};
        GetPrivateProfileString("Names", key.c_str(), fallbackName.c_str(), name, sizeof name, file.c_str());
        std::string text = UnquoteName(name);
        if (text.size() > kHiScoreNameMax)
            text.resize(kHiScoreNameMax);
        // Past the tenth row there is no built-in rating, and the 0 makes add() refuse the row.
        const int fallbackRating = i <= kHiScoreRows ? DefaultRating(i - 1) : 0;
        const int rating = static_cast<int>(GetPrivateProfileInt("Scores", key.c_str(), fallbackRating, file.c_str()));
        // add() sorts by rating, so the rows of the file may stand in any order.
        add(text, rating);
    }
}

void HiScore::save() const {
    // Rows left in the file from a longer table are not erased; load() passes over them because
    // their numbers exceed this count.
    WritePrivateProfileString("NumNames", "number_of_names", std::to_string(rows.size()).c_str(), file.c_str());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string key = PlayerKey(static_cast<int>(i + 1));
        WritePrivateProfileString("Names", key.c_str(), QuoteName(rows[i].name).c_str(), file.c_str());
        WritePrivateProfileString("Scores", key.c_str(), std::to_string(rows[i].rating).c_str(), file.c_str());
    }
}

int HiScore::add(const std::string& name, int rating) {
    if (rating <= 0)
        return 0;
    // Only a strictly better last row keeps a newcomer out; an equal rating enters and pushes that
    // last row off.
    if (rows.size() == kHiScoreRows && rows.back().rating > rating)
        return 0;
    std::size_t place = 0;
    // Stops at the first row that is not better, so a tie goes above its equals: 500 added to the
    // default table takes place 4.
    while (place < rows.size() && rows[place].rating > rating)
        ++place;
    HiScoreRow row{name.substr(0, kHiScoreNameMax), rating};
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(place), std::move(row));
    // The row dropped is never the new one, since a full table has already refused ratings below
    // its last.
    if (rows.size() > kHiScoreRows)
        rows.pop_back();
    return static_cast<int>(place) + 1;
}

void HiScore::clear() { rows.clear(); }

void HiScore::reset() {
    rows.clear();
    for (int i = 0; i < kHiScoreRows; ++i)
        add(defaults[static_cast<std::size_t>(i)], DefaultRating(i));
}

std::string HiScore::RatingText(int rating) {
    // 995 gives "99.5%"; 1000 and above give "100%", without a decimal.
    if (rating / 10 >= 100)
        return "100%";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", rating / 10.0);
    return text;
}

void HiScore::getRect(RECT* rect) const {
    rect->left = left;
    rect->top = top;
    // The 5 extra pixels match the width copied to the window. Until the table has been drawn,
    // right and bottom are still 0.
    rect->right = right + 5;
    rect->bottom = bottom;
}

void HiScore::drawHiScoreTableOnBitmapAndWindow(HWND window, HBITMAP backBitmap) {
    if (!backBitmap)
        return;
    HDC windowDc = GetDC(window);
    HDC memoryDc = windowDc ? CreateCompatibleDC(windowDc) : nullptr;
    if (!memoryDc) {
        if (windowDc)
            ReleaseDC(window, windowDc);
        return;
    }
    // From here the text goes straight into the caller's bitmap, so the table stays in it after
    // the window has been updated.
    HGDIOBJ oldBitmap = SelectObject(memoryDc, backBitmap);
    HGDIOBJ oldFont = font ? SelectObject(memoryDc, font) : nullptr;
    SetBkMode(memoryDc, TRANSPARENT);
    right = 0;
    // Text is placed by its baseline, so the first line lies one ascent below the top.
    int y = top + ascent;
    SetTextColor(memoryDc, kTitleColour);
    SetTextAlign(memoryDc, TA_BASELINE);
    TextOut(memoryDc, left, y, "High Scores", 11);
    SetTextColor(memoryDc, kRowColour);
    y += lineHeight;
    int lastRatingWidth = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string number = std::to_string(r + 1);
        TextOut(memoryDc, left, y, number.c_str(), static_cast<int>(number.size()));
        const std::string name = FitText(memoryDc, rows[r].name, kNameWidth, 1);
        TextOut(memoryDc, left + kNameColumn, y, name.c_str(), static_cast<int>(name.size()));
        std::string rating = FitText(memoryDc, RatingText(rows[r].rating), kRatingWidth, 0);
        lastRatingWidth = std::min(TextWidth(memoryDc, rating), kRatingWidth);
        TextOut(memoryDc, left + kRatingColumn, y, rating.c_str(), static_cast<int>(rating.size()));
        y += lineHeight;
    }
    SetTextAlign(memoryDc, TA_TOP);
    right = left + kRatingColumn + lastRatingWidth;
    bottom = y;
    // Copies from the bitmap at the same coordinates, so the background around the letters comes
    // along.
    BitBlt(windowDc, left, top, right - left + 5, bottom - top, memoryDc, left, top, SRCCOPY);
    if (oldFont)
        SelectObject(memoryDc, oldFont);
    // The bitmap must be out of the device context before that is deleted, so that the caller can
    // select it elsewhere.
    SelectObject(memoryDc, oldBitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
}

} // namespace game
