#pragma once
// Texts of file items and of the import options: the name of a duplicated file, the size of a
// file and the memory a rasterised import takes. Wordings are string resources; a missing one
// raises EResourceNotFound.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

// The longest file name the file items make.
inline constexpr int32_t kMaxItemNameLength = 255;

// "<base><copy text>[ <n>][.<extension>]": string 16067 after the base name, the copy number when
// above 0 and the extension when not empty. When that would exceed `maxLength` units, the base
// name gives way (never between the halves of a surrogate pair), so the copy text, the number
// and the extension stay whole and different copy numbers still give different names.
P<CKpString> MakeCopyName(const CKpString* baseName, const CKpString* extension, int32_t copyNumber,
                          int32_t maxLength = kMaxItemNameLength);

// The whole number of kilobytes (string 12642), or of megabytes (string 12641) above 1024 K.
P<CKpString> FormatFileSize(int32_t bytes);

// String 13515 (flag set) or 13516, then the memory of width x height pixels at four bytes each:
// above one megabyte through the format of string 13545 in megabytes, else 13546 in kilobytes.
// A format must take exactly one floating-point number; another one raises EBadParam instead of
// reading an argument that is not there.
P<CKpString> FormatImageMemorySize(bool flag, int32_t width, int32_t height);
