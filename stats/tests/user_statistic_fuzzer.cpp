// libFuzzer target: a user statistic computed from hostile values. The input holds two
// statistics records as the values file stores them (the first a length-prefixed piece,
// the second the rest); each that decodes is combined with the other by every operator
// (the change by itself), and the result's years and values are read and written as the
// charts' text. A result has a value for each of its countries and years.
#include "stats/StatData.h"
#include "stats/UserStatistic.h"

#include "platform/tests/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Decode(const std::vector<std::uint8_t>& bytes, StatRecord& record) {
    std::string problem;
    return DecodeStatRecord(bytes, record, problem);
}

void Read(const StatRecord& r) {
    if (r.values.size() != static_cast<std::size_t>(r.countryCount) * static_cast<std::size_t>(r.yearCount()) ||
        r.countryIDs.size() != r.countryCount)
        std::abort(); // a user statistic out of shape
    int count = 0;
    std::vector<std::int16_t> years;
    GetValidYears(&r, &count, &years);
    for (float v : r.values) {
        double rounded = 0;
        FormatStatValue(v, 4, &rounded);
        RoundStatValue(v);
        if (IsStatValuePresent(v))
            LogMagnitude(v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Pieces pieces(data, size);
    StatRecord a, b;
    const bool haveA = Decode(pieces.take(), a);
    const bool haveB = Decode(pieces.rest(), b);
    if (!haveA)
        return 0;
    const StatRecord& other = haveB ? b : a;
    std::vector<int> years;
    int first = 0, last = 0, step = 0;
    FindCommonStatYears(a, other, years, first, last, step);
    for (int op = kStatAdd; op <= kStatChange; ++op) {
        StatRecord out;
        std::string refusal;
        if (CombineStatRecords(a, op == kStatChange ? nullptr : &other, op, out, refusal))
            Read(out);
    }
    return 0;
}
