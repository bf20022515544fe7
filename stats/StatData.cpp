/*
 * Serves statistics from two sources: lookup tables locked from the module's resources, and
 * records of values read from a separate file. loadStatData() must succeed first; until then the
 * tables are empty and lookups in them find nothing. A statistic's number picks its offset, names
 * and units from the tables; readStatRecord() seeks to that offset and DecodeStatRecord() turns
 * the big-endian bytes into a StatRecord. The changing state sits in one State object behind S(),
 * including three record slots that callers get by pointer. Further functions fill list boxes from
 * the category tables, remember selections and the year, and format values as text.
 */
#include "stats/StatData.h"

#include "Generic/Utils/CLASSLIB/TextUtils.h"
#include "Generic/Utils/ERROR/Error.h"
#include "platform/kernel.h"
#include "platform/win.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

constexpr std::uint16_t kListEnd = 0x8000;

struct Category {
    const char* name;
    int table;
    int icon;
};
// The position is the category number: it also indexes Tables::lists and State::selection, so the
// default selections must stand in the same order.
constexpr Category kCategories[kStatCategoryCount] = {
    {"Agricultural", 26306, 316}, {"Economic", 26307, 317}, {"Energy", 26313, 322},   {"Environmental", 26308, 318},
    {"Global", 26309, 315},       {"People", 26310, 319},   {"Physical", 26311, 320}, {"Transport", 26312, 321},
};

constexpr std::int16_t kRegionIDs[] = {384, 386, 383, 382, 381, 380, 379, 378, 377, 376, 375, 374, 373, 372, 371, 370,
                                       369, 368, 367, 365, 341, 340, 339, 338, 337, 336, 335, 334, 333, 332, 331, 330};
constexpr std::int16_t kExtraCountryIDs[] = {343, 323, 324, 325, 144, 385, 364};

struct Tables {
    std::span<const std::uint8_t> offsets, unitIndex, longNames, shortNames, unitTexts, regionFlags;
    std::span<const std::uint8_t> lists[kStatCategoryCount];
};

struct State {
    bool loaded = false;
    Tables tables;
    StatRecord first, second, user;
    std::string userName, userUnits;
    std::string valuesPath = kStatValuesFile;
    int category = 1;
    int selection[kStatCategoryCount] = {35, 84, 2, 2, 15, 77, 14, 3};
    int year = 1997;
};

State& S() {
    static State s;
    return s;
}

std::int32_t I32LE(const std::uint8_t* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}
std::uint16_t U16LE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint16_t U16BE(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t U32BE(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Element i of a table of int16 (element 0 is the count word where there is one).
int Element16(std::span<const std::uint8_t> table, int i) {
    // Element i takes the bytes 2i and 2i + 1: element 3 needs a table of at least 8 bytes.
    // Anything outside gives 0, which the callers take as no entry.
    if (i < 0 || static_cast<std::size_t>(i) * 2 + 2 > table.size())
        return 0;
    return static_cast<std::int16_t>(U16LE(table.data() + static_cast<std::size_t>(i) * 2));
}

// The k-th (1-based) string of a NUL-separated table; empty when there is none.
std::string_view NthString(std::span<const std::uint8_t> table, int k) {
    const char* p = reinterpret_cast<const char*>(table.data());
    const char* end = p + table.size();
    // Each round skips one string and its NUL: with the strings a and bc, k = 2 skips the a and
    // gives bc. A last string without a NUL ends with the table.
    for (int i = 1; i < k && p < end; ++i)
        p = std::find(p, end, '\0') + 1;
    if (k < 1 || p >= end)
        return {};
    return std::string_view(p, static_cast<std::size_t>(std::find(p, end, '\0') - p));
}

// Copies at most max - 1 characters and the terminator, converting from Mac text.
void CopyText(char* dst, int max, std::string_view text, bool fromMac) {
    if (max <= 0)
        return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(max - 1));
    // An empty text may have no characters at all to copy from (a null data pointer).
    if (n > 0)
        std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
    if (fromMac)
        MacToAnsi(dst);
}

bool LockTable(int id, std::span<const std::uint8_t>& out) {
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(static_cast<std::uintptr_t>(id)), kStatDataType);
    if (!found)
        return false;
    HGLOBAL loaded = LoadResource(nullptr, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    out = std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), SizeofResource(nullptr, found));
    return true;
}

} // namespace

const float statMissingValue = std::bit_cast<float>(0xC2C7FAE1u);

// The last year counts too: 1980 to 1995 in steps of 5 gives (15 + 5) / 5 = 4. A last year between
// two steps is left out, as the division drops the remainder: 1980 to 1993 gives 3.
int StatRecord::yearCount() const {
    if (countryCount == 0 && values.empty())
        return 0;
    const int step = yearStep == 0 ? 1 : yearStep;
    return lastYear < firstYear ? 0 : (lastYear - firstYear + step) / step;
}

float StatRecord::value(int c, int y) const {
    const int years = yearCount();
    if (c < 0 || y < 0 || y >= years || c >= countryCount)
        return statMissingValue;
    // Values lie country by country, each with all its years: with 4 years, country 2 and year 1
    // are at 2 * 4 + 1 = 9. The size check matters after clear(), which empties the values but
    // keeps the header's counts.
    const std::size_t at = static_cast<std::size_t>(c) * static_cast<std::size_t>(years) + static_cast<std::size_t>(y);
    return at < values.size() ? values[at] : statMissingValue;
}

int StatRecord::rowOf(std::int16_t countryId) const {
    for (std::size_t i = 0; i < countryIDs.size(); ++i)
        if (countryIDs[i] == countryId)
            return static_cast<int>(i);
    return -1;
}

// Frees the memory of both lists, where emptying them alone would keep their capacity. Name, years
// and countryCount stay, so a caller that wants a record without countries sets countryCount to 0
// itself.
void StatRecord::clear() {
    countryIDs.clear();
    countryIDs.shrink_to_fit();
    values.clear();
    values.shrink_to_fit();
}

bool IsStatValuePresent(float v) { return std::bit_cast<std::uint32_t>(v) != 0xC2C7FAE1u; }
bool StatValueHasData(float v) { return IsStatValuePresent(v) && v != 0.0f; }

long double LogMagnitude(float v) {
    if (v > 0)
        return std::log10(static_cast<long double>(v));
    if (v < 0)
        return std::log10(-static_cast<long double>(v));
    return 0;
}

float RoundStatValue(float v) {
    if (!std::isfinite(v))
        return statMissingValue;
    if (!IsStatValuePresent(v) || v == 0.0f)
        return v;
    const double d = v;
    // Keeps about four digits: for 12345.6 h is 4, the unit is 10, and 1234.56 + 0.5 cut to 1235
    // gives 12350. Below 1 trunc moves h toward zero, so 0.012345 has h = -1 and the unit 0.0001,
    // and becomes 0.0123.
    const double h = std::trunc(std::log10(std::fabs(d)));
    const double unit = std::pow(10.0, h - 3);
    const double f = d > 0 ? 0.5 : -0.5;
    return static_cast<float>(unit * std::trunc(d / unit + f));
}

void SetStatValuesPath(std::string path) { S().valuesPath = std::move(path); }

bool loadStatData() {
    State& s = S();
    if (s.loaded)
        return true;
    s.first.clear();
    s.second.clear();
    s.user = StatRecord{};
    s.user.statisticID = kUserStatistic;
    s.userName.clear();
    s.userUnits.clear();
    // The tables are gathered in a local copy and stored only when all of them were locked, so a
    // failure leaves no partly filled set behind. After the first failure the remaining locks are
    // not tried.
    Tables t;
    bool ok = LockTable(kStatOffsetsTable, t.offsets) && LockTable(kStatRegionFlagsTable, t.regionFlags);
    for (int c = 0; ok && c < kStatCategoryCount; ++c)
        ok = LockTable(kCategories[c].table, t.lists[c]);
    ok = ok && LockTable(kStatShortNamesTable, t.shortNames) && LockTable(kStatLongNamesTable, t.longNames) &&
         LockTable(kStatUnitTextsTable, t.unitTexts) && LockTable(kStatUnitIndexTable, t.unitIndex);
    if (!ok) {
        Error(3000, 0, "Statistic offsets");
        return false;
    }
    s.tables = t;
    s.loaded = true;
    return true;
}

void freeStatData() {
    State& s = S();
    if (!s.loaded)
        return;
    s.first.clear();
    s.second.clear();
    s.user.clear();
    // Emptying the spans makes later lookups find no entries instead of reading old pointers. The
    // user's name and units stay until the next load.
    s.tables = Tables{};
    s.loaded = false;
}

bool IsStatDataLoaded() { return S().loaded; }

int GetStatCount() {
    const Tables& t = S().tables;
    // Entry 0 of the offsets belongs to no statistic, hence the - 1; an empty table gives -1,
    // which max raises to 0. The smaller count wins: 400 bytes allow 99 statistics, and a count
    // word of 95 gives 95.
    const int byOffsets = static_cast<int>(t.offsets.size() / 4) - 1;
    return std::max(0, std::min(byOffsets, Element16(t.unitIndex, 0)));
}

bool DecodeStatRecord(std::span<const std::uint8_t> bytes, StatRecord& record, std::string& problem) {
    record.clear();
    if (bytes.size() < kStatHeaderSize) {
        problem = "the record header is cut short";
        return false;
    }
    const std::uint8_t* p = bytes.data();
    record.statisticID = static_cast<std::int32_t>(U32BE(p));
    std::memcpy(record.name, p + 4, sizeof record.name);
    std::memcpy(record.text, p + 44, sizeof record.text);
    MacToAnsiBuffer(record.name, sizeof record.name);
    MacToAnsiBuffer(record.text, sizeof record.text);
    // A name may fill its whole field in the file without a NUL, so the last byte is overwritten
    // to end it.
    record.name[sizeof record.name - 1] = '\0';
    record.text[sizeof record.text - 1] = '\0';
    record.firstYear = U16BE(p + 60);
    record.lastYear = U16BE(p + 62);
    record.yearStep = U16BE(p + 64);
    if (record.yearStep == 0)
        record.yearStep = 1;
    record.countryCount = U16BE(p + 66);
    if (record.lastYear < record.firstYear) {
        problem = "its last year comes before its first year";
        return false;
    }
    if (record.countryCount == 0) {
        problem = "it lists no countries";
        return false;
    }
    const std::size_t c = record.countryCount;
    const std::size_t y = static_cast<std::size_t>(record.yearCount());
    // The header, a 2-byte id for each country and a 4-byte value for each country and year: with
    // a 68-byte header, 3 countries and 4 years need 68 + 6 + 48 = 122 bytes.
    const std::size_t need = kStatHeaderSize + 2 * c + 4 * c * y;
    if (bytes.size() < need) {
        problem = "its countries or values run past the end of the file";
        record.countryCount = 0;
        return false;
    }
    record.countryIDs.resize(c);
    for (std::size_t i = 0; i < c; ++i)
        record.countryIDs[i] = static_cast<std::int16_t>(U16BE(p + kStatHeaderSize + 2 * i));
    record.values.resize(c * y);
    const std::uint8_t* v = p + kStatHeaderSize + 2 * c;
    for (std::size_t i = 0; i < c * y; ++i)
        record.values[i] = RoundStatValue(std::bit_cast<float>(U32BE(v + 4 * i)));
    return true;
}

int readStatRecord(int n, StatRecord& record) {
    State& s = S();
    if (n == kUserStatistic) {
        if (&record != &s.user)
            record = s.user;
        if (record.yearStep == 0)
            record.yearStep = 1;
        return 1;
    }
    // Emptied before the checks, so that a failure leaves no values of the statistic read before.
    record.clear();
    record.countryCount = 0;
    if (n < 1 || n > GetStatCount()) {
        Error(3005, 1, "There is no statistic number %d.", n);
        return 0;
    }
    // GetStatCount() keeps n below the number of 4-byte entries, so the read stays inside the
    // table. These offsets are little-endian, unlike the records in the file.
    const std::int32_t offset = I32LE(s.tables.offsets.data() + static_cast<std::size_t>(n) * 4);
    std::ifstream in(platform::HostPath(s.valuesPath), std::ios::binary);
    if (!in) {
        Error(3006, 0, s.valuesPath.c_str());
        return 0;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    std::string problem;
    if (offset < 0 || offset >= size) {
        problem = "its offset lies past the end of the file";
    } else {
        // The header first, then exactly what it says the record holds (never more than the file).
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::streamoff>(size - offset, 68)));
        in.seekg(offset);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (bytes.size() == kStatHeaderSize) {
            const std::uint16_t first = U16BE(&bytes[60]), last = U16BE(&bytes[62]);
            const std::size_t step = std::max<std::uint16_t>(1, U16BE(&bytes[64]));
            const std::size_t c = U16BE(&bytes[66]);
            const std::size_t years = last >= first ? (last - first + step) / step : 0;
            const std::size_t need = kStatHeaderSize + 2 * c + 4 * c * years;
            // Growing the buffer keeps the header, and the stream already stands right after it,
            // so only the rest is read. If the file ends sooner, the buffer is shorter than `need`
            // and DecodeStatRecord reports it.
            bytes.resize(
                static_cast<std::size_t>(std::min<std::streamoff>(size - offset, static_cast<std::streamoff>(need))));
            in.read(reinterpret_cast<char*>(bytes.data() + kStatHeaderSize),
                    static_cast<std::streamsize>(bytes.size() - kStatHeaderSize));
        }
        if (in && DecodeStatRecord(bytes, record, problem))
            return 1;
        if (problem.empty())
            problem = "the file could not be read";
    }
    record.clear();
    record.countryCount = 0;
    Error(3005, 1, "Statistic %d in %s cannot be shown: %s.", n, s.valuesPath.c_str(), problem.c_str());
    return 0;
}

// The pointer is to a slot in the shared state: the next load into the same slot changes the
// record under a caller that still holds it.
StatRecord* LoadFirstStatistic(int n) { return readStatRecord(n, S().first) ? &S().first : nullptr; }
StatRecord* LoadSecondStatistic(int n) { return readStatRecord(n, S().second) ? &S().second : nullptr; }
void FreeSecondStatistic() { S().second.clear(); }
StatRecord* GetUserStatRecord() { return &S().user; }
StatRecord* GetFirstStatRecord() { return &S().first; }
void SetUserStatName(const char* text) { S().userName = std::string(text ? text : "").substr(0, 255); }
void SetUserStatUnits(const char* text) { S().userUnits = std::string(text ? text : "").substr(0, 255); }

int GetStatName(char* dst, int max, int n) {
    if (n == kUserStatistic) {
        CopyText(dst, max, S().userName, false);
        return 1;
    }
    const std::string_view name = NthString(S().tables.longNames, n);
    if (name.empty())
        return 0;
    CopyText(dst, max, name, true);
    return 1;
}

int GetStatUnits(char* dst, int max, int n) {
    if (n == kUserStatistic) {
        CopyText(dst, max, S().userUnits, false);
        return 1;
    }
    // The index table gives each statistic the 1-based place of its unit text, so statistics can
    // share one. A statistic without an entry yields 0, and NthString turns that into an empty
    // text.
    const std::string_view units = NthString(S().tables.unitTexts, Element16(S().tables.unitIndex, n));
    CopyText(dst, max, units, true);
    return units.empty() ? 0 : 1;
}

int StatIncludesRegions(int n) {
    if (n == kUserStatistic)
        return 1;
    return Element16(S().tables.regionFlags, n) != 0 ? 1 : 0;
}

const char* GetStatCategoryName(int category) {
    return category >= 0 && category < kStatCategoryCount ? kCategories[category].name : "";
}
int GetStatCategoryIcon(int category) {
    return category >= 0 && category < kStatCategoryCount ? kCategories[category].icon : 0;
}

std::vector<int> GetStatCategoryList(int category) {
    std::vector<int> list;
    if (category < 0 || category >= kStatCategoryCount)
        return list;
    const auto table = S().tables.lists[category];
    const int count = Element16(table, 0);
    // Three things end the list: the count, the end of the table and the end mark. The words 3,
    // 12, 15, 0x8000 give 12 and 15.
    for (int i = 1; i <= count && static_cast<std::size_t>(i) * 2 + 2 <= table.size(); ++i) {
        const std::uint16_t s = U16LE(table.data() + static_cast<std::size_t>(i) * 2);
        if (s == kListEnd)
            break;
        list.push_back(static_cast<std::int16_t>(s));
    }
    return list;
}

int GetStatCategory() { return S().category; }
void SetStatCategory(int category) {
    if (category >= 0 && category < kStatCategoryCount)
        S().category = category;
}

int GetStatCategorySelection(int category) {
    if (category < 0 || category >= kStatCategoryCount)
        return 0;
    const int size = static_cast<int>(GetStatCategoryList(category).size());
    // Limits the stored position without changing it: 35 in a list of 20 gives 19, and an empty
    // list gives 0.
    return std::clamp(S().selection[category], 0, std::max(0, size - 1));
}

void SetStatCategorySelection(int index) { SetStatCategorySelectionFor(S().category, index); }
void SetStatCategorySelectionFor(int category, int index) {
    if (category >= 0 && category < kStatCategoryCount && index >= 0)
        S().selection[category] = index;
}

// Both prefixes are 23 characters long, last blank included, so "Gross National Product per head"
// becomes "GNP per head".
std::string StatListText(const char* shortName) {
    const std::string_view name = shortName ? shortName : "";
    std::string text;
    if (name.starts_with("Gross Domestic Product "))
        text = "GDP " + std::string(name.substr(23));
    else if (name.starts_with("Gross National Product "))
        text = "GNP " + std::string(name.substr(23));
    else
        text = name;
    return text.substr(0, 99);
}

void FillStatListBox(HWND list, int category, bool makeCurrent) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (S().tables.shortNames.empty()) {
        Error(3005, 1, "Cannot lock stats short names in memory");
        return;
    }
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int s : GetStatCategoryList(category)) {
        char name[kStatNameLength];
        CopyText(name, sizeof name, NthString(S().tables.shortNames, s), true);
        const std::string text = StatListText(name);
        const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The statistic number is tied to the position that LB_ADDSTRING returned, because a
        // sorted list box may put the entry anywhere.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), s);
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(GetStatCategorySelection(category)), 0);
    if (makeCurrent)
        SetStatCategory(category);
}

int IsStatRegionID(int placeId) {
    return std::find(std::begin(kRegionIDs), std::end(kRegionIDs), placeId) != std::end(kRegionIDs) ? 1 : 0;
}
const std::int16_t* GetStatRegionIDs() { return kRegionIDs; }
int GetStatRegionIDCount() { return static_cast<int>(std::size(kRegionIDs)); }
const std::int16_t* GetStatExtraCountryIDs() { return kExtraCountryIDs; }
int GetStatExtraCountryIDCount() { return static_cast<int>(std::size(kExtraCountryIDs)); }
std::int16_t DisplayCountryID(std::int16_t countryId) { return countryId == 80 ? 329 : countryId; }

// `list` gets year positions, not calendar years. For 1980, 1985 and 1990, with only zeros or
// missing values in 1985, the count is 2 and the list is 0, 2. The result is 1 even when no year
// has data; 0 means there is no usable record.
int GetValidYears(const StatRecord* record, int* count, std::vector<std::int16_t>* list) {
    if (count)
        *count = 0;
    if (list)
        list->clear();
    if (!record || record->yearStep == 0)
        return 0;
    const int years = record->yearCount();
    int valid = 0;
    for (int y = 0; y < years; ++y) {
        bool any = false;
        for (int c = 0; c < record->countryCount && !any; ++c)
            any = StatValueHasData(record->value(c, y));
        if (!any)
            continue;
        ++valid;
        if (list)
            list->push_back(static_cast<std::int16_t>(y));
    }
    if (count)
        *count = valid;
    return 1;
}

int GetStatYear() { return S().year; }
int SetStatYear(int year) { return std::exchange(S().year, year); }

namespace {

// Drops trailing zeros after a decimal point while a digit precedes each, so one digit
// stays after the point.
void TrimZeros(std::string& t) {
    // Without a point the zeros count: 100 must stay 100, while 2.500 becomes 2.5 and 2.00 becomes
    // 2.0.
    if (t.find('.') == std::string::npos)
        return;
    while (t.size() >= 2 && t.back() == '0' && std::isdigit(static_cast<unsigned char>(t[t.size() - 2])))
        t.pop_back();
}

// "%1.1E" with a three-digit exponent, then the zeros that follow `sign` dropped.
std::string ExponentText(double v, char sign) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%1.1E", v);
    std::string t = buf;
    const std::size_t e = t.find('E');
    if (e != std::string::npos && e + 2 < t.size()) {
        std::string digits = t.substr(e + 2);
        // 2.5e-7 prints as 2.5E-07 and is padded to 2.5E-007; with `sign` '-' it ends as 2.5E-7.
        // The erasing loop spares the last digit, and an exponent of the other sign keeps its
        // three digits.
        while (digits.size() < 3)
            digits.insert(digits.begin(), '0');
        t = t.substr(0, e + 2) + digits;
        const std::size_t at = e + 1;
        if (t[at] == sign)
            while (at + 2 < t.size() && t[at + 1] == '0')
                t.erase(at + 1, 1);
    }
    return t;
}

} // namespace

// Digits past the wanted ones are cut off, not rounded. dst must have room for the text and its
// NUL, as no size is passed. A value that is not finite gives "-" and sets *rounded to 0.
int FormatSignificant(double v, int n, char* dst, double* rounded, int group) {
    std::string text;
    double r = 0;
    if (!std::isfinite(v)) {
        text = "-";
    } else {
        n = std::max(1, n);
        const int p = n == 1 ? 1 : n - 1;
        const double P = std::pow(10.0, p);
        int e = 0;
        // Zero would never reach 1 by multiplying, so it is not scaled.
        if (v != 0) {
            while (v > -1 && v < 1) {
                v *= 10;
                --e;
            }
            // A magnitude between P - 1 and P is scaled down too, or its text would be all zeros.
            while (v >= P || v <= -P) {
                v *= 0.1;
                ++e;
            }
        }
        // Repeated scaling by 10 or 0.1 can land just under a whole number, and trunc would then
        // lose one; the tiny addition prevents it. With n = 4, 12.3456 gives t = 1234, r = 12.34
        // and the text 12.34 once its zeros are trimmed.
        const double t = std::trunc(v * P / 10 + (v >= 0 ? 1e-9 : -1e-9));
        r = t / (P / 10);
        char buf[64];
        // e counts the tens taken out: 25000 with n = 4 becomes 250 with e = 2, and two zeros are
        // appended; 0.05 becomes 5 with e = -2, and one zero is put after the point.
        if (e == 0) {
            std::snprintf(buf, sizeof buf, "%.*f", p, r);
            text = buf;
        } else if (e < 0) {
            text = r < 0 ? "-0." : "0.";
            text.append(static_cast<std::size_t>(-e - 1), '0');
            std::snprintf(buf, sizeof buf, "%.0f", std::trunc(std::fabs(r)));
            text += buf;
        } else {
            std::snprintf(buf, sizeof buf, "%.0f", std::trunc(r));
            text = buf;
            text.append(static_cast<std::size_t>(e), '0');
        }
        r *= std::pow(10.0, e);
        if (group && std::fabs(r) >= 1) {
            const std::size_t start = text[0] == '-' ? 1 : 0;
            std::size_t end = text.find('.');
            if (end == std::string::npos)
                end = text.size();
            // Goes from right to left, so an inserted comma does not shift the places still to
            // come: 1234567 turns into 1234,567 and then 1,234,567.
            for (std::size_t at = end; at > start + 3; at -= 3)
                text.insert(at - 3, 1, ',');
        }
        TrimZeros(text);
    }
    if (rounded)
        *rounded = r;
    std::strcpy(dst, text.c_str());
    return static_cast<int>(text.size());
}

// Chooses the form by size: grouped digits between a millionth and a million, an exponent below
// that, and millions with an M above it, until 10,000 million, where an exponent takes over. Thus
// 2500000 with n = 4 gives 2.5M. For the small exponent form and for values that are not finite,
// *rounded is v itself.
int FormatStatValue(double v, int n, char* dst, double* rounded) {
    const double a = std::fabs(v);
    double r = v;
    std::string text;
    if (!std::isfinite(v)) {
        text = "-";
    } else if (a > 1e-6 && a < 1e6) {
        char buf[64];
        FormatSignificant(v, n, buf, &r, 1);
        text = buf;
    } else if (a <= 1e-6) {
        text = ExponentText(v, '-');
    } else {
        char buf[64];
        double m = 0;
        FormatSignificant(v * 1e-6, n + 1, buf, &m, 0);
        r = m * 1e6;
        if (m > -10000 && m < 10000) {
            text = std::string(buf) + "M";
            if (text.size() == 2)
                text = text.substr(0, 1) + ".0M";
        } else {
            text = ExponentText(r, '+');
        }
    }
    if (rounded)
        *rounded = r;
    std::strcpy(dst, text.c_str());
    return static_cast<int>(text.size());
}

std::string FormatStatValue(double v, int n, double* rounded) {
    char buf[64];
    FormatStatValue(v, n, buf, rounded);
    return buf;
}
