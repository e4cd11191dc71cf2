// The system's 8-bit text (Mac Roman) and the conversions between it and wide text.

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>

#include "libs/widetext/SystemText_p.h"
#include "libs/widetext/widetext.h"

namespace widetext {
namespace {

// Characters of the bytes 0x80-0xFF; the bytes below 0x80 are ASCII. 0xDB is the euro sign and
// 0xF0 the maker's logo in the private use area, as the encoding's current published mapping has.
constexpr std::array<WideChar, 128> kHighHalf = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

struct UnitByte {
  WideChar unit;
  unsigned char byte;
};

// The high half sorted by character, for the way back.
constexpr std::array<UnitByte, 128> MakeReverseTable() {
  std::array<UnitByte, 128> table{};
  for (int i = 0; i < 128; ++i) table[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const UnitByte& a, const UnitByte& b) { return a.unit < b.unit; });
  return table;
}
constexpr std::array<UnitByte, 128> kReverse = MakeReverseTable();

}  // namespace

WideChar SystemByteToUnit(unsigned char byte) {
  return byte < 0x80 ? WideChar(byte) : kHighHalf[byte - 0x80];
}

int SystemUnitToByte(WideChar unit) {
  if (unit < 0x80) return unit;
  auto found = std::lower_bound(kReverse.begin(), kReverse.end(), unit,
                                [](const UnitByte& entry, WideChar u) { return entry.unit < u; });
  if (found != kReverse.end() && found->unit == unit) return found->byte;
  return -1;
}

char LocaleDecimalPoint() {
  // The same text localeconv() gives, without filling its whole record on every number.
  const char* point = nl_langinfo(RADIXCHAR);
  if (point == nullptr || point[0] == 0) return '.';
  return point[0];
}

int mbtowc(WideChar* out, const char* text, uint32_t size) {
  if (text == nullptr) return 0;  // the encoding has no shift states
  if (size == 0) return -1;
  const auto byte = static_cast<unsigned char>(text[0]);
  if (out != nullptr) *out = SystemByteToUnit(byte);
  return byte == 0 ? 0 : 1;
}

int32_t mbstowcs(WideChar* out, const char* text, uint32_t count) {
  if (out == nullptr) return 0;
  if (text == nullptr) return -1;
  // One byte is one character, so no byte beyond the count'th is ever looked at.
  const uint32_t limit = std::min<uint32_t>(count, INT32_MAX);
  for (uint32_t i = 0; i < limit; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0) {
      out[i] = 0;
      return static_cast<int32_t>(i);
    }
    out[i] = SystemByteToUnit(byte);
  }
  return static_cast<int32_t>(limit);
}

int32_t wcstombs(char* out, const WideChar* text, uint32_t size) {
  if (text == nullptr) {
    if (out != nullptr && size > 0) out[0] = 0;
    return 0;
  }
  // Room for the characters; a null `out` has unlimited room and stores nothing.
  uint32_t room = INT32_MAX;
  if (out != nullptr) {
    if (size == 0) return 0;
    room = std::min<uint32_t>(size - 1, INT32_MAX);
  }
  uint32_t converted = 0;
  for (; converted < room && text[converted] != 0; ++converted) {
    const int byte = SystemUnitToByte(text[converted]);
    if (byte < 0) break;  // the result then stays below the text's length
    if (out != nullptr) out[converted] = static_cast<char>(byte);
  }
  if (out != nullptr) out[converted] = 0;
  return static_cast<int32_t>(converted);
}

}  // namespace widetext
