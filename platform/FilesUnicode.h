#pragma once
// Unicode forms of file names. Names are kept precomposed (canonical composition, NFC) by the
// system and addressed in the HFS Plus decomposed form: canonical decomposition as of Unicode 3.2,
// except that U+2000-U+2FFF, U+F900-U+FAFF and U+2F800-U+2FAFF are left as they are.

#include "platform/MacTypes.h"

inline constexpr OSStatus kFilesNameMalformedStatus = -8739;   // odd byte count or unusable input
inline constexpr OSStatus kFilesNameBufferFullStatus = -8785;  // the output cannot hold the result

enum FilesUnicodeForm : UInt8 {
  kFilesFormHFSDecomposed = 0,
  kFilesFormComposed = 1,
};

// Converts srcBytes bytes of UTF-16 into dst (dstCapacity bytes) and stores the output length in
// bytes. noErr only when the whole result fits; *dstBytes is 0 on any failure.
EMBERPLATFORM_API OSStatus FilesNormalizeUnicode(FilesUnicodeForm form, const UniChar* src, ByteCount srcBytes,
                                                 UniChar* dst, ByteCount dstCapacity, ByteCount* dstBytes);

// Orders two names ignoring differences of composition and of character width (full-width and
// half-width forms), but not of case: -1, 0 or 1.
EMBERPLATFORM_API SInt32 FilesCompareNames(const UniChar* a, UniCharCount aLength, const UniChar* b,
                                           UniCharCount bLength);
