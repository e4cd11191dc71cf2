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
