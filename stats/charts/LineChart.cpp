/*
 * Draws a statistic over its valid years as lines for up to six chosen countries, with a box plot
 * of all countries behind them. Loading a statistic finds its valid years, resolves the chosen ids
 * to rows, computes the scale, and only then the points and box plot, since each step uses the
 * ones before. Painting and printing share the same axis, legend and plot routines, which read
 * these stored results. LineValueToY places lines, box plot and axis labels alike, so they stay
 * aligned. The chosen countries outlive a chart in a file-level array that the constructor reads
 * and the destructor writes.
 */
#include "stats/charts/LineChart.h"
#include "stats/charts/ChartDrawing.h"
#include "stats/charts/LabelSteps.h"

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

// Kept from one line chart to the next of a run.
std::array<std::int16_t, kLineSlots> lineChartCountries{};

// Indexed by slot, so a country keeps its colour in the plot and the legend for as long as it
// keeps its slot.
constexpr COLORREF kSlotColours[kLineSlots] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                               RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
constexpr COLORREF kSlotPrintColours[kLineSlots] = {RGB(0, 0, 0),       RGB(64, 64, 64),    RGB(96, 96, 96),
                                                    RGB(128, 128, 128), RGB(192, 192, 192), RGB(224, 224, 224)};
// Line segments that end in this year or later are drawn dashed on screen.
constexpr int kDashedFromYear = 1993;

bool CountsInRange(const StatRecord& r, int row, bool includeRegions) {
    return includeRegions || !IsStatRegionID(r.countryIDs[static_cast<std::size_t>(row)]);
}

// The scale's bounds and the plotted values both go through this function, so a value equal to a
// bound gives exactly the same log.
float Log(float v) { return static_cast<float>(LogMagnitude(v)); }

// Measures with the font selected in the device context, so the font must be selected first. The
// size stays zero if the call fails.
SIZE Extent(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

} // namespace

// Covers every year of the counted rows, not just the countries on show, so adding or removing a
// country never requires a new scale. The running bounds start from LineScale's initial values.
// The other functions treat min above max as a range without values.
LineScale ComputeLineScale(const StatRecord& r, bool includeRegions, bool log, int y0, int height) {
    LineScale s;
    s.log = log;
    s.y0 = y0;
    s.height = height;
    const int years = r.yearCount();
    for (int c = 0; c < r.countryCount && c < static_cast<int>(r.countryIDs.size()); ++c) {
        if (!CountsInRange(r, c, includeRegions))
            continue;
        for (int y = 0; y < years; ++y) {
            const float v = r.value(c, y);
            if (!StatValueHasData(v))
                continue;
            if (v > 0)
                s.smallestPositive = std::min(s.smallestPositive, v);
            if (v < 0)
                s.largestNegative = std::max(s.largestNegative, v);
            s.min = std::min(s.min, v);
            s.max = std::max(s.max, v);
        }
    }
    if (!log)
        return s;
    // A range that starts at zero uses the smallest positive value here, as zero has no logarithm.
    s.logMin = Log(s.min == 0 ? s.smallestPositive : s.min);
    s.logMax = Log(s.max);
    s.logSmallestPositive = Log(s.smallestPositive);
    s.logLargestNegative = Log(s.largestNegative);
    // With both signs present the plot is shared out by the log span of each side. For -100 to
    // 1000 with -1 and 1 nearest zero, the negative side has 2 of 5 decades, so a height of 240
    // puts zero 96 pixels above the bottom.
    if (s.min < 0 && s.max >= 0) {
        s.split = true;
        const float negative = std::fabs(s.logLargestNegative - s.logMin);
        const float total = std::fabs(s.logMax - s.logSmallestPositive) + negative;
        s.zeroOffset = total == 0 ? height : static_cast<std::int16_t>(negative / total * height);
    }
    return s;
}

// The first two tests rule out a division by zero and an empty range. The limit itself stays
// linear: 10 to 5000000 is a ratio of exactly 500000, while -1 to 1000000 goes logarithmic.
bool LineWantsLogScale(const LineScale& s) {
    return s.min != 0 && s.min <= s.max && (s.max / s.min > 500000 || s.max / s.min < -500000);
}

// Works out an offset upwards from the bottom of the plot and subtracts it at the end, because
// window y grows downwards. The early returns put both ends of the range exactly on the plot's
// edges, free of rounding, and a range of one value in the middle, where the linear formula would
// divide by zero.
int LineValueToY(const LineScale& s, float v) {
    const int bottom = s.y0 + s.height;
    if (s.min == s.max)
        return s.y0 + s.height / 2;
    if (v == s.max)
        return s.y0;
    if (v == s.min)
        return bottom;
    double offset = 0;
    if (!s.log) {
        // For 0 to 100 on a height of 240, the value 25 has offset 60 and so lies 180 pixels below
        // the top.
        offset = (static_cast<double>(v) - s.min) / (static_cast<double>(s.max) - s.min) * s.height;
    } else if (!s.split) {
        const double lv = v == 0 ? s.logSmallestPositive : Log(v);
        const double span = std::fabs(static_cast<double>(s.logMax) - s.logMin);
        // In an all-negative range the logs fall as the values rise, hence the absolute
        // difference. For -1000 to -10, the value -100 gives |2 - 3| / 2, half the height.
        offset = span == 0 ? 0 : std::fabs(lv - s.logMin) / span * s.height;
    } else {
        const int z = s.zeroOffset;
        const double lv = v == 0 ? 0 : Log(v);
        if (v > 0) {
            const double span = std::fabs(static_cast<double>(s.logMax) - s.logSmallestPositive);
            // Positive values fill the part above zero. With zero at 96 of 240 and logs from 0 to
            // 3, the value 10 gives 96 + trunc(144 / 3 * 1) = 144.
            offset = span == 0 ? s.height : z + std::trunc((s.height - z) / span * (lv - s.logSmallestPositive));
        } else if (v < 0) {
            const double span = std::fabs(static_cast<double>(s.logLargestNegative) - s.logMin);
            // The quotient is zero or negative here, so the offset runs down from the zero line.
            // With logs 0 and 2 at the ends and zero at 96, the value -10 gives 96 - 48 = 48.
            offset = span == 0 ? 0 : z + std::trunc((s.logLargestNegative - lv) / span * z);
        } else {
            offset = z;
        }
    }
    // Values outside the range (a region row left out of it) stay near the plot; an
    // undefined one (an infinite range) sits at the bottom.
    offset = std::isnan(offset) ? 0 : std::clamp(offset, -32768.0, 32767.0);
    return bottom - static_cast<int>(std::trunc(offset));
}

// Gives exactly one entry per valid year, because drawPlot uses the entry's index as the year's
// horizontal position. Region rows are left out here whether or not they count in the scale.
std::vector<BoxPlotEntry> ComputeBoxPlot(const StatRecord& r, const std::vector<std::int16_t>& validYears) {
    std::vector<BoxPlotEntry> out;
    std::vector<float> work;
    float first = 0;
    for (std::int16_t column : validYears) {
        work.clear();
        for (int c = 0; c < r.countryCount && c < static_cast<int>(r.countryIDs.size()); ++c) {
            const float v = r.value(c, column);
            if (!IsStatRegionID(r.countryIDs[static_cast<std::size_t>(c)]) && IsStatValuePresent(v))
                work.push_back(v);
        }
        std::sort(work.begin(), work.end());
        const std::size_t n = work.size();
        if (n == 0) {
            // A year without values still needs its entry, so it collapses to the lowest value of
            // the last year that had some, or to 0 before there is one.
            out.push_back({first, first, first, first, first});
            continue;
        }
        first = work[0];
        // The quartiles are elements of the sorted list, not interpolated: ten values use indexes
        // 2, 5 and 7. With one value all five figures are the same.
        out.push_back({work[0], work[n / 4], work[n / 2], work[3 * n / 4], work[n - 1]});
    }
    return out;
}

// Walks the range from its low end and keeps the labels that differ from the one before and do not
// overlap the last one kept. Each result holds the rounded number as well as the text, so that
// drawAxes can ask for a shorter form.
std::vector<LineAxisLabel> LineYAxisLabels(const LineScale& s, int textHeight) {
    std::vector<LineAxisLabel> out;
    if (s.min > s.max)
        return out;
    std::string previous;
    // The initial box is empty, so nothing lies strictly inside it and the first label cannot
    // count as overlapping.
    int lastTop = 0, lastBottom = 0;
    auto add = [&](double value, bool tickBelow) {
        double rounded = 0;
        std::string text = FormatStatValue(value, 2, &rounded);
        // A text never begins with a blank; should one, it is trimmed rather than refused.
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
        if (text == previous)
            return;
        // Stored before the overlap test, so a label dropped for lack of room also suppresses an
        // equal text right after it.
        previous = text;
        // The rounded number decides the position, so the tick matches what the text says.
        const int y = LineValueToY(s, static_cast<float>(rounded));
        // Without `tickBelow` the text ends 8 pixels below the value's row, so that it straddles
        // the row instead of standing on it.
        const int bottom = tickBelow ? y : y + 8;
        const int top = bottom - textHeight;
        const bool overlaps = (top > lastTop && top < lastBottom) || (bottom > lastTop && bottom < lastBottom);
        if (overlaps)
            return;
        lastTop = top;
        lastBottom = bottom;
        out.push_back({text, rounded, bottom});
    };
    if (s.log) {
        const double negative = std::fabs(static_cast<double>(s.logLargestNegative) - s.logMin);
        const double positive = std::fabs(static_cast<double>(s.logMax) - s.logSmallestPositive);
        double step = 0.1 * (s.split ? negative + positive : s.min < 0 ? negative : positive);
        if (step == 0)
            step = 1;
        // The negative side starts at its largest magnitude and steps the exponent down towards
        // zero, so the labels climb from the bottom. The 1e-9 allowance keeps the last label when
        // repeated additions drift slightly past the bound.
        if (s.min < 0 && s.logMin >= s.logLargestNegative)
            ForEachLabelStep(
                s.logMin, -step, [&](double e) { return e >= s.logLargestNegative - 1e-9; },
                [&](double e) { add(-std::pow(10.0, e), false); });
        if (s.max > 0 && s.logSmallestPositive <= s.logMax)
            ForEachLabelStep(
                s.logSmallestPositive, step, [&](double e) { return e <= s.logMax + 1e-9; },
                [&](double e) { add(std::pow(10.0, e), false); });
    } else {
        double step = (static_cast<double>(s.max) - s.min) * 0.1;
        if (step == 0)
            step = 1;
        // The tolerance is a millionth of a step, enough for the label at max to survive the
        // rounding of ten additions.
        ForEachLabelStep(
            s.min, step, [&](double v) { return v <= s.max + std::fabs(step) * 1e-6; },
            [&](double v) { add(v * 1.000001, false); });
    }
    return out;
}

// Returns the countries with the lowest and the highest value in the second-last valid year, in
// that order. On a tie the earlier row wins. If only one country has a value it fills both
// entries, and if none has, both are 0, which means no country.
std::array<std::int16_t, 2> DefaultLineCountries(const StatRecord& r, const std::vector<std::int16_t>& validYears) {
    if (r.countryCount == 1)
        return {330, 0};
    // The list holds column numbers, so the result can index the record directly. With fewer than
    // two valid years column 0 is used.
    int column = validYears.size() >= 2 ? validYears[validYears.size() - 2] : 0;
    std::array<std::int16_t, 2> out{};
    float low = 0, high = 0;
    bool any = false;
    for (int c = 0; c < r.countryCount && c < static_cast<int>(r.countryIDs.size()); ++c) {
        const std::int16_t id = r.countryIDs[static_cast<std::size_t>(c)];
        const float v = r.value(c, column);
        if (IsStatRegionID(id) || !StatValueHasData(v))
            continue;
        if (!any || v < low) {
            low = v;
            out[0] = id;
        }
        if (!any || v > high) {
            high = v;
            out[1] = id;
        }
        any = true;
    }
    return out;
}

// Clears only the kept copy. A chart that still exists writes its own countries back when it is
// destroyed.
void ForgetLineChartCountries() { lineChartCountries.fill(0); }

// The plot is inset by 16 pixels on the left, right and bottom and by 8 at the top. The countries
// come from the previous chart, but their rows stay at -1, which draws nothing, until setStatistic
// looks them up in a record.
LineChart::LineChart(StatChartHost* host, POINT origin, int width, int height)
    : host_(host), x0_(origin.x + 16), y0_(origin.y + 8), width_(width - 32), height_(height - 24) {
    countries_ = lineChartCountries;
    rows_.fill(-1);
}

LineChart::~LineChart() { lineChartCountries = countries_; }

// Valid years are stored as column numbers. With a first year of 1960 and a step of 5, column 3 is
// 1975. `k` must be a valid index, as it is not checked here.
int LineChart::yearOfValid(int k) const {
    const int step = record_ && record_->yearStep ? record_->yearStep : 1;
    return record_ ? record_->firstYear + validYears_[static_cast<std::size_t>(k)] * step : 0;
}

// Rebuilds everything that depends on the record. statistic_ must already be set, because the
// region rule, the title and the units are looked up by it. Without a record the valid years are
// emptied, which makes canDisplay refuse and the message appear in place of the plot.
void LineChart::setStatistic(StatRecord* record) {
    record_ = record;
    if (!record) {
        Error(3005, 1, "An unexpected error has occurred loading a statistic.");
        validYears_.clear();
        return;
    }
    // Written into the caller's record, since addCountry refuses a record whose step is zero.
    if (record->yearStep == 0)
        record->yearStep = 1;
    GetValidYears(record, nullptr, &validYears_);
    const int count = static_cast<int>(validYears_.size());
    // Spreads the years evenly with 4 pixels to spare: a width of 288 and five years give 284 / 4
    // = 71. The fallback avoids dividing by zero when there is just one year.
    xStep_ = count > 1 && record->countryCount > 0 ? static_cast<float>(width_ - 4) / (count - 1) : 1.0f;
    for (auto& p : points_)
        p.clear();
    rows_.fill(-1);
    if (std::all_of(countries_.begin(), countries_.end(), [](std::int16_t id) { return id == 0; }) ||
        record->countryCount == 1) {
        const auto defaults = DefaultLineCountries(*record, validYears_);
        countries_.fill(0);
        countries_[0] = defaults[0];
        countries_[1] = defaults[1];
    }
    // The ids are added again one by one into empty slots, so those without a row in the new
    // record drop out and the rest move up. With fewer than two valid years addCountry accepts
    // none, and the next statistic then starts from the defaults.
    const auto copy = countries_;
    countries_.fill(0);
    nextSlot_ = 0;
    for (std::int16_t id : copy)
        if (id)
            addCountry(id);
    // The current log setting carries over from the last statistic. The test below can switch it
    // on but never off.
    scale_ = ComputeLineScale(*record, StatIncludesRegions(statistic_) != 0, scale_.log, y0_, height_);
    // No redraw is asked for, as the points and the box plot are computed further down with the
    // final scale.
    if (LineWantsLogScale(scale_))
        setLogScale(1, false);
    char text[kStatNameLength] = "";
    title_ = GetStatName(text, kStatNameLength, statistic_) ? text : "";
    char units[kStatUnitsLength] = "";
    units_ = GetStatUnits(units, kStatUnitsLength, statistic_) ? units : "";
    computePoints();
    boxPlot_ = ComputeBoxPlot(*record, validYears_);
    if (host_)
        host_->refillPlaceList();
}

// Changes only the slot's id and row. The caller has to run computePoints afterwards, or the slot
// keeps its old line. An id that has no row in the record is ignored.
void LineChart::addCountry(std::int16_t placeId) {
    const auto id = static_cast<std::int16_t>(CanonicalCountryID(static_cast<std::uint16_t>(placeId)));
    if (!record_ || validYears_.size() < 2 || record_->countryCount == 0 || record_->yearStep == 0)
        return;
    const int row = record_->rowOf(id);
    if (row < 0)
        return;
    int slot = -1;
    // Slots are searched in order and the first that is free or already holds this id is used.
    for (int i = 0; i < kLineSlots && slot < 0; ++i)
        if (countries_[static_cast<std::size_t>(i)] == id || countries_[static_cast<std::size_t>(i)] == 0)
            slot = i;
    // When all six slots are taken by other countries they are replaced in turn, going back to
    // slot 0 after the last.
    if (slot < 0) {
        slot = nextSlot_;
        nextSlot_ = (nextSlot_ + 1) % kLineSlots;
    }
    countries_[static_cast<std::size_t>(slot)] = id;
    rows_[static_cast<std::size_t>(slot)] = row;
}

// Must run again after any change to the rows, the scale or the horizontal step, because the
// points are stored as finished window coordinates.
void LineChart::computePoints() {
    for (int i = 0; i < kLineSlots; ++i) {
        auto& points = points_[static_cast<std::size_t>(i)];
        points.clear();
        const int row = rows_[static_cast<std::size_t>(i)];
        if (!record_ || row < 0 || countries_[static_cast<std::size_t>(i)] == 0)
            continue;
        // Years without data leave no point; the x position keeps their gap.
        for (std::size_t k = 0; k < validYears_.size(); ++k) {
            const float v = record_->value(row, validYears_[k]);
            if (!StatValueHasData(v))
                continue;
            points.push_back(
                {static_cast<LONG>(std::trunc(static_cast<float>(k) * xStep_ + x0_)), LineValueToY(scale_, v)});
        }
    }
}

// Does nothing when the setting is unchanged. Without `redraw` the scale is replaced but the
// points are not, so the caller must recompute them before drawing.
void LineChart::setLogScale(int flag, bool redraw) {
    const bool log = flag != 0;
    if (log == scale_.log)
        return;
    // Stored even when there is no record, so that the next setStatistic picks it up.
    scale_.log = log;
    if (host_)
        host_->setLogScaleChecked(log);
    if (!record_)
        return;
    scale_ = ComputeLineScale(*record_, StatIncludesRegions(statistic_) != 0, log, y0_, height_);
    if (redraw) {
        BeginWait();
        computePoints();
        boxPlot_ = ComputeBoxPlot(*record_, validYears_);
        invalidate();
        EndWait();
    }
}

void LineChart::invalidate() {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main)
        return;
    // Two rectangles cover the axis, plot and legend side and the title band, leaving the area to
    // the right below the title alone. The background is not erased, as render fills its own
    // areas.
    RECT a{0, 0, x0_ + width_, 480}, b{0, 0, 640, y0_};
    InvalidateRect(main, &a, FALSE);
    InvalidateRect(main, &b, FALSE);
}

void LineChart::loadStatistic(std::int16_t n) {
    // Set before setStatistic, which reads it for the name, the units and the region rule.
    statistic_ = n;
    BeginWait();
    setStatistic(LoadFirstStatistic(n));
    EndWait();
    statisticChanged = 1;
    invalidate();
}

void LineChart::selectCountry(std::int16_t placeId) {
    if (placeId == -1)
        return;
    BeginWait();
    // Adding a country may take over the highlighted slot, so the highlight is dropped first.
    selectedSlot_ = -1;
    addCountry(placeId);
    computePoints();
    invalidate();
    EndWait();
}

// Tells whether the loaded record has a row for the place, not whether the place is on the chart.
int LineChart::hasCountry(std::int16_t placeId) {
    if (!record_)
        return 0;
    return record_->rowOf(static_cast<std::int16_t>(CanonicalCountryID(static_cast<std::uint16_t>(placeId)))) >= 0 ? 1
                                                                                                                   : 0;
}

void LineChart::reloadFromList() {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main || !GetDlgItem(main, kStatListControl))
        return;
    int n = 0;
    if (SelectedStatistic(main, n))
        loadStatistic(static_cast<std::int16_t>(n));
}

// A line needs two years, so one valid year is not enough.
int LineChart::canDisplay() { return record_ && validYears_.size() > 1 ? 1 : 0; }

void LineChart::deleteSelected() {
    if (selectedSlot_ < 0)
        return;
    countries_[static_cast<std::size_t>(selectedSlot_)] = 0;
    rows_[static_cast<std::size_t>(selectedSlot_)] = -1;
    points_[static_cast<std::size_t>(selectedSlot_)].clear();
    // The freed slot becomes the next to be replaced once all slots are full again.
    nextSlot_ = selectedSlot_;
    selectedSlot_ = -1;
    if (std::any_of(countries_.begin(), countries_.end(), [](std::int16_t id) { return id != 0; }))
        draw();
    else
        loadStatistic(statistic_);
}

// Used for both drawing and hit testing, so clicks match what is on screen. The height of 32 holds
// two rows of 16 pixels.
RECT LineChart::legendRect() const {
    const int left = x0_ + (280 - width_) / 2;
    const int top = y0_ + height_ + 20;
    return {left, top, left + width_ + 32, top + 32};
}

void LineChart::mouseDown(const POINT* point) {
    const RECT r = legendRect();
    if (!point || !PtInRect(&r, *point))
        return;
    // The width makes three columns, with any leftover pixels going to the last. For a plot width
    // of 288 a column is 106 wide, so a click 120 pixels in on the lower row is slot 1 * 3 + 1 =
    // 4.
    const int c = (width_ + 32) / 3;
    const int row = point->y >= r.top + 16 ? 1 : 0;
    const int dx = point->x - r.left;
    const int column = dx >= 2 * c ? 2 : dx >= c ? 1 : 0;
    const int slot = row * 3 + column;
    // A second click on the same slot removes the highlight.
    selectedSlot_ = slot == selectedSlot_ ? -1 : slot;
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main)
        return;
    if (HWND list = GetDlgItem(main, kPlaceListControl)) {
        const std::int16_t shown = DisplayCountryID(countries_[static_cast<std::size_t>(slot)]);
        const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count && shown; ++i)
            if (SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == shown) {
                SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                break;
            }
    }
    // The legend is painted at once, since only the highlight has changed and the plot can stay.
    if (HDC dc = GetDC(main)) {
        drawLegend(dc, false);
        ReleaseDC(main, dc);
    }
}

void LineChart::paint(const RECT*) {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (HWND list = main ? GetDlgItem(main, kStatListControl) : nullptr)
        ShowWindow(list, SW_SHOW);
    draw();
}

void LineChart::draw() {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main)
        return;
    HDC dc = GetDC(main);
    if (!dc)
        return;
    render(dc);
    ReleaseDC(main, dc);
}

// Called only when canDisplay refuses, so once the missing record and the empty year list are
// ruled out, exactly one valid year is left.
void LineChart::drawMessage(HDC dc) {
    const char* text =
        !record_ ? "Unfortunately there seems to have been an internal error in the Terrox. We recommend that you "
                   "close the terrox down and try again."
        : validYears_.empty()
            ? "This statistic does not have any valid years defined. You cannot display this with a Line Chart. "
              "You cannot view this statistic at all."
            : "This statistic has data for only one year. You cannot display this with a Line Chart. Try a Shaded "
              "Map, Ranking or Scatter Chart.";
    DrawChartMessage(dc, RECT{x0_, y0_, x0_ + width_ + 7, y0_ + height_ + 14}, text, true);
}

// Also keeps the print command and statChartHasData in step with what is shown. The backgrounds
// are filled first and the plot comes last, so that its lines lie on top of the axes' drawing.
void LineChart::render(HDC dc) {
    const int saved = SaveDC(dc);
    if (!canDisplay()) {
        drawMessage(dc);
        statChartHasData = 0;
        if (host_)
            host_->setPrintDataEnabled(false);
        drawLegend(dc, false);
        RestoreDC(dc, saved);
        return;
    }
    statChartHasData = 1;
    if (host_)
        host_->setPrintDataEnabled(true);
    const int o = GetSmallScreenOffset();
    RECT plotBack{44, 108 - o, 356, 388 - o};
    FillRect(dc, &plotBack, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT plot{x0_, y0_, x0_ + width_ + 8, y0_ + height_ + 2};
    FillRect(dc, &plot, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    drawAxes(dc, false);
    drawLegend(dc, false);
    drawPlot(dc, 0, 0, false);
    RestoreDC(dc, saved);
}

// Expects the mapping of the device context to be set up already, as the same window coordinates
// serve the screen and the page.
void LineChart::drawAxes(HDC dc, bool printing) {
    if (validYears_.size() < 2 || !record_ || record_->countryCount == 0)
        return;
    const COLORREF ink = printing ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const int o = GetSmallScreenOffset();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    const ChartFonts fonts(printing);
    HGDIOBJ oldFont = SelectObject(dc, fonts.bold());
    if (!title_.empty()) {
        RECT box{44, y0_ - 30 - Extent(dc, title_).cy, 640, y0_ - 30};
        DrawText(dc, title_.c_str(), -1, &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (!printing) {
        SelectObject(dc, fonts.heavy());
        const SIZE s = Extent(dc, "Y Axis");
        RECT box{481 - s.cx, 215 - o, 481, 215 - o + s.cy};
        DrawText(dc, "Y Axis", -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, fonts.text());

    // The x axis: a dot and a two-digit year for every few valid years.
    RECT strip{x0_, y0_ + height_ + 2, x0_ + width_ + 4, y0_ + height_ + 16};
    FillRect(dc, &strip, reinterpret_cast<HBRUSH>(GetStockObject(printing ? WHITE_BRUSH : BLACK_BRUSH)));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(printing ? BLACK_PEN : WHITE_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(printing ? BLACK_BRUSH : WHITE_BRUSH));
    const int count = static_cast<int>(validYears_.size());
    // Keeps the axis to at most eight years: 7 valid years are all shown, while 20 give a stride
    // of 3 and seven labels.
    const int every = count / 8 + 1;
    for (int k = 0; k < count; k += every) {
        // The same formula as in computePoints, so each dot stands exactly under its year's
        // points.
        const int x = static_cast<int>(std::trunc(static_cast<float>(k) * xStep_ + x0_));
        const int y = y0_ + height_ + 4;
        Ellipse(dc, x - 2, y - 2, x + 2, y + 2);
        // The year 1995 becomes 95, and 2005 becomes 105 and then 05.
        int year = yearOfValid(k) - 1900;
        if (year >= 100)
            year %= 100;
        char text[16];
        std::snprintf(text, sizeof text, "%02d", year);
        const SIZE s = Extent(dc, text);
        RECT box{x - s.cx / 2 - 1, y, x + s.cx / 2 + 2, y + s.cy};
        DrawText(dc, text, -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // The y axis labels, each right-aligned against its tick.
    if (!printing)
        ClipYAxisLabels(dc);
    const SIZE tick = Extent(dc, "--");
    for (const LineAxisLabel& l : LineYAxisLabels(scale_, tick.cy)) {
        // A label too wide for the column takes its short form.
        const std::string text = FitAxisLabel(dc, l.text, l.rounded, 40 - tick.cx);
        const SIZE s = Extent(dc, text);
        // The tick ends at x 40 and the text ends where the tick begins, which is why the text was
        // fitted to 40 less the tick's width.
        RECT tickBox{40 - tick.cx, l.bottom - s.cy, 40, l.bottom};
        RECT textBox{tickBox.left - s.cx, tickBox.top, tickBox.left, tickBox.bottom};
        DrawText(dc, "--", -1, &tickBox, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        DrawText(dc, text.c_str(), -1, &textBox, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (!printing)
        UnclipYAxisLabels(dc);
    if (scale_.log) {
        DrawLogScaleNote(dc, o);
    }
    if (!units_.empty()) {
        const SIZE s = Extent(dc, units_);
        // Centred on x 35 but never starting left of 2: a width of 50 starts at 10, while a width
        // of 80 would start at -5 and is moved to 2.
        const int left = std::max(2, 35 - static_cast<int>(s.cx) / 2);
        RECT box{left, y0_ - 8 - s.cy, left + s.cx, y0_ - 8};
        DrawText(dc, units_.c_str(), -1, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // Put back here so that no font from `fonts` is still selected when it goes out of scope.
    SelectObject(dc, oldFont);
}

// All six colour discs are drawn even for free slots or when the chart can't be displayed; names
// and icons need a displayable chart and an occupied slot.
void LineChart::drawLegend(HDC dc, bool printing) {
    const RECT r = legendRect();
    const int column = (width_ + 32) / 3;
    if (!printing) {
        RECT back = r;
        FillRect(dc, &back, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SetBkMode(dc, TRANSPARENT);
    const ChartFonts fonts(printing);
    HGDIOBJ oldFont = SelectObject(dc, fonts.text());
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    for (int i = 0; i < kLineSlots; ++i) {
        const int x = r.left + (i % 3) * column;
        const int y = r.top + (i < 3 ? 2 : 16);
        HBRUSH brush = CreateSolidBrush(kSlotColours[i]);
        HGDIOBJ old = SelectObject(dc, brush);
        Ellipse(dc, x, y, x + 12, y + 12);
        // GDI does not delete an object that is still selected, so the old brush goes back first.
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    SelectObject(dc, oldPen);
    if (canDisplay()) {
        for (int i = 0; i < kLineSlots; ++i) {
            const std::int16_t id = countries_[static_cast<std::size_t>(i)];
            if (!id)
                continue;
            const int x = r.left + (i % 3) * column + 16;
            const int y = r.top + (i < 3 ? 0 : 16);
            if (HBITMAP icon = GetCountryMiniIcon(DisplayCountryID(id))) {
                // Magenta marks the transparent pixels of the icon, which belongs to this code and
                // is deleted after use.
                BltTransparent(dc, icon, x, y, RGB(255, 0, 255));
                DeleteObject(icon);
            }
            const char* name = getPlaceNameFromPlaceID(appInstance, DisplayCountryID(id), kPlaceCountries);
            char text[128];
            std::snprintf(text, sizeof text, "%s", name ? name : "");
            // The 36 pixels are the 16 for the disc and the 20 for the icon to the left of the
            // name.
            FitTextEllipsis(dc, text, column - 36);
            SetTextColor(dc, printing ? RGB(0, 0, 0) : i == selectedSlot_ ? RGB(255, 255, 255) : RGB(244, 147, 70));
            RECT box{x + 20, y, x + column - 16, y + 13};
            DrawText(dc, text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(dc, oldFont);
}

// Draws the box plot first so that the country lines cover it. The offsets move the whole plot
// without touching the stored points.
void LineChart::drawPlot(HDC dc, int dx, int dy, bool printing) {
    if (!record_)
        return;
    HPEN grey = CreatePen(PS_SOLID, 1, printing ? RGB(0, 0, 0) : RGB(160, 160, 160));
    HGDIOBJ oldPen = SelectObject(dc, grey);
    for (std::size_t k = 0; k < boxPlot_.size(); ++k) {
        const BoxPlotEntry& b = boxPlot_[k];
        const int x = static_cast<int>(std::trunc(xStep_ * static_cast<float>(k) + x0_)) + dx;
        auto y = [&](float v) { return LineValueToY(scale_, v) + dy; };
        // One line runs from the lowest value to the lower quartile and another from the upper
        // quartile to the highest. The gap between them is the middle half, marked only by a cross
        // at the median.
        MoveToEx(dc, x, y(b.lowest), nullptr);
        LineTo(dc, x, y(b.lowerQuartile));
        const int m = y(b.median);
        MoveToEx(dc, x, m - 2, nullptr);
        // LineTo leaves out its end pixel, so going from -2 to +3 gives arms five pixels long,
        // centred on the median.
        LineTo(dc, x, m + 3);
        MoveToEx(dc, x - 2, m, nullptr);
        LineTo(dc, x + 3, m);
        MoveToEx(dc, x, y(b.upperQuartile), nullptr);
        LineTo(dc, x, y(b.highest));
    }
    SelectObject(dc, oldPen);
    DeleteObject(grey);
    for (int i = 0; i < kLineSlots; ++i) {
        const auto& points = points_[static_cast<std::size_t>(i)];
        if (points.empty())
            continue;
        if (printing) {
            // Thick segments as filled quadrilaterals in the slot's colour.
            HBRUSH brush = CreateSolidBrush(kSlotColours[i]);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            HGDIOBJ none = SelectObject(dc, GetStockObject(NULL_PEN));
            for (std::size_t p = 1; p < points.size(); ++p) {
                POINT q[4] = {{points[p - 1].x + dx, points[p - 1].y + dy},
                              {points[p - 1].x + dx, points[p - 1].y + dy + 2},
                              {points[p].x + dx, points[p].y + dy + 2},
                              {points[p].x + dx, points[p].y + dy}};
                Polygon(dc, q, 4);
            }
            SelectObject(dc, none);
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
            continue;
        }
        HPEN solid = CreatePen(PS_SOLID, 2, kSlotColours[i]);
        // The width is 1 because CreatePen supports broken line styles only at that width.
        HPEN dashed = CreatePen(PS_DASHDOTDOT, 1, kSlotColours[i]);
        HGDIOBJ old = SelectObject(dc, solid);
        MoveToEx(dc, points[0].x + dx, points[0].y + dy, nullptr);
        for (std::size_t p = 1; p < points.size(); ++p) {
            // The year of a point from its x position, which keeps the gap of skipped years.
            const int k = xStep_ > 0 ? static_cast<int>(std::lround((points[p].x - x0_) / xStep_)) : 0;
            // Undoes the truncation of the stored x by rounding: with a step of 71, an x of 213
            // past the plot's edge is index 3. The clamp keeps the index inside the list of valid
            // years.
            const int year = yearOfValid(std::clamp(k, 0, static_cast<int>(validYears_.size()) - 1));
            // The year at a segment's end decides its style, so the segment from 1992 to 1993 is
            // already dashed. Changing the pen leaves the current position alone, so the line
            // stays joined.
            SelectObject(dc, year < kDashedFromYear ? solid : dashed);
            LineTo(dc, points[p].x + dx, points[p].y + dy);
        }
        SelectObject(dc, old);
        DeleteObject(solid);
        DeleteObject(dashed);
    }
}

// Returns 0 only when there is no printer or nothing to display. A page that could not be started
// still returns 1.
int LineChart::print(HDC printer) {
    if (!printer || !canDisplay())
        return 0;
    if (!StartChartPage(*this, printer, host_ ? host_->mainWindow() : nullptr))
        return 1;
    const int saved = SaveDC(printer);
    SelectObject(printer, GetStockObject(WHITE_PEN));
    SelectObject(printer, GetStockObject(WHITE_BRUSH));
    // Must come before the drawing calls, which pass the same coordinates as on screen and rely on
    // this mapping to fit the page.
    MapChartOntoPage(printer);
    drawAxes(printer, true);
    drawLegend(printer, true);
    drawPlot(printer, 0, 0, true);
    RestoreDC(printer, saved);
    GetStatPrinting()->termPrinting();
    return 1;
}
