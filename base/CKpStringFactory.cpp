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

StringProbe::StringProbe(const WideChar* text, int32_t length)
    : text(text), length(length), ownKey(IsAsciiText(text, static_cast<size_t>(length))) {
  if (!ownKey) {
    OSStatus status = UCGetEquivalenceKey(kStringEquivalenceOptions, text,
                                          static_cast<UniCharCount>(length), &key);
    // A text the platform cannot fold is its own key: it then merges only with itself.
    if (status != noErr) ownKey = true;
  }
  WideStringView k = Key();
  hash = HashText(k.data(), k.size());
}

bool CKpStringTraits::Matches(const CKpString* string, const Probe& probe) {
  WideStringView text = string->View();
  if (text == WideStringView(probe.text, static_cast<size_t>(probe.length))) return true;
  const bool textIsOwnKey = IsAsciiText(text.data(), text.size());
  if (textIsOwnKey && probe.ownKey) return false;
  if (textIsOwnKey) return text == probe.Key();
  WideString key;
  if (UCGetEquivalenceKey(kStringEquivalenceOptions, text.data(),
                          static_cast<UniCharCount>(text.size()), &key) != noErr)
    return false;
  return WideStringView(key) == probe.Key();
}

CKpStringFactory& CKpStringFactory::Get() {
  static CKpStringFactory factory;
  return factory;
}

P<CKpString> CKpStringFactory::Find(const WideChar* text) {
  if (!text) return nullptr;
  return Find(StringProbe(text, CheckedLength(TextLength(text))));
}

P<CKpString> CKpStringFactory::MakeString(const WideChar* text, int32_t flag) {
  if (!text || !*text) return GetEmptyString();
  return MakeCountedString(text, CheckedLength(TextLength(text)), flag);
}

P<CKpString> CKpStringFactory::MakeCountedString(const WideChar* text, int32_t length,
                                                 int32_t flag) {
  if (!text || length <= 0) return GetEmptyString();
  if (P<CKpString> found = Find(StringProbe(text, length))) return found;
  // Made outside the lock; Add looks again, and an equal string entered meanwhile wins.
  return Add(CKpString::Create(text, length, nullptr, 0, nullptr, 0, flag));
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
  return Add(joined);
}

void RegisterStringFactory() {
  CKpStringFactory::Get().ObserveNotifier(GetAppNotifier().get(), kAppNotifyPurge);
}

void UnregisterStringFactory() {
  // A notifier released at shut-down has already let its observers go; none is made anew.
  CKpStringFactory::Get().StopObservingNotifier(FindAppNotifier().get(), kAppNotifyPurge);
}
