// The country statistics of the statistics mode: the descriptions compiled into the
// "STATDATA" resource tables (names, units, categories, region flags, file offsets), the
// values read on demand from "statdata.sts" into one of two slots, the user statistic,
// the state every chart shares, and the value functions and number text of the charts.
#pragma once

#include "platform/win.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One statistic in memory. Its arrays are owned; reading into a record replaces them.
struct StatRecord {
    std::int32_t statisticID = 0;
    char name[40]{};
    char text[16]{};
    std::uint16_t firstYear = 0;
    std::uint16_t lastYear = 0;
    std::uint16_t yearStep = 0;
    std::uint16_t countryCount = 0;
    std::vector<std::int16_t> countryIDs;
    std::vector<float> values; // country-major: country c, year column y at c * yearCount() + y

    // Value columns; 0 for an empty record (a step of 0 counts as 1).
    int yearCount() const;
    // The value of country row c in year column y, or the missing value out of range.
    float value(int c, int y) const;
    // The row of a country id, -1 when the statistic does not list it.
    int rowOf(std::int16_t countryId) const;
    void clear();
};

constexpr int kStatCategoryCount = 8;
constexpr int kStatNameLength = 128; // what the charts ask of GetStatName
constexpr int kStatUnitsLength = 64; // and of GetStatUnits
constexpr int kUserStatistic = -1;

// Resource ids of the tables, type "STATDATA".
constexpr int kStatOffsetsTable = 26301;
constexpr int kStatUnitIndexTable = 26302;
constexpr int kStatLongNamesTable = 26303;
constexpr int kStatShortNamesTable = 26304;
constexpr int kStatUnitTextsTable = 26305;
constexpr int kStatRegionFlagsTable = 26314;
constexpr const char* kStatDataType = "STATDATA";
constexpr const char* kStatValuesFile = "statdata.sts";
constexpr std::size_t kStatHeaderSize = 68;

// ---- Values.
extern const float statMissingValue; // -99.99, bit pattern C2C7FAE1
bool IsStatValuePresent(float v);
bool StatValueHasData(float v); // present and not zero
long double LogMagnitude(float v);

// ---- Tables and records.
// Where "statdata.sts" is (the main window sets the data folder's path; default the name).
void SetStatValuesPath(std::string path);
// Loads the tables once; false after a reported failure.
bool loadStatData();
void freeStatData();
bool IsStatDataLoaded();
// The number of statistics the tables describe.
int GetStatCount();
// Reads statistic n (-1: a copy of the user statistic). 0 after a reported failure, with
// the record left empty.
int readStatRecord(int n, StatRecord& record);
StatRecord* LoadFirstStatistic(int n);
StatRecord* LoadSecondStatistic(int n);
void FreeSecondStatistic();
StatRecord* GetUserStatRecord();
StatRecord* GetFirstStatRecord();
void SetUserStatName(const char* text);
void SetUserStatUnits(const char* text);
int GetStatName(char* dst, int max, int n);
int GetStatUnits(char* dst, int max, int n);
int StatIncludesRegions(int n);

// Decodes one record of the values file from `bytes`, which start at the record and run
// to the end of the file. The header is big-endian; the values are rounded to four
// significant digits. False, with `problem` saying why, when the record is damaged.
bool DecodeStatRecord(std::span<const std::uint8_t> bytes, StatRecord& record, std::string& problem);
// Four significant digits, as every chart sees the values.
float RoundStatValue(float v);

// ---- Categories and lists.
const char* GetStatCategoryName(int category);
int GetStatCategoryIcon(int category);
// The statistic numbers of a category's list, in display order (empty when unavailable).
std::vector<int> GetStatCategoryList(int category);
int GetStatCategory();
void SetStatCategory(int category);
// The remembered list index of a category, clamped to its list.
int GetStatCategorySelection(int category);
// Stores the index under the current category.
void SetStatCategorySelection(int index);
// Stores the index under the given category, for lists that do not show the current one.
void SetStatCategorySelectionFor(int category, int index);
// The list text of a short name ("Gross Domestic Product - X" shows as "GDP - X").
std::string StatListText(const char* shortName);
// Fills a list box with the category's short names (item data = statistic number),
// selects the remembered item and makes the category current when `makeCurrent`.
void FillStatListBox(HWND listWindow, int category, bool makeCurrent = true);

// ---- Regions and countries.
int IsStatRegionID(int placeId);
const std::int16_t* GetStatRegionIDs();
int GetStatRegionIDCount();
const std::int16_t* GetStatExtraCountryIDs();
int GetStatExtraCountryIDCount();
std::int16_t DisplayCountryID(std::int16_t countryId);

// ---- Years.
// Year columns with data in at least one country. 0 for a null or empty record.
int GetValidYears(const StatRecord* record, int* count, std::vector<std::int16_t>* list);
int GetStatYear();
int SetStatYear(int year);

// ---- Number text.
int FormatSignificant(double v, int n, char* dst, double* rounded, int group);
int FormatStatValue(double v, int n, char* dst, double* rounded);
std::string FormatStatValue(double v, int n, double* rounded = nullptr);
