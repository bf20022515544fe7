/*
 * Ranks the countries of one statistic in one year by value, shows them as owner-drawn rows of a
 * child list box and prints them in pages. loadStatistic drives the rest: it fetches the record,
 * rebuilds the valid years, sorts the entries and adds one list row per entry, so a row's index is
 * also its index in entries_. The year travels through the shared statistics year: the slider's
 * callback stores it and reloads, and buildYears turns it back into a position. Bars are computed
 * at drawing time, so a change of scale needs a repaint but no reload. The main window part
 * (title, units, messages) is drawn by paint, the rows by drawItem.
 */
#include "stats/charts/RankingChart.h"
#include "stats/charts/ChartDrawing.h"

#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/WaitCursor.h"
#include "globe/minicons/minicons.h"
#include "globe/places/PlaceDatabase.h"
#include "stats/StatServices.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The x of the zero line inside a row. Positive bars run right from 224 to at most 287 and
// negative ones left to at least 161, so the longest bar still fits the 288-pixel row.
constexpr int kBarOrigin = 224;
constexpr int kBarFullScale = 63;

HFONT Font(HFONT f) { return f ? f : reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)); }

// Gives an empty string when the database has no name. The buffer is the length of the source plus
// its terminator, so the conversion must not lengthen the text.
std::string CountryName(std::int16_t id) {
    const char* name = getPlaceNameFromPlaceID(appInstance, DisplayCountryID(id), kPlaceCountries);
    if (!name)
        return {};
    std::vector<char> ansi(std::strlen(name) + 1);
    MacToAnsiCopy(name, ansi.data());
    return ansi.data();
}

SIZE Extent(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

} // namespace

// Countries without data are dropped before sorting, so an entry's position plus one is its rank.
// The loop stops at the shorter of countryCount and the ID array, which keeps the index valid if
// the two disagree.
std::vector<RankEntry> RankStatistic(const StatRecord& r, int column) {
    std::vector<RankEntry> out;
    for (int c = 0; c < r.countryCount && c < static_cast<int>(r.countryIDs.size()); ++c) {
        const float v = r.value(c, column);
        if (StatValueHasData(v))
            out.push_back({v, r.countryIDs[static_cast<std::size_t>(c)]});
    }
    std::stable_sort(out.begin(), out.end(), [](const RankEntry& a, const RankEntry& b) { return a.value > b.value; });
    return out;
}

// The ranking is sorted, so its largest magnitude is at one of its ends, and positive and negative
// bars share that one scale: with ends 10 and -40 at full scale 63, the 10 gets 15 pixels and the
// -40 all 63.
int RankBarLength(float v, float first, float last, bool log, int fullScale) {
    const double m = std::max(std::fabs(static_cast<double>(first)), std::fabs(static_cast<double>(last)));
    if (v == 0 || m == 0)
        return 0;
    if (!log)
        return static_cast<int>(std::trunc(std::fabs(v) / m * fullScale));
    // Adding 1 before the logarithm keeps magnitudes below 1 from going negative. With a maximum
    // of 9999, the value 99 gets 2/4 of 63, so 31 pixels, where the linear scale would give 0. The
    // span is zero only when the maximum is so tiny that adding it to 1 changes nothing.
    const double span = std::log10(m + 1);
    return span == 0 ? 0 : static_cast<int>(std::trunc(std::log10(std::fabs(v) + 1.0) / span * fullScale));
}

namespace {
// The fonts of the data pages keep the size they have to the rows on a 300-dpi letter page
// (a row unit of 40 pixels), so the rows never clip their text on other printers.
int PrintFontHeight(int at300Dpi, int rowUnit) { return std::max(8, at300Dpi * rowUnit / 40); }
} // namespace

// Rounds up: 37 rows take one page and 38 take two.
int RankPageCount(int rows) { return rows <= 0 ? 0 : (rows + kRankRowsPerPage - 1) / kRankRowsPerPage; }

// The host and the slider are borrowed and either may be null. The list box is not made here but
// at the first loadStatistic.
RankingChart::RankingChart(StatChartHost* host, YearBar* yearBar) : host_(host), yearBar_(yearBar) {
    yearIndex_ = yearBar_ ? yearBar_->getIndex() : 0;
    if (HWND main = host_ ? host_->mainWindow() : nullptr)
        InvalidateRect(main, nullptr, FALSE);
}

RankingChart::~RankingChart() {
    if (listBox_)
        DestroyWindow(listBox_);
}

// The slider's own array and index win while they are in range; after that come the chart's years,
// and the shared statistics year when there are none.
int RankingChart::shownYear() const {
    if (yearBar_ && yearBar_->getYears() && yearBar_->getIndex() >= 0 && yearBar_->getIndex() < yearBar_->getCount())
        return yearBar_->getYears()[yearBar_->getIndex()];
    return yearIndex_ >= 0 && yearIndex_ < static_cast<int>(years_.size())
               ? years_[static_cast<std::size_t>(yearIndex_)]
               : GetStatYear();
}

// Needs a loaded record_. Fills two parallel arrays: yearIndices_ holds the record's columns and
// years_ the calendar years. With first year 1960 and step 5, column 3 becomes 1975. A step of 0
// counts as 1.
void RankingChart::buildYears() {
    GetValidYears(record_, nullptr, &yearIndices_);
    const int step = record_->yearStep ? record_->yearStep : 1;
    years_.clear();
    for (std::int16_t c : yearIndices_)
        years_.push_back(record_->firstYear + c * step);
    yearIndex_ = 0;
    // Takes the last year not after the statistics year, given ascending years: of 1970, 1980 and
    // 1990, a statistics year of 1985 picks 1980. If all are later, the first stays chosen.
    for (std::size_t i = 0; i < years_.size(); ++i)
        if (years_[i] <= GetStatYear())
            yearIndex_ = static_cast<int>(i);
    if (yearBar_) {
        // The slider shows the year the ranking is of: the last one not after the
        // statistics year.
        yearBar_->setYears(years_.data(), static_cast<int>(years_.size()));
        yearBar_->setIndex(yearIndex_);
    }
    // Writes the chosen year back, so the shared year becomes one this statistic has. The test
    // keeps an empty year list from being read.
    if (yearIndex_ < static_cast<int>(years_.size()))
        SetStatYear(years_[static_cast<std::size_t>(yearIndex_)]);
}

// Each BeginWait needs its EndWait, so the early return for a failed load calls it too.
void RankingChart::loadStatistic(std::int16_t n) {
    BeginWait();
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!listBox_ && main) {
        // Made once and reused for later statistics. It lacks WS_VISIBLE, so it stays hidden until
        // paint finds enough entries to show.
        listBox_ = CreateWindow(
            "LISTBOX", "",
            WS_CHILD | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_NOTIFY, 48,
            112 - GetSmallScreenOffset(), 304, 304, main,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kRankingListControl)), appInstance, nullptr);
        if (!listBox_)
            Error(3003, 0);
    }
    statistic_ = n;
    record_ = LoadFirstStatistic(n);
    statLoadState = 0;
    statisticChanged = 1;
    // The entries and the list rows are emptied together, before the early return, because
    // drawItem looks entries up by row index.
    entries_.clear();
    if (listBox_)
        SendMessage(listBox_, LB_RESETCONTENT, 0, 0);
    if (!record_) {
        EndWait();
        return;
    }
    buildYears();
    if (main) {
        // The title and the units lie in this strip above the list, on the main window, so
        // resetting the list does not repaint them.
        RECT strip{0, 0, 640, 100};
        InvalidateRect(main, &strip, FALSE);
    }
    char text[kStatNameLength] = "";
    title_ = GetStatName(text, kStatNameLength, n) ? text : "";
    char units[kStatUnitsLength] = "";
    units_ = GetStatUnits(units, kStatUnitsLength, n) ? units : "";
    if (canDisplay()) {
        // yearIndex_ is a position among the valid years, not a column of the record, so it goes
        // through yearIndices_. canDisplay has already ruled out an empty array.
        entries_ = RankStatistic(*record_, yearIndices_[static_cast<std::size_t>(yearIndex_)]);
        if (listBox_) {
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                // The text is a dummy, since drawItem paints the rows. The list has no LBS_SORT,
                // so rows keep the order of the ranking.
                const LRESULT at = SendMessage(listBox_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
                SendMessage(listBox_, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
            }
        }
        // The selection survives a change of statistic or year while the country still has an
        // entry; otherwise it is forgotten.
        if (selectedCountry_ != -1) {
            const auto found = std::find_if(entries_.begin(), entries_.end(),
                                            [&](const RankEntry& e) { return e.countryId == selectedCountry_; });
            if (found == entries_.end())
                selectedCountry_ = -1;
            else if (listBox_)
                SendMessage(listBox_, LB_SETCURSEL, static_cast<WPARAM>(found - entries_.begin()), 0);
        }
    }
    // Comes after record_ is replaced, so hasCountry already answers for the new statistic.
    if (host_)
        host_->refillPlaceList();
    EndWait();
}

// Looks at the whole statistic, not the shown year: a year may still leave fewer than two entries,
// which paint tests for itself.
int RankingChart::canDisplay() { return record_ && record_->countryCount > 1 && !yearIndices_.empty() ? 1 : 0; }

// Tells whether the statistic has a row for the country, even if that row has no value in the
// shown year and so no entry in the ranking.
int RankingChart::hasCountry(std::int16_t placeId) {
    return record_ && record_->rowOf(
                          static_cast<std::int16_t>(CanonicalCountryID(static_cast<std::uint16_t>(placeId)))) >= 0
               ? 1
               : 0;
}

void RankingChart::reloadFromList() {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    HWND list = main ? GetDlgItem(main, kStatListControl) : nullptr;
    if (!list)
        return;
    // With nothing selected in the statistics list, the chart reloads the statistic it already
    // has, so a change of year still takes effect.
    if (SendMessage(list, LB_GETCURSEL, 0, 0) == LB_ERR) {
        loadStatistic(statistic_);
        return;
    }
    int n = 0;
    if (SelectedStatistic(main, n))
        loadStatistic(static_cast<std::int16_t>(n));
}

// The index counts valid years. It is stored as a calendar year, and the reload finds the same
// position again in buildYears. The test for an empty array must come first, because clamp needs
// an upper bound not below the lower one.
void RankingChart::onIndexChanged(int index) {
    if (!yearIndices_.empty() && record_) {
        index = std::clamp(index, 0, static_cast<int>(yearIndices_.size()) - 1);
        const int step = record_->yearStep ? record_->yearStep : 1;
        SetStatYear(yearIndices_[static_cast<std::size_t>(index)] * step + record_->firstYear);
    }
    reloadFromList();
}

// Entries are compared by canonical ID, so the given ID is converted first. A country without an
// entry leaves the selection as it was. LB_SETCURSEL sends no LBN_SELCHANGE, so this does not lead
// back into selectRankRow.
void RankingChart::selectCountry(std::int16_t placeId) {
    const auto id = static_cast<std::int16_t>(CanonicalCountryID(static_cast<std::uint16_t>(placeId)));
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].countryId == id) {
            if (listBox_)
                SendMessage(listBox_, LB_SETCURSEL, i, 0);
            selectedCountry_ = id;
            return;
        }
}

// The opposite direction of selectCountry: a click on a row selects the country in the place list.
// That list is searched by display ID, while selectedCountry_ keeps the ID of the entry. If the
// place list lacks the country, nothing changes.
void RankingChart::selectRankRow(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size()))
        return;
    const std::int16_t shown = DisplayCountryID(entries_[static_cast<std::size_t>(row)].countryId);
    HWND main = host_ ? host_->mainWindow() : nullptr;
    HWND list = main ? GetDlgItem(main, kPlaceListControl) : nullptr;
    if (!list)
        return;
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == shown) {
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            selectedCountry_ = entries_[static_cast<std::size_t>(row)].countryId;
            return;
        }
}

// The height of 16 is repeated in drawItem and clearBelowRows and must change in all of them
// together. Windows asks for it while the list box is being created, before listBox_ is set.
int RankingChart::measureItem(MEASUREITEMSTRUCT* item) {
    if (item) {
        item->itemWidth = 288;
        item->itemHeight = 16;
    }
    return 1;
}

int RankingChart::drawItem(const DRAWITEMSTRUCT* item) {
    // An empty list asks to draw item -1 (the focus rectangle): there is no row to draw.
    if (!item || item->itemID == static_cast<UINT>(-1) || item->itemID >= entries_.size())
        return 1;
    HDC dc = item->hDC;
    const RankEntry& e = entries_[item->itemID];
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const int top = item->rcItem.top;
    // The whole row is filled on each call, so a change of selection leaves nothing of the former
    // colours.
    RECT row{0, top, 288, top + 16};
    HBRUSH back = selected ? reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
                           : reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &row, back);
    const COLORREF ink = selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
    SetTextColor(dc, ink);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, Font(GetTerrox10Font()));
    char text[64];
    std::snprintf(text, sizeof text, "%4d.", static_cast<int>(item->itemID) + 1);
    RECT box{0, top, 32, top + 16};
    DrawText(dc, text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (HBITMAP icon = GetCountryMiniIcon(DisplayCountryID(e.countryId))) {
        BltTransparent(dc, icon, 24, top, RGB(255, 0, 255));
        // The icon bitmap belongs to the caller and is released after each row; keeping it would
        // leak a GDI object with every repaint.
        DeleteObject(icon);
    }
    std::string name = CountryName(e.countryId);
    std::vector<char> fitted(name.begin(), name.end());
    // The zero bytes end the string, which the copy of the name lacks, and leave room for the
    // ellipsis.
    fitted.resize(fitted.size() + 8, '\0');
    FitTextEllipsis(dc, fitted.data(), 100);
    box = {48, top, 148, top + 16};
    DrawText(dc, fitted.data(), -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const std::string value = FormatStatValue(e.value, 4);
    // The value stands on the side of the zero line that its bar does not use: negative values
    // start at 226, right of the line at 224, and the others end at 222, left of it.
    if (std::signbit(e.value)) {
        box = {226, top, 298, top + 16};
        DrawText(dc, value.c_str(), -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        box = {150, top, 222, top + 16};
        DrawText(dc, value.c_str(), -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The first and last entries are the largest and smallest values, which set the scale for
    // every row.
    const int length = RankBarLength(e.value, entries_.front().value, entries_.back().value, log_ != 0, kBarFullScale);
    RECT bar = e.value < 0 ? RECT{kBarOrigin - length, top + 2, kBarOrigin, top + 14}
                           : RECT{kBarOrigin, top + 2, kBarOrigin + length, top + 14};
    if (length > 0)
        FillRect(dc, &bar, reinterpret_cast<HBRUSH>(GetStockObject(selected ? WHITE_BRUSH : BLACK_BRUSH)));
    HPEN dotted = CreatePen(PS_DOT, 1, ink);
    HGDIOBJ oldPen = SelectObject(dc, dotted);
    MoveToEx(dc, 0, top + 15, nullptr);
    LineTo(dc, 288, top + 15);
    // The pen must be out of the DC before it is deleted, as GDI does not free a selected object
    // properly.
    SelectObject(dc, oldPen);
    DeleteObject(dotted);
    SelectObject(dc, oldFont);
    return 1;
}

// A flag other than 0 or 1 leaves the mode and the menu's check mark alone and only repaints. The
// main window is repainted too because paint adds the log-scale note there.
void RankingChart::setLogScale(int flag) {
    if (flag == 0 || flag == 1) {
        log_ = flag;
        if (host_)
            host_->setLogScaleChecked(flag == 1);
    }
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (record_ && main)
        InvalidateRect(main, nullptr, FALSE);
    if (listBox_)
        InvalidateRect(listBox_, nullptr, FALSE);
}

// The list draws only its rows: a ranking of fewer countries than the list has room for
// leaves the rest of the chart's box, which is blackened here so that nothing of the view
// shown before stays under the rows.
void RankingChart::clearBelowRows() {
    RECT client;
    GetClientRect(listBox_, &client);
    const LRESULT count = SendMessage(listBox_, LB_GETCOUNT, 0, 0);
    const LRESULT top = SendMessage(listBox_, LB_GETTOPINDEX, 0, 0);
    // Only rows from the top index down count, so scrolling is allowed for. Ten unscrolled rows
    // end at 160, and the rest of the 304-pixel list is blackened; from 19 rows on nothing is left
    // to fill.
    const LONG rowsBottom = static_cast<LONG>(std::max<LRESULT>(0, count - top)) * 16;
    if (rowsBottom >= client.bottom)
        return;
    HDC dc = GetDC(listBox_);
    if (!dc)
        return;
    RECT below{client.left, rowsBottom, client.right, client.bottom};
    FillRect(dc, &below, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(listBox_, dc);
}

// Draws through GetDC and ignores the update rectangle, so title and units are drawn in full on
// each call.
void RankingChart::paint(const RECT*) {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main)
        return;
    if (HWND list = GetDlgItem(main, kStatListControl))
        ShowWindow(list, SW_SHOW);
    HDC dc = GetDC(main);
    if (!dc)
        return;
    const int o = GetSmallScreenOffset();
    // Tests the entries rather than canDisplay, so a year with fewer than two values also hides
    // the list and turns off data printing.
    if (entries_.size() > 1) {
        if (listBox_) {
            ShowWindow(listBox_, SW_SHOW);
            clearBelowRows();
        }
        statChartHasData = 1;
        if (host_)
            host_->setPrintDataEnabled(true);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        HGDIOBJ oldFont = SelectObject(dc, Font(GetTerroxB11Font()));
        if (!title_.empty()) {
            char text[kStatNameLength + 16];
            std::snprintf(text, sizeof text, "%s in %d", title_.c_str(), shownYear());
            // The box is placed from its bottom edge, so the title ends at the same height
            // whatever the font measures.
            RECT box{44, 78 - o - Extent(dc, text).cy, 640, 78 - o};
            DrawText(dc, text, -1, &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, Font(GetTerrox10Font()));
        if (!units_.empty()) {
            const SIZE s = Extent(dc, units_);
            // Units are centred on x 35 but start no further left than 2: a text 40 wide starts at
            // 15, one 80 wide at 2 instead of -5.
            const int left = std::max(2, 35 - static_cast<int>(s.cx) / 2);
            RECT box{left, 100 - o - s.cy, left + s.cx, 100 - o};
            DrawText(dc, units_.c_str(), -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (log_) {
            DrawLogScaleNote(dc, o);
        }
        SelectObject(dc, oldFont);
    } else {
        if (listBox_)
            ShowWindow(listBox_, SW_HIDE);
        const RECT box{48, 112 - o, 336, 400 - o};
        std::string text;
        // The order of the tests matters: the later ones read record_, so the null case comes
        // first.
        if (!record_)
            text = "Unfortunately there seems to have been an internal error in the Terrox. We recommend that you "
                   "close the terrox down and try again.";
        else if (yearIndices_.empty())
            text = "There are no valid years defined for this statistic. You cannot view this statistic at all.";
        else if (record_->countryCount == 0)
            text = std::string("There are no valid countries defined for this statistic.") +
                   (yearIndices_.size() > 1 ? " Try using a Line Chart." : "");
        else
            text = "There is only one time-series for this statistic. You cannot display this with a Ranking "
                   "Chart. Try using a Line Chart.";
        DrawChartMessage(dc, box, text.c_str(), false);
        statChartHasData = 0;
        if (host_)
            host_->setPrintDataEnabled(false);
    }
    ReleaseDC(main, dc);
}

// Hands back the space it used through height, which print adds to each row's top. Without a title
// that is 0 and the rows move up.
void RankingChart::printHeader(HDC dc, int width, int rowUnit, int& height) {
    height = 0;
    if (title_.empty())
        return;
    HFONT font = CreateFont(PrintFontHeight(70, rowUnit), 0, 0, 0, 100, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
    HGDIOBJ old = SelectObject(dc, font);
    char text[kStatNameLength + 16];
    std::snprintf(text, sizeof text, "%s in %d", title_.c_str(), shownYear());
    const SIZE s = Extent(dc, text);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT box{0, 0, width, s.cy};
    DrawText(dc, text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    MoveToEx(dc, 0, s.cy + 16, nullptr);
    LineTo(dc, width, s.cy + 16);
    SelectObject(dc, old);
    DeleteObject(font);
    // The rule lies 16 units under the text, and another 16 separate it from the rows.
    height = s.cy + 32;
}

// Returns 0 only without a printer DC; a failed start or a page error still returns 1.
int RankingChart::print(HDC printer) {
    if (!printer)
        return 0;
    StatPrinting* printing = GetStatPrinting();
    if (!printing || !printing->initPrinting(printer, host_ ? host_->mainWindow() : nullptr, "Terrox '97"))
        return 1;
    // Lets pending painting finish before the print loop keeps the thread busy.
    if (HWND main = host_ ? host_->mainWindow() : nullptr)
        UpdateWindow(main);
    const int pages = RankPageCount(static_cast<int>(entries_.size()));
    // The row unit follows the page height: 3300 printable pixels give 40. Each row takes two
    // units, so 37 rows need 2960 pixels, plus the header and one unit above the first row.
    const int rowUnit = static_cast<int>(std::trunc(GetDeviceCaps(printer, VERTRES) * 0.012285012285012284));
    HFONT font = CreateFont(PrintFontHeight(50, rowUnit), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    // Runs on across the pages, so numbering continues and the last page stops at the last entry.
    std::size_t n = 0;
    for (int page = 0; page < pages; ++page) {
        // The first page needs no nextPage call; later ones do, and a failure ends the loop but
        // still reaches termPrinting and the font's release below.
        if (page > 0 && !printing->nextPage(printer)) {
            Error(3005, 1, "Error occurred print page %d", page);
            break;
        }
        const int saved = SaveDC(printer);
        const int w = GetDeviceCaps(printer, HORZRES);
        const int u = rowUnit;
        printFooter(printer);
        int header = 0;
        printHeader(printer, w, u, header);
        HGDIOBJ oldFont = SelectObject(printer, font);
        SetBkMode(printer, TRANSPARENT);
        SetTextColor(printer, RGB(0, 0, 0));
        // The zero line of the printed bars, just right of the middle so that negative values have
        // a gap. On a page 2400 wide it is at 1232, leaving 1168 for the longest bar.
        const int c = w / 2 + 32;
        for (int row = 0; row < kRankRowsPerPage && n < entries_.size(); ++row, ++n) {
            const RankEntry& e = entries_[n];
            const int t = header + u + row * 2 * u;
            const std::string number = std::to_string(n + 1);
            RECT box{0, t, Extent(printer, number).cx, t + 2 * u};
            DrawText(printer, number.c_str(), -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            const std::string value = FormatStatValue(e.value, 4);
            const int tw = Extent(printer, value).cx + 2;
            RECT valueBox = e.value < 0 ? RECT{w / 2 + 2, t, w / 2 + 2 + tw, t + 2 * u}
                                        : RECT{w / 2 - 2 - tw, t, w / 2 - 2, t + 2 * u};
            DrawText(printer, value.c_str(), -1, &valueBox,
                     (e.value < 0 ? DT_LEFT : DT_RIGHT) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            // A long name is cut short before it would run into its value.
            const std::string name = CountryName(e.countryId);
            const int nameX = w * 200 / 2159; // 20 mm across a letter page
            // For a negative value the name may run up to the middle, since the value stands right
            // of it; otherwise it ends one row unit before the value.
            const int nameEnd = (e.value < 0 ? w / 2 : valueBox.left) - u;
            box = {nameX, t, std::min<int>(nameX + Extent(printer, name).cx, nameEnd), t + 2 * u};
            DrawText(printer, name.c_str(), -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            const int length = RankBarLength(e.value, entries_.front().value, entries_.back().value, log_ != 0, w - c);
            RECT bar = e.value < 0 ? RECT{c - length, t + u / 2, c, t + 3 * u / 2}
                                   : RECT{c, t + u / 2, c + length, t + 3 * u / 2};
            if (length > 0)
                FillRect(printer, &bar, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        SelectObject(printer, oldFont);
        RestoreDC(printer, saved);
    }
    printing->termPrinting();
    // One font serves all pages. Each page puts the old font back first, so it is no longer
    // selected here.
    DeleteObject(font);
    return 1;
}
