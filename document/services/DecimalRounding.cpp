#include "document/services/DecimalRounding.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// The shortest round-trip form in scientific notation is "[-]d[.ddd]e[+-]x": at most 17
// significant digits and an exponent of three.
constexpr size_t kShortestTextSize = 32;

}  // namespace

double RoundToDecimals(double value, int32_t decimals) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[kShortestTextSize];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view shortest(text, static_cast<size_t>(written.ptr - text));

  const bool negative = shortest.front() == '-';
  const size_t ePos = shortest.find('e');
  std::string digits;
  for (char c : shortest.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
    if (c != '.') digits.push_back(c);
  int32_t exponent = 0;
  std::from_chars(shortest.data() + ePos + 1 + (shortest[ePos + 1] == '+' ? 1 : 0),
                  shortest.data() + shortest.size(), exponent);

  // The value is 0.d1d2d3... x 10^(exponent + 1); places after the point that stay:
  const int64_t keep = static_cast<int64_t>(exponent) + 1 + decimals;
  if (keep >= static_cast<int64_t>(digits.size())) return value;  // already within n places
  if (keep < 0) return negative ? -0.0 : 0.0;                     // below half of the last place

  const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  int64_t scale = static_cast<int64_t>(exponent) + 1 - keep;  // the kept digits are units of 10^scale
  if (roundUp) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  if (digits.empty()) return negative ? -0.0 : 0.0;
  const std::string rounded = (negative ? "-" : "") + digits + "e" + std::to_string(scale);
  double result = 0.0;
  const auto read = std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
  // Rounding the largest doubles up can pass the largest finite value: the result is then an
  // infinity of the value's sign, never the 0 a failed read leaves behind.
  if (read.ec == std::errc::result_out_of_range) return std::copysign(HUGE_VAL, value);
  return result;
}
