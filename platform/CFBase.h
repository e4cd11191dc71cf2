#pragma once
// Reference-counted CoreFoundation objects: strings, URLs and bundles. Every Create or Copy call
// hands out one reference that its caller releases with CFRelease; Get calls hand out none.

#include "platform/MacTypes.h"

using CFIndex = SInt32;
using CFOptionFlags = UInt32;
using CFTypeRef = const void*;

struct CFRange {
  CFIndex location;
  CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

enum : CFIndex { kCFNotFound = -1 };

// Allocators only say who owns external buffers: kCFAllocatorNull means "never free it".
struct __CFAllocator;
using CFAllocatorRef = const __CFAllocator*;
EMBERPLATFORM_API extern const CFAllocatorRef kCFAllocatorDefault;
EMBERPLATFORM_API extern const CFAllocatorRef kCFAllocatorNull;

enum CFComparisonResult : CFIndex { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 };

// Retain and release; CFRelease of null is a no-op here (the platform's aborts).
EMBERPLATFORM_API CFTypeRef CFRetain(CFTypeRef object);
EMBERPLATFORM_API void CFRelease(CFTypeRef object);
EMBERPLATFORM_API CFIndex CFGetRetainCount(CFTypeRef object);
