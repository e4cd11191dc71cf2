#include "base/text/MacTextEncoding.h"

#include <cstring>
#include <vector>

#include "base/CKpMutex.h"
#include "base/EVekErr.h"
#include "base/TextToUnicode.h"
#include "base/text/CharClasses.h"
#include "platform/ScriptManager.h"

namespace {

constexpr OptionBits kConversionFlags = kUnicodeUseFallbacksMask | kUnicodeLooseMappingsMask;
constexpr UInt16 kMinimumConverterVersion = 0x130;

struct StartupConverters {
  ScriptCode script = smRoman;
  TextToUnicodeInfo toUnicode = nullptr;
  UnicodeToTextInfo fromUnicode = nullptr;
};

StartupConverters& Startup() {
  static StartupConverters converters;
  return converters;
}

UnicodeMapping MappingFor(TextEncoding encoding) {
  return {CreateTextEncoding(kTextEncodingUnicodeDefault, kTextEncodingDefaultVariant,
                             kUnicode16BitFormat),
          encoding, kUnicodeUseLatestMapping};
}

bool IsMissingTable(OSStatus status) {
  return status == kTextUnsupportedEncodingErr || status == kTECMissingTableErr ||
         status == kTECTableChecksumErr;
}

bool IsSuccess(OSStatus status) {
  return status == noErr || status == kTECUsedFallbacksStatus || status == kTECPartialCharErr;
}

// One UTF-8 converter made on first use. The platform's UTF-8 converters keep no state between
// calls, so the conversions share it without a lock.
struct Utf8Converter {
  TECObjectRef converter = nullptr;
  Utf8Converter(bool toUtf8) {
    TextEncoding utf16 = CreateTextEncoding(kTextEncodingUnicodeDefault,
                                            kTextEncodingDefaultVariant, kUnicode16BitFormat);
    TextEncoding utf8 = CreateTextEncoding(kTextEncodingUnicodeDefault,
                                           kTextEncodingDefaultVariant, kUnicodeUTF8Format);
    if (toUtf8)
      TECCreateConverter(&converter, utf16, utf8);
    else
      TECCreateConverter(&converter, utf8, utf16);
  }
  ~Utf8Converter() {
    if (converter) TECDisposeConverter(converter);
  }
};

Utf8Converter& ToUtf8Converter() {
  static Utf8Converter converter(true);
  return converter;
}

Utf8Converter& FromUtf8Converter() {
  static Utf8Converter converter(false);
  return converter;
}

}  // namespace

CKpMutex& GetStartupConverterMutex() {
  static CKpMutex mutex;
  return mutex;
}

bool CreateStartupTextConverters() {
  TECInfo info{};
  if (TECGetInfo(&info) != noErr || info.tecVersion < kMinimumConverterVersion) return false;
  StKpMutexLock lock(GetStartupConverterMutex());
  StartupConverters& startup = Startup();
  startup.script = FontToScript(GetSysFont());
  UnicodeMapping mapping = MappingFor(static_cast<TextEncoding>(startup.script));
  OSStatus status = CreateTextToUnicodeInfo(&mapping, &startup.toUnicode);
  if (status == noErr) status = CreateUnicodeToTextInfo(&mapping, &startup.fromUnicode);
  if (status != noErr) {
    if (startup.toUnicode) DisposeTextToUnicodeInfo(&startup.toUnicode);
    if (startup.fromUnicode) DisposeUnicodeToTextInfo(&startup.fromUnicode);
    return false;
  }
  return true;
}

void DisposeStartupTextConverters() {
  StKpMutexLock lock(GetStartupConverterMutex());
  StartupConverters& startup = Startup();
  if (startup.toUnicode) DisposeTextToUnicodeInfo(&startup.toUnicode);
  if (startup.fromUnicode) DisposeUnicodeToTextInfo(&startup.fromUnicode);
}

TextToUnicodeInfo GetStartupTextToUnicodeInfo(ScriptCode* script) {
  if (script) *script = Startup().script;
  return Startup().toUnicode;
}

bool UnicodeToText(const UniChar* text, ByteCount count, ByteCount* unitsConsumed,
                          void* buffer, ByteCount bufferSize, ByteCount* bytesWritten,
                          ScriptCode script) {
  if (unitsConsumed) *unitsConsumed = 0;
  if (bytesWritten) *bytesWritten = 0;

  // 1. The encoding.
  // A script that is not installed is chosen as the automatic choice would be, as in the
  // other direction (TextToUnicode): the application's own encoding comes before the system's.
  const TextEncoding automatic = UsesApplicationTextEncoding()
                                     ? GetTextEncodingBase(GetApplicationTextEncoding())
                                     : static_cast<TextEncoding>(FontToScript(GetSysFont()));
  TextEncoding encoding;
  if (script == -1) {
    uint32_t copied = 0;
    if (ConvertToPlainAscii(text, count, bufferSize ? static_cast<char*>(buffer) : nullptr,
                            bufferSize, &copied, nullptr)) {
      if (unitsConsumed) *unitsConsumed = copied;
      if (bytesWritten) *bytesWritten = copied;
      return true;
    }
    encoding = automatic;
  } else if (UsesApplicationTextEncoding() &&
             (script == smCyrillic || script == smCentralEuroRoman || script == smTurkish)) {
    encoding = static_cast<TextEncoding>(script);
  } else if (GetScriptVariable(script, smScriptEnabled)) {
    encoding = static_cast<TextEncoding>(script);
  } else {
    encoding = automatic;
  }

  // 2. The converter: the start-up one for the system script, else one made for this call.
  StKpMutexLock lock(GetStartupConverterMutex());
  UnicodeToTextInfo converter = nullptr;
  UnicodeToTextInfo made = nullptr;
  ByteCount units = count;
  if (Startup().fromUnicode && encoding == static_cast<TextEncoding>(Startup().script)) {
    converter = Startup().fromUnicode;
  } else {
    UnicodeMapping mapping = MappingFor(encoding);
    OSStatus status = CreateUnicodeToTextInfo(&mapping, &made);
    if (IsMissingTable(status)) {
      mapping.otherEncoding = kTextEncodingMacRoman;
      status = CreateUnicodeToTextInfo(&mapping, &made);
      if (bufferSize && units > bufferSize) units = bufferSize;
    }
    ThrowIfVekErr(status);
    converter = made;
  }

  // 3. Convert, or measure through a small scratch buffer.
  OSStatus status;
  ByteCount read = 0;
  ByteCount written = 0;
  if (bufferSize) {
    status = ConvertFromUnicodeToText(converter, units * 2, text, kConversionFlags, bufferSize,
                                      &read, &written, buffer);
    read /= 2;
  } else {
    UInt8 scratch[8];
    status = noErr;
    while (read < units) {
      ByteCount chunkRead = 0;
      ByteCount chunkWritten = 0;
      status = ConvertFromUnicodeToText(converter, (units - read) * 2, text + read,
                                        kConversionFlags, sizeof scratch, &chunkRead,
                                        &chunkWritten, scratch);
      read += chunkRead / 2;
      written += chunkWritten;
      if (status == kTECOutputBufferFullStatus) status = noErr;
      // A status that stops the conversion, or no progress (a partial character that ends
      // the text), ends the measuring.
      if (status != noErr && status != kTECUsedFallbacksStatus) break;
      if (chunkRead == 0) break;
    }
  }

  // 4. Dispose of a converter made here.
  if (made) DisposeUnicodeToTextInfo(&made);

  // 5. The result.
  if (unitsConsumed) *unitsConsumed = read;
  if (bytesWritten) *bytesWritten = written;
  return IsSuccess(status);
}

ByteCount Utf8LengthOfUtf16(const UniChar* text, ByteCount count) {
  if (!count || !text) return 0;
  // Counted without converting: 1, 2 or 3 bytes per unit, and a surrogate pair (two units)
  // 4 bytes, so each surrogate counts 2. The sum has no branches; only text with surrogates is
  // walked again to see that they pair up, since text the converter refuses (a lone or cut-off
  // surrogate) measures 0, as a failed conversion does.
  ByteCount total = 0;
  ByteCount surrogates = 0;
  for (ByteCount i = 0; i < count; ++i) {
    const UniChar unit = text[i];
    const ByteCount isSurrogate = (unit & 0xF800) == 0xD800;
    total += 1 + (unit >= 0x80) + (unit >= 0x800) - isSurrogate;
    surrogates += isSurrogate;
  }
  if (surrogates == 0) return total;
  for (ByteCount i = 0; i < count; ++i) {
    const UniChar unit = text[i];
    if ((unit & 0xF800) != 0xD800) continue;
    if (unit > 0xDBFF || i + 1 >= count || (text[i + 1] & 0xFC00) != 0xDC00) return 0;
    ++i;
  }
  return total;
}

ByteCount ConvertUtf8ToUtf16(UniChar* buffer, ByteCount capacityUnits, const UInt8* bytes,
                             ByteCount count) {
  if (!count || !bytes || !buffer) return 0;
  Utf8Converter& utf8 = FromUtf8Converter();
  if (!utf8.converter) return 0;
  ByteCount read = 0;
  ByteCount written = 0;
  OSStatus status = TECConvertText(utf8.converter, bytes, count, &read,
                                   reinterpret_cast<UInt8*>(buffer), capacityUnits * 2, &written);
  return status == noErr ? written : 0;
}

ByteCount ConvertUtf16ToUtf8(UInt8* buffer, ByteCount capacityBytes, const UniChar* text,
                             ByteCount count) {
  if (!count || !text || !buffer) return 0;
  Utf8Converter& utf8 = ToUtf8Converter();
  if (!utf8.converter) return 0;
  ByteCount read = 0;
  ByteCount written = 0;
  OSStatus status = TECConvertText(utf8.converter, reinterpret_cast<const UInt8*>(text),
                                   count * 2, &read, buffer, capacityBytes, &written);
  return status == noErr ? written : 0;
}
