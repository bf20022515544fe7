// libFuzzer target: any bytes as the statistics data. The input is cut into the STATDATA
// tables (offsets, unit index, long names, short names, unit texts, region flags, then the
// eight category lists), each a length-prefixed piece, and the values file, the rest. Each
// statistic is then read as the charts and the lists read it: its record into both slots,
// its names, units, region flag and value years, its values as text; and the first two are
// combined into the user statistic.
#include "stats/StatData.h"
#include "stats/UserStatistic.h"

#include "Generic/Utils/ERROR/tests/FuzzErrors.h"
#include "platform/tests/FuzzInput.h"
#include "platform/win.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kTables[] = {kStatOffsetsTable,
                           kStatUnitIndexTable,
                           kStatLongNamesTable,
                           kStatShortNamesTable,
                           kStatUnitTextsTable,
                           kStatRegionFlagsTable,
                           26306,
                           26307,
                           26313,
                           26308,
                           26309,
                           26310,
                           26311,
                           26312};

void ReadStatistic(int n) {
    char text[kStatNameLength];
    GetStatName(text, sizeof text, n);
    GetStatUnits(text, kStatUnitsLength, n);
    StatIncludesRegions(n);
    StatRecord* record = LoadFirstStatistic(n);
    LoadSecondStatistic(n);
    if (!record)
        return;
    int count = 0;
    std::vector<std::int16_t> years;
    GetValidYears(record, &count, &years);
    for (int c = 0; c < record->countryCount && c < 8; ++c)
        for (int y = 0; y < record->yearCount() && y < 8; ++y)
            FormatStatValue(record->value(c, y), 4);
    record->rowOf(DisplayCountryID(record->countryIDs.empty() ? 0 : record->countryIDs.front()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReportErrorsWithoutExit();
    fuzz::ForgetBoxes();
    fuzz::Pieces pieces(data, size);
    freeStatData();
    for (int id : kTables)
        platform::RegisterResource(kStatDataType, MAKEINTRESOURCE(static_cast<std::uintptr_t>(id)), pieces.take());
    SetStatValuesPath(fuzz::WriteInput(kStatValuesFile, pieces.rest()));
    if (!loadStatData())
        return 0;
    const int count = GetStatCount();
    for (int n = 1; n <= count && n <= 64; ++n)
        ReadStatistic(n);
    for (int category = 0; category < kStatCategoryCount; ++category)
        for (int n : GetStatCategoryList(category))
            ReadStatistic(n);
    std::string refusal;
    if (count >= 2)
        BuildUserStatistic(1, 2, kStatDivide, "fuzz", "units", refusal);
    ReadStatistic(kUserStatistic);
    FreeSecondStatistic();
    freeStatData();
    return 0;
}
