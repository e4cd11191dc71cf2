#include "base/CKpStringFactory.h"

#include <cstring>
#include <limits>

#include "base/session/AppActivity.h"
#include "base/session/AppNotifier.h"
#include "base/EVekErr.h"
#include "base/StTempBuffer.h"
#include "base/TextToUnicode.h"
#include "platform/UnicodeUtilities.h"
#include "base/script/JsRunDepth.h"
#include "base/session/TextEditState.h"

namespace {

// Plain ASCII is its own equivalence key under the table's comparison.
bool IsAsciiText(const WideChar* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= 0x80) return false;
  return true;
}

size_t TextLength(const WideChar* text) {
  size_t length = 0;
  while (text[length]) ++length;
  return length;
}

int32_t CheckedLength(size_t length) {
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) ThrowOutOfMemory();
  return static_cast<int32_t>(length);
}

}  // namespace

bool IsApplicationBusy() {
  return gJsRunDepth.load() > 0 || IsEditingText() || gBackgroundDocOperations.load() > 0;
}

bool IsPurgeAllowed() {
  return gBackgroundDocOperations.load() == 0 &&
         GetAppSession().GetRunMode() != CEventMgr::kSavingAfterCrash;
}

namespace {

// The table hash; with kFindZero it also tells whether a 0 unit is among the units.
template <bool kFindZero>
uint32_t HashUnits(const WideChar* text, size_t length, bool* hasZero) {
  constexpr uint64_t kMultiplier1 = 0x9E3779B97F4A7C15;
  constexpr uint64_t kMultiplier2 = 0xC2B2AE3D27D4EB4F;
  constexpr uint64_t kOnes = 0x0001000100010001;
  constexpr uint64_t kHighs = 0x8000800080008000;
  uint64_t a = length * kMultiplier2;
  uint64_t b = ~a;
  uint64_t zeros = 0;
  size_t i = 0;
  // Four independent lanes of four units on long texts, then two: each step is one multiply
  // deep, and the lanes overlap in the processor.
  if (length >= 64) {
    uint64_t c = a ^ kMultiplier1;
    uint64_t d = b ^ kMultiplier1;
    for (; i + 16 <= length; i += 16) {
      uint64_t w[4];
      std::memcpy(w, text + i, 32);
      if constexpr (kFindZero)
        for (uint64_t x : w) zeros |= (x - kOnes) & ~x & kHighs;
      a = (a ^ w[0]) * kMultiplier1;
      b = (b ^ w[1]) * kMultiplier2;
      c = (c ^ w[2]) * kMultiplier1;
      d = (d ^ w[3]) * kMultiplier2;
      a ^= a >> 29;
      b ^= b >> 31;
      c ^= c >> 29;
      d ^= d >> 31;
    }
    a ^= c * kMultiplier2;
    b ^= d * kMultiplier1;
  }
  for (; i + 8 <= length; i += 8) {
    uint64_t w1, w2;
    std::memcpy(&w1, text + i, 8);
    std::memcpy(&w2, text + i + 4, 8);
    if constexpr (kFindZero)
      zeros |= ((w1 - kOnes) & ~w1 & kHighs) | ((w2 - kOnes) & ~w2 & kHighs);
    a = (a ^ w1) * kMultiplier1;
    b = (b ^ w2) * kMultiplier2;
    a ^= a >> 29;
    b ^= b >> 31;
  }
  if (i + 4 <= length) {
    uint64_t w;
    std::memcpy(&w, text + i, 8);
    if constexpr (kFindZero) zeros |= (w - kOnes) & ~w & kHighs;
    b = (b ^ w) * kMultiplier2;
    b ^= b >> 31;
    i += 4;
  }
  uint64_t tail = 0;
  if (i < length && length >= 4) {
    // The last four units, overlapping units already taken: one load instead of a loop.
    std::memcpy(&tail, text + length - 4, 8);
    if constexpr (kFindZero) zeros |= (tail - kOnes) & ~tail & kHighs;
  } else {
    for (; i < length; ++i) {
      if constexpr (kFindZero) zeros |= text[i] == 0;
      tail = (tail << 16) | text[i];
    }
  }
  if constexpr (kFindZero) *hasZero = zeros != 0;
  a = (a ^ tail) * kMultiplier1;
  uint64_t h = (a ^ (b >> 7) ^ (b << 13)) * kMultiplier2;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

}  // namespace

uint32_t StringTableHash(const WideChar* text, size_t length) {
  return HashUnits<false>(text, length, nullptr);
}

StringProbe::StringProbe(const WideChar* text, int32_t length)
    : text(text), length(length), exactHash(StringTableHash(text, static_cast<size_t>(length))) {}

StringProbe::StringProbe(const WideChar* text, int32_t length, bool* hasZero)
    : text(text),
      length(length),
      exactHash(HashUnits<true>(text, static_cast<size_t>(length), hasZero)) {}

void StringProbe::PrepareKey() {
  if (keyReady) return;
  keyReady = true;
  ownKey = IsAsciiText(text, static_cast<size_t>(length)) ||
           UCTextIsOwnEquivalenceKey(kStringEquivalenceOptions, text,
                                     static_cast<UniCharCount>(length));
  if (!ownKey) {
    OSStatus status = UCGetEquivalenceKey(kStringEquivalenceOptions, text,
                                          static_cast<UniCharCount>(length), &key);
    // A text the platform cannot fold is its own key: it then merges only with itself.
    if (status != noErr) {
      ownKey = true;
      key.clear();
    }
  }
  if (ownKey) {
    hash = exactHash;
  } else {
    hash = StringTableHash(key.data(), key.size());
  }
}

bool CKpStringTraits::Matches(const CKpString* string, const Tag& tag, const Probe& probe) {
  const WideStringView probeKey = probe.Key();
  if (static_cast<size_t>(tag.keyLength) != probeKey.size()) return false;
  if (tag.ownKey) return string->View() == probeKey;
  // Equal hashes and lengths of two keys that both had to be made: rare enough to make the
  // entry's key again instead of keeping it.
  WideString key;
  if (UCGetEquivalenceKey(kStringEquivalenceOptions, string->GetText(),
                          static_cast<UniCharCount>(string->GetLength()), &key) != noErr)
    return false;
  return WideStringView(key) == probeKey;
}

CKpStringFactory& CKpStringFactory::Get() {
  static CKpStringFactory factory;
  return factory;
}

P<CKpString> CKpStringFactory::Find(const WideChar* text) {
  if (!text) return nullptr;
  StringProbe probe(text, CheckedLength(TextLength(text)));
  if (P<CKpString> found = FindExact(probe)) return found;
  probe.PrepareKey();
  return Find(probe);
}

P<CKpString> CKpStringFactory::MakeString(const WideChar* text, int32_t flag) {
  if (!text || !*text) return GetEmptyString();
  return MakeCountedString(text, CheckedLength(TextLength(text)), flag);
}

P<CKpString> CKpStringFactory::MakeCountedString(const WideChar* text, int32_t length,
                                                 int32_t flag) {
  if (!text || length <= 0) return GetEmptyString();
  StringProbe probe(text, length);
  if (P<CKpString> found = FindExact(probe)) return found;
  // The key and the new string are made outside the lock. Add looks for an equivalent entry
  // under it and keeps that one if there is one: rare once no exact one was found, so a string
  // made for nothing costs less than a second visit to the table. The probe stays valid for the
  // new string: it has the same units.
  probe.PrepareKey();
  return Add(CKpString::Create(text, length, nullptr, 0, nullptr, 0, flag), probe);
}

P<CKpString> CKpStringFactory::MakeViewString(WideStringView text) {
  if (text.empty()) return GetEmptyString();
  const int32_t length = CheckedLength(text.size());
  bool hasZero = false;
  StringProbe probe(text.data(), length, &hasZero);
  // Wide text ends at its first 0 unit: such a view is made again without the rest.
  if (hasZero) return MakeCountedString(text.data(), CheckedLength(text.find(u'\0')), 0);
  if (P<CKpString> found = FindExact(probe)) return found;
  probe.PrepareKey();
  return Add(CKpString::Create(text.data(), length, nullptr, 0, nullptr, 0, 0), probe);
}

P<CKpString> CKpStringFactory::MakeStringFromBytes(const void* bytes, int32_t count) {
  if (!bytes || count <= 0) return GetEmptyString();
  // Room for two units per byte and a terminator: 4 * count + 2 bytes.
  if (count > (std::numeric_limits<int32_t>::max() - 2) / 4) ThrowOutOfMemory();
  StTempBuffer scratch(4 * count + 2);
  uint32_t units = 0;
  if (!TextToUnicode(bytes, static_cast<uint32_t>(count), nullptr, scratch.As<UniChar>(),
                     static_cast<uint32_t>(2 * count), &units, -1))
    throw ECharConversionFailed();
  scratch.As<UniChar>()[units] = 0;
  return MakeString(scratch.As<UniChar>(), 0);
}

P<CKpString> CKpStringFactory::MakeJoined(const WideChar* part1, int32_t length1,
                                          const WideChar* part2, int32_t length2,
                                          const WideChar* part3, int32_t length3) {
  P<CKpString> joined = CKpString::Create(part1, length1, part2, length2, part3, length3, 0);
  if (joined->GetLength() == 0) return GetEmptyString();
  StringProbe probe(joined->GetText(), joined->GetLength());
  if (P<CKpString> found = FindExact(probe)) return found;
  probe.PrepareKey();
  return Add(joined, probe);
}

void RegisterStringFactory() {
  CKpStringFactory::Get().ObserveNotifier(GetAppNotifier().get(), kAppNotifyPurge);
}

void UnregisterStringFactory() {
  // A notifier released at shut-down has already let its observers go; none is made anew.
  CKpStringFactory::Get().StopObservingNotifier(FindAppNotifier().get(), kAppNotifyPurge);
}
