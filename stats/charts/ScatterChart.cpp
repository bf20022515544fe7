/*
 * Plots one statistic against another for a single year, with a point for each common country.
 * Loading either statistic runs afterLoad, which rebuilds the axis ranges, common years and common
 * countries, settles the year with the slider and invalidates the window. Painting works from that
 * state: valuesOf picks a country's two values for the shown year, pixelOf turns them into a
 * position, and render draws there and records it in plotted_. Clicks are matched against those
 * recorded positions, so a hit needs an earlier render. The ranges span all years of a record, so
 * moving the slider moves the flags but not the scales.
 */
#include "stats/charts/ScatterChart.h"
#include "stats/charts/ChartDrawing.h"
#include "stats/charts/LabelSteps.h"

#include "framework/AppInstance.h"
#include "framework/BltTransparent.h"
#include "framework/widgets/MainWindowLink.h"
#include "framework/widgets/PopList.h"
#include "globe/WaitCursor.h"
#include "globe/minicons/minicons.h"
#include "stats/StatServices.h"

#include "Generic/Utils/ERROR/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Stands in as the slider's single entry and as the shared year when two loaded statistics have no
// year in common.
constexpr int kNoCommonYear = 1992;

SIZE Extent(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Works on the magnitude and drops the sign, so -1000 gives 3 and 0.01 gives -2; callers keep
// track of the sign themselves. Zero gives 0 instead of minus infinity.
float Log(float v) { return v == 0 ? 0.0f : static_cast<float>(std::log10(std::fabs(static_cast<double>(v)))); }

// The column of a calendar year, -1 when the year has none.
int ColumnOf(const StatRecord& r, int year) {
    // A step of 0 counts as yearly, which also keeps the remainder and the division below from
    // dividing by zero.
    const int step = r.yearStep ? r.yearStep : 1;
    // With years 1990 to 2000 and a step of 5, 1995 is column 1, while 1997 leaves a remainder of
    // 2 and has no column.
    if (year < r.firstYear || year > r.lastYear || (year - r.firstYear) % step != 0)
        return -1;
    return (year - r.firstYear) / step;
}

bool ColumnHasValue(const StatRecord& r, int column) {
    for (int c = 0; c < r.countryCount; ++c)
        if (IsStatValuePresent(r.value(c, column)))
            return true;
    return false;
}

} // namespace

std::vector<int> ScatterCommonYears(const StatRecord& x, const StatRecord& y) {
    std::vector<int> out;
    const int first = std::max(x.firstYear, y.firstYear);
    const int last = std::min(x.lastYear, y.lastYear);
    // The walk takes the finer of the two steps and leaves it to ColumnOf to reject years the
    // coarser record lacks. For a yearly record from 1992 and a five-year one from 1990 it starts
    // at 1992 and keeps 1995, 2000 and so on. The lower bound of 1 makes sure the loop advances.
    const int step = std::max(1, static_cast<int>(std::min(x.yearStep ? x.yearStep : 1, y.yearStep ? y.yearStep : 1)));
    // The years come out in ascending order, which the search in afterLoad relies on.
    for (int a = first; a <= last; a += step) {
        const int cx = ColumnOf(x, a), cy = ColumnOf(y, a);
        if (cx >= 0 && cy >= 0 && ColumnHasValue(x, cx) && ColumnHasValue(y, cy))
            out.push_back(a);
    }
    return out;
}

// Scans every year of the record, not just the shown one. If no value qualifies, min and max keep
// their starting values with min above max, and that is how the other axis code recognises an
// empty range.
ScatterAxis ComputeScatterAxis(const StatRecord& r, bool includeRegions, bool log, bool zeros, int length) {
    ScatterAxis a;
    a.log = log;
    a.length = length;
    for (int c = 0; c < r.countryCount && c < static_cast<int>(r.countryIDs.size()); ++c) {
        if (!includeRegions && IsStatRegionID(r.countryIDs[static_cast<std::size_t>(c)]))
            continue;
        for (int y = 0; y < r.yearCount(); ++y) {
            const float v = r.value(c, y);
            // Zero has no logarithm, so a log axis leaves it out whatever `zeros` says.
            if (!IsStatValuePresent(v) || (v == 0 && (log || !zeros)))
                continue;
            a.min = std::min(a.min, v);
            a.max = std::max(a.max, v);
            if (v > 0)
                a.smallestPositive = std::min(a.smallestPositive, v);
            if (v < 0)
                a.largestNegative = std::max(a.largestNegative, v);
        }
    }
    if (!log)
        return a;
    // These are logarithms of magnitudes, so on an all-negative axis logMin is larger than logMax:
    // -1000 to -10 gives 3 and 1.
    a.logMin = Log(a.min);
    a.logMax = Log(a.max);
    a.logSmallestPositive = Log(a.smallestPositive);
    a.logLargestNegative = Log(a.largestNegative);
    // Each sign gets a share of the axis in proportion to its decades. Values from -100 to -1 and
    // from 10 to 1000 span 2 decades each, so on a length of 296 the zero offset is 2 / 4 * 296 =
    // 148. The gap between -1 and 10 takes no room.
    if (a.min < 0 && a.max >= 0) {
        a.split = true;
        const double negative = std::fabs(static_cast<double>(a.logLargestNegative) - a.logMin);
        const double positive = std::fabs(static_cast<double>(a.logMax) - a.logSmallestPositive);
        a.zeroOffset =
            negative + positive == 0 ? 0 : static_cast<std::int16_t>(negative / (negative + positive) * length);
    }
    return a;
}

// Absent values are treated as 0 and values outside the range land on its nearer end, so the
// result can always be drawn. Callers that must not show an absent value have to test for it
// first.
int ScatterAxisOffset(const ScatterAxis& a, float v, bool vertical) {
    if (!IsStatValuePresent(v))
        v = 0;
    // Covers an empty range and one with a single value. It also guarantees the ordered bounds
    // std::clamp needs and a nonzero divisor for the linear case.
    if (a.min >= a.max)
        return 0;
    v = std::clamp(v, a.min, a.max);
    double offset = 0;
    if (!a.log) {
        // On an axis from 0 to 200 with length 296, the value 50 gives 0.25 * 296 = 74.
        offset = (static_cast<double>(v) - a.min) / (static_cast<double>(a.max) - a.min) * a.length;
    } else {
        // The clamp has already moved a zero to the nearest bound when all values share a sign, so
        // for axes built by ComputeScatterAxis a zero gets this far only on a split axis, where
        // the last branch places it.
        const double l = v == 0 ? a.logSmallestPositive : Log(v);
        if (!a.split) {
            // Without a split all values have one sign: the low end is the smaller magnitude
            // for positive values and the larger for negative ones.
            const double span = std::fabs(static_cast<double>(a.logMax) - a.logMin);
            // The absolute difference serves both signs: 100 on an axis from 10 to 1000 and -100
            // on one from -1000 to -10 both land halfway.
            offset = span == 0 ? 0 : std::fabs(l - a.logMin) / span * a.length;
        } else if (v > 0) {
            // The positive part runs over length - zeroOffset + 1 pixels: from the zero
            // offset on the X axis, from one pixel below it on the Y axis.
            const double span = std::fabs(static_cast<double>(a.logMax) - a.logSmallestPositive);
            // With zero offset 148, length 296 and positives from 10 to 1000, the value 100 gives
            // 148 + trunc(0.5 * 149) = 222 on X and 221 on Y. The value 1000 gives 297 on X and
            // 296 on Y. A single positive magnitude has no span and goes to the far end.
            offset = span == 0 ? a.length
                               : a.zeroOffset - (vertical ? 1 : 0) +
                                     std::trunc((l - a.logSmallestPositive) / span * (a.length - a.zeroOffset + 1));
        } else if (v < 0) {
            // The negative part ends one pixel past the zero offset on the X axis.
            const double span = std::fabs(static_cast<double>(a.logLargestNegative) - a.logMin);
            // With negatives from -100 to -1 and zero offset 148, -10 gives 149 - 74 = 75 on X and
            // 74 on Y, and -100 gives 1 and 0. The difference of logs grows with the magnitude, so
            // it is subtracted to move away from zero.
            offset = span == 0 ? 0
                               : a.zeroOffset + (vertical ? 0 : 1) -
                                     std::trunc((l - a.logLargestNegative) / span * a.zeroOffset);
        } else {
            offset = a.zeroOffset;
        }
    }
    // The upper limit is length + 1 because the positive part of a split X axis ends there.
    return std::clamp(static_cast<int>(std::trunc(offset)), 0, a.length + 1);
}

// The plot area is inset by 8 pixels because flags are drawn from 8 pixels left of and above their
// point. The height loses 8 at the top and 32 at the bottom, where the x labels go: 312 by 312
// becomes 296 by 272.
ScatterChart::ScatterChart(StatChartHost* host, POINT origin, int width, int height, YearBar* yearBar)
    : host_(host), yearBar_(yearBar), plotX_(origin.x + 8), plotY_(origin.y + 8), plotWidth_(width - 16),
      plotHeight_(height - 40) {
    // A slider without a valid position may answer a negative index, which is raised to 0.
    yearIndex_ = yearBar_ ? std::max(0, yearBar_->getIndex()) : 0;
}

ScatterChart::~ScatterChart() { FreeSecondStatistic(); }

POINT ScatterChart::pixelOf(float x, float y) const {
    // Window y grows downwards, so the Y offset is subtracted from the bottom edge of the plot.
    return {plotX_ + ScatterAxisOffset(xAxis_, x), plotY_ + plotHeight_ - ScatterAxisOffset(yAxis_, y, true)};
}

// Answers 0 when there are no common years, which matches no entry of commonYears_.
int ScatterChart::shownYear() const {
    return yearIndex_ >= 0 && yearIndex_ < static_cast<int>(commonYears_.size())
               ? commonYears_[static_cast<std::size_t>(yearIndex_)]
               : 0;
}

void ScatterChart::computeRanges() {
    if (!xRecord_ || !yRecord_)
        return;
    // Regions count only when both statistics include them, so the two axes are scaled over the
    // same kind of places.
    const bool regions = StatIncludesRegions(xStatistic_) && StatIncludesRegions(yStatistic_);
    xAxis_ = ComputeScatterAxis(*xRecord_, regions, log_, true, plotWidth_);
    // A linear Y axis ignores zeros: with values 0, 5 and 90 it runs from 5 to 90, and the zero is
    // clamped to the bottom edge.
    yAxis_ = ComputeScatterAxis(*yRecord_, regions, log_, false, plotHeight_);
}

void ScatterChart::invalidate() {
    // The background is not erased, because render fills the chart's frame itself.
    if (HWND main = host_ ? host_->mainWindow() : nullptr)
        InvalidateRect(main, nullptr, FALSE);
}

void ScatterChart::afterLoad(bool second) {
    // The two loads that set the chart up keep the shown year; later ones go back to the first.
    const bool firstYear = statLoadState == 3;
    if (firstYear)
        yearIndex_ = 0;
    // From the initial 0 the first load gives 2 and the second 3, where it stays. The third load
    // is therefore the first to find 3 on entry and go back to the first year.
    statLoadState = statLoadState == 2 ? 3 : statLoadState == 3 ? 3 : 2;
    // Does nothing until both records are there, so the first of the two set-up loads leaves the
    // axes empty.
    computeRanges();
    commonYears_.clear();
    commonCountries_.clear();
    if (xRecord_ && yRecord_)
        commonYears_ = ScatterCommonYears(*xRecord_, *yRecord_);
    if (!commonYears_.empty()) {
        yearIndex_ = std::clamp(yearIndex_, 0, static_cast<int>(commonYears_.size()) - 1);
        if (yearBar_) {
            // The slider needs the new years before a position is chosen among them. The index is
            // then read back, since it decides which year is really shown, and clamped so that
            // shownYear finds an entry.
            yearBar_->setYears(commonYears_.data(), static_cast<int>(commonYears_.size()));
            if (firstYear)
                yearBar_->setIndex(0);
            else
                yearBar_->selectYear(GetStatYear());
            yearIndex_ = std::clamp(yearBar_->getIndex(), 0, static_cast<int>(commonYears_.size()) - 1);
        } else if (!firstYear) {
            // Without a slider, the first common year not before the shared one is taken: for
            // 1990, 1995, 2000 and a shared year of 1992 that is 1995. If all are earlier, the
            // clamped index stays.
            for (std::size_t i = 0; i < commonYears_.size(); ++i)
                if (commonYears_[i] >= GetStatYear()) {
                    yearIndex_ = static_cast<int>(i);
                    break;
                }
        }
        // Writes back the year that was settled on, which can differ from the one asked for.
        SetStatYear(shownYear());
        // The list follows the order of the X record. Render draws in this order, so later flags
        // cover earlier ones.
        for (int c = 0; c < xRecord_->countryCount && c < static_cast<int>(xRecord_->countryIDs.size()); ++c) {
            const std::int16_t id = xRecord_->countryIDs[static_cast<std::size_t>(c)];
            if (id < 328 && yRecord_->rowOf(id) >= 0)
                commonCountries_.push_back(id);
        }
        if (second) {
            char text[kStatNameLength] = "";
            xTitle_ = GetStatName(text, kStatNameLength, xStatistic_) ? text : "";
            char units[kStatUnitsLength] = "";
            xUnits_ = GetStatUnits(units, kStatUnitsLength, xStatistic_) ? units : "";
        }
        if (host_)
            host_->refillPlaceList();
    } else if (xRecord_ && yRecord_) {
        // Until both statistics are loaded the shown year stays as it is.
        yearIndex_ = 0;
        // commonYears_ stays empty here, so canDisplay answers 0 and render shows a message
        // instead of the plot.
        SetStatYear(kNoCommonYear);
        if (yearBar_) {
            const int only = kNoCommonYear;
            yearBar_->setYears(&only, 1);
        }
    }
    invalidate();
}

// Loads the Y axis. The loader names run the other way round from the methods: this one uses
// LoadSecondStatistic, while loadSecondStatistic fills the X axis through LoadFirstStatistic.
void ScatterChart::loadStatistic(std::int16_t n) {
    // BeginWait and EndWait must stay paired, so a return added between them has to end the wait
    // as well.
    BeginWait();
    yStatistic_ = n;
    statisticChanged = 1;
    StatRecord* r = LoadSecondStatistic(n);
    if (!r)
        Error(3005, 1, "Error loading statistic");
    else
        yRecord_ = r;
    char text[kStatNameLength] = "";
    yTitle_ = GetStatName(text, kStatNameLength, n) ? text : "";
    char units[kStatUnitsLength] = "";
    yUnits_ = GetStatUnits(units, kStatUnitsLength, n) ? units : "";
    afterLoad(false);
    EndWait();
}

void ScatterChart::loadSecondStatistic(std::int16_t n) {
    BeginWait();
    xStatistic_ = n;
    StatRecord* r = LoadFirstStatistic(n);
    if (!r)
        Error(3005, 1, "Error loading statistic");
    else
        xRecord_ = r;
    afterLoad(true);
    EndWait();
}

// True means only that the place has a row and the shown year a column in both records; either
// value may still be absent, so callers test them. On false, x and y hold the axis minimums.
bool ScatterChart::valuesOf(std::int16_t id, float& x, float& y) const {
    x = xAxis_.min;
    y = yAxis_.min;
    if (!xRecord_ || !yRecord_ || commonYears_.empty())
        return false;
    id = static_cast<std::int16_t>(CanonicalCountryID(static_cast<std::uint16_t>(id)));
    const int i = xRecord_->rowOf(id), j = yRecord_->rowOf(id);
    const int year = shownYear();
    // The column is looked up per record because their years can differ: 1995 is column 1 in a
    // record from 1990 with step 5 but column 3 in a yearly one from 1992.
    const int cx = ColumnOf(*xRecord_, year), cy = ColumnOf(*yRecord_, year);
    if (i < 0 || j < 0 || cx < 0 || cy < 0)
        return false;
    x = xRecord_->value(i, cx);
    y = yRecord_->value(j, cy);
    return true;
}

// Answers for the shown year only, so a place can gain or lose its point as the slider moves;
// onIndexChanged refills the place list for that reason.
int ScatterChart::hasCountry(std::int16_t placeId) {
    float x = 0, y = 0;
    return valuesOf(placeId, x, y) && IsStatValuePresent(x) && IsStatValuePresent(y) ? 1 : 0;
}

// Tests for common years and countries, not for values in the shown year, so a displayable chart
// may still have no flags.
int ScatterChart::canDisplay() {
    return xRecord_ && yRecord_ && !commonCountries_.empty() && !commonYears_.empty() ? 1 : 0;
}

void ScatterChart::reloadFromList() {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main || !GetDlgItem(main, kStatListControl))
        return;
    int n = 0;
    // False means the selected row carries no statistic, and the chart then keeps what it shows.
    if (!SelectedStatistic(main, n))
        return;
    loadStatistic(static_cast<std::int16_t>(n));
    HWND second = GetDlgItem(main, kSecondStatListControl);
    if (!second)
        return;
    const LRESULT at = SendMessage(second, LB_GETCURSEL, 0, 0);
    // With nothing selected in the second list, the Y statistic is used for X too. An item value
    // of -1, which is also what LB_ERR is, loads nothing.
    const LRESULT data = at == LB_ERR ? yStatistic_ : SendMessage(second, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    if (data != -1)
        loadSecondStatistic(static_cast<std::int16_t>(data));
}

void ScatterChart::activate() {
    secondCategory_ = 1;
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (HWND second = main ? GetDlgItem(main, kSecondStatListControl) : nullptr)
        FillStatListBox(second, secondCategory_, false);
    // Has to come before the selection below, because refilling the combo ends by selecting the
    // statistics list's category.
    RefreshStatCategoryCombo(kSecondCategoryControl);
    // The pop-up list names the second list's category, not the statistics list's.
    if (auto* combo = dynamic_cast<PopList*>(framework::MainWindowControl(kSecondCategoryControl)))
        combo->setCurSel(combo->findItemData(secondCategory_));
}

// Refilling the list changes what is selected in it, so both statistics are loaded again from the
// lists.
void ScatterChart::setSecondCategory(int category) {
    secondCategory_ = category;
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (HWND second = main ? GetDlgItem(main, kSecondStatListControl) : nullptr)
        FillStatListBox(second, category, false);
    reloadFromList();
}

// May be called before any load: the flag is kept and the next computeRanges applies it. With
// records loaded, the axes must be rebuilt, since a log axis leaves out zeros and needs the
// logarithms of its bounds.
void ScatterChart::setLogScale(int flag, bool invalidateWindow) {
    const bool log = flag != 0;
    if (log == log_)
        return;
    log_ = log;
    if (host_)
        host_->setLogScaleChecked(log);
    if (xRecord_ && yRecord_) {
        computeRanges();
        if (invalidateWindow)
            invalidate();
    }
}

void ScatterChart::onIndexChanged(int index) {
    if (!xRecord_ || !yRecord_ || index < 0 || index >= static_cast<int>(commonYears_.size()))
        return;
    // Set before the test for an unchanged index, so the shared year follows the slider even when
    // nothing needs redrawing.
    SetStatYear(commonYears_[static_cast<std::size_t>(index)]);
    if (index == yearIndex_)
        return;
    BeginWait();
    yearIndex_ = index;
    computeRanges();
    invalidate();
    if (host_)
        host_->refillPlaceList();
    EndWait();
}

// Returns the first match in drawing order. The limit is a radius of about 11.3 pixels: an offset
// of (8, 7) gives 113 and hits, (8, 8) gives 128 and misses.
std::int16_t ScatterChart::flagAt(POINT p) const {
    for (const PlottedFlag& f : plotted_) {
        const long dx = p.x - f.x, dy = p.y - f.y;
        if (dx * dx + dy * dy < 128)
            return f.countryId;
    }
    return 0;
}

void ScatterChart::mouseDown(const POINT* point) {
    const RECT frame{plotX_ - 8, plotY_ - 8, plotX_ + plotWidth_ + 8, plotY_ + plotHeight_ + 8};
    if (!point || !PtInRect(&frame, *point))
        return;
    const std::int16_t id = flagAt(*point);
    HWND main = host_ ? host_->mainWindow() : nullptr;
    HWND list = main ? GetDlgItem(main, kPlaceListControl) : nullptr;
    if (!id || !list)
        return;
    // The list rows are compared by display id, so the flag's id is converted before the search.
    const std::int16_t shown = DisplayCountryID(id);
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == shown) {
            // LB_SETCURSEL sends no selection-change notification, so the row is highlighted
            // without the list reporting a choice.
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
}

void ScatterChart::selectCountry(std::int16_t placeId) {
    if (IsStatRegionID(placeId))
        return;
    float x = 0, y = 0;
    // A place missing from either record is reported as an error, while one that merely lacks a
    // value in the shown year is passed over silently further down.
    if (!valuesOf(placeId, x, y)) {
        Error(3005, 1, "Cannot find country");
        return;
    }
    // The flag is drawn again on top so that it shows over its neighbours.
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main || !IsStatValuePresent(x) || !IsStatValuePresent(y))
        return;
    if (HDC dc = GetDC(main)) {
        const POINT p = pixelOf(x, y);
        if (HBITMAP icon = GetCountryMiniIcon(DisplayCountryID(placeId))) {
            BltTransparent(dc, icon, p.x - 8, p.y - 8, RGB(255, 0, 255));
            DeleteObject(icon);
        }
        ReleaseDC(main, dc);
    }
}

// Ignores the update rectangle and draws the whole chart. GetDC does not validate the window's
// update region, so that is left to the caller.
void ScatterChart::paint(const RECT*) {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main || !xRecord_ || !yRecord_)
        return;
    for (int id : {kSecondStatListControl, kSecondCategoryControl, kStatListControl})
        if (HWND w = GetDlgItem(main, id))
            ShowWindow(w, SW_SHOW);
    if (HDC dc = GetDC(main)) {
        render(dc, false);
        ReleaseDC(main, dc);
    }
}

void ScatterChart::render(HDC dc, bool printing) {
    // On a small screen everything moves up by this offset; the printed page uses the plain
    // coordinates.
    const int o = printing ? 0 : GetSmallScreenOffset();
    // Both ways out restore this state, so changes to the DC do not reach the caller.
    const int saved = SaveDC(dc);
    if (!canDisplay()) {
        const RECT box{44, 108 - o, 356, 420 - o};
        std::string text = commonYears_.empty() ? "These statistics have no years in common."
                                                : "These statistics have no countries in common.";
        // The hint appears only when there are several common years but no common country.
        if (!commonYears_.empty() && commonYears_.size() > 1)
            text += " Try a line chart.";
        DrawChartMessage(dc, box, text.c_str(), false);
        statChartHasData = 0;
        RestoreDC(dc, saved);
        return;
    }
    // The chart has no data pages: "Print Data..." stays greyed while it shows, and so
    // does the Display menu.
    statChartHasData = 1;
    const COLORREF ink = printing ? RGB(0, 0, 0) : RGB(255, 255, 255);
    if (!printing) {
        // The fill reaches 32 pixels below the plot to wipe the old x labels too. The printed
        // outline stops at 8, above the labels.
        RECT frame{plotX_ - 8, plotY_ - 8 - o, plotX_ + plotWidth_ + 8, plotY_ + plotHeight_ + 32 - o};
        FillRect(dc, &frame, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else {
        // Rectangle fills with the current brush, so a hollow one is needed to draw only the
        // outline.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, plotX_ - 8, plotY_ - 8, plotX_ + plotWidth_ + 8, plotY_ + plotHeight_ + 8);
        SelectObject(dc, oldBrush);
    }
    plotted_.clear();
    for (std::int16_t id : commonCountries_) {
        float x = 0, y = 0;
        if (!valuesOf(id, x, y) || !IsStatValuePresent(x) || !IsStatValuePresent(y))
            continue;
        POINT p = pixelOf(x, y);
        p.y -= o;
        // Stored after the shift, so the recorded position is where the flag really appears in the
        // window.
        plotted_.push_back({id, p.x, p.y});
        // The black-and-white page has a dot for each country; the screen its flag.
        HBITMAP icon = printing ? nullptr : GetCountryMiniIcon(DisplayCountryID(id));
        if (icon) {
            BltTransparent(dc, icon, p.x - 8, p.y - 8, RGB(255, 0, 255));
            DeleteObject(icon);
        } else {
            // Without its flag a country is still a point.
            HBRUSH brush = CreateSolidBrush(printing ? RGB(0, 0, 0) : RGB(244, 147, 70));
            RECT dot{p.x - 3, p.y - 3, p.x + 3, p.y + 3};
            FillRect(dc, &dot, brush);
            DeleteObject(brush);
        }
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    // The fonts are a local object, so the previous font is selected back before they go out of
    // scope.
    const ChartFonts fonts(printing);
    HGDIOBJ oldFont = SelectObject(dc, fonts.text());
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(printing ? BLACK_PEN : WHITE_PEN));
    // Y labels right-aligned against their ticks, kept at least 10 pixels apart.
    auto labels = [&](const ScatterAxis& a, double step, bool vertical) {
        // Starts far from every label position, so the first label passes the distance test. A
        // skipped label leaves it unchanged, and distances are measured from the last one
        // accepted.
        int last = 1000;
        auto one = [&](double value, int digits) {
            double rounded = 0;
            std::string text = FormatStatValue(value, digits, &rounded);
            // A y label too wide for the column takes its short form.
            if (vertical)
                text = FitAxisLabel(dc, text, rounded, 40 - Extent(dc, "--").cx);
            const SIZE s = Extent(dc, text);
            if (vertical) {
                // The position comes from the rounded value, so the tick matches the number
                // printed beside it. The box ends 8 pixels below that height, so the text does not
                // stand on top of it.
                const int bottom = plotY_ + plotHeight_ - ScatterAxisOffset(a, static_cast<float>(rounded), true) + 8 - o;
                if (std::abs(bottom - last) < 10)
                    return;
                last = bottom;
                const SIZE t = Extent(dc, "--");
                RECT tick{40 - t.cx, bottom - s.cy, 40, bottom};
                RECT box{tick.left - s.cx, tick.top, tick.left, bottom};
                DrawText(dc, "--", -1, &tick, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
                DrawText(dc, text.c_str(), -1, &box, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
            } else {
                const int x = plotX_ + ScatterAxisOffset(a, static_cast<float>(rounded));
                // Labels need their own width plus 4 pixels from the previous tick: one 30 pixels
                // wide is dropped within 34.
                if (std::abs(x - last) < s.cx + 4)
                    return;
                last = x;
                MoveToEx(dc, x, 404 - o, nullptr);
                LineTo(dc, x, 396 - o);
                RECT box{x - s.cx / 2, 420 - o - s.cy, x + s.cx / 2 + 1, 420 - o};
                // A label that would stick out of the chart's width is left off, but its tick
                // stays.
                if (box.left >= 44 && box.right <= 356)
                    DrawText(dc, text.c_str(), -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
        };
        // Only an empty range stops here. A single value goes on with a zero span, which is why
        // the steps below fall back to 1.
        if (a.min > a.max)
            return;
        if (!a.log) {
            double s = (static_cast<double>(a.max) - a.min) * step;
            if (s == 0)
                s = 1;
            // The step is a share of the range: 0 to 200 with 0.1 gives a label every 20. The
            // small tolerance keeps the last label when rounding puts it a hair above the maximum.
            ForEachLabelStep(
                a.min, s, [&](double v) { return v <= a.max + s * 1e-6; }, [&](double v) { one(v * 1.000001, 2); });
            return;
        }
        const double negative = std::fabs(static_cast<double>(a.logLargestNegative) - a.logMin);
        const double positive = std::fabs(static_cast<double>(a.logMax) - a.logSmallestPositive);
        // In log scale the step is a share of the decades: 2 negative and 2 positive with 0.1 give
        // 0.4, so labels from 10 up go to about 25 and then 63.
        double s = step * (a.split ? negative + positive : a.min < 0 ? negative : positive);
        if (s == 0)
            s = 1;
        // Runs from the largest magnitude down to the smallest, hence the negative step: -100,
        // then about -40, towards zero.
        if (a.min < 0)
            ForEachLabelStep(
                a.logMin, -s, [&](double p) { return p >= a.logLargestNegative - 1e-9; },
                [&](double p) { one(-std::pow(10.0, p), 1); });
        // Starts the spacing afresh, so the first positive label is drawn even close to the last
        // negative one.
        last = 1000;
        if (a.max > 0)
            ForEachLabelStep(
                a.logSmallestPositive, s, [&](double p) { return p <= a.logMax + 1e-9; },
                [&](double p) { one(std::pow(10.0, p), 1); });
    };
    labels(yAxis_, 0.1, true);
    labels(xAxis_, 0.2, false);
    // The x units start after the log scale note, which shares their row.
    int unitsLeft = 44;
    if (log_)
        unitsLeft = std::max(unitsLeft, DrawLogScaleNote(dc, o) + 4);
    if (!yUnits_.empty()) {
        const SIZE s = Extent(dc, yUnits_);
        // Centred on x = 35 but kept 2 pixels from the window's edge: a width of 50 starts at 10,
        // a width of 80 at 2 instead of -5.
        const int left = std::max(2, 35 - static_cast<int>(s.cx) / 2);
        RECT box{left, 100 - o - s.cy, left + s.cx, 100 - o};
        DrawText(dc, yUnits_.c_str(), -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (!xUnits_.empty()) {
        // Under the x labels, left of the year slider (which would cover it further right).
        const SIZE s = Extent(dc, xUnits_);
        RECT box{unitsLeft, 424 - o, unitsLeft + (printing ? s.cx : std::min<int>(s.cx, 192 - unitsLeft)), 424 - o + s.cy};
        DrawText(dc, xUnits_.c_str(), -1, &box,
                 DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | (printing ? 0u : static_cast<UINT>(DT_END_ELLIPSIS)));
    }
    SelectObject(dc, fonts.bold());
    if (!xTitle_.empty() && !yTitle_.empty()) {
        char text[2 * kStatNameLength + 32];
        std::snprintf(text, sizeof text, "%s vs.\r\n%s in %d", yTitle_.c_str(), xTitle_.c_str(), shownYear());
        // The text is measured first so that its bottom can stay fixed at 84 and a taller title
        // grows upwards, away from the plot.
        RECT measure{44, 0, 640, 0};
        DrawText(dc, text, -1, &measure, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
        const int h = measure.bottom - measure.top;
        RECT box{44, 84 - o - h, 640, 84 - o};
        DrawText(dc, text, -1, &box, DT_LEFT | DT_NOPREFIX);
    }
    if (!printing) {
        SelectObject(dc, fonts.heavy());
        for (auto [text, top] : {std::pair{"Y Axis", 215}, std::pair{"X Axis", kSecondCategoryTop}}) {
            const SIZE s = Extent(dc, text);
            RECT box{481 - s.cx, top - o, 481, top - o + s.cy};
            DrawText(dc, text, -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}
