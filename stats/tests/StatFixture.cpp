/*
 * Turns statistics described in memory into what the statistics module reads: big-endian records
 * in a values file and little-endian tables registered as resources. The constructor encodes the
 * records one after another, notes where each begins, then writes the file, registers the tables
 * and sets the module's path. It doesn't load anything, so a test calls loadStatData afterwards,
 * and again after changing an offset. The destructor frees the loaded data, restores the default
 * path and removes the folder.
 */
#include "stats/tests/StatFixture.h"

#include "platform/kernel.h"
#include "platform/win.h"

#include <bit>
#include <fstream>
#include <random>

namespace {

// High byte first, so 1990, which is 0x07C6, is stored as 07 C6.
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, static_cast<std::uint16_t>(v >> 16));
    Put16(b, static_cast<std::uint16_t>(v));
}
// Low byte first, the order used for the tables, unlike the values file.
void Le16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Register(int id, std::vector<std::uint8_t> bytes) {
    platform::RegisterResource(kStatDataType, MAKEINTRESOURCE(static_cast<std::uintptr_t>(id)), std::move(bytes));
}
// An empty text still adds its zero byte, so the texts after it keep their positions.
std::vector<std::uint8_t> Strings(const std::vector<std::string>& texts) {
    std::vector<std::uint8_t> b;
    for (const std::string& t : texts) {
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }
    return b;
}
// The leading count covers the entries but not the closing 0x8000: {1, 2} becomes 02 00 01 00 02
// 00 00 80.
std::vector<std::uint8_t> CountedTable(const std::vector<int>& entries) {
    std::vector<std::uint8_t> b;
    Le16(b, static_cast<std::uint16_t>(entries.size()));
    for (int e : entries)
        Le16(b, static_cast<std::uint16_t>(e));
    Le16(b, 0x8000);
    return b;
}
// Indexed by category. The IDs are not in sequence, since category 2 has 26313, so they can't be
// computed from the category number.
const int kListTables[kStatCategoryCount] = {26306, 26307, 26313, 26308, 26309, 26310, 26311, 26312};

} // namespace

// The header is 68 bytes, followed by 2 bytes for each ID and 4 for each value. Nothing here
// checks that the number of values equals countries times years; the caller must see to that.
std::vector<std::uint8_t> EncodeStatRecord(int number, const FixtureStatistic& s) {
    std::vector<std::uint8_t> b;
    Put32(b, static_cast<std::uint32_t>(number));
    std::string name = s.shortName.substr(0, 39);
    // The padding fixes the name field at 56 bytes whatever the name's length, which puts the
    // first year at byte 60. With at most 39 characters kept, the field always ends in zeros.
    name.resize(56, '\0');
    b.insert(b.end(), name.begin(), name.end());
    Put16(b, s.first);
    Put16(b, s.last);
    Put16(b, s.step);
    Put16(b, static_cast<std::uint16_t>(s.ids.size()));
    for (std::int16_t id : s.ids)
        Put16(b, static_cast<std::uint16_t>(id));
    for (float v : s.values)
        Put32(b, std::bit_cast<std::uint32_t>(v));
    return b;
}

StatFixtureData::StatFixtureData(const std::vector<FixtureStatistic>& stats) {
    std::random_device rd;
    folder_ = std::filesystem::temp_directory_path() / ("stats_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder_);
    std::vector<std::uint8_t> file;
    // Statistics count from 1, so a filler in slot 0 lets offset(n) index the list directly.
    offsets_.push_back(0);
    std::vector<std::string> longNames, shortNames, units;
    std::vector<int> unitIndex, regions;
    std::vector<int> lists[kStatCategoryCount];
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const FixtureStatistic& s = stats[i];
        // Taken before the record is appended, so it is the record's start. In the small data set
        // record 1 takes 68 + 8 + 48 bytes, which puts record 2 at 124.
        offsets_.push_back(file.size());
        const auto rec = EncodeStatRecord(static_cast<int>(i + 1), s);
        file.insert(file.end(), rec.begin(), rec.end());
        longNames.push_back(s.longName);
        shortNames.push_back(s.shortName);
        units.push_back(s.units);
        // Each statistic gets its own unit text, even when two are equal, so the index is simply
        // its number.
        unitIndex.push_back(static_cast<int>(i + 1));
        regions.push_back(s.regions);
        // A category of 0 or more is used as an array index and must be below kStatCategoryCount.
        if (s.category >= 0)
            lists[s.category].push_back(static_cast<int>(i + 1));
    }
    writeFile(file);
    registerOffsets();
    Register(kStatUnitIndexTable, CountedTable(unitIndex));
    Register(kStatLongNamesTable, Strings(longNames));
    Register(kStatShortNamesTable, Strings(shortNames));
    Register(kStatUnitTextsTable, Strings(units));
    Register(kStatRegionFlagsTable, CountedTable(regions));
    for (int c = 0; c < kStatCategoryCount; ++c)
        Register(kListTables[c], CountedTable(lists[c]));
    freeStatData();
    SetStatValuesPath(valuesFile().string());
}

StatFixtureData::~StatFixtureData() {
    freeStatData();
    SetStatValuesPath(kStatValuesFile);
    // With an error code remove_all reports failure without a filesystem exception, which would
    // end the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void StatFixtureData::registerOffsets() const {
    std::vector<std::uint8_t> b;
    for (std::size_t o : offsets_) {
        Le16(b, static_cast<std::uint16_t>(o));
        Le16(b, static_cast<std::uint16_t>(o >> 16));
    }
    b.push_back(0);
    b.push_back(0);
    Register(kStatOffsetsTable, b);
}

void StatFixtureData::setOffset(int n, std::int32_t offset) {
    // A negative offset keeps its 32-bit pattern, so -5 is registered as 0xFFFFFFFB. An n beyond
    // the last statistic makes at() throw.
    offsets_.at(static_cast<std::size_t>(n)) = static_cast<std::uint32_t>(offset);
    registerOffsets();
}

std::vector<std::uint8_t> StatFixtureData::fileBytes() const {
    std::ifstream in(valuesFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void StatFixtureData::writeFile(const std::vector<std::uint8_t>& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes can be read back as
    // soon as the function returns.
    std::ofstream(valuesFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<FixtureStatistic> SmallStatistics() {
    const float m = statMissingValue;
    FixtureStatistic mixed{"Gross Domestic Product - Growth rate",
                           "Gross Domestic Product - Growth",
                           "%",
                           1,
                           1,
                           1990,
                           2000,
                           5,
                           {12, 80, 44, 330},
                           // 1990   1995   2000
                           {-3.5f, 0.0f, 2.25f, //
                            1000.0f, m, 0.0f,   //
                            0.0f, 0.0f, 0.0f,   //
                            50.0f, 0.0f, 0.0f}};
    FixtureStatistic single{
        "Population of one country", "Population - One", "000s", 5, 0, 1997, 1997, 1, {44}, {123456.0f}};
    return {mixed, single};
}
