#include "base/tables/Factorial.h"

#include <vector>

#include "base/EVekErr.h"

namespace {

std::vector<double> gFactorialTable = {1.0,        1.0,         2.0,          6.0,          24.0,
                                       120.0,      720.0,       5040.0,       40320.0,      362880.0,
                                       3628800.0,  39916800.0,  479001600.0,  6227020800.0, 87178291200.0};

}  // namespace

double Factorial(int32_t n) {
  if (n < 0) throw EBadParam();
  auto index = static_cast<size_t>(n);
  if (index < gFactorialTable.size()) return gFactorialTable[index];
  double value = gFactorialTable.back();
  for (size_t i = gFactorialTable.size(); i <= index; ++i) {
    value *= static_cast<double>(i);
    gFactorialTable.push_back(value);
  }
  return value;
}

int32_t FactorialTableSize() { return static_cast<int32_t>(gFactorialTable.size()); }
