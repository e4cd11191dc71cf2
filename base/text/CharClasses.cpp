#include "base/text/CharClasses.h"

namespace {

struct CasePair {
  WideChar upper;
  WideChar lower;
};

// The Latin case pairs, in search order, ending with a zero pair. They are the system's data,
// not Unicode's case rules: U+018E/U+018F and U+01AF/U+01B1 stand as listed, and three
// lower-case units have two upper-case partners (the first pair wins when uppering).
constexpr CasePair kCasePairs[] = {
    {0x00C0, 0x00E0}, {0x00C1, 0x00E1}, {0x00C2, 0x00E2}, {0x00C3, 0x00E3}, {0x00C4, 0x00E4}, {0x00C5, 0x00E5},
    {0x00C6, 0x00E6}, {0x00C7, 0x00E7}, {0x00C8, 0x00E8}, {0x00C9, 0x00E9}, {0x00CA, 0x00EA}, {0x00CB, 0x00EB},
    {0x00CC, 0x00EC}, {0x00CD, 0x00ED}, {0x00CE, 0x00EE}, {0x00CF, 0x00EF}, {0x00D0, 0x00F0}, {0x00D1, 0x00F1},
    {0x00D2, 0x00F2}, {0x00D3, 0x00F3}, {0x00D4, 0x00F4}, {0x00D5, 0x00F5}, {0x00D6, 0x00F6}, {0x00D8, 0x00F8},
    {0x00D9, 0x00F9}, {0x00DA, 0x00FA}, {0x00DB, 0x00FB}, {0x00DC, 0x00FC}, {0x00DD, 0x00FD}, {0x00DE, 0x00FE},
    {0x0100, 0x0101}, {0x0102, 0x0103}, {0x0104, 0x0105}, {0x0106, 0x0107}, {0x0108, 0x0109}, {0x010A, 0x010B},
    {0x010C, 0x010D}, {0x010E, 0x010F}, {0x0110, 0x0111}, {0x0112, 0x0113}, {0x0114, 0x0115}, {0x0116, 0x0117},
    {0x0118, 0x0119}, {0x011A, 0x011B}, {0x011C, 0x011D}, {0x011E, 0x011F}, {0x0120, 0x0121}, {0x0122, 0x0123},
    {0x0124, 0x0125}, {0x0126, 0x0127}, {0x0128, 0x0129}, {0x012A, 0x012B}, {0x012C, 0x012D}, {0x012E, 0x012F},
    {0x0130, 0x0131}, {0x0132, 0x0133}, {0x0134, 0x0135}, {0x0136, 0x0137}, {0x0139, 0x013A}, {0x013B, 0x013C},
    {0x013D, 0x013E}, {0x013F, 0x0140}, {0x0141, 0x0142}, {0x0143, 0x0144}, {0x0145, 0x0146}, {0x0147, 0x0148},
    {0x014A, 0x014B}, {0x014C, 0x014D}, {0x014E, 0x014F}, {0x0150, 0x0151}, {0x0152, 0x0153}, {0x0154, 0x0155},
    {0x0156, 0x0157}, {0x0158, 0x0159}, {0x015A, 0x015B}, {0x015C, 0x015D}, {0x015E, 0x015F}, {0x0160, 0x0161},
    {0x0162, 0x0163}, {0x0164, 0x0165}, {0x0166, 0x0167}, {0x0168, 0x0169}, {0x016A, 0x016B}, {0x016C, 0x016D},
    {0x016E, 0x016F}, {0x0170, 0x0171}, {0x0172, 0x0173}, {0x0174, 0x0175}, {0x0176, 0x0177}, {0x0178, 0x00FF},
    {0x0179, 0x017A}, {0x017B, 0x017C}, {0x017D, 0x017E}, {0x0182, 0x0183}, {0x0184, 0x0185}, {0x0187, 0x0188},
    {0x018B, 0x018C}, {0x018E, 0x018F}, {0x0198, 0x0199}, {0x019D, 0x019E}, {0x01A0, 0x01A1}, {0x01A2, 0x01A3},
    {0x01A7, 0x01A8}, {0x01AF, 0x01B1}, {0x01B3, 0x01B4}, {0x01B5, 0x01B6}, {0x01B8, 0x01B9}, {0x01BC, 0x01BD},
    {0x01C4, 0x01C6}, {0x01C5, 0x01C6}, {0x01C7, 0x01C9}, {0x01C8, 0x01C9}, {0x01CA, 0x01CC}, {0x01CB, 0x01CC},
    {0x01CD, 0x01CE}, {0x01CF, 0x01D0}, {0x01D1, 0x01D2}, {0x01D3, 0x01D4}, {0x01D5, 0x01D6}, {0x01D7, 0x01D8},
    {0x01D9, 0x01DA}, {0x01DB, 0x01DC}, {0x01DE, 0x01DF}, {0x01E0, 0x01E1}, {0x01E2, 0x01E3}, {0x01E4, 0x01E5},
    {0x01E6, 0x01E7}, {0x01E8, 0x01E9}, {0x01EA, 0x01EB}, {0x01EC, 0x01ED}, {0x01EE, 0x01EF}, {0x01F1, 0x01F3},
    {0x01F2, 0x01F3}, {0x01F4, 0x01F5}, {0x01FA, 0x01FB}, {0x01FC, 0x01FD}, {0x01FE, 0x01FF},
    {0, 0},
};
static_assert(sizeof(kCasePairs) / sizeof(kCasePairs[0]) == 138, "137 pairs and the end");

// Every unit the pairs mention lies below this; the mappings are tables over it, built from the
// pairs so that the first pair naming a unit decides, as a search of the list would.
constexpr WideChar kCaseTableSize = 0x200;

struct CaseTables {
  WideChar lower[kCaseTableSize];
  WideChar upper[kCaseTableSize];
};

constexpr CaseTables MakeCaseTables() {
  CaseTables tables{};
  bool lowerSet[kCaseTableSize] = {};
  bool upperSet[kCaseTableSize] = {};
  for (WideChar unit = 0; unit < kCaseTableSize; ++unit) {
    tables.lower[unit] = unit;
    tables.upper[unit] = unit;
  }
  for (WideChar unit = 'A'; unit <= 'Z'; ++unit) {
    tables.lower[unit] = static_cast<WideChar>(unit + 32);
    lowerSet[unit] = true;
  }
  for (WideChar unit = 'a'; unit <= 'z'; ++unit) {
    tables.upper[unit] = static_cast<WideChar>(unit - 32);
    upperSet[unit] = true;
  }
  for (const CasePair* pair = kCasePairs; pair->upper; ++pair) {
    if (!lowerSet[pair->upper]) {
      tables.lower[pair->upper] = pair->lower;
      lowerSet[pair->upper] = true;
    }
    if (!upperSet[pair->lower]) {
      tables.upper[pair->lower] = pair->upper;
      upperSet[pair->lower] = true;
    }
  }
  return tables;
}

constexpr CaseTables kCaseTables = MakeCaseTables();

// The ASCII units that are not plain: controls, '$', '@', backslash, backquote and DEL.
constexpr bool IsMarkedAscii(WideChar unit) {
  return unit < 32 || unit == '$' || unit == '@' || unit == '\\' || unit == '`' || unit == 127;
}

}  // namespace

WideChar UnicharToLower(WideChar unit) {
  return unit < kCaseTableSize ? kCaseTables.lower[unit] : unit;
}

WideChar UnicharToUpper(WideChar unit) {
  return unit < kCaseTableSize ? kCaseTables.upper[unit] : unit;
}

bool IsDigit(WideChar unit) { return unit >= '0' && unit <= '9'; }

bool IsSpaceChar(WideChar unit) {
  return unit == 9 || unit == 11 || unit == 13 || unit == 32 || unit == 0x2002 || unit == 0x2003 ||
         unit == 0x2009;
}

bool IsSeparatorChar(WideChar unit) {
  return unit == 9 || unit == 11 || unit == 13 || unit == 31 || unit == 32 || unit == '.';
}

bool IsPunctuationChar(WideChar unit) {
  return (unit >= 0x21 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x3F) || (unit >= 0x5B && unit <= 0x5E) ||
         (unit >= 0x7B && unit <= 0x7D) || (unit >= 0xA1 && unit <= 0xBF);
}

namespace {
constexpr bool IsAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

bool IsIdentStartChar(WideChar unit) { return IsAsciiLetter(unit) || unit == '_'; }

bool IsIdentChar(char c, bool first) { return IsIdentChar(static_cast<WideChar>(static_cast<unsigned char>(c)), first); }

bool IsIdentChar(WideChar unit, bool first) { return IsIdentStartChar(unit) || (!first && IsDigit(unit)); }

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankChar(WideChar unit) { return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n'; }

bool IsWordChar(WideChar unit) {
  if (IsAsciiLetter(unit)) return true;
  return !IsDigit(unit) && !IsSpaceChar(unit) && !IsSeparatorChar(unit) && !IsPunctuationChar(unit);
}

bool NeedsUnicodeEscape(WideChar unit) { return unit > 127 || IsMarkedAscii(unit); }

bool ConvertToPlainAscii(const WideChar* text, uint32_t count, char* buffer, uint32_t size,
                         uint32_t* accepted, uint32_t* acceptedAgain) {
  const uint32_t room = buffer ? size : 0x7FFFFFFFu;
  uint32_t taken = 0;
  while (taken < count && taken < room && !NeedsUnicodeEscape(text[taken])) {
    if (buffer) buffer[taken] = static_cast<char>(text[taken]);
    ++taken;
  }
  if (accepted) *accepted = taken;
  if (acceptedAgain) *acceptedAgain = taken;
  return taken == count;
}
