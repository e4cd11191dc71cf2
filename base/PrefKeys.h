#pragma once
// The preference key table: one process-wide constant per fixed preference name, holding the
// interned string of the name (flag 1). Preferences are read and written through these constants,
// so a lookup compares string identities and never makes or interns a string. The names are
// case-sensitive and go into the preference file exactly as they read here:
//
//   gPrefs->GetLong(prefkey::MaxDocSizeInPixels)
//
// The constants are made in table order during static initialisation, before main, and released
// at exit in the reverse order; code that runs during another file's static initialisation must
// not rely on them yet. Names made at run time (the don't-ask-again flags of confirmations, for
// instance) are not in the table.

#include <cstdint>

#include "base/CKpObject.h"

class CKpString;

namespace prefkey {
#define EMBERLANE_PREF_KEY(name) extern P<CKpString> name;
#include "base/PrefKeyList.h"
#undef EMBERLANE_PREF_KEY
}  // namespace prefkey

inline constexpr int32_t kPrefKeyCount = 603;
// The runtime preferences are the last keys of the table.
inline constexpr int32_t kRuntimePrefKeyCount = 60;
inline constexpr int32_t kFirstRuntimePrefKey = kPrefKeyCount - kRuntimePrefKeyCount;

// The constant at a place of the table, retained; EArrayIndexOutOfBounds outside 0..count-1.
P<CKpString> GetPrefKeyAt(int32_t index);
