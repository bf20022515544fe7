// libFuzzer target: any bytes as the name of a news issue in the archive folder, described
// as the news list shows it; its fields are read as base-32 digits and its year text
// grouped by threes. The input's first bytes as a date make a name that is described too.
#include "online/NewsNames.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    online::DescribeNewsFileName(name);
    online::ParseBase32Field(name.substr(0, 3));
    online::ParseBase32Field(name);
    online::InsertThousandsCommas(name);
    if (size >= 6) {
        online::NewsDate date;
        date.era = data[0] % 8;
        date.yearCode = (data[1] << 4 | data[2] >> 4) & 0xFFF;
        date.month = data[3] % 13;
        date.day = data[4] % 32;
        date.hour = data[5] % 25;
        date.minute = size > 6 ? data[6] % 60 : 0;
        const std::string made = online::MakeNewsFileName(date);
        online::DescribeNewsFileName(made);
    }
    return 0;
}
