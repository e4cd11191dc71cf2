#pragma once
// Leaf names as the platform's HFSUniStr255 (a unit count and 255 UTF-16 units): copying them to
// and from NUL-terminated strings, searching them, and converting between the precomposed form the
// system stores and the decomposed form the file system is addressed with.

#include "libs/qvutility/QvExport.h"
#include "platform/Files.h"

class QVUTILITY_API UHFSUniStr255 {
 public:
  // Copies the string's units; more than 255 are cut to 255 and give false.
  static bool ConvertTo(HFSUniStr255& name, const WideChar* text);
  // The first 255 of the units, as they are.
  static HFSUniStr255 FromUnits(const WideChar* units, size_t length);
  // The first 255 units of the string, precomposed.
  static HFSUniStr255 ComposedFromString(CFStringRef text);
  // Writes at most capacity - 1 units and a terminating 0; a capacity of 0 writes nothing.
  static void CopyOut(WideChar* buffer, const HFSUniStr255& name, uint16_t capacity);
  // The index of the last unit equal to the character, or -1.
  static int strrchr(const HFSUniStr255& name, WideChar character);
};

// Converts UTF-16 text (lengths in bytes) to the precomposed form (composed non-zero) or to the
// file system's decomposed form. Returns 0 on full success, else the converter's status.
QVUTILITY_API OSStatus ConvertUnicodeToCanonical1(unsigned char composed, const UniChar* source, uint32_t sourceBytes,
                                                  UniChar* output, uint32_t outputCapacityBytes,
                                                  uint32_t* outputBytes);
// In place; a name that cannot be converted stays as it was.
QVUTILITY_API void ConvertDecomposedFileNameToComposed(HFSUniStr255& name);
QVUTILITY_API void ConvertComposedFileNameToDecomposed(HFSUniStr255& name);
