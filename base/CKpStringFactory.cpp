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

uint64_t Load64(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

uint64_t Load32(const unsigned char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

// The full 128-bit product of two words, folded to one: every input bit reaches many output bits
// in one multiply, and products of different words do not wait on each other.
uint64_t Fold(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

constexpr uint64_t kKey0 = 0x9E3779B97F4A7C15;
constexpr uint64_t kKey1 = 0xC2B2AE3D27D4EB4F;
constexpr uint64_t kKey2 = 0x165667B19E3779F9;
constexpr uint64_t kKey3 = 0xD6E8FEB86659FD93;

// Sixteen bytes folded per multiply, in three independent lanes over long texts; the last
// sixteen bytes (overlapping what came before) go into the final fold, so no text needs a loop
// over single units.
uint32_t HashUnits(const WideChar* text, size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const size_t size = 2 * length;
  uint64_t state = kKey0 ^ Fold(size ^ kKey1, kKey2);
  uint64_t a = 0;
  uint64_t b = 0;
  if (size <= 16) {
    if (size >= 8) {
      a = Load64(bytes);
      b = Load64(bytes + size - 8);
    } else if (size >= 4) {
      a = Load32(bytes);
      b = Load32(bytes + size - 4);
    } else if (size == 2) {
      a = text[0];
    }
  } else {
    size_t i = 0;
    if (size > 48) {
      uint64_t lane1 = state;
      uint64_t lane2 = state;
      for (; i + 48 < size; i += 48) {
        state = Fold(Load64(bytes + i) ^ kKey1, Load64(bytes + i + 8) ^ state);
        lane1 = Fold(Load64(bytes + i + 16) ^ kKey2, Load64(bytes + i + 24) ^ lane1);
        lane2 = Fold(Load64(bytes + i + 32) ^ kKey3, Load64(bytes + i + 40) ^ lane2);
      }
      state ^= lane1 ^ lane2;
    }
    for (; i + 16 < size; i += 16)
      state = Fold(Load64(bytes + i) ^ kKey1, Load64(bytes + i + 8) ^ state);
    a = Load64(bytes + size - 16);
    b = Load64(bytes + size - 8);
  }
  const uint64_t h = Fold(kKey1 ^ size, Fold(a ^ kKey1, b ^ state) ^ kKey3);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

uint32_t StringTableHash(const WideChar* text, size_t length) { return HashUnits(text, length); }

StringProbe::StringProbe(const WideChar* text, int32_t length)
    : text(text), length(length), exactHash(HashUnits(text, static_cast<size_t>(length))) {}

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
  StringProbe probe(text.data(), length);
  // The exact index holds no text with a 0 unit, so a view it matches has none either.
  if (P<CKpString> found = FindExact(probe)) return found;
  // Wide text ends at its first 0 unit: such a view is made again without the rest.
  const size_t zero = text.find(u'\0');
  if (zero != WideStringView::npos) return MakeCountedString(text.data(), CheckedLength(zero), 0);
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
