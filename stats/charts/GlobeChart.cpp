/*
 * Shades the globe by one statistic's values in one year, and paints or prints the matching
 * legend. Loading a statistic fills the record, its valid years, the slider and the value scale;
 * the scale and year then give the lookup table, and the host is asked to redraw the globe from
 * it. That order matters, because each step reads what the one before it stored. The year is held
 * as an offset in years from the record's first year and is kept in step with the year shared
 * between charts. Painting and printing read this state and load no statistic themselves.
 */
#include "stats/charts/GlobeChart.h"
#include "stats/charts/LabelSteps.h"
#include "stats/charts/ChartDrawing.h"

#include "framework/AppInstance.h"
#include "framework/widgets/MainWindowLink.h"
#include "globe/WaitCursor.h"
#include "globe/colouring/CountryFrames.h"
#include "globe/places/PlaceDatabase.h"
#include "globe/places/PlaceGroups.h"
#include "imaging/DIB.h"
#include "imaging/ImagingHost.h"
#include "imaging/RegionTracers.h"
#include "stats/StatServices.h"

#include "Generic/Utils/ERROR/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr RGBQUAD kBlack{0, 0, 0, 0};
constexpr RGBQUAD kGrey{148, 148, 148, 0};
constexpr RGBQUAD kSeaBlue{255, 20, 20, 0}; // blue 255, green 20, red 20

// A null update rectangle stands for the whole window, so everything meets it. Rectangles that
// merely share an edge have an empty intersection and do not meet.
bool Meets(const RECT* update, const RECT& r) {
    if (!update)
        return true;
    RECT ignored;
    return IntersectRect(&ignored, update, &r) != 0;
}

// Handed to ComputeLookupTable() as the callback that turns a group into its members. The list
// ends at its first zero, so nothing after a zero is taken.
std::vector<std::int16_t> ExpandGroup(int id) {
    PlaceIdVector members;
    expandPlaceID(appInstance, id, members);
    std::vector<std::int16_t> out;
    for (std::int16_t m : members) {
        if (m == 0)
            break;
        out.push_back(m);
    }
    return out;
}

// A font of the description whose sample text takes about `percent` of the page width.
HFONT FitFontToWidth(HDC dc, const char* sample, LOGFONT font, int percent) {
    const int w = GetDeviceCaps(dc, HORZRES);
    // The width may miss the target by two percent of the page either way. On a page 2400 wide
    // with percent 10, widths from 192 to 288 are accepted and 240 is aimed at.
    const int low = (percent - 2) * w / 100, high = (percent + 2) * w / 100, target = percent * w / 100;
    // Each pass measures the sample in a trial font and corrects the height. The twentieth pass
    // returns its font whatever its width, so the search ends. The caller owns the font returned.
    for (int attempt = 0; attempt < 20; ++attempt) {
        HFONT f = CreateFontIndirect(&font);
        if (!f)
            return nullptr;
        HGDIOBJ old = SelectObject(dc, f);
        SIZE size{};
        GetTextExtentPoint32(dc, sample, static_cast<int>(std::strlen(sample)), &size);
        // The trial font must leave the device context before it can be deleted or handed back.
        SelectObject(dc, old);
        // A target of zero or less also ends the search here, which keeps the division below from
        // dividing by zero.
        if ((size.cx >= low && size.cx <= high) || attempt == 19 || target <= 0)
            return f;
        DeleteObject(f);
        const int h = std::abs(font.lfHeight) ? std::abs(font.lfHeight) : 10;
        // The height changes in proportion to the miss: with target 240, measured width 120 and
        // height 20, the change is 120 / 240 * 20 = 10, giving 30. A change of at least 1 makes
        // each pass try a different size.
        const int change = std::max(1, static_cast<int>(std::fabs(double(target - size.cx) / target * h)));
        // A negative height asks GDI for character height rather than cell height. It is held to
        // at least 1 when shrinking, because 0 would mean the default size.
        font.lfHeight = -(size.cx < target ? h + change : std::max(1, h - change));
    }
    return nullptr;
}

// Starts the search from a rough height, a four-hundredth of the page width per percent: 2400 wide
// at 10 percent starts at 60. The result is the caller's to delete.
HFONT FitBoldArial(HDC dc, const char* sample, int percent) {
    LOGFONT lf{};
    lf.lfHeight = -std::max(8, GetDeviceCaps(dc, HORZRES) * percent / 400);
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    return FitFontToWidth(dc, sample, lf, percent);
}

// The year at a slider index, 0 outside its years.
int SliderYear(const YearBar* bar, int index) {
    // The bar itself must not be null; a bar without a year array gives 0.
    const int* years = bar->getYears();
    return years && index >= 0 && index < bar->getCount() ? years[index] : 0;
}

} // namespace

GlobeChart::GlobeChart(StatChartHost* host, YearBar* yearSlider) : host_(host), yearSlider_(yearSlider) {
    // The table is filled with "no data" before its address is published, so the globe colouring
    // does not see entries that stand for a country's value.
    lookupTable_.fill(kNoDataColourIndex);
    SetShadedStatLookupTable(lookupTable_.data());
    // On screens that are not 8-bit, three fixed entries are set in both colour tables: 0, 1 and
    // 125.
    if (host_ && host_->screenBitsPerPixel() != 8) {
        for (ColourTable* t : {&CountryColourRGB, &StatRampRGB}) {
            (*t)[0] = kBlack;
            (*t)[1] = kGrey;
            (*t)[125] = kSeaBlue;
        }
    }
}

GlobeChart::~GlobeChart() {
    // The shared pointer is cleared only while it still points at this chart's table. A chart
    // created later may have put its own table there, and that one must stay.
    if (HasShadedStatLookupTable() && GetShadedStatLookupTable() == lookupTable_.data())
        SetShadedStatLookupTable(nullptr);
}

// Turns the offset in years into a column of the record: with a step of 5, offset 10 is column 2.
// A step of 0, or no record, counts as 1 to keep the division valid.
int GlobeChart::column() const {
    const int step = record_ && record_->yearStep ? record_->yearStep : 1;
    return yearOffset_ / step;
}

void GlobeChart::computeRanges() {
    if (!record_)
        return;
    // validYears_ holds column numbers, not years. A record with a year step of 0 has no columns
    // to choose from, so the list is emptied.
    if (record_->yearStep)
        GetValidYears(record_, nullptr, &validYears_);
    else
        validYears_.clear();
    // An offset kept from the previous statistic may lie outside the new one. For a record from
    // 1960 to 1995 the range is 0 to 35, and anything else falls back to the first year.
    if (yearOffset_ < 0 || yearOffset_ > record_->lastYear - record_->firstYear)
        yearOffset_ = 0;
    scale_ = ComputeGlobeScale(*record_, StatIncludesRegions(statistic_) != 0, log_ != 0);
}

// Reads scale_ and the current column, so computeRanges() and the choice of year must come first.
// Without a record the whole table goes back to "no data".
void GlobeChart::computeColours() {
    if (!record_) {
        lookupTable_.fill(kNoDataColourIndex);
        return;
    }
    // The per-country colours are filled in only for screens that are not 8-bit; otherwise a null
    // pointer is passed for them.
    const bool deep = host_ && host_->screenBitsPerPixel() != 8;
    ComputeLookupTable(*record_, scale_, column(), lookupTable_, ExpandGroup, deep ? &CountryColourRGB : nullptr,
                       &StatRampRGB);
}

void GlobeChart::setSliderYears() {
    const int step = record_ && record_->yearStep ? record_->yearStep : 1;
    std::vector<int> years;
    // Columns become calendar years: first year 1960, step 5 and columns 0, 2, 3 give 1960, 1970,
    // 1975.
    if (record_)
        for (std::int16_t c : validYears_)
            years.push_back(record_->firstYear + c * step);
    int index = 0;
    int year = 0;
    if (yearSlider_) {
        yearSlider_->setYears(years.data(), static_cast<int>(years.size()));
        // The slider is asked for the shared year, then its index is read back, because the
        // statistic may have no data column for exactly that year.
        yearSlider_->selectYear(GetStatYear());
        index = yearSlider_->getIndex();
        year = SliderYear(yearSlider_, index);
    } else {
        // The first year not before the shared year, else the last.
        index = static_cast<int>(years.size()) - 1;
        for (std::size_t i = 0; i < years.size(); ++i)
            if (years[i] >= GetStatYear()) {
                index = static_cast<int>(i);
                break;
            }
        year = index >= 0 ? years[static_cast<std::size_t>(index)] : 0;
    }
    // The year settled on is written back as the shared one; it is 0 when there are no years.
    SetStatYear(year);
    // The index counts valid years, not columns, so it goes through validYears_. With columns 0,
    // 2, 3 and step 5, index 1 is column 2 and offset 10. With no valid year the offset is left
    // alone.
    if (index >= 0 && index < static_cast<int>(validYears_.size()))
        yearOffset_ = validYears_[static_cast<std::size_t>(index)] * step;
}

// Loads the record, texts, ranges and slider, but neither recomputes the colours nor redraws; the
// callers or the slider's notification must see to that. Title and units are emptied when no
// record is found.
void GlobeChart::loadForYearBar(int n) {
    statistic_ = static_cast<std::int16_t>(n);
    record_ = LoadFirstStatistic(n);
    char text[kStatNameLength] = "";
    title_ = record_ && GetStatName(text, kStatNameLength, n) ? text : "";
    char units[kStatUnitsLength] = "";
    units_ = record_ && GetStatUnits(units, kStatUnitsLength, n) ? units : "";
    // Must precede setSliderYears(), which builds the slider's years from the valid columns found
    // here.
    computeRanges();
    setSliderYears();
}

void GlobeChart::loadStatistic(std::int16_t n) {
    // With no record held yet, the user statistic is taken straight from GetFirstStatRecord()
    // instead of being loaded.
    if (n == kUserStatistic && !record_) {
        record_ = GetFirstStatRecord();
        statistic_ = n;
    } else if (n == kUserStatistic) {
        loadForYearBar(n);
    } else {
        BeginWait();
        loadForYearBar(n);
        EndWait();
    }
    BeginWait();
    // The branch that takes the first record does not go through computeRanges(), so the valid
    // years are read here before the slider needs them.
    if (record_)
        GetValidYears(record_, nullptr, &validYears_);
    setSliderYears();
    if (canDisplay()) {
        redrawGlobe();
        if (host_)
            host_->refillPlaceList();
    }
    EndWait();
    // The choice between log and linear is made afresh from the scale, replacing the user's
    // earlier one. setLogScale() also recomputes ranges and colours and redraws the globe, so it
    // is needed even when the flag does not change.
    setLogScale(WantsLogScale(scale_) ? 1 : 0);
    if (HWND main = host_ ? host_->mainWindow() : nullptr) {
        const int o = GetSmallScreenOffset();
        // The region joins the label column, the heading strip and a strip below the globe,
        // leaving the globe's own area out of this repaint.
        HRGN region = CreateRectRgn(0, 109 - o, 35, 400 - o);
        for (RECT r : {RECT{0, 0 - o, 640, 108 - o}, RECT{44, 420 - o, 356, 480 - o}}) {
            HRGN more = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            CombineRgn(region, region, more, RGN_OR);
            // CombineRgn() copies the shape, so the part can be deleted at once.
            DeleteObject(more);
        }
        RedrawWindow(main, nullptr, region, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        DeleteObject(region);
    }
    // Set again because computeRanges(), run inside setLogScale(), may have put the offset back to
    // 0.
    if (record_)
        SetStatYear(record_->firstYear + yearOffset_);
}

// Index -1 asks for the last step. The offset set here is provisional: loadForYearBar() checks its
// range, and setSliderYears() replaces it when it finds a valid year for the shared one. Colours
// are not computed here.
void GlobeChart::selectYear(int index) {
    statLoadState = 1;
    const int step = record_ ? record_->yearStep : 0;
    if (index == -1 && record_)
        yearOffset_ = step * ((yearSlider_ ? yearSlider_->getCount() : static_cast<int>(validYears_.size())) - 1);
    else
        yearOffset_ = record_ && step ? step * index : index;
    int n = 0;
    if (SelectedStatistic(host_ ? host_->mainWindow() : nullptr, n))
        loadForYearBar(n);
}

void GlobeChart::onIndexChanged(int index) {
    const int step = record_ && record_->yearStep ? record_->yearStep : 1;
    if (!validYears_.empty()) {
        // The index is a position among the valid years and is clamped, so a slider still set for
        // a longer list cannot read past the end.
        index = std::clamp(index, 0, static_cast<int>(validYears_.size()) - 1);
        yearOffset_ = validYears_[static_cast<std::size_t>(index)] * step;
        if (record_)
            SetStatYear(record_->firstYear + yearOffset_);
    } else {
        // Without valid years the index is taken as a plain column number.
        yearOffset_ = step * index;
    }
    // The first notification just marks the chart as initialised, unless statisticChanged is set;
    // later ones recolour when there is a record.
    if ((record_ && initialised_) || statisticChanged) {
        BeginWait();
        // The globe is coloured from the lookup table, so the table must be ready before the
        // redraw.
        computeColours();
        redrawGlobe();
        if (host_)
            host_->refillPlaceList();
        EndWait();
    }
    initialised_ = 1;
    statisticChanged = 0;
}

// A single time series has nothing to compare across the globe, so no redraw is asked for with
// fewer than two countries.
void GlobeChart::redrawGlobe() {
    if (record_ && record_->countryCount > 1 && host_)
        host_->redrawGlobe();
}

void GlobeChart::setLogScale(int flag) {
    log_ = flag ? 1 : 0;
    // The menu's check mark follows the flag even when there is no record to rescale.
    if (host_)
        host_->setLogScaleChecked(log_ != 0);
    if (!record_)
        return;
    // The scale depends on the flag and the colours on the scale, hence this order before the
    // redraw.
    computeRanges();
    computeColours();
    if (HWND main = host_ ? host_->mainWindow() : nullptr) {
        const int o = GetSmallScreenOffset();
        RECT strip{0, 109 - o, 35, 416 - o};
        InvalidateRect(main, &strip, FALSE);
    }
    redrawGlobe();
}

// The value starts as the missing marker, so the early failures leave it defined. The place is
// first mapped to its canonical id, by which its row is looked up. The column comes from the
// current offset, which computeRanges() keeps within the record's years.
bool GlobeChart::getCountryValue(int placeId, float& value) const {
    value = statMissingValue;
    if (!record_ || record_->yearStep == 0 || record_->countryCount == 0)
        return false;
    const int row = record_->rowOf(static_cast<std::int16_t>(CanonicalCountryID(static_cast<std::uint16_t>(placeId))));
    if (row < 0)
        return false;
    value = record_->value(row, column());
    return IsStatValuePresent(value);
}

// Stricter than getCountryValue(): a value may be present and still fail StatValueHasData().
int GlobeChart::hasCountry(std::int16_t placeId) {
    float v = 0;
    return getCountryValue(placeId, v) && StatValueHasData(v) ? 1 : 0;
}

void GlobeChart::reloadFromList() {
    statLoadState = 1;
    int n = 0;
    if (SelectedStatistic(host_ ? host_->mainWindow() : nullptr, n))
        loadStatistic(static_cast<std::int16_t>(n));
}

// Needs two or more countries and at least one valid year. paintLegend() shows a message saying
// which condition failed.
int GlobeChart::canDisplay() { return record_ && record_->countryCount > 1 && !validYears_.empty() ? 1 : 0; }

// Climbs from a place to its parent until one has data: a place without data whose parent has some
// yields the parent. If the climb finds nothing, the starting place is returned, which for 344 is
// 144.
int GlobeChart::dataCountryFor(int placeId) {
    const int start = placeId == 344 ? 144 : placeId;
    int place = start;
    // The limit of 30 steps ends the climb even if the parent links form a loop that avoids the
    // start.
    for (int step = 0; step < 30 && !hasCountry(static_cast<std::int16_t>(place)); ++step) {
        const PlaceRecord* r = getPlaceRecordFromPlaceID(appInstance, place, kPlaceCountries);
        const int parent = r ? r->extra : 0;
        if (parent == 0 || parent == start || parent == place)
            return start;
        place = parent;
    }
    // The loop can also end by its step limit, so the last place is tested again.
    return hasCountry(static_cast<std::int16_t>(place)) ? place : start;
}

void GlobeChart::draw() {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    RECT all{};
    if (main)
        GetClientRect(main, &all);
    paintLegend(main ? &all : nullptr);
}

void GlobeChart::paint(const RECT* update) {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (HWND list = main ? GetDlgItem(main, kStatListControl) : nullptr)
        ShowWindow(list, SW_SHOW);
    if (update)
        paintLegend(update);
    else
        draw();
}

namespace {
constexpr int kLegendLabelRight = 28; // the legend labels' ticks end where the colour bar starts
constexpr int kInfoButtonTop = 430;   // the main window's info button under the label column
} // namespace

// Paints either the message explaining why there is no chart, or the title, labels and units
// around the globe. It also sets statChartHasData and enables or disables the chart menus, even
// when nothing lies in the update area. Both ways out must release the window's device context.
void GlobeChart::paintLegend(const RECT* update) {
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!main)
        return;
    HDC dc = GetDC(main);
    if (!dc)
        return;
    const int o = GetSmallScreenOffset();
    if (!canDisplay()) {
        RECT box{44, 108 - o, 356, 420 - o};
        if (Meets(update, box)) {
            FillRect(dc, &box, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            std::string text;
            // The missing record must be tested first, since the later cases read from it. The
            // last case is left with a record that has no countries.
            if (!record_)
                text = "Unfortunately there seems to have been an internal error in the Terrox. We recommend that you "
                       "close the terrox down and try again.";
            else if (validYears_.empty())
                text = "There are no valid years defined for this statistic. You cannot view this statistic at all.";
            else if (record_->countryCount == 1)
                text = "There is only one time-series for this statistic. You cannot usefully display this with a "
                       "Globe Chart. Try using a Line Chart.";
            else
                text = std::string("There are no valid countries defined for this statistic.") +
                       (validYears_.size() > 1 ? " Try using a Line Chart." : "");
            HFONT font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
            HGDIOBJ old = SelectObject(dc, font);
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkColor(dc, RGB(0, 0, 0));
            SetBkMode(dc, OPAQUE);
            DrawText(dc, text.c_str(), -1, &box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
            SelectObject(dc, old);
            DeleteObject(font);
        }
        statChartHasData = 0;
        if (host_)
            host_->setChartMenusEnabled(false);
        ReleaseDC(main, dc);
        return;
    }
    statChartHasData = 1;
    if (host_)
        host_->setChartMenusEnabled(true);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(dc, GetTerroxB11Font() ? reinterpret_cast<HGDIOBJ>(GetTerroxB11Font())
                                                          : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32(dc, title_.c_str(), static_cast<int>(title_.size()), &size);
    // The title stands on a fixed bottom edge and grows upwards with its font.
    RECT titleBox{44, 78 - o - size.cy, 640, 78 - o};
    if (Meets(update, titleBox))
        DrawText(dc, title_.c_str(), -1, &titleBox, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    if (GetTerrox10Font())
        SelectObject(dc, GetTerrox10Font());
    // The words may be wider than the black box under them: they have the label column.
    // Two rows below the lowest label's tick and its shadow.
    RECT noData{0, 403 - o, 44, 418 - o};
    if (Meets(update, noData))
        DrawText(dc, "No Data", -1, &noData, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    // The labels of the strip, each a tick and a text drawn black one pixel up-left, then white.
    GetTextExtentPoint32(dc, "-", 1, &size);
    const int tick = size.cx;
    // The text ends this far left of its tick, so that the tick's shadow stays off it.
    constexpr int kTickGap = 2;
    // Paired with UnclipYAxisLabels() after the loop; the log note and units are drawn after the
    // clipping is lifted.
    ClipYAxisLabels(dc);
    for (const LegendLabel& l : LegendLabels(scale_, size.cy, o)) {
        // Each label points at its colour on the scale's bar (x 28 on); one too wide for the
        // room left of it takes its short form, or is left out when that is too wide too.
        const std::string text = FitAxisLabel(dc, l.text, l.rounded, kLegendLabelRight - tick - kTickGap);
        if (text.empty())
            continue;
        SIZE t{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &t);
        // The text is centred on its colour's row.
        const int bottom = l.bottom + t.cy / 2;
        // For a colour row at 200 and text 12 high, the bottom is 206 and the top 194.
        RECT tickBox{kLegendLabelRight - tick, bottom - t.cy, kLegendLabelRight, bottom};
        const int textRight = kLegendLabelRight - tick - kTickGap;
        RECT textBox{textRight - t.cx, bottom - t.cy, textRight, bottom};
        RECT all{textBox.left, textBox.top, tickBox.right, tickBox.bottom};
        if (!Meets(update, all))
            continue;
        // The black pass must come first, so that the white text lies over its shadow.
        for (int pass = 0; pass < 2; ++pass) {
            const int d = pass == 0 ? -1 : 0;
            SetTextColor(dc, pass == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
            RECT a = tickBox, b = textBox;
            OffsetRect(&a, d, d);
            OffsetRect(&b, d, d);
            DrawText(dc, "-", 1, &a, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
            DrawText(dc, text.c_str(), -1, &b, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    UnclipYAxisLabels(dc);
    SetTextColor(dc, RGB(255, 255, 255));
    if (log_) {
        // The main window's info button stands under the label column from y 430: the note
        // ends above it, under the "No Data" words, where nothing covers its last letters.
        GetTextExtentPoint32(dc, "log scale", 9, &size);
        // With text 14 high the note starts at 415 at the lowest and its last row is 428.
        const int top = std::min(kLogScaleNoteTop, kInfoButtonTop - 1 - static_cast<int>(size.cy));
        if (Meets(update, RECT{0, top - o, 44 + size.cx, top - o + size.cy}))
            DrawLogScaleNote(dc, o, top);
    }
    GetTextExtentPoint32(dc, units_.c_str(), static_cast<int>(units_.size()), &size);
    // The units are centred on x 35 but start no further left than 2: a width of 40 starts at 15,
    // a width of 80 would start at -5 and is moved to 2.
    const int left = std::max(2, 35 - static_cast<int>(size.cx) / 2);
    RECT unitsBox{left, 100 - o - size.cy, left + size.cx, 100 - o};
    if (Meets(update, unitsBox))
        DrawText(dc, units_.c_str(), -1, &unitsBox, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(main, dc);
}

// Prints footer, title, map and legend from top to bottom. It returns 0 for a null printer or a
// map that cannot be loaded, and 1 otherwise, also when initPrinting() returns false.
int GlobeChart::print(HDC printer) {
    if (!printer)
        return 0;
    StatPrinting* printing = GetStatPrinting();
    HWND main = host_ ? host_->mainWindow() : nullptr;
    if (!printing || !printing->initPrinting(printer, main, "Terrox '97"))
        return 1;
    if (main)
        UpdateWindow(main);
    printFooter(printer);
    // From here on, each way out must restore this state and call termPrinting().
    const int saved = SaveDC(printer);
    const int w = GetDeviceCaps(printer, HORZRES);
    int titleHeight = 0;
    if (!title_.empty()) {
        HFONT font = FitBoldArial(printer, "Gross", 10);
        HGDIOBJ old = SelectObject(printer, font);
        char text[kStatNameLength + 16];
        std::snprintf(text, sizeof text, "%s in %d", title_.c_str(),
                      yearSlider_ ? SliderYear(yearSlider_, yearSlider_->getIndex()) : GetStatYear());
        SIZE size{};
        GetTextExtentPoint32(printer, text, static_cast<int>(std::strlen(text)), &size);
        SetTextColor(printer, RGB(0, 0, 0));
        SetBkMode(printer, TRANSPARENT);
        RECT box{0, 0, w, size.cy};
        DrawText(printer, text, -1, &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        MoveToEx(printer, 0, size.cy + 16, nullptr);
        LineTo(printer, w, size.cy + 16);
        SelectObject(printer, old);
        DeleteObject(font);
        // Leaves 16 units above the rule and 16 below: text 60 high puts the rule at 76 and the
        // map at 92.
        titleHeight = size.cy + 32;
    }
    const std::string path = imaging::DataFileName("cntryprn.bmp");
    HDIB map = DibFromFile(path.c_str());
    if (!map) {
        Error(3005, 1, "Cannot load globe bitmap %s", path.c_str());
        RestoreDC(printer, saved);
        printing->termPrinting();
        return 0;
    }
    int mapHeight = 0;
    {
        // The lock lives in its own block so that it is gone before GlobalFree() below.
        DibLock lock(map);
        BITMAPINFOHEADER* info = lock.get();
        // Recolouring works on a 256-entry colour table; a bitmap of another depth is not drawn
        // and its height stays 0.
        if (info && info->biBitCount == 8) {
            RGBQUAD* colours = DibColours(info);
            const bool screen8 = host_ && host_->screenBitsPerPixel() == 8;
            for (int i = 0; i < 256; ++i) {
                const std::uint8_t c = lookupTable_[static_cast<std::size_t>(i)];
                // The map's pixels are indexes, so changing entry i recolours its whole area. An
                // 8-bit screen goes through the lookup table to the ramp, deeper ones use the
                // country colours directly. Areas without data print white.
                colours[i] = c == kNoDataColourIndex ? RGBQUAD{255, 255, 255, 0}
                             : screen8               ? StatRampRGB[c]
                                                     : CountryColourRGB[static_cast<std::size_t>(i)];
            }
            colours[0] = kBlack;
            // Entry 125 is the sea blue of the screen; on paper it stays white.
            colours[125] = {255, 255, 255, 0};
            const int height = std::abs(info->biHeight);
            // Keeps the map's proportions: 720 by 360 on a page 2400 wide becomes 1200 high.
            mapHeight = info->biWidth ? height * w / info->biWidth : 0;
            StretchDIBits(printer, 0, titleHeight, w, mapHeight, 0, 0, info->biWidth, height, DibBits(info),
                          reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
        }
    }
    GlobalFree(map);
    printLegend(printer, titleHeight + mapHeight + 32, w);
    RestoreDC(printer, saved);
    printing->termPrinting();
    return 1;
}

void GlobeChart::printLegend(HDC dc, int y, int w) {
    HFONT font = FitBoldArial(dc, "100,000", 7);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // The page is divided into 27 units: at width 2700 a unit is 100, the "No Data" box runs from
    // 50 to 150 and the ramp from 200 to 2500.
    const int u = w / 27;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, u / 2, y, u + u / 2, y + 64);
    TextOut(dc, 0, y + 72, "No Data", 7);
    const char* kind = log_ ? "Log Scale" : "Linear Scale";
    TextOut(dc, 0, y + 144, kind, static_cast<int>(std::strlen(kind)));
    for (int x = 2 * u; x < 25 * u && u > 0; x += u) {
        // Picks the ramp entry from the position: with a unit of 100, x 200 gives 20 and x 2400
        // gives 244.
        const int c = std::clamp(x * 255 / (25 * u), 0, 255);
        const RGBQUAD q = StatRampRGB[static_cast<std::size_t>(c)];
        HBRUSH brush = CreateSolidBrush(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
        SelectObject(dc, brush);
        Rectangle(dc, x, y, x + u, y + 64);
        // The brush must be deselected before it is deleted.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
    auto label = [&](double value, int digits) {
        double rounded = 0;
        const std::string text = FormatStatValue(value, digits, &rounded);
        // The rounded value sets the position, so a label stands where the number it shows
        // belongs.
        const int c = valueToColourIndex(static_cast<float>(rounded));
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        // The text's right edge marks the colour: with a unit of 100 and colour 128 it is 300 +
        // 1100 = 1400.
        const int right = 3 * u + c * 22 * u / 256;
        SetTextColor(dc, RGB(255, 255, 255));
        TextOut(dc, right - size.cx - 1, y + 79, text.c_str(), static_cast<int>(text.size()));
        SetTextColor(dc, RGB(0, 0, 0));
        TextOut(dc, right - size.cx, y + 80, text.c_str(), static_cast<int>(text.size()));
    };
    // No labels are drawn when the minimum exceeds the maximum.
    if (scale_.min <= scale_.max) {
        if (log_) {
            // Only the rounded values are used here, so the text height and screen offset are
            // passed as 0.
            for (const LegendLabel& l : LegendLabels(scale_, 0, 0))
                label(l.rounded, 1);
        } else {
            // Four steps span the scale: 0 to 100 gives a step of 25. When all values are equal
            // the step would be 0 and is set to 1 so that it still advances.
            double step = (static_cast<double>(scale_.max) - scale_.min) / 4;
            if (step == 0)
                step = 1;
            // The small allowance keeps the top label when repeated addition lands just above the
            // maximum; for 100 the limit is about 100.0001.
            ForEachLabelStep(
                scale_.min, step, [&](double v) { return v <= scale_.max * 1.000001 + 1e-12; },
                [&](double v) { label(v, 2); });
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}
