// The user statistic made from two shipped statistics: two statistics combined value by
// value with "+", "-", "*" or "/", or one statistic turned into its percentage change from
// one value year to the next ("^"). This is the arithmetic and the record it builds; the
// dialog that asks for the operands sits with the charts.
#pragma once

#include "stats/StatData.h"

#include <string>
#include <vector>

enum StatOperator : int { kStatAdd = 0, kStatSubtract = 1, kStatMultiply = 2, kStatDivide = 3, kStatChange = 4 };

// " + ", " - ", " * ", " ^ ", and " / " for any other number.
const char* StatOperatorText(int op);

// One value of the result. Missing in, missing out; division by zero, a change from zero to
// something, and a result too large for a float are missing too.
float CombineStatValues(float a, float b, int op);

// The calendar years that are value years of both statistics, ascending, with the first,
// last and step that describe them (step 1 for a single year). Returns their number.
int FindCommonStatYears(const StatRecord& a, const StatRecord& b, std::vector<int>& years, int& first, int& last,
                        int& step);

// Builds the record of `op` applied to `a` (and `b` unless the operator is the change) into
// `out`. False, with the message the user sees in `refusal`, when there is nothing to build;
// `out` is then untouched.
bool CombineStatRecords(const StatRecord& a, const StatRecord* b, int op, StatRecord& out, std::string& refusal);

// Reads statistics `first` and `second`, builds the user statistic and sets its name and
// units. False, with the user's message in `refusal`, when it is refused; the user statistic
// is then unchanged.
bool BuildUserStatistic(int first, int second, int op, const char* name, const char* units, std::string& refusal);
