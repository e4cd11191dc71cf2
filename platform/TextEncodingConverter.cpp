#include "platform/TextEncodingConverter.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/UnicodeText_p.h"

namespace {

constexpr UInt16 kConverterVersion = 0x0150;

using unicodetext::ByteTable;

const ByteTable* TableFor(TextEncoding encoding) {
  if (GetTextEncodingFormat(encoding) != 0) return nullptr;
  return unicodetext::ScriptByteTable(GetTextEncodingBase(encoding));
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
  WideString composed;
  if (!unicodetext::Normalize(unicodetext::NormalForm::kComposed, WideStringView(text, end),
                              composed) ||
      composed.size() != 1)
    return 0;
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

OSStatus StatusOf(unicodetext::CodePointRead read) {
  return read == unicodetext::CodePointRead::kTruncated ? OSStatus{kTECIncompleteElementErr}
                                                        : OSStatus{kTextMalformedInputErr};
}

// Writes the four units at `p` as four bytes when all of them are ASCII; false, with nothing
// written, otherwise.
inline bool CopyFourAscii(const UniChar* p, UInt8* o) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  if ((word & 0xFF80FF80FF80FF80) != 0) return false;
  o[0] = static_cast<UInt8>(p[0]);
  o[1] = static_cast<UInt8>(p[1]);
  o[2] = static_cast<UInt8>(p[2]);
  o[3] = static_cast<UInt8>(p[3]);
  return true;
}

OSStatus Utf16ToUtf8(const UniChar* text, ByteCount count, ByteCount* read, UInt8* out,
                     ByteCount capacity, ByteCount* written) {
  const UniChar* p = text;
  const UniChar* const end = text + count;
  UInt8* o = out;
  UInt8* const outEnd = out + capacity;
  OSStatus status = noErr;
  // With room for three bytes a unit, units outside the surrogates are written without checking
  // the room each time, and a run of them without probing for ASCII at every unit.
  if (static_cast<size_t>(outEnd - o) / 3 >= count) {
    while (p < end) {
      if (end - p >= 4 && CopyFourAscii(p, o)) {
        p += 4;
        o += 4;
        continue;
      }
      // Then up to eight units one by one, up to a surrogate.
      const UniChar* const stop = p + std::min<ptrdiff_t>(end - p, 8);
      for (; p < stop; ++p) {
        const UniChar unit = *p;
        if (unit < 0x80) {
          *o++ = static_cast<UInt8>(unit);
        } else if (unit < 0x800) {
          o[0] = static_cast<UInt8>(0xC0 | (unit >> 6));
          o[1] = static_cast<UInt8>(0x80 | (unit & 0x3F));
          o += 2;
        } else if ((unit & 0xF800) != 0xD800) {
          o[0] = static_cast<UInt8>(0xE0 | (unit >> 12));
          o[1] = static_cast<UInt8>(0x80 | ((unit >> 6) & 0x3F));
          o[2] = static_cast<UInt8>(0x80 | (unit & 0x3F));
          o += 3;
        } else {
          break;
        }
      }
      if (p < stop) break;  // a surrogate: the loop below reads the pair
    }
  }
  while (p < end) {
    // Runs of ASCII go over four units at a time.
    if (end - p >= 4 && outEnd - o >= 4 && CopyFourAscii(p, o)) {
      p += 4;
      o += 4;
      continue;
    }
    const UniChar unit = *p;
    // The Basic Multilingual Plane outside the surrogates, written straight away.
    if (unit < 0x80) {
      if (o == outEnd) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      *o++ = static_cast<UInt8>(unit);
      ++p;
      continue;
    }
    if (unit < 0x800) {
      if (outEnd - o < 2) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      o[0] = static_cast<UInt8>(0xC0 | (unit >> 6));
      o[1] = static_cast<UInt8>(0x80 | (unit & 0x3F));
      o += 2;
      ++p;
      continue;
    }
    if ((unit & 0xF800) != 0xD800) {
      if (outEnd - o < 3) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      o[0] = static_cast<UInt8>(0xE0 | (unit >> 12));
      o[1] = static_cast<UInt8>(0x80 | ((unit >> 6) & 0x3F));
      o[2] = static_cast<UInt8>(0x80 | (unit & 0x3F));
      o += 3;
      ++p;
      continue;
    }
    char32_t c = 0;
    size_t units = 0;
    const unicodetext::CodePointRead result =
        unicodetext::ReadUtf16(p, static_cast<size_t>(end - p), &c, &units);
    if (result != unicodetext::CodePointRead::kOk) {
      status = StatusOf(result);
      break;
    }
    if (outEnd - o < 4) {
      status = kTECOutputBufferFullStatus;
      break;
    }
    o[0] = static_cast<UInt8>(0xF0 | (c >> 18));
    o[1] = static_cast<UInt8>(0x80 | ((c >> 12) & 0x3F));
    o[2] = static_cast<UInt8>(0x80 | ((c >> 6) & 0x3F));
    o[3] = static_cast<UInt8>(0x80 | (c & 0x3F));
    o += 4;
    p += units;
  }
  *read = static_cast<ByteCount>(p - text) * 2;
  *written = static_cast<ByteCount>(o - out);
  return status;
}

OSStatus Utf8ToUtf16(const UInt8* in, ByteCount count, ByteCount* read, UniChar* out,
                     ByteCount capacityUnits, ByteCount* writtenBytes) {
  const UInt8* p = in;
  const UInt8* const end = in + count;
  UniChar* o = out;
  UniChar* const outEnd = out + capacityUnits;
  OSStatus status = noErr;
  while (p < end) {
    const UInt8 lead = *p;
    if (lead < 0x80) {
      // Runs of ASCII go over eight bytes at a time; the probe is tried only where ASCII starts.
      if (end - p >= 8 && outEnd - o >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        const uint64_t high = word & 0x8080808080808080;
        // The first byte that is not ASCII is the lowest high bit of a little-endian word (the
        // highest of a big-endian one); the bytes before it are copied in one go.
        constexpr bool kLittle = std::endian::native == std::endian::little;
        const int ascii = high == 0 ? 8
                          : kLittle ? std::countr_zero(high) / 8
                                    : std::countl_zero(high) / 8;
        for (int k = 0; k < ascii; ++k) o[k] = p[k];
        p += ascii;
        o += ascii;
        continue;
      }
      if (o == outEnd) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      *o++ = lead;
      ++p;
      continue;
    }
    // The two- and three-byte forms of the Basic Multilingual Plane are checked here as
    // ReadUtf8 checks them; anything else takes the general reader.
    char32_t c;
    size_t length;
    if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      if (o == outEnd) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      *o++ = static_cast<UniChar>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
      continue;
    }
    if ((lead & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
        (c = static_cast<char32_t>(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F))) >=
            0x800 &&
        (c < 0xD800 || c > 0xDFFF)) {
      if (o == outEnd) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      *o++ = static_cast<UniChar>(c);
      p += 3;
      continue;
    }
    {
      const unicodetext::CodePointRead result =
          unicodetext::ReadUtf8(p, static_cast<size_t>(end - p), &c, &length);
      if (result != unicodetext::CodePointRead::kOk) {
        status = StatusOf(result);
        break;
      }
    }
    if (c >= 0x10000) {
      if (outEnd - o < 2) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      o[0] = static_cast<UniChar>(U16_LEAD(c));
      o[1] = static_cast<UniChar>(U16_TRAIL(c));
      o += 2;
    } else {
      if (o == outEnd) {
        status = kTECOutputBufferFullStatus;
        break;
      }
      *o++ = static_cast<UniChar>(c);
    }
    p += length;
  }
  *read = static_cast<ByteCount>(p - in);
  *writtenBytes = static_cast<ByteCount>(o - out) * 2;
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
