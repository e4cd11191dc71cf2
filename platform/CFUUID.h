#pragma once
// Universally unique identifiers: 16 random bytes in the layout of a version 4, variant 1
// identifier, and their text form of 36 characters (8-4-4-4-12 upper-case hexadecimal digits
// separated by hyphens). A CFUUIDRef is a CoreFoundation object released with CFRelease.

#include "platform/CFBase.h"
#include "platform/CFString.h"

struct __CFUUID;
using CFUUIDRef = const __CFUUID*;

struct CFUUIDBytes {
  UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
  UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
};

// A new identifier, never equal to one made before in practice; null when memory runs out or the
// system has no source of randomness.
EMBERPLATFORM_API CFUUIDRef CFUUIDCreate(CFAllocatorRef alloc);
EMBERPLATFORM_API CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);
// The 36-character text form; null for a null identifier.
EMBERPLATFORM_API CFStringRef CFUUIDCreateString(CFAllocatorRef alloc, CFUUIDRef uuid);
