// A small statistics data set for tests: the STATDATA tables registered as resources and
// a values file in a fresh temporary folder, removed afterwards.
#pragma once

#include "stats/StatData.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct FixtureStatistic {
    std::string longName, shortName, units;
    int category = 0; // -1: in no list
    int regions = 0;
    std::uint16_t first = 1990, last = 2000, step = 5;
    std::vector<std::int16_t> ids;
    std::vector<float> values; // country-major
};

// Big-endian bytes of one record of the values file.
std::vector<std::uint8_t> EncodeStatRecord(int number, const FixtureStatistic& s);

class StatFixtureData {
public:
    // Registers the tables of `stats` (numbers 1..n) and writes the values file.
    explicit StatFixtureData(const std::vector<FixtureStatistic>& stats);
    ~StatFixtureData();
    StatFixtureData(const StatFixtureData&) = delete;
    StatFixtureData& operator=(const StatFixtureData&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path valuesFile() const { return folder_ / kStatValuesFile; }
    // Byte offset and size of record n in the values file.
    std::size_t offset(int n) const { return offsets_.at(static_cast<std::size_t>(n)); }
    std::vector<std::uint8_t> fileBytes() const;
    void writeFile(const std::vector<std::uint8_t>& bytes) const;
    // Replaces the offsets table (the file stays).
    void setOffset(int n, std::int32_t offset);

private:
    void registerOffsets() const;
    std::filesystem::path folder_;
    std::vector<std::size_t> offsets_;
};

// Two statistics that cover the cases most tests need: 1 mixed signs over three columns
// (1990-2000 by 5) with a region row and the alias country 80; 2 a single country.
std::vector<FixtureStatistic> SmallStatistics();
