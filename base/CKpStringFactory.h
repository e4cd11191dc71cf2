#pragma once
// The process-wide intern table of strings. Two texts are the same entry when the platform's
// default collation comparison (options 0x8006: composition- and width-insensitive, case,
// diacritics and punctuation significant) finds them equivalent. The bucket hash is taken over
// the texts' equivalence key, so equivalent texts always meet in one bucket and always merge
// (hashing the raw units would merge them only when their raw hashes happened to share a
// bucket). Plain ASCII text is its own key, so its hash is the plain h = h * 33 + unit.

#include "base/CFactory.h"
#include "base/CKpString.h"
#include "platform/MacTypes.h"

// The comparison that decides which texts are one entry.
inline constexpr OptionBits kStringEquivalenceOptions = 0x8006;

// A text prepared for lookup: the text, its equivalence key when that differs from the text,
// and the key's hash.
struct StringProbe {
  const WideChar* text;
  int32_t length;
  bool ownKey;     // the text is its own key
  WideString key;  // set when !ownKey
  uint32_t hash;

  StringProbe(const WideChar* text, int32_t length);
  WideStringView Key() const {
    return ownKey ? WideStringView(text, static_cast<size_t>(length)) : WideStringView(key);
  }
};

struct CKpStringTraits {
  using Probe = StringProbe;
  static uint32_t Hash(const Probe& probe) { return probe.hash; }
  static bool Matches(const CKpString* string, const Probe& probe);
  static Probe ProbeOf(const CKpString* string) {
    return Probe(string->GetText(), string->GetLength());
  }
};

class CKpStringFactory : public CFactory<CKpString, CKpStringTraits> {
 public:
  using CFactory::Find;

  // The single table, made on first use and destroyed at exit.
  static CKpStringFactory& Get();

  // The interned string equivalent to the NUL-terminated text, retained, or null.
  P<CKpString> Find(const WideChar* text);
  // Null or empty text gives the shared empty string (which is not in the table).
  P<CKpString> MakeString(const WideChar* text, int32_t flag);
  P<CKpString> MakeCountedString(const WideChar* text, int32_t length, int32_t flag);
  // Text in the system encoding. Throws ECharConversionFailed when it cannot be converted.
  P<CKpString> MakeStringFromBytes(const void* bytes, int32_t count);
  P<CKpString> MakeJoined(const WideChar* part1, int32_t length1, const WideChar* part2,
                          int32_t length2, const WideChar* part3, int32_t length3);
};

// Start and stop purging the table on the application notifier's garbage-collection message
// (aspect 4). The application calls the first once at start-up and the second once at shut-down;
// a second registration does nothing.
void RegisterStringFactory();
void UnregisterStringFactory();
