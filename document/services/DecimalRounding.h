#pragma once
// Rounding of measurements to a number of decimal places, as the text elements show them.
//
// The rule is decimal, not binary: the value is taken as the shortest decimal text that reads
// back as the same double (so 2.675 is 2.675, not 2.67499999999999982236431605997495353221893310546875,
// and 0.1 + 0.2 is 0.30000000000000004), that text is rounded to n places with halves going away
// from zero, and the result is the double nearest to the rounded decimal. The rounded value
// therefore prints with at most n decimals, and a half in the shown digits always rounds up in
// magnitude: (2.675, 2) is 2.68, (1.005, 2) is 1.01, (-1.25, 1) is -1.3. A negative n rounds to
// tens, hundreds and so on: (1234.5, -2) is 1200. NaN and the infinities are returned as they are;
// a value that rounds past the largest double becomes an infinity of its sign.

#include <cstdint>

double RoundToDecimals(double value, int32_t decimals);
