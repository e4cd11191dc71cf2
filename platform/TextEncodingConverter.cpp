#include "platform/TextEncodingConverter.h"

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <array>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

constexpr UInt16 kConverterVersion = 0x0150;

// One single-byte Mac encoding, read once from the converter library's tables. Immutable after
// it is built, so conversions need no lock.
struct ByteTable {
  const char* name;
  std::array<UniChar, 256> toUnicode{};
  std::array<bool, 256> mapped{};
  std::unordered_map<UniChar, UInt8> fromUnicode;
};

struct KnownEncoding {
  TextEncodingBase base;
  const char* name;
};

constexpr KnownEncoding kKnownEncodings[] = {
    {kTextEncodingMacRoman, "macintosh"},
    {kTextEncodingMacGreek, "x-mac-greek"},
    {kTextEncodingMacCyrillic, "x-mac-cyrillic"},
    {kTextEncodingMacCentralEurRoman, "x-mac-centraleurroman"},
    {kTextEncodingMacTurkish, "x-mac-turkish"},
};
constexpr size_t kKnownCount = sizeof(kKnownEncodings) / sizeof(kKnownEncodings[0]);

bool BuildTable(ByteTable& table) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(table.name, &status);
  if (U_FAILURE(status)) return false;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    UChar out[4];
    status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
    ucnv_reset(converter);
    if (U_FAILURE(status) || length != 1) continue;
    table.toUnicode[byte] = out[0];
    table.mapped[byte] = true;
    // The first byte that yields a unit is the one written back for it.
    table.fromUnicode.emplace(out[0], static_cast<UInt8>(byte));
  }
  ucnv_close(converter);
  return true;
}

const ByteTable* TableFor(TextEncoding encoding) {
  static std::array<ByteTable, kKnownCount> tables;
  static std::array<bool, kKnownCount> built{};
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < kKnownCount; ++i) {
      tables[i].name = kKnownEncodings[i].name;
      built[i] = BuildTable(tables[i]);
    }
  });
  if (GetTextEncodingFormat(encoding) != 0) return nullptr;
  TextEncodingBase base = GetTextEncodingBase(encoding);
  for (size_t i = 0; i < kKnownCount; ++i)
    if (kKnownEncodings[i].base == base) return built[i] ? &tables[i] : nullptr;
  return nullptr;
}

bool IsUtf16(TextEncoding encoding) {
  return GetTextEncodingBase(encoding) == kTextEncodingUnicodeDefault &&
         GetTextEncodingFormat(encoding) == kUnicode16BitFormat;
}

bool IsUtf8(TextEncoding encoding) {
  return GetTextEncodingBase(encoding) == kTextEncodingUnicodeDefault &&
         GetTextEncodingFormat(encoding) == kUnicodeUTF8Format;
}

OSStatus CheckMapping(const UnicodeMapping* mapping, const ByteTable** table) {
  if (!mapping) return paramErr;
  if (!IsUtf16(mapping->unicodeEncoding)) return kTECNoConversionPathErr;
  *table = TableFor(mapping->otherEncoding);
  return *table ? OSStatus{noErr} : OSStatus{kTextUnsupportedEncodingErr};
}

bool IsCombiningMark(UniChar unit) {
  return (unit >= 0x0300 && unit <= 0x036F) || (unit >= 0x1DC0 && unit <= 0x1DFF) ||
         (unit >= 0x20D0 && unit <= 0x20FF) || (unit >= 0xFE20 && unit <= 0xFE2F);
}

// Maps a base unit and the combining marks after it through their composed form, when that is
// one unit the table knows. Returns the units consumed, 0 when the cluster does not compose.
ByteCount MapComposedCluster(const ByteTable& table, const UniChar* text, ByteCount count,
                             UInt8* byte) {
  ByteCount end = 1;
  while (end < count && end < 16 && IsCombiningMark(text[end])) ++end;
  if (end == 1) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  UChar composed[16];
  int32_t length = unorm2_normalize(nfc, text, static_cast<int32_t>(end), composed, 16, &status);
  if (U_FAILURE(status) || length != 1) return 0;
  auto found = table.fromUnicode.find(composed[0]);
  if (found == table.fromUnicode.end()) return 0;
  *byte = found->second;
  return end;
}

}  // namespace

struct OpaqueTextToUnicodeInfo {
  const ByteTable* table;
};

struct OpaqueUnicodeToTextInfo {
  const ByteTable* table;
};

struct OpaqueTECObjectRef {
  bool toUtf8;
};

TextEncoding CreateTextEncoding(TextEncodingBase base, TextEncodingVariant variant,
                                TextEncodingFormat format) {
  return (base & 0xFFFF) | ((variant & 0x3FF) << 16) | ((format & 0x3F) << 26);
}

TextEncodingBase GetTextEncodingBase(TextEncoding encoding) { return encoding & 0xFFFF; }

TextEncodingFormat GetTextEncodingFormat(TextEncoding encoding) { return (encoding >> 26) & 0x3F; }

OSStatus TECGetInfo(TECInfo* info) {
  if (!info) return paramErr;
  info->format = 1;
  info->tecVersion = kConverterVersion;
  return noErr;
}

OSStatus CreateTextToUnicodeInfo(const UnicodeMapping* mapping, TextToUnicodeInfo* info) {
  if (!info) return paramErr;
  *info = nullptr;
  const ByteTable* table = nullptr;
  if (OSStatus status = CheckMapping(mapping, &table)) return status;
  *info = new (std::nothrow) OpaqueTextToUnicodeInfo{table};
  return *info ? noErr : memFullErr;
}

OSStatus DisposeTextToUnicodeInfo(TextToUnicodeInfo* info) {
  if (!info || !*info) return paramErr;
  delete *info;
  *info = nullptr;
  return noErr;
}

OSStatus ConvertFromTextToUnicode(TextToUnicodeInfo info, ByteCount sourceLength,
                                  const void* source, OptionBits /*controlFlags*/,
                                  ByteCount outputBufferLength, ByteCount* sourceRead,
                                  ByteCount* unicodeLength, UniChar* output) {
  if (sourceRead) *sourceRead = 0;
  if (unicodeLength) *unicodeLength = 0;
  if (!info || (sourceLength && !source) || (outputBufferLength >= 2 && !output)) return paramErr;
  const auto* bytes = static_cast<const UInt8*>(source);
  const ByteCount capacity = outputBufferLength / 2;
  ByteCount read = 0;
  OSStatus status = noErr;
  for (; read < sourceLength; ++read) {
    UInt8 byte = bytes[read];
    if (!info->table->mapped[byte]) {
      status = kTextMalformedInputErr;
      break;
    }
    if (read >= capacity) {
      status = kTECOutputBufferFullStatus;
      break;
    }
    output[read] = info->table->toUnicode[byte];
  }
  if (sourceRead) *sourceRead = read;
  if (unicodeLength) *unicodeLength = read * 2;
  return status;
}

OSStatus CreateUnicodeToTextInfo(const UnicodeMapping* mapping, UnicodeToTextInfo* info) {
  if (!info) return paramErr;
  *info = nullptr;
  const ByteTable* table = nullptr;
  if (OSStatus status = CheckMapping(mapping, &table)) return status;
  *info = new (std::nothrow) OpaqueUnicodeToTextInfo{table};
  return *info ? noErr : memFullErr;
}

OSStatus DisposeUnicodeToTextInfo(UnicodeToTextInfo* info) {
  if (!info || !*info) return paramErr;
  delete *info;
  *info = nullptr;
  return noErr;
}

OSStatus ConvertFromUnicodeToText(UnicodeToTextInfo info, ByteCount unicodeLength,
                                  const UniChar* unicodeText, OptionBits controlFlags,
                                  ByteCount outputBufferLength, ByteCount* unicodeRead,
                                  ByteCount* outputLength, void* output) {
  if (unicodeRead) *unicodeRead = 0;
  if (outputLength) *outputLength = 0;
  if (!info || (unicodeLength >= 2 && !unicodeText) || (outputBufferLength && !output))
    return paramErr;
  const ByteTable& table = *info->table;
  const bool fallbacks = controlFlags & kUnicodeUseFallbacksMask;
  const bool loose = controlFlags & kUnicodeLooseMappingsMask;
  auto* bytes = static_cast<UInt8*>(output);
  const ByteCount count = unicodeLength / 2;
  ByteCount read = 0;
  ByteCount written = 0;
  OSStatus status = noErr;
  bool usedFallbacks = false;
  while (read < count) {
    UniChar unit = unicodeText[read];
    ByteCount consumed = 1;
    UInt8 byte = 0;
    bool mapped = false;
    if (loose) {
      consumed = MapComposedCluster(table, unicodeText + read, count - read, &byte);
      mapped = consumed != 0;
      if (!mapped) consumed = 1;
    }
    if (!mapped) {
      if (U16_IS_LEAD(unit)) {
        if (read + 1 >= count) {
          status = kTECPartialCharErr;
          break;
        }
        if (U16_IS_TRAIL(unicodeText[read + 1])) consumed = 2;
      }
      auto found = consumed == 1 ? table.fromUnicode.find(unit) : table.fromUnicode.end();
      if (found != table.fromUnicode.end()) {
        byte = found->second;
      } else if (fallbacks) {
        byte = '?';
        usedFallbacks = true;
      } else {
        status = kTECUnmappableElementErr;
        break;
      }
    }
    if (written >= outputBufferLength) {
      status = kTECOutputBufferFullStatus;
      break;
    }
    bytes[written++] = byte;
    read += consumed;
  }
  if (unicodeRead) *unicodeRead = read * 2;
  if (outputLength) *outputLength = written;
  if (status == noErr && usedFallbacks) status = kTECUsedFallbacksStatus;
  return status;
}

OSStatus TECCreateConverter(TECObjectRef* converter, TextEncoding inputEncoding,
                            TextEncoding outputEncoding) {
  if (!converter) return paramErr;
  *converter = nullptr;
  bool toUtf8;
  if (IsUtf16(inputEncoding) && IsUtf8(outputEncoding))
    toUtf8 = true;
  else if (IsUtf8(inputEncoding) && IsUtf16(outputEncoding))
    toUtf8 = false;
  else
    return kTECNoConversionPathErr;
  *converter = new (std::nothrow) OpaqueTECObjectRef{toUtf8};
  return *converter ? noErr : memFullErr;
}

OSStatus TECDisposeConverter(TECObjectRef converter) {
  if (!converter) return paramErr;
  delete converter;
  return noErr;
}

namespace {

OSStatus Utf16ToUtf8(const UniChar* text, ByteCount count, ByteCount* read, UInt8* out,
                     ByteCount capacity, ByteCount* written) {
  ByteCount i = 0;
  ByteCount o = 0;
  OSStatus status = noErr;
  while (i < count) {
    UInt32 c = text[i];
    ByteCount units = 1;
    if (U16_IS_LEAD(c)) {
      if (i + 1 >= count) {
        status = kTECIncompleteElementErr;
        break;
      }
      if (!U16_IS_TRAIL(text[i + 1])) {
        status = kTextMalformedInputErr;
        break;
      }
      c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
      units = 2;
    } else if (U16_IS_TRAIL(c)) {
      status = kTextMalformedInputErr;
      break;
    }
    UInt8 encoded[4];
    ByteCount length;
    if (c < 0x80) {
      encoded[0] = static_cast<UInt8>(c);
      length = 1;
    } else if (c < 0x800) {
      encoded[0] = static_cast<UInt8>(0xC0 | (c >> 6));
      encoded[1] = static_cast<UInt8>(0x80 | (c & 0x3F));
      length = 2;
    } else if (c < 0x10000) {
      encoded[0] = static_cast<UInt8>(0xE0 | (c >> 12));
      encoded[1] = static_cast<UInt8>(0x80 | ((c >> 6) & 0x3F));
      encoded[2] = static_cast<UInt8>(0x80 | (c & 0x3F));
      length = 3;
    } else {
      encoded[0] = static_cast<UInt8>(0xF0 | (c >> 18));
      encoded[1] = static_cast<UInt8>(0x80 | ((c >> 12) & 0x3F));
      encoded[2] = static_cast<UInt8>(0x80 | ((c >> 6) & 0x3F));
      encoded[3] = static_cast<UInt8>(0x80 | (c & 0x3F));
      length = 4;
    }
    if (o + length > capacity) {
      status = kTECOutputBufferFullStatus;
      break;
    }
    for (ByteCount k = 0; k < length; ++k) out[o++] = encoded[k];
    i += units;
  }
  *read = i * 2;
  *written = o;
  return status;
}

OSStatus Utf8ToUtf16(const UInt8* in, ByteCount count, ByteCount* read, UniChar* out,
                     ByteCount capacityUnits, ByteCount* writtenBytes) {
  ByteCount i = 0;
  ByteCount o = 0;
  OSStatus status = noErr;
  while (i < count) {
    UInt8 lead = in[i];
    UInt32 c;
    ByteCount length;
    UInt32 minimum;
    if (lead < 0x80) {
      c = lead, length = 1, minimum = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F, length = 2, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F, length = 3, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07, length = 4, minimum = 0x10000;
    } else {
      status = kTextMalformedInputErr;
      break;
    }
    if (i + length > count) {
      // A sequence cut off by the end of the input, unless it is already broken.
      status = kTECIncompleteElementErr;
      for (ByteCount k = 1; i + k < count; ++k)
        if ((in[i + k] & 0xC0) != 0x80) status = kTextMalformedInputErr;
      break;
    }
    bool valid = true;
    for (ByteCount k = 1; k < length; ++k) {
      if ((in[i + k] & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (in[i + k] & 0x3F);
    }
    if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      status = kTextMalformedInputErr;
      break;
    }
    ByteCount units = c >= 0x10000 ? 2 : 1;
    if (o + units > capacityUnits) {
      status = kTECOutputBufferFullStatus;
      break;
    }
    if (units == 2) {
      out[o++] = U16_LEAD(c);
      out[o++] = U16_TRAIL(c);
    } else {
      out[o++] = static_cast<UniChar>(c);
    }
    i += length;
  }
  *read = i;
  *writtenBytes = o * 2;
  return status;
}

}  // namespace

OSStatus TECConvertText(TECObjectRef converter, const UInt8* inputBuffer,
                        ByteCount inputBufferLength, ByteCount* actualInputLength,
                        UInt8* outputBuffer, ByteCount outputBufferLength,
                        ByteCount* actualOutputLength) {
  ByteCount read = 0;
  ByteCount written = 0;
  OSStatus status = paramErr;
  if (converter && (inputBuffer || !inputBufferLength) && (outputBuffer || !outputBufferLength)) {
    if (converter->toUtf8)
      status = Utf16ToUtf8(reinterpret_cast<const UniChar*>(inputBuffer), inputBufferLength / 2,
                           &read, outputBuffer, outputBufferLength, &written);
    else
      status = Utf8ToUtf16(inputBuffer, inputBufferLength, &read,
                           reinterpret_cast<UniChar*>(outputBuffer), outputBufferLength / 2,
                           &written);
  }
  if (actualInputLength) *actualInputLength = read;
  if (actualOutputLength) *actualOutputLength = written;
  return status;
}
