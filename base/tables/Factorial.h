#pragma once
// n! from a process-wide table that starts with 0! to 14! (exact in a double) and grows on demand;
// the power-series evaluations take their factorials from it. Main thread only.

#include <cstdint>

// n! for n >= 0; EBadParam for a negative n.
double Factorial(int32_t n);
// The number of entries the table holds now.
int32_t FactorialTableSize();
