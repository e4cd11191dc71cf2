#pragma once
// Wide buffers of 32-bit units, private to the library: nzstring holds n units and a terminating 0;
// four_byte_wchar_t widens a 16-bit string unit by unit (zero extension, no surrogate decoding).

#include <cstdint>
#include <string>

#include "libs/widetext/WideChar.h"

template <typename Unit>
class nzstring {
 public:
  // n + 1 units, the last one 0; the others are not initialised. Throws std::bad_alloc.
  explicit nzstring(uint32_t n) : units(new Unit[static_cast<size_t>(n) + 1]), count(n) { units[n] = 0; }
  nzstring(const nzstring&) = delete;
  nzstring& operator=(const nzstring&) = delete;
  ~nzstring() { delete[] units; }

  Unit* units;
  uint32_t count;
};

class four_byte_wchar_t : public nzstring<uint32_t> {
 public:
  explicit four_byte_wchar_t(const WideChar* text)
      : nzstring<uint32_t>(text ? static_cast<uint32_t>(std::char_traits<char16_t>::length(text)) : 0) {
    for (uint32_t i = 0; i < count; ++i) units[i] = text[i];
  }
};
