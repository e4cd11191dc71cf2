#pragma once
// Text Encoding Converter: conversions between UTF-16 and the Mac script encodings, and between
// UTF-16 and UTF-8.
//
// The Mac encodings carried are those with tables here: Mac Roman (0), Mac Greek (6), Mac
// Cyrillic (7), Mac Central European Roman (29) and Mac Turkish (35); any other encoding is
// refused with kTextUnsupportedEncodingErr. Converter objects hold no conversion state, so one
// object may be used by several threads at once.
//
// Lengths of UTF-16 text are byte counts, as in the converter's interface (two per unit).

#include "platform/MacTypes.h"

struct OpaqueTextToUnicodeInfo;
struct OpaqueUnicodeToTextInfo;
struct OpaqueTECObjectRef;

using TextToUnicodeInfo = OpaqueTextToUnicodeInfo*;
using UnicodeToTextInfo = OpaqueUnicodeToTextInfo*;
using TECObjectRef = OpaqueTECObjectRef*;

enum : TextEncodingBase {
  kTextEncodingMacRoman = 0,
  kTextEncodingMacGreek = 6,
  kTextEncodingMacCyrillic = 7,
  kTextEncodingMacCentralEurRoman = 29,
  kTextEncodingMacTurkish = 35,
  kTextEncodingUnicodeDefault = 0x100,
};

enum : TextEncodingVariant { kTextEncodingDefaultVariant = 0 };

enum : TextEncodingFormat {
  kUnicode16BitFormat = 0,
  kUnicodeUTF8Format = 2,
};

enum : SInt32 { kUnicodeUseLatestMapping = -1 };

// Conversion control flags.
enum : OptionBits {
  kUnicodeUseFallbacksMask = 0x01,
  kUnicodeLooseMappingsMask = 0x20,
};

struct UnicodeMapping {
  TextEncoding unicodeEncoding;
  TextEncoding otherEncoding;
  SInt32 mappingVersion;
};

struct TECInfo {
  UInt16 format;
  UInt16 tecVersion;  // 0x0150 here
};

// A text encoding word: base in bits 0-15, variant in bits 16-25, format in bits 26-31.
EMBERPLATFORM_API TextEncoding CreateTextEncoding(TextEncodingBase base, TextEncodingVariant variant,
                                                  TextEncodingFormat format);
EMBERPLATFORM_API TextEncodingBase GetTextEncodingBase(TextEncoding encoding);
EMBERPLATFORM_API TextEncodingFormat GetTextEncodingFormat(TextEncoding encoding);

EMBERPLATFORM_API OSStatus TECGetInfo(TECInfo* info);

// Script encoding to UTF-16. Bytes with no mapping make the conversion stop with
// kTextMalformedInputErr; a full output stops it with kTECOutputBufferFullStatus. In every case
// `sourceRead` and `unicodeLength` tell how far it got.
EMBERPLATFORM_API OSStatus CreateTextToUnicodeInfo(const UnicodeMapping* mapping,
                                                   TextToUnicodeInfo* info);
EMBERPLATFORM_API OSStatus DisposeTextToUnicodeInfo(TextToUnicodeInfo* info);
EMBERPLATFORM_API OSStatus ConvertFromTextToUnicode(TextToUnicodeInfo info, ByteCount sourceLength,
                                                    const void* source, OptionBits controlFlags,
                                                    ByteCount outputBufferLength,
                                                    ByteCount* sourceRead,
                                                    ByteCount* unicodeLength, UniChar* output);

// UTF-16 to a script encoding. With kUnicodeUseFallbacksMask, a unit with no mapping becomes
// "?" and the result is kTECUsedFallbacksStatus; without it the conversion stops with
// kTECUnmappableElementErr. With kUnicodeLooseMappingsMask a base letter followed by combining
// marks is mapped through its composed form. A high surrogate that ends the input is left
// unread with kTECPartialCharErr.
EMBERPLATFORM_API OSStatus CreateUnicodeToTextInfo(const UnicodeMapping* mapping,
                                                   UnicodeToTextInfo* info);
EMBERPLATFORM_API OSStatus DisposeUnicodeToTextInfo(UnicodeToTextInfo* info);
EMBERPLATFORM_API OSStatus ConvertFromUnicodeToText(UnicodeToTextInfo info,
                                                    ByteCount unicodeLength,
                                                    const UniChar* unicodeText,
                                                    OptionBits controlFlags,
                                                    ByteCount outputBufferLength,
                                                    ByteCount* unicodeRead, ByteCount* outputLength,
                                                    void* output);

// UTF-16 <-> UTF-8 converters. Malformed input (an unpaired surrogate, a bad UTF-8 sequence)
// stops with kTextMalformedInputErr, an incomplete sequence at the end with
// kTECIncompleteElementErr, a full output with kTECOutputBufferFullStatus; only whole
// characters are written.
EMBERPLATFORM_API OSStatus TECCreateConverter(TECObjectRef* converter, TextEncoding inputEncoding,
                                              TextEncoding outputEncoding);
EMBERPLATFORM_API OSStatus TECDisposeConverter(TECObjectRef converter);
EMBERPLATFORM_API OSStatus TECConvertText(TECObjectRef converter, const UInt8* inputBuffer,
                                          ByteCount inputBufferLength, ByteCount* actualInputLength,
                                          UInt8* outputBuffer, ByteCount outputBufferLength,
                                          ByteCount* actualOutputLength);
