#include "base/CKpString.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "base/CKpStringFactory.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IKpScriptEngineBridge.h"
#include "base/StTempBuffer.h"
#include "base/text/CharClasses.h"
#include "libs/widetext/widetext.h"
#include "base/xml/CXMLData.h"
#include "platform/CFString.h"
#include "platform/MacMemory.h"
#include "platform/UnicodeUtilities.h"
#include "base/script/CKpJsObject.h"
#include "base/text/MacTextEncoding.h"

namespace {

// Locks a handle for the life of the scope and then restores the state it had.
class StHandleLock {
 public:
  explicit StHandleLock(Handle handle) : handle(handle), state(HGetState(handle)) { HLock(handle); }
  StHandleLock(const StHandleLock&) = delete;
  StHandleLock& operator=(const StHandleLock&) = delete;
  ~StHandleLock() { HSetState(handle, state); }

 private:
  Handle handle;
  SInt8 state;
};

// The engine's integer range: integral values inside it are engine integers.
constexpr double kEngineIntMax = 1073741823.0;
// Texts longer than this are never read as numbers.
constexpr int32_t kMaxNumericLength = 256;
// The formatting buffer of MakeFormattedString, terminator included.
constexpr uint32_t kFormatUnits = 2047;

bool IsEngineInteger(double value) {
  return value == std::floor(value) && value >= -kEngineIntMax && value <= kEngineIntMax;
}

// A shared string made once, with the key-table flag, and kept for the life of the process.
P<CKpString> MakeSharedString(const WideChar* text) { return InternString(text); }

int32_t AddLengths(int32_t a, int32_t b) {
  if (a < 0 || b < 0 || a > std::numeric_limits<int32_t>::max() - b) ThrowOutOfMemory();
  return a + b;
}

}  // namespace

P<CKpString> CKpString::Create(const WideChar* part1, int32_t length1, const WideChar* part2,
                               int32_t length2, const WideChar* part3, int32_t length3,
                               int32_t flag) {
  if (!part1) length1 = 0;
  if (!part2) length2 = 0;
  if (!part3) length3 = 0;
  const int32_t length = AddLengths(AddLengths(length1, length2), length3);
  void* block = ThrowIfNull(std::malloc(BlockSize(length)));
  auto* units = reinterpret_cast<WideChar*>(static_cast<char*>(block) + sizeof(CKpString));
  WideChar* end = units;
  for (auto [part, count] : {std::pair{part1, length1}, {part2, length2}, {part3, length3}}) {
    if (count) std::memcpy(end, part, sizeof(WideChar) * static_cast<size_t>(count));
    end += count;
  }
  *end = 0;
  return P<CKpString>::Adopt(new (block) CKpString(units, length, flag));
}

P<CKpString> CKpString::CreateUninterned(const WideChar* text) {
  int32_t length = 0;
  if (text)
    while (text[length]) ++length;
  return Create(text, length, nullptr, 0, nullptr, 0, 1);
}

CKpString::~CKpString() = default;

void CKpString::operator delete(void* block) noexcept { std::free(block); }

uint32_t HashText(const WideChar* text, size_t length) {
  uint32_t hash = 0;
  for (size_t i = 0; i < length; ++i) hash = hash * 33 + text[i];
  return hash;
}

uint32_t CKpString::Hash() const { return HashText(text, static_cast<size_t>(length)); }

int32_t CKpString::Compare(const CKpString* other, bool caseSensitive) const {
  if (other == this) return 0;
  if (!other) return 1;
  const int32_t common = length < other->length ? length : other->length;
  for (int32_t i = 0; i < common; ++i) {
    WideChar a = text[i];
    WideChar b = other->text[i];
    if (!caseSensitive) {
      a = UnicharToLower(a);
      b = UnicharToLower(b);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  if (length == other->length) return 0;
  return length < other->length ? -1 : 1;
}

bool CKpString::Equals(const WideChar* other) const {
  size_t otherLength = 0;
  while (other[otherLength]) ++otherLength;
  Boolean equivalent = false;
  UCCompareTextDefault(kStringEquivalenceOptions, text, static_cast<UniCharCount>(length), other,
                       static_cast<UniCharCount>(otherLength), &equivalent, nullptr);
  return equivalent;
}

bool CKpString::Equals(const CKpString* other) const {
  if (!other) return false;
  if (other == this) return true;
  Boolean equivalent = false;
  UCCompareTextDefault(kStringEquivalenceOptions, text, static_cast<UniCharCount>(length),
                       other->text, static_cast<UniCharCount>(other->length), &equivalent,
                       nullptr);
  return equivalent;
}

bool CKpString::GetUniChars(WideChar* buffer, int32_t capacity) const {
  if (capacity <= 0) return false;
  const int32_t count = length < capacity - 1 ? length : capacity - 1;
  std::memcpy(buffer, text, sizeof(WideChar) * static_cast<size_t>(count));
  buffer[count] = 0;
  return true;
}

int32_t CKpString::CopyTo(WideChar* buffer, int32_t n) const {
  for (int32_t i = 0; i < n; ++i) buffer[i] = i < length ? text[i] : 0;
  return 1;
}

bool CKpString::GetCountedUniChars(WideChar* buffer, int32_t n, uint16_t* countOut) const {
  if (n <= 0) {
    *countOut = 0;
    return false;
  }
  int32_t count = length < n ? length : n;
  if (count > 0xFFFF) count = 0xFFFF;  // the count is 16 bits wide
  std::memcpy(buffer, text, sizeof(WideChar) * static_cast<size_t>(count));
  *countOut = static_cast<uint16_t>(count);
  return true;
}

bool CKpString::GetCString(char* buffer, int32_t size) const {
  if (size <= 0) return false;
  // A one-byte buffer holds only the terminator. It must not reach the converter with an output
  // size of 0, which means "only measure" there and would report the whole text as written.
  if (size == 1) {
    buffer[0] = 0;
    return length == 0;
  }
  ByteCount written = 0;
  bool ok = UnicodeToText(text, static_cast<ByteCount>(length), nullptr, buffer,
                                 static_cast<ByteCount>(size - 1), &written, -1);
  buffer[ok ? written : 0] = 0;
  return ok;
}

bool CKpString::GetPascalString(unsigned char* buffer, int32_t size) const {
  if (size <= 0) return false;
  const int32_t room = size - 1 < 255 ? size - 1 : 255;
  ByteCount written = 0;
  bool ok = room > 0 || length == 0;
  if (room > 0)
    ok = UnicodeToText(text, static_cast<ByteCount>(length), nullptr, buffer + 1,
                              static_cast<ByteCount>(room), &written, -1);
  buffer[0] = static_cast<unsigned char>(ok ? written : 0);
  return ok;
}

bool CKpString::GetUtf8(char* buffer, int32_t size) const {
  if (size <= 0) return false;
  if (length == 0) {
    buffer[0] = 0;
    return true;
  }
  ByteCount written = ConvertUtf16ToUtf8(reinterpret_cast<UInt8*>(buffer),
                                         static_cast<ByteCount>(size - 1), text,
                                         static_cast<ByteCount>(length));
  buffer[written] = 0;
  return written != 0;
}

std::string CKpString::ToNarrowStdString() const {
  // Measured first and converted into a buffer of the caller's own: no shared scratch, so
  // threads do not overwrite each other's text, and no length limit.
  ByteCount needed = 0;
  if (!UnicodeToText(text, static_cast<ByteCount>(length), nullptr, nullptr, 0, &needed,
                            -1))
    return std::string();
  if (needed == 0) return std::string();
  std::string result(needed, '\0');
  ByteCount written = 0;
  if (!UnicodeToText(text, static_cast<ByteCount>(length), nullptr, result.data(), needed,
                            &written, -1))
    return std::string();
  result.resize(written);
  return result;
}

CFStringRef CKpString::CreateCFString() const {
  return CFStringCreateWithCharacters(kCFAllocatorDefault, text, length);
}

bool CKpString::CopyCFString(CFStringRef& out) const {
  out = CreateCFString();
  return out != nullptr;
}

int32_t CKpString::Utf8Length() const {
  return static_cast<int32_t>(Utf8LengthOfUtf16(text, static_cast<ByteCount>(length)));
}

bool CKpString::ToOSType(uint32_t* type) const {
  if (length != 4) return false;
  unsigned char bytes[4];
  ByteCount written = 0;
  if (!UnicodeToText(text, 4, nullptr, bytes, 4, &written, -1) || written != 4)
    return false;
  *type = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
          uint32_t(bytes[3]) << 24;
  return true;
}

bool IsNumericText(const WideChar* text, double* value) {
  WideChar* end = nullptr;
  double parsed = widetext::wcstod(text, &end);
  if (value) *value = parsed;
  if (parsed != 0.0) return true;  // not-a-number values count too
  WideStringView whole(text);
  return whole == u"0" || whole == u"0.0" || whole == u"-0.0";
}

bool CKpString::ParseDouble(double* value) const {
  if (value) *value = 0.0;
  if (length == 0 || length > kMaxNumericLength) return false;
  double parsed = 0.0;
  if (!IsNumericText(text, &parsed)) return false;
  if (value) *value = parsed;
  return true;
}

bool CKpString::ParseLong(int32_t* value) const {
  if (value) *value = 0;
  double parsed = 0.0;
  if (!ParseDouble(&parsed) || !IsEngineInteger(parsed)) return false;
  if (value) *value = static_cast<int32_t>(parsed);
  return true;
}

bool CKpString::GetCanonicalNumber(JsValueWord* value) const {
  if (length > kMaxNumericLength) return false;
  double number = 0.0;
  if (!IsNumericText(text, &number)) return false;
  // Interning makes identity the same as equal text.
  if (IsEngineInteger(number)) {
    if (MakeStringFromLong(static_cast<int32_t>(number)).get() != this) return false;
    if (value) *value = JsValueFromInt(static_cast<int32_t>(number));
    return true;
  }
  if (MakeFormattedString(u"%.18g", number).get() != this) return false;
  if (value) *value = JsValueFromDouble(number);
  return true;
}

JsValueWord CKpString::ToScriptPrimitive() const {
  if (this == GetTrueString().get()) return kJsTrueValue;
  if (this == GetFalseString().get()) return kJsFalseValue;
  JsValueWord number = kJsVoidValue;
  if (GetCanonicalNumber(&number)) return number;
  return kJsVoidValue;
}

P<CKpString> CKpString::ToScriptLiteral(bool bare) const {
  if (bare && (this == GetTrueString().get() || this == GetFalseString().get() ||
               GetCanonicalNumber(nullptr)))
    return P<CKpString>(const_cast<CKpString*>(this));
  // Six units per input unit at most (\uXXXX), the quotes and the terminator.
  if (length > (std::numeric_limits<int32_t>::max() / 2 - 3) / 6) ThrowOutOfMemory();
  StTempBuffer scratch(2 * (6 * length + 3));
  WideChar* out = scratch.As<WideChar>();
  static constexpr char kHex[] = "0123456789ABCDEF";
  int32_t n = 0;
  out[n++] = u'"';
  for (int32_t i = 0; i < length; ++i) {
    const WideChar unit = text[i];
    if (unit == u'\t') {
      out[n++] = u'\\';
      out[n++] = u't';
    } else if (unit == u'"' || unit == u'\'' || unit == u'\\') {
      out[n++] = u'\\';
      out[n++] = unit;
    } else if (NeedsUnicodeEscape(unit)) {
      out[n++] = u'\\';
      out[n++] = u'u';
      for (int shift = 12; shift >= 0; shift -= 4) out[n++] = kHex[(unit >> shift) & 0xF];
    } else {
      out[n++] = unit;
    }
  }
  out[n++] = u'"';
  out[n] = 0;
  return MakeString(out);
}

FloatPoint CKpString::ToFloatPoint() const {
  FloatPoint point;
  widetext::swscanf(text, u"%g %g", &point.x, &point.y);
  return point;
}

uint32_t CKpString::ParseHex() const {
  uint32_t value = 0;
  if (widetext::swscanf(text, u"%08lx", &value) != 1) return 0;
  return value;
}

JsValueWord CKpString::NewScriptString() const {
  IKpScriptEngineBridge* bridge = GetScriptEngineBridge();
  if (!bridge) throw EInternalError();  // no engine in this process (yet)
  return bridge->NewString(text, length);
}

P<CKpString> CKpString::ToString() const { return P<CKpString>(const_cast<CKpString*>(this)); }

bool CKpString::AsBool() const {
  return this == GetTrueString().get() || (length == 1 && text[0] == u'1');
}

int32_t CKpString::AsLong() const {
  if (this == GetTrueString().get()) return 1;
  if (this == GetFalseString().get()) return 0;
  if (length >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    uint32_t value = 0;
    if (widetext::swscanf(text + 2, u"%08lx", &value) != 1) return 0;
    return static_cast<int32_t>(value);
  }
  int32_t value = 0;
  if (widetext::swscanf(text, u"%ld", &value) != 1) return 0;
  return value;
}

double CKpString::AsDouble() const {
  double value = 0.0;
  if (widetext::swscanf(text, u"%lg", &value) != 1) return 0.0;
  return value;
}

JsValueWord CKpString::ToJsValue() const {
  if (this == GetTrueString().get()) return kJsTrueValue;
  if (this == GetFalseString().get()) return kJsFalseValue;
  JsValueWord number = kJsVoidValue;
  if (GetCanonicalNumber(&number)) return number;
  return NewScriptString();
}

CXMLData CKpString::ToXMLData(P<CKpJsObject>& scriptObject) const {
  scriptObject = nullptr;
  if (this == GetTrueString().get()) return BoolToXmlData(true);
  if (this == GetFalseString().get()) return BoolToXmlData(false);
  JsValueWord number = kJsVoidValue;
  const char16_t* kind = u"string";
  if (GetCanonicalNumber(&number)) kind = JsValueIsInt(number) ? u"int" : u"double";
  CXMLData node(kind);
  node.AddAttribute(u"value", ToStdString());
  return node;
}

// Null-safe forms.

bool GetUniChars(const CKpString* string, WideChar* buffer, int32_t capacity) {
  if (string) return string->GetUniChars(buffer, capacity);
  if (capacity > 0) buffer[0] = 0;
  return false;
}

bool GetCountedUniChars(const CKpString* string, WideChar* buffer, int32_t n, uint16_t* countOut) {
  if (string) return string->GetCountedUniChars(buffer, n, countOut);
  *countOut = 0;
  return false;
}

bool GetCString(const CKpString* string, char* buffer, int32_t size) {
  if (string) return string->GetCString(buffer, size);
  if (size > 0) buffer[0] = 0;
  return false;
}

bool GetUtf8(const CKpString* string, char* buffer, int32_t size) {
  if (string) return string->GetUtf8(buffer, size);
  if (size > 0) buffer[0] = 0;
  return false;
}

uint32_t HashString(const CKpString* string) { return string ? string->Hash() : 0; }

int32_t Utf8Length(const CKpString* string) { return string ? string->Utf8Length() : 0; }

bool EqualStrings(const CKpString* string, const CKpString* other) {
  return string && string->Equals(other);
}

// Creation functions.

P<CKpString> MakeString(const WideChar* text) {
  return CKpStringFactory::Get().MakeString(text, 0);
}

P<CKpString> InternString(const WideChar* text) {
  return CKpStringFactory::Get().MakeString(text, 1);
}

P<CKpString> MakeStringFromChars(const WideChar* text, int32_t count) {
  try {
    if (!text || count <= 0) return GetEmptyString();
    if (count > std::numeric_limits<int32_t>::max() / 2 - 1) return GetEmptyString();
    StTempBuffer scratch(2 * (count + 1));
    std::memcpy(scratch.Get(), text, sizeof(WideChar) * static_cast<size_t>(count));
    scratch.As<WideChar>()[count] = 0;
    return MakeString(scratch.As<WideChar>());
  } catch (...) {
    return GetEmptyString();
  }
}

P<CKpString> MakeStringFromTerminatedChars(const WideChar* text, int32_t count) {
  if (!text || count <= 0) return GetEmptyString();
  if (count > std::numeric_limits<int32_t>::max() / 2 - 1) ThrowOutOfMemory();
  StTempBuffer scratch(2 * (count + 1));
  std::memcpy(scratch.Get(), text, sizeof(WideChar) * static_cast<size_t>(count + 1));
  return MakeString(scratch.As<WideChar>());
}

P<CKpString> MakeStringFromStdString(const WideString& text) {
  return MakeStringFromStdString(WideStringView(text));
}

P<CKpString> MakeStringFromStdString(WideStringView text) {
  // Wide text ends at its first 0 unit (the table looks for one while it hashes).
  return CKpStringFactory::Get().MakeViewString(text);
}

P<CKpString> MakeStringFromCString(const char* text) {
  if (!text) return GetEmptyString();
  size_t length = std::strlen(text);
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) ThrowOutOfMemory();
  return CKpStringFactory::Get().MakeStringFromBytes(text, static_cast<int32_t>(length));
}

P<CKpString> MakeStringFromPString(const unsigned char* text) {
  if (!text) return GetEmptyString();
  return CKpStringFactory::Get().MakeStringFromBytes(text + 1, text[0]);
}

P<CKpString> MakeStringFromBytes(const void* bytes, int32_t count) {
  return CKpStringFactory::Get().MakeStringFromBytes(bytes, count);
}

P<CKpString> MakeStringFromHandle(Handle handle) {
  if (!handle || !*handle) return GetEmptyString();
  const Size size = GetHandleSize(handle);
  if (size <= 0) return GetEmptyString();
  StHandleLock lock(handle);
  return CKpStringFactory::Get().MakeStringFromBytes(*handle, size);
}

P<CKpString> MakeStringFromCFString(CFStringRef string) {
  if (!string) return GetEmptyString();
  const CFIndex length = CFStringGetLength(string);
  if (length <= 0) return GetEmptyString();
  if (const UniChar* units = CFStringGetCharactersPtr(string))
    return MakeStringFromStdString(WideStringView(units, static_cast<size_t>(length)));
  if (length > std::numeric_limits<int32_t>::max() / 2) ThrowOutOfMemory();
  StTempBuffer scratch(2 * length);
  CFStringGetCharacters(string, CFRangeMake(0, length), scratch.As<UniChar>());
  return MakeStringFromStdString(WideStringView(scratch.As<UniChar>(), static_cast<size_t>(length)));
}

P<CKpString> MakeStringFromUtf8(const char* text) {
  if (!text || !*text) return GetEmptyString();
  size_t length = std::strlen(text);
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2 - 1))
    ThrowOutOfMemory();
  // UTF-8 never needs more units than bytes: 2 * length + 2 bytes hold the text.
  StTempBuffer scratch(static_cast<int32_t>(2 * length + 2));
  ByteCount written = ConvertUtf8ToUtf16(scratch.As<UniChar>(), static_cast<ByteCount>(length),
                                         reinterpret_cast<const UInt8*>(text),
                                         static_cast<ByteCount>(length));
  // Malformed UTF-8 is an error, not an empty text.
  if (written == 0) throw ECharConversionFailed();
  return CKpStringFactory::Get().MakeCountedString(scratch.As<UniChar>(),
                                                   static_cast<int32_t>(written / 2), 0);
}

P<CKpString> MakeFormattedStringV(const WideChar* format, va_list arguments) {
  WideChar buffer[kFormatUnits];
  buffer[0] = 0;
  // -1 is truncation: what fitted is kept.
  widetext::vswprintf(buffer, kFormatUnits, format, arguments);
  buffer[kFormatUnits - 1] = 0;
  return MakeString(buffer);
}

P<CKpString> MakeFormattedString(const WideChar* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  P<CKpString> result;
  try {
    result = MakeFormattedStringV(format, arguments);
  } catch (...) {
    va_end(arguments);
    throw;
  }
  va_end(arguments);
  return result;
}

P<CKpString> MakeStringFromLong(int32_t value) {
  WideChar digits[12];
  int n = 11;
  digits[n] = 0;
  // Work on the magnitude as unsigned so that the most negative value has one.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[--n] = static_cast<WideChar>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) digits[--n] = u'-';
  return MakeString(digits + n);
}

P<CKpString> MakeStringFromDouble(double value) { return MakeFormattedString(u"%.18g", value); }

P<CKpString> BoolToString(bool value) { return value ? GetTrueString() : GetFalseString(); }

P<CKpString> GetEmptyString() {
  // Not entered in the table: the table never finds the empty text.
  static const P<CKpString> empty = CKpString::Create(nullptr, 0, nullptr, 0, nullptr, 0, 1);
  return empty;
}

P<CKpString> GetSpaceString() {
  static const P<CKpString> shared = MakeSharedString(u" ");
  return shared;
}

P<CKpString> GetCarriageReturnString() {
  static const P<CKpString> shared = MakeSharedString(u"\r");
  return shared;
}

P<CKpString> GetCrLfString() {
  static const P<CKpString> shared = MakeSharedString(u"\r\n");
  return shared;
}

P<CKpString> GetTrueString() {
  static const P<CKpString> shared = MakeSharedString(u"true");
  return shared;
}

P<CKpString> GetFalseString() {
  static const P<CKpString> shared = MakeSharedString(u"false");
  return shared;
}
