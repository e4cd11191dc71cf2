#pragma once
// Helpers of the widetext tests: readable failure messages for wide text, and formatting into a
// narrow string for comparisons.

#include <string>
#include <string_view>

#include "libs/widetext/widetext.h"

namespace widetext_test {

// ASCII as it stands, every other unit as \uXXXX.
inline std::string Narrow(WideStringView text) {
  std::string out;
  for (WideChar c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04X", unsigned(c));
      out += escape;
    }
  }
  return out;
}

// ASCII text widened unit by unit.
inline WideString Wide(std::string_view text) {
  WideString out;
  for (char c : text) out += static_cast<WideChar>(static_cast<unsigned char>(c));
  return out;
}

// widetext::swprintf into a roomy buffer, as narrow text.
template <typename... Args>
std::string Format(const WideChar* format, Args... args) {
  WideChar buffer[4096];
  const int result = widetext::swprintf(buffer, 4096, format, args...);
  if (result < 0) return "<failed>";
  return Narrow(WideStringView(buffer, static_cast<size_t>(result)));
}

}  // namespace widetext_test
