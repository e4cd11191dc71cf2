#pragma once
// The process-wide intern table of strings. Two texts are the same entry when the platform's
// default collation comparison (options 0x8006: composition- and width-insensitive, case,
// diacritics and punctuation significant) finds them equivalent. The bucket hash is taken over
// the texts' equivalence key, so equivalent texts always meet in one bucket and always merge
// (hashing the raw units would merge them only when their raw hashes happened to share a
// bucket). Plain ASCII text is its own key, so its hash is the plain h = h * 33 + unit.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/CFactory.h"
#include "base/CKpString.h"
#include "platform/MacTypes.h"

// The comparison that decides which texts are one entry.
inline constexpr OptionBits kStringEquivalenceOptions = 0x8006;

// A text prepared for lookup. The exact hash over its units comes first; its equivalence key
// (and that key's hash) only when PrepareKey is called, since an exact match needs no key. Plain
// ASCII and other texts of units that neither width folding nor decomposition touch are their
// own keys; only other texts make a key.
struct StringProbe {
  const WideChar* text;
  int32_t length;
  uint32_t exactHash;
  bool keyReady = false;
  bool ownKey = true;  // the text is its own key (meaningful once the key is ready)
  WideString key;      // set when !ownKey
  uint32_t hash = 0;

  StringProbe(const WideChar* text, int32_t length);
  // Makes the key and its hash; does nothing the second time.
  void PrepareKey();
  WideStringView Key() const {
    return ownKey ? WideStringView(text, static_cast<size_t>(length)) : WideStringView(key);
  }
};

// The table's hash of a text (not CKpString::Hash): sixteen bytes per multiply.
uint32_t StringTableHash(const WideChar* text, size_t length);

// Whether two runs of `length` units are equal: inline for the short texts most look-ups are
// about (sixteen bytes at a time, the last block overlapping the one before), the C library's
// comparison for long ones.
inline bool SameUnits(const WideChar* a, const WideChar* b, size_t length) {
  const size_t size = sizeof(WideChar) * length;
  if (size > 128) return std::memcmp(a, b, size) == 0;
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
#if defined(__SSE2__)
  if (size >= 16) {
    __m128i difference = _mm_setzero_si128();
    for (size_t i = 0; i + 16 < size; i += 16)
      difference = _mm_or_si128(
          difference, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i))));
    difference = _mm_or_si128(
        difference,
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + size - 16)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + size - 16))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  if (size < 8) {
    for (size_t i = 0; i < length; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  uint64_t difference = 0;
  for (size_t i = 0; i + 8 < size; i += 8) {
    uint64_t u, v;
    std::memcpy(&u, x + i, 8);
    std::memcpy(&v, y + i, 8);
    difference |= u ^ v;
  }
  // The last word, overlapping the one before when the size is no multiple of 8.
  uint64_t u, v;
  std::memcpy(&u, x + size - 8, 8);
  std::memcpy(&v, y + size - 8, 8);
  return (difference | (u ^ v)) == 0;
}

struct CKpStringTraits {
  using Probe = StringProbe;
  // The key's length and whether the entry's text is its own key.
  struct Tag {
    int32_t keyLength;
    bool ownKey;
  };
  static uint32_t Hash(const Probe& probe) { return probe.hash; }
  static Tag TagOf(const Probe& probe) {
    return Tag{static_cast<int32_t>(probe.Key().size()), probe.ownKey};
  }
  static bool Matches(const CKpString* string, const Tag& tag, const Probe& probe);
  static uint32_t ExactHash(const Probe& probe) { return probe.exactHash; }
  // Inline: it is the whole comparison of the table's most frequent look-up.
  static bool IsExact(const CKpString* string, const Probe& probe) {
    return string->GetLength() == probe.length &&
           SameUnits(string->GetText(), probe.text, static_cast<size_t>(probe.length));
  }
  // Texts with a 0 unit stay out of the exact index, so that a view it matches has none.
  static bool IsIndexable(const CKpString* string) {
    const WideChar* text = string->GetText();
    for (int32_t i = 0; i < string->GetLength(); ++i)
      if (!text[i]) return false;
    return true;
  }
  static Probe ProbeOf(const CKpString* string) {
    Probe probe(string->GetText(), string->GetLength());
    probe.PrepareKey();
    return probe;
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
  // The text up to its first 0 unit, if it has one; flag 0.
  P<CKpString> MakeViewString(WideStringView text);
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
