#pragma once
// CKpString: an immutable, reference-counted UTF-16 string. The object and its text are one
// allocation: the header, then the code units and a terminating 0 unit.
//
// Strings made through the creation functions below pass through the process-wide intern
// table (CKpStringFactory), so two equivalent texts made anywhere are the same object and can
// be compared by pointer. The shared strings ("", " ", "\r", "\r\n", "true", "false") are made
// once and live as long as the process.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"
#include "platform/MacTypes.h"

struct FloatPoint;
struct __CFString;
using CFStringRef = const __CFString*;

class CKpString final : public virtual CKpObject {
 public:
  // A new string of the three parts in order (any of them null), outside the intern table,
  // with count 1. Throws EOutOfMem when it cannot be allocated or the length overflows.
  static P<CKpString> Create(const WideChar* part1, int32_t length1, const WideChar* part2,
                             int32_t length2, const WideChar* part3, int32_t length3,
                             int32_t flag);
  // A new flag-1 string of a NUL-terminated text, not entered in the intern table.
  static P<CKpString> CreateUninterned(const WideChar* text);

  // The bytes one string of `length` units takes: the header and the units with their
  // terminator.
  static constexpr size_t BlockSize(int32_t length);

  const WideChar* GetText() const { return text; }
  int32_t GetLength() const { return length; }
  int32_t GetFlag() const { return flag; }
  WideStringView View() const { return WideStringView(text, static_cast<size_t>(length)); }

  // 0 for the same object, 1 when `other` is null; else the first differing unit decides
  // (through the base library's lower-case mapping without case sensitivity) and a prefix is
  // smaller than the longer text.
  int32_t Compare(const CKpString* other, bool caseSensitive) const;
  // Equivalence under the intern table's comparison (composition- and width-insensitive).
  bool Equals(const WideChar* other) const;
  bool Equals(const CKpString* other) const;
  // h = h * 33 + unit over the raw units, from 0, unsigned 32-bit.
  uint32_t Hash() const;

  // Copies at most capacity - 1 units and a terminator; false for a capacity of 0 or less.
  bool GetUniChars(WideChar* buffer, int32_t capacity) const;
  // As strncpy: at most n units, the rest of the buffer zero-filled; returns 1.
  int32_t CopyTo(WideChar* buffer, int32_t n) const;
  // The smaller of n and the length in units, without a terminator, and that count.
  bool GetCountedUniChars(WideChar* buffer, int32_t n, uint16_t* countOut) const;
  // The text in the system encoding / length-prefixed / UTF-8, in the caller's buffer of `size`
  // bytes, one of which is kept for the terminator or the length byte.
  bool GetCString(char* buffer, int32_t size) const;
  bool GetPascalString(unsigned char* buffer, int32_t size) const;
  bool GetUtf8(char* buffer, int32_t size) const;
  // The text in the system encoding; empty when it cannot be converted.
  std::string ToNarrowStdString() const;
  WideString ToStdString() const { return WideString(View()); }
  // A new CoreFoundation string of the units, which the caller releases; null when the platform
  // cannot make one. CopyCFString stores the same in `out` and answers whether it was made.
  CFStringRef CreateCFString() const;
  bool CopyCFString(CFStringRef& out) const;
  int32_t Utf8Length() const;
  // A text of exactly four units: its system-encoding bytes as one word in memory order (the
  // first character in the least significant byte).
  bool ToOSType(uint32_t* type) const;

  // Numbers. ParseDouble: false for a length of 0 or above 256 or text that is not numeric.
  // ParseLong: also integral and within the engine's integer range (+-1073741823).
  bool ParseDouble(double* value) const;
  bool ParseLong(int32_t* value) const;
  // A numeric text that its own value formats back to; the engine value of that number.
  bool GetCanonicalNumber(JsValueWord* value) const;
  // The engine's true or false for the shared strings, a number for a canonical number, else
  // kJsVoidValue (the string is plain text).
  JsValueWord ToScriptPrimitive() const;
  // The text as script source: a double-quoted literal with escapes; with `bare`, the shared
  // "true" and "false" and canonical numbers are given back as they are.
  P<CKpString> ToScriptLiteral(bool bare) const;
  // Two numbers read as "%g %g" (unread ones 0).
  FloatPoint ToFloatPoint() const;
  // One number read as "%08lx" (0 when none).
  uint32_t ParseHex() const;
  // A new engine string of the units (through the script host).
  JsValueWord NewScriptString() const;

  // Cutting, searching, replacing and case mapping (StringOperations.cpp). None changes this
  // string: each returns an interned string, this string itself where nothing changes. Positions
  // and counts are clipped to the text, except that Substring refuses negative ones (EBadParam).
  P<CKpString> Substring(int32_t start, int32_t count) const;
  // The text before the first `unit` (with it when `includeUnit`); all of it without one.
  P<CKpString> Prefix(WideChar unit, bool includeUnit = false) const;
  // The text from the last `unit` (included) on; all of it without one.
  P<CKpString> Suffix(WideChar unit) const;
  P<CKpString> Append(const WideChar* units, int32_t count) const;
  P<CKpString> Concat(const CKpString* other) const;
  // The units before `start`, the replacement, then the units from start + count.
  P<CKpString> Splice(int32_t start, int32_t count, const WideChar* replacement,
                      int32_t replacementCount) const;
  P<CKpString> Splice(int32_t start, int32_t count, const CKpString* replacement) const;
  // -1 when not found. A start outside 0..length searches the whole text.
  int32_t IndexOf(WideChar unit, int32_t start) const;
  int32_t LastIndexOf(WideChar unit, int32_t start) const;
  // Case-sensitive search for the other text; -1 when absent (an empty text is found at 0).
  int32_t IndexOfString(const CKpString* other) const;
  bool Contains(const CKpString* other) const;
  // Fills the first message parameter "^" + unit with the replacement.
  P<CKpString> ReplaceParam(WideChar unit, const CKpString* replacement) const;
  // Replaces until no occurrence of `find` is left; see StringOperations.cpp for the guards.
  P<CKpString> ReplaceAll(const CKpString* find, const CKpString* replacement) const;
  // Each `unit` becomes the replacement, unless the text there already begins with it.
  P<CKpString> ExpandChar(WideChar unit, const CKpString* replacement) const;
  P<CKpString> ReplaceChar(WideChar from, WideChar to) const;
  P<CKpString> RemoveChar(WideChar unit) const;
  // Only "." and the digits 0-9 kept.
  P<CKpString> KeepNumberChars() const;
  P<CKpString> ToLowerCase() const;
  P<CKpString> ToUpperCase() const;
  // First unit and those after a space upper-cased, the others lower-cased; the inverse form
  // the other way round.
  P<CKpString> ToTitleCase() const;
  P<CKpString> ToInverseTitleCase() const;
  // Without leading and trailing spaces (unit 32 only).
  P<CKpString> TrimSpaces() const;
  // None of the nine units that file systems refuse (see IsValidFileNameChar).
  bool IsValidFileName() const;

  P<CKpString> ToString() const override;
  bool AsBool() const override;
  int32_t AsLong() const override;
  double AsDouble() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

  // The block was allocated with malloc together with the text.
  static void operator delete(void* block) noexcept;

 private:
  CKpString(const WideChar* text, int32_t length, int32_t flag) noexcept
      : text(text), length(length), flag(flag) {}
  ~CKpString() override;

  const WideChar* text;
  int32_t length;
  int32_t flag;
};

constexpr size_t CKpString::BlockSize(int32_t length) {
  return sizeof(CKpString) + sizeof(WideChar) * (static_cast<size_t>(length) + 1);
}

// Null-safe forms of the reading operations whose answer for no string is defined: a null
// string writes an empty text (when there is room) and answers false, 0 or an empty result.
bool GetUniChars(const CKpString* string, WideChar* buffer, int32_t capacity);
bool GetCountedUniChars(const CKpString* string, WideChar* buffer, int32_t n, uint16_t* countOut);
bool GetCString(const CKpString* string, char* buffer, int32_t size);
bool GetUtf8(const CKpString* string, char* buffer, int32_t size);
uint32_t HashString(const CKpString* string);
int32_t Utf8Length(const CKpString* string);
bool EqualStrings(const CKpString* string, const CKpString* other);

// The intern table's hash of a text: h = h * 33 + unit, from 0, unsigned 32-bit.
uint32_t HashText(const WideChar* text, size_t length);

// Creation functions: each returns the interned string, flag 0 unless said.
P<CKpString> MakeString(const WideChar* text);
// Flag 1: used by the program's fixed key tables.
P<CKpString> InternString(const WideChar* text);
// Any failure gives the empty string instead of an exception.
P<CKpString> MakeStringFromChars(const WideChar* text, int32_t count);
// The unit after the counted ones must be the terminator.
P<CKpString> MakeStringFromTerminatedChars(const WideChar* text, int32_t count);
P<CKpString> MakeStringFromStdString(const WideString& text);
P<CKpString> MakeStringFromStdString(WideStringView text);
// Text in the system encoding. Throws ECharConversionFailed when it cannot be converted.
P<CKpString> MakeStringFromCString(const char* text);
P<CKpString> MakeStringFromPString(const unsigned char* text);
P<CKpString> MakeStringFromBytes(const void* bytes, int32_t count);
// The bytes of a Memory Manager handle, locked while they are converted; a null or empty handle
// gives the empty string.
P<CKpString> MakeStringFromHandle(Handle handle);
// The units of a CoreFoundation string (up to a 0 unit); null gives the empty string.
P<CKpString> MakeStringFromCFString(CFStringRef string);
// NUL-terminated UTF-8.
P<CKpString> MakeStringFromUtf8(const char* text);
// printf-style formatting on wide text, at most 2046 units (more is truncation, which gives
// what fitted).
P<CKpString> MakeFormattedString(const WideChar* format, ...);
P<CKpString> MakeFormattedStringV(const WideChar* format, va_list arguments);
P<CKpString> MakeStringFromLong(int32_t value);
P<CKpString> MakeStringFromDouble(double value);
P<CKpString> BoolToString(bool value);

P<CKpString> GetEmptyString();
P<CKpString> GetSpaceString();
P<CKpString> GetCarriageReturnString();
P<CKpString> GetCrLfString();
P<CKpString> GetTrueString();
P<CKpString> GetFalseString();

// Whether the text reads as a number through the wide wcstod: a value other than 0 (a
// not-a-number value counts), or exactly "0", "0.0" or "-0.0". Leading digits suffice.
bool IsNumericText(const WideChar* text, double* value);
