// The units-of-measure table (mass, length, area, time, speed) with each unit's value in
// the base unit of its dimension, the list of preferred units and the user's number
// separators. Start-up builds and fills it; teardown frees it.
#pragma once

#include "platform/win.h"

#include <cstdint>

// A dimension packs three signed 8-bit exponents: mass in bits 0-7, length in bits 8-15,
// time in bits 16-23.
constexpr std::int32_t kDimensionNone = 0;
constexpr std::int32_t kDimensionMass = 0x1;       // kilogram
constexpr std::int32_t kDimensionLength = 0x100;   // metre
constexpr std::int32_t kDimensionArea = 0x200;     // square metre
constexpr std::int32_t kDimensionTime = 0x10000;   // second
constexpr std::int32_t kDimensionSpeed = 0xFF0100; // metre per second

enum UnitSystem : std::int16_t { UnitSystemNeither = 0, UnitSystemMetric = 1, UnitSystemImperial = 2 };

struct UnitRow {
    std::int16_t unitId;
    std::int16_t system;
    std::int32_t dimension;
    double factor; // the value of one unit in the base unit of its dimension
};

constexpr int kUnitCount = 34;

struct UnitTable {
    std::int32_t count;
    UnitRow rows[kUnitCount]; // in unit id order
};

// (buffer of at least 100 bytes, unit id, form, variant) -> length of the name loaded.
using UnitNameCallback = int (*)(char* buffer, int unitId, int form, int variant);

// Installs nameCallback (or the default, which loads string unitId + 4000, or + 4034 for a
// non-zero form, plus 100 for a variant) on every call; the first call also keeps option
// and hInstance and builds the table.
void InitUnits(HINSTANCE hInstance, int option, UnitNameCallback nameCallback);
// Replaces the preferred-unit list with a copy of the n ids; n = 0 frees it.
void SetUnitList(const std::int16_t* ids, int n);
// Stores each separator that is not 0 (defaults "," and ".").
void SetNumberSeparators(char thousands, char decimal);
// Reads the separators from the "Intl" section of win.ini ("sThousand", "sDecimal").
void ReadNumberSeparators();
// Frees the preferred-unit list and the table.
void FreeUnits();

// The state, for the few readers of it.
const UnitTable* GetUnitTable();
UnitNameCallback GetUnitNameCallback();
const std::int16_t* GetUnitList(int* n);
char GetThousandsSeparator();
char GetDecimalSeparator();
