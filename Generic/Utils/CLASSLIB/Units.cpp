#include "Generic/Utils/CLASSLIB/Units.h"

#include "Generic/Utils/MEMORY/Memory.h"

#include <cstring>

namespace {

constexpr UnitRow kUnits[kUnitCount] = {
    {0, UnitSystemNeither, kDimensionNone, 1},
    {1, UnitSystemMetric, kDimensionMass, 1},          // kilogram
    {2, UnitSystemMetric, kDimensionLength, 1},        // metre
    {3, UnitSystemNeither, kDimensionTime, 1},         // second
    {4, UnitSystemMetric, kDimensionMass, 0.001},      // gram
    {5, UnitSystemMetric, kDimensionMass, 1000},       // tonne
    {6, UnitSystemImperial, kDimensionMass, 0.028375}, // ounce
    {7, UnitSystemImperial, kDimensionMass, 0.454},    // pound
    {8, UnitSystemNeither, kDimensionNone, 0.000001},
    {9, UnitSystemImperial, kDimensionMass, 908},       // short ton
    {10, UnitSystemMetric, kDimensionLength, 0.001},    // millimetre
    {11, UnitSystemMetric, kDimensionLength, 0.01},     // centimetre
    {12, UnitSystemMetric, kDimensionLength, 1000},     // kilometre
    {13, UnitSystemImperial, kDimensionLength, 0.0254}, // inch
    {14, UnitSystemImperial, kDimensionLength, 0.3048}, // foot
    {15, UnitSystemNeither, kDimensionNone, 0.000001},
    {16, UnitSystemImperial, kDimensionLength, 1609.344},   // mile
    {17, UnitSystemNeither, kDimensionTime, 60},            // minute
    {18, UnitSystemNeither, kDimensionTime, 3600},          // hour
    {19, UnitSystemNeither, kDimensionTime, 86400},         // day
    {20, UnitSystemNeither, kDimensionTime, 604800},        // week
    {21, UnitSystemNeither, kDimensionTime, 31557600},      // year of 365.25 days
    {22, UnitSystemMetric, kDimensionArea, 0.0001},         // square centimetre
    {23, UnitSystemMetric, kDimensionArea, 1},              // square metre
    {24, UnitSystemMetric, kDimensionArea, 10000},          // hectare
    {25, UnitSystemMetric, kDimensionArea, 1000000},        // square kilometre
    {26, UnitSystemImperial, kDimensionArea, 0.00064516},   // square inch
    {27, UnitSystemImperial, kDimensionArea, 0.09290304},   // square foot
    {28, UnitSystemImperial, kDimensionArea, 0.83612736},   // square yard
    {29, UnitSystemImperial, kDimensionArea, 4046.8564224}, // acre
    {30, UnitSystemNeither, kDimensionNone, 1},
    {31, UnitSystemMetric, kDimensionSpeed, 1},         // metre per second
    {32, UnitSystemMetric, kDimensionSpeed, 1 / 3.6},   // kilometre per hour
    {33, UnitSystemImperial, kDimensionSpeed, 0.44704}, // mile per hour
};

constexpr int kNameBufferSize = 100;
constexpr int kFirstUnitName = 4000;
constexpr int kFirstUnitFormName = 4034;
constexpr int kVariantOffset = 100;

struct UnitState {
    UnitTable* table = nullptr;
    UnitNameCallback nameCallback = nullptr;
    int option = 0;
    HINSTANCE instance = nullptr;
    std::int16_t* list = nullptr;
    int listLength = 0;
    char thousands = ',';
    char decimal = '.';
};

UnitState state;

int DefaultUnitName(char* buffer, int unitId, int form, int variant) {
    const int id = unitId + (form ? kFirstUnitFormName : kFirstUnitName) + (variant ? kVariantOffset : 0);
    return LoadString(state.instance, static_cast<UINT>(id), buffer, kNameBufferSize);
}

} // namespace

void InitUnits(HINSTANCE hInstance, int option, UnitNameCallback nameCallback) {
    state.nameCallback = nameCallback ? nameCallback : DefaultUnitName;
    if (state.table)
        return;
    state.option = option;
    state.instance = hInstance;
    state.table = static_cast<UnitTable*>(MemAlloc(sizeof(UnitTable)));
    state.table->count = kUnitCount;
    std::memcpy(state.table->rows, kUnits, sizeof kUnits);
}

void SetUnitList(const std::int16_t* ids, int n) {
    if (n <= 0) {
        if (state.list)
            MemFree(state.list);
        state.list = nullptr;
        state.listLength = 0;
        return;
    }
    state.list = static_cast<std::int16_t*>(MemRealloc(state.list, sizeof(std::int16_t) * static_cast<std::size_t>(n)));
    std::memcpy(state.list, ids, sizeof(std::int16_t) * static_cast<std::size_t>(n));
    state.listLength = n;
}

void SetNumberSeparators(char thousands, char decimal) {
    if (thousands)
        state.thousands = thousands;
    if (decimal)
        state.decimal = decimal;
}

void FreeUnits() {
    SetUnitList(nullptr, 0);
    if (state.table)
        MemFree(state.table);
    state.table = nullptr;
}

const UnitTable* GetUnitTable() { return state.table; }
UnitNameCallback GetUnitNameCallback() { return state.nameCallback; }
const std::int16_t* GetUnitList(int* n) {
    if (n)
        *n = state.listLength;
    return state.list;
}
char GetThousandsSeparator() { return state.thousands; }
char GetDecimalSeparator() { return state.decimal; }
