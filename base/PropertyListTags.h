#pragma once
// The vocabulary of property-list files: the element names (which the reader compares by identity
// with a name it has as a shared string of the same factory) and the fixed texts the writer puts
// out. Made once during static initialisation and kept until exit.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"

struct PropertyListTags {
  // Element names.
  P<CKpString> plist, dict, key, array, string, boolean, integer, real;
  // The writer's fixed lines and tags.
  P<CKpString> xmlDeclaration, doctype, plistOpen, plistClose;
  P<CKpString> dictOpen, dictClose, keyOpen, keyClose, arrayOpen, arrayClose;
  P<CKpString> stringOpen, stringClose, boolOpen, boolClose, integerOpen, integerClose, realOpen, realClose;
};

const PropertyListTags& GetPropertyListTags();

// The deepest nesting of dictionaries and arrays a property list may have, below the top-level
// dictionary. Both the reader's chain of tag states and the writer recurse once per level, so a
// file or a dictionary of script origin that nests deeper is cut there instead of exhausting the
// stack: a strict read refuses such a file, a salvaging read skips deeper containers with their
// content, the writer leaves deeper values out; what is read always writes back the same.
inline constexpr int32_t kMaxPropertyListNesting = 256;
