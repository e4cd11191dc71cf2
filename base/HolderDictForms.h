#pragma once
// The dictionary forms through which the small value holders (points, rectangles, image
// resolutions) show themselves to scripts and remote callers, and read themselves back: named
// entries whose values are canonical number texts (written bare in script source) or names.

#include <initializer_list>
#include <utility>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpDict;

struct HolderEntry {
  const WideChar* key;
  P<CKpObject> value;
};

// An unsorted dictionary of the entries, in their order.
P<CKpDict> MakeHolderDict(std::initializer_list<HolderEntry> entries);
// The number text of a float widened to double.
P<CKpObject> HolderNumber(float value);

// The entry's value when it is a text that reads wholly as a number; false otherwise.
bool ReadHolderNumber(CKpDict* dict, const WideChar* key, float& out);
// The entry's value when it is a text; null otherwise.
P<CKpString> ReadHolderName(CKpDict* dict, const WideChar* key);
