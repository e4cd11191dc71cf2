#pragma once
// Basic types and status codes of the platform services that the system's code was written
// against. Widths are those of the stored formats: a "long" is 32 bits.

#include <cstdint>

#include "libs/widetext/WideChar.h"

using UInt8 = uint8_t;
using SInt8 = int8_t;
using UInt16 = uint16_t;
using SInt16 = int16_t;
using UInt32 = uint32_t;
using SInt32 = int32_t;
using UInt64 = uint64_t;
using SInt64 = int64_t;
using Boolean = unsigned char;
using OSErr = SInt16;
using OSStatus = SInt32;
using OSType = UInt32;
using FourCharCode = UInt32;
using ResType = FourCharCode;
using UniChar = WideChar;
using UniCharCount = uint32_t;
using ByteCount = uint32_t;
using ItemCount = uint32_t;
using Size = int32_t;
using Ptr = char*;
using Handle = char**;
using TextEncoding = UInt32;

#define EMBERPLATFORM_API __attribute__((visibility("default")))

enum : OSStatus {
  noErr = 0,
  paramErr = -50,
  memFullErr = -108,
  nilHandleErr = -109,
  memWZErr = -111,
  unimpErr = -4,
};

// Text encodings and scripts (Text Encoding Converter, Script Manager).
using ScriptCode = SInt16;
using TextEncodingBase = UInt32;
using TextEncodingVariant = UInt32;
using TextEncodingFormat = UInt32;
using OptionBits = UInt32;
using Duration = SInt32;

// Multiprocessing Services and Text Encoding Converter status codes.
enum : OSStatus {
  kMPIterationEndErr = -29275,
  kMPDeletedErr = -29295,
  kMPTimeoutErr = -29296,
  kMPTaskAbortedErr = -29297,
  kMPInsufficientResourcesErr = -29298,
  kMPInvalidIDErr = -29299,
  kTextUnsupportedEncodingErr = -8738,
  kTextMalformedInputErr = -8739,
  kTextUndefinedElementErr = -8740,
  kTECMissingTableErr = -8745,
  kTECTableChecksumErr = -8746,
  kTECBufferBelowMinimumSizeErr = -8744,
  kTECNoConversionPathErr = -8749,
  kTECUnmappableElementErr = -8750,
  kTECIncompleteElementErr = -8751,
  kTECPartialCharErr = -8753,
  kTECUsedFallbacksStatus = -8783,
  kTECOutputBufferFullStatus = -8785,
};
