#include "base/CKpDict.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"
#include "base/IEnumeration.h"
#include "base/ObjectFromXMLData.h"
#include "base/ScriptSourceText.h"
#include "base/TextForms.h"
#include "base/xml/CXMLData.h"
#include "base/xml/XmlDataValues.h"
#include "base/xml/ValueToXmlData.h"
#include "base/script/ScriptIdentifier.h"

namespace {

// The entry order of a sorted dictionary: key addresses compared as unsigned numbers.
bool KeyBefore(const CKpObject* a, const CKpObject* b) { return std::less<const CKpObject*>()(a, b); }

// Below this many entries to order, a comparison sort is quicker than the radix sort below.
constexpr size_t kRadixSortFrom = 512;

// Puts the entries in ascending order of their key addresses, keeping entries with equal keys in
// their order: a least-significant-digit radix sort over only the digits in which the addresses
// differ (heap addresses share their top bits). False, with nothing moved, when there is no room
// for the second buffer.
template <typename Entries>
bool RadixSortByKey(Entries& entries, size_t from) {
  using Entry = typename Entries::value_type;
  const size_t count = entries.size() - from;
  constexpr unsigned kDigitBits = 11;
  constexpr size_t kBuckets = size_t{1} << kDigitBits;
  constexpr unsigned kDigits = (64 + kDigitBits - 1) / kDigitBits;
  auto address = [](const Entry& entry) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entry.key.get()));
  };
  uint64_t all = ~uint64_t{0};
  uint64_t any = 0;
  for (size_t i = from; i < entries.size(); ++i) {
    all &= address(entries[i]);
    any |= address(entries[i]);
  }
  const uint64_t varying = all ^ any;
  Entries buffer;
  try {
    buffer.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  Entry* source = entries.data() + from;
  Entry* target = buffer.data();
  std::array<uint32_t, kBuckets> counts;
  bool inBuffer = false;
  for (unsigned digit = 0; digit < kDigits; ++digit) {
    const unsigned shift = digit * kDigitBits;
    if (((varying >> shift) & (kBuckets - 1)) == 0) continue;  // every key has the same digit
    counts.fill(0);
    for (size_t i = 0; i < count; ++i) ++counts[(address(source[i]) >> shift) & (kBuckets - 1)];
    uint32_t position = 0;
    for (uint32_t& bucket : counts) position += std::exchange(bucket, position);
    for (size_t i = 0; i < count; ++i)
      target[counts[(address(source[i]) >> shift) & (kBuckets - 1)]++] = std::move(source[i]);
    std::swap(source, target);
    inBuffer = !inBuffer;
  }
  if (inBuffer) std::move(buffer.begin(), buffer.end(), entries.begin() + static_cast<std::ptrdiff_t>(from));
  return true;
}

void CheckIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count) throw EArrayIndexOutOfBounds();
}

// The name's string form, which must be a script identifier.
P<CKpString> PropertyName(const CKpObject* name) {
  P<CKpString> string = ToString(name);
  if (!IsScriptIdentifier(string)) throw EInternalError();
  return string;
}

CKpString* AsString(const P<CKpObject>& value) { return dynamic_cast<CKpString*>(value.get()); }

// A deep copy of one member of a copied collection (see CKpDict::DeepCopy).
P<CKpObject> DeepCopyMember(const P<CKpObject>& member) {
  if (!member) return member;
  if (CKpObject* made = StDeepCopyLevel::CopyInProgress(member)) return P<CKpObject>(made);
  P<CKpObject> result = member;
  if (auto* vector = dynamic_cast<CVector*>(result.get())) result = DeepCopyVector(vector);
  if (auto* dict = dynamic_cast<CKpDict*>(result.get())) result = dict->DeepCopy();
  return result;
}

}  // namespace

CKpDict::CKpDict() = default;

CKpDict::CKpDict(int32_t capacity, int16_t) {
  CheckCollectionCount(capacity);
  ReserveExactly(entries, static_cast<size_t>(capacity));
  this->capacity = capacity;
}

CKpDict::~CKpDict() {
  // In entry order, each value before its key, as the entries' own destruction would, with the
  // objects a few entries on asked into the cache first: a large dictionary's keys and values
  // are seldom still there.
  constexpr size_t kAhead = 4;
  const size_t count = entries.size();
  for (size_t i = 0; i < count && i < kAhead; ++i) {
    __builtin_prefetch(entries[i].value.get(), 1);
    __builtin_prefetch(entries[i].key.get(), 1);
  }
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      __builtin_prefetch(entries[i + kAhead].value.get(), 1);
      __builtin_prefetch(entries[i + kAhead].key.get(), 1);
    }
    entries[i].value = nullptr;
    entries[i].key = nullptr;
  }
}

P<CKpDict> CKpDict::Cast(CKpObject* argument, const char* argumentName) {
  auto* dict = dynamic_cast<CKpDict*>(argument);
  if (!dict) throw EBadParamType(argumentName);
  return P<CKpDict>(dict);
}

P<CKpDict> NewDict() {
  CKpDict* dict = WithOutOfMem([] { return new CKpDict(); });
  return P<CKpDict>::Adopt(dict);
}

CKpDict::Place CKpDict::FindEntry(const CKpObject* key) const {
  if (Indexed()) {
    const int32_t at = index[IndexSlot(key)];
    if (at == kNoEntry) return {entries.size(), false};
    return {static_cast<size_t>(at), true};
  }
  if (sorted) {
    auto at = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const Entry& entry, const CKpObject* k) {
                                 return KeyBefore(entry.key.get(), k);
                               });
    const size_t index = static_cast<size_t>(at - entries.begin());
    return {index, at != entries.end() && at->key.get() == key};
  }
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key.get() == key) return {i, true};
  return {entries.size(), false};
}

void CKpDict::EnsureCapacity(size_t count) {
  if (static_cast<size_t>(capacity) >= count && entries.capacity() >= count) return;
  CheckCollectionCount(static_cast<int64_t>(count));
  const size_t step = static_cast<size_t>(growBy);
  size_t reserved = static_cast<size_t>(capacity);
  if (reserved < count) {
    reserved += step;
    while (reserved < count) reserved += step;
  }
  // The storage at least doubles, so that building entry by entry moves each entry a bounded
  // number of times; the reserved room stays what the rule above makes it.
  if (entries.capacity() < reserved) {
    const size_t generous = std::max({reserved, 2 * entries.capacity(), size_t{8}});
    try {
      entries.reserve(generous);
    } catch (const std::bad_alloc&) {
      ReserveExactly(entries, reserved);
    } catch (const std::length_error&) {
      ReserveExactly(entries, reserved);
    }
  }
  capacity = static_cast<int32_t>(reserved);
}

namespace {

// The slot of `key` in an open-addressing index over `entries`: where its position is, or the
// empty slot where it would go.
template <typename Entries>
size_t SlotIn(const std::vector<int32_t>& index, const Entries& entries, const CKpObject* key) {
  const size_t mask = index.size() - 1;
  const uint64_t hash =
      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15u;
  size_t slot = static_cast<size_t>(hash >> 32) & mask;
  for (;; slot = (slot + 1) & mask) {
    const int32_t at = index[slot];
    if (at < 0 || entries[static_cast<size_t>(at)].key.get() == key) return slot;
  }
}

}  // namespace

size_t CKpDict::IndexSlot(const CKpObject* key) const { return SlotIn(index, entries, key); }

void CKpDict::RebuildIndex() const {
  if (entries.size() < kIndexedFrom || nullKeys) {
    index.clear();
    return;
  }
  // At most half full, counting the entry about to be added. Built aside, so that a failure
  // keeps the index there was.
  size_t size = 64;
  while (size < 2 * (entries.size() + 1)) size *= 2;
  std::vector<int32_t> rebuilt;
  try {
    rebuilt.assign(size, kNoEntry);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory();
  }
  for (size_t i = 0; i < entries.size(); ++i)
    rebuilt[SlotIn(rebuilt, entries, entries[i].key.get())] = static_cast<int32_t>(i);
  index.swap(rebuilt);
}

void CKpDict::Settle() const {
  if (settled >= entries.size()) {
    settled = entries.size();
    return;
  }
  auto before = [](const Entry& a, const Entry& b) { return KeyBefore(a.key.get(), b.key.get()); };
  const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(settled);
  if (entries.size() - settled < kRadixSortFrom || !RadixSortByKey(entries, settled))
    std::sort(middle, entries.end(), before);
  std::inplace_merge(entries.begin(), middle, entries.end(), before);
  settled = entries.size();
  try {
    RebuildIndex();
  } catch (const EVekErr&) {
    index.clear();  // in order now: bisection finds every entry without it
  }
}

// Script and remote access.

P<IEnumeration> CKpDict::EnumerateProperties() {
  Settle();
  P<IVector> names = CVector::Create(Count(), 0);
  for (const Entry& entry : entries) names->Append(PropertyName(entry.key));
  return names->NewEnumeration();
}

CXMLData CKpDict::ToXMLData(P<CKpJsObject>& scriptObject) const {
  StCollectionWalkLevel level(CollectionWalk::kXmlData, this);
  CXMLData record(u"dict");
  P<CKpJsObject> childObject;
  for (int32_t i = 0; i < Count(); ++i) {
    P<CKpObject> value = ValueAt(i);
    CXMLData child = ValueToXmlData(value, childObject);
    P<CKpString> key = ::ToString(KeyAt(i));
    child.AddAttribute(u"key", key->ToStdString());
    record.AddChild(child);
  }
  scriptObject = P<CKpJsObject>(const_cast<CKpDict*>(this));
  return record;
}

CXMLData CKpDict::GetPropertyXml(const CXMLData& name) {
  P<CKpObject> value = GetPropertyValue(ObjectFromXMLData(name, true));
  if (!value) return CXMLData(u"void");
  P<CKpJsObject> scriptObject;
  CXMLData record = value->ToXMLData(scriptObject);
  PinXmlObjectReferences(record);
  return record;
}

void CKpDict::SetPropertyXml(const CXMLData& name, const CXMLData& value) {
  P<CKpObject> nameObject = ObjectFromXMLData(name, true);
  P<CKpObject> valueObject = ObjectFromXMLData(value, true);
  SetPropertyValue(nameObject, valueObject);
}

P<CKpObject> CKpDict::GetPropertyValue(CKpObject* name) {
  P<CKpString> key = PropertyName(name);
  return Contains(key) ? GetValue(key) : nullptr;
}

void CKpDict::SetPropertyValue(CKpObject* name, CKpObject* value) {
  P<CKpString> key = PropertyName(name);
  SetValue(key, value);
}

// Entries.

void CKpDict::SetSorted(bool isSorted) {
  Settle();
  sorted = isSorted;
}

void CKpDict::SwapEntries(int32_t i, int32_t j) {
  CheckIndex(i, Count());
  CheckIndex(j, Count());
  Settle();
  const size_t a = static_cast<size_t>(i);
  const size_t b = static_cast<size_t>(j);
  if (Indexed() && a != b) {
    const size_t slotA = IndexSlot(entries[a].key.get());
    const size_t slotB = IndexSlot(entries[b].key.get());
    index[slotA] = j;
    index[slotB] = i;
  }
  std::swap(entries[a], entries[b]);
}

P<CKpObject> CKpDict::GetValue(CKpObject* key) {
  const Place place = FindEntry(key);
  return place.found ? entries[place.index].value : nullptr;
}

namespace {

CKpObject* PointerOf(CKpObject* object) { return object; }
CKpObject* PointerOf(const P<CKpObject>& object) { return object.get(); }

}  // namespace

template <typename Key, typename Value>
void CKpDict::Store(Key&& key, Value&& value) {
  CKpObject* const raw = PointerOf(key);
  if (!raw) throw EBadParam();
  const Place place = FindEntry(raw);
  if (place.found) {
    // The previous value is released once the entry holds the new one.
    P<CKpObject> previous =
        std::exchange(entries[place.index].value, P<CKpObject>(std::forward<Value>(value)));
    return;
  }
  if (static_cast<size_t>(capacity) <= entries.size() || entries.capacity() <= entries.size())
    EnsureCapacity(entries.size() + 1);
  if (Indexed()) {
    // Room in the index first, so that a failure leaves the dictionary as it was. A sorted
    // dictionary takes the entry at the end and puts it in order when positions are read.
    if (2 * (entries.size() + 1) > index.size()) RebuildIndex();
    entries.push_back(
        Entry{P<CKpObject>(std::forward<Key>(key)), P<CKpObject>(std::forward<Value>(value))});
    index[IndexSlot(raw)] = static_cast<int32_t>(entries.size() - 1);
    if (!sorted) settled = entries.size();
    return;
  }
  // The capacity is there: inserting moves entries without allocating, so it cannot fail.
  entries.insert(
      entries.begin() + static_cast<std::ptrdiff_t>(place.index),
      Entry{P<CKpObject>(std::forward<Key>(key)), P<CKpObject>(std::forward<Value>(value))});
  settled = entries.size();
  // A smaller dictionary has no index (nor has one that holds null keys).
  if (entries.size() < kIndexedFrom) return;
  try {
    RebuildIndex();
  } catch (const EVekErr&) {
    index.clear();  // found by search without it
  }
}

void CKpDict::SetValue(CKpObject* key, CKpObject* value) { Store(key, value); }

void CKpDict::SetValueTaking(P<CKpObject>&& key, P<CKpObject>&& value) {
  Store(std::move(key), std::move(value));
  // A replaced entry kept its own key: the one passed is released here.
  key = nullptr;
}

bool CKpDict::Contains(CKpObject* key) { return FindEntry(key).found; }

void CKpDict::Remove(CKpObject* key) {
  if (!FindEntry(key).found) return;
  Settle();
  const Place place = FindEntry(key);
  // Released after it has left the dictionary.
  Entry removed = std::move(entries[place.index]);
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(place.index));
  settled = entries.size();
  try {
    RebuildIndex();
  } catch (const EVekErr&) {
    index.clear();
  }
}

void CKpDict::Clear() {
  const size_t room = entries.capacity();
  decltype(entries) released;
  released.swap(entries);
  index.clear();
  settled = 0;
  nullKeys = false;
  try {
    entries.reserve(room);
  } catch (const std::bad_alloc&) {
    // The room is only kept for speed; the dictionary is empty either way.
  }
  released.clear();
}

P<IEnumeration> CKpDict::Keys() {
  Settle();
  P<IVector> keys = CVector::Create(Count(), 0);
  for (const Entry& entry : entries) keys->Append(entry.key);
  return keys->NewEnumeration();
}

P<IEnumeration> CKpDict::Values() {
  Settle();
  P<IVector> values = CVector::Create(Count(), 0);
  for (const Entry& entry : entries) values->Append(entry.value);
  return values->NewEnumeration();
}

int32_t CKpDict::Count() const { return static_cast<int32_t>(entries.size()); }

int32_t CKpDict::IndexOfKey(CKpObject* key) {
  Settle();
  const Place place = FindEntry(key);
  return place.found ? static_cast<int32_t>(place.index) : -1;
}

P<CKpObject> CKpDict::KeyAt(int32_t index) const {
  CheckIndex(index, Count());
  Settle();
  return entries[static_cast<size_t>(index)].key;
}

P<CKpObject> CKpDict::ValueAt(int32_t index) const {
  CheckIndex(index, Count());
  Settle();
  return entries[static_cast<size_t>(index)].value;
}

P<CKpDict> CKpDict::Copy() const {
  Settle();
  P<CKpDict> copy = NewDict();
  copy->sorted = sorted;
  ReserveExactly(copy->entries, entries.size());
  copy->index = index;
  copy->entries = entries;  // room reserved: copying only retains
  copy->settled = entries.size();
  copy->capacity = static_cast<int32_t>(entries.size());
  copy->nullKeys = nullKeys;
  return copy;
}

P<CKpDict> CKpDict::DeepCopy() const {
  P<CKpDict> copy = Copy();
  StDeepCopyLevel level(this, copy);
  bool keyChanged = false;
  for (Entry& entry : copy->entries) {
    P<CKpObject> key = DeepCopyMember(entry.key);
    keyChanged = keyChanged || key != entry.key;
    entry.key = std::move(key);
    entry.value = DeepCopyMember(entry.value);
  }
  // Keys are strings and stay shared; should one have been a collection, its copy has another
  // address, and a sorted dictionary is put back in order for the bisection.
  if (keyChanged && copy->sorted)
    std::sort(copy->entries.begin(), copy->entries.end(),
              [](const Entry& a, const Entry& b) { return KeyBefore(a.key.get(), b.key.get()); });
  if (keyChanged) copy->RebuildIndex();
  return copy;
}

// Typed access.

P<CKpString> CKpDict::GetString(CKpObject* key) {
  P<CKpObject> value = GetValue(key);
  return value ? value->ToString() : nullptr;
}

int32_t CKpDict::GetLong(CKpObject* key) { return ::AsLong(GetValue(key)); }

double CKpDict::GetDouble(CKpObject* key) { return ::AsDouble(GetValue(key)); }

bool CKpDict::GetBool(CKpObject* key) { return ::AsBool(GetValue(key)); }

FloatPoint CKpDict::GetPoint(CKpObject* key) {
  P<CKpObject> value = GetValue(key);
  CKpString* string = AsString(value);
  return string ? string->ToFloatPoint() : FloatPoint{};
}

VekClassID CKpDict::GetClassID(CKpObject* key) {
  P<CKpObject> value = GetValue(key);
  CKpString* string = AsString(value);
  return string ? StringToClassID(string) : VekClassID{};
}

uint32_t CKpDict::GetColor(CKpObject* key) {
  P<CKpObject> value = GetValue(key);
  CKpString* string = AsString(value);
  return string ? StringToColor(string) : 0xFFFFFF00;
}

void CKpDict::SetString(CKpObject* key, CKpString* value) { SetValue(key, value); }

void CKpDict::SetLong(CKpObject* key, int32_t value) { SetValue(key, MakeStringFromLong(value)); }

void CKpDict::SetDouble(CKpObject* key, double value) {
  SetValue(key, MakeStringFromDouble(value));
}

void CKpDict::SetBool(CKpObject* key, bool value) { SetValue(key, BoolToString(value)); }

void CKpDict::SetPoint(CKpObject* key, FloatPoint value) {
  SetValue(key, FloatPointToString(value));
}

void CKpDict::SetClassID(CKpObject* key, const VekClassID* value) {
  if (!value) throw EBadParam();
  SetValue(key, ClassIDToString(*value));
}

void CKpDict::SetColor(CKpObject* key, uint32_t value) { SetValue(key, ColorToHexString(value)); }

void CKpDict::MergeFrom(CKpDict* other) {
  if (!other || other == this) return;
  other->Settle();
  // By index, holding each entry's objects: releasing a replaced value here may run code that
  // changes the other dictionary.
  for (size_t i = 0; i < other->entries.size(); ++i) {
    P<CKpObject> key = other->entries[i].key;
    P<CKpObject> value = other->entries[i].value;
    SetValue(key, value);
  }
}

// The forms with a key text.

void CKpDict::SetValue(const UniChar* key, CKpObject* value) { SetValue(MakeString(key), value); }
void CKpDict::SetString(const UniChar* key, CKpString* value) {
  SetString(MakeString(key), value);
}
void CKpDict::SetLong(const UniChar* key, int32_t value) { SetLong(MakeString(key), value); }
void CKpDict::SetBool(const UniChar* key, bool value) { SetBool(MakeString(key), value); }
void CKpDict::SetDouble(const UniChar* key, double value) { SetDouble(MakeString(key), value); }
void CKpDict::SetColor(const UniChar* key, uint32_t value) { SetColor(MakeString(key), value); }
void CKpDict::SetPoint(const UniChar* key, FloatPoint value) { SetPoint(MakeString(key), value); }
void CKpDict::SetClassID(const UniChar* key, const VekClassID* value) {
  SetClassID(MakeString(key), value);
}
P<CKpObject> CKpDict::GetValue(const UniChar* key) { return GetValue(MakeString(key)); }
P<CKpString> CKpDict::GetString(const UniChar* key) { return GetString(MakeString(key)); }
int32_t CKpDict::GetLong(const UniChar* key) { return GetLong(MakeString(key)); }
bool CKpDict::GetBool(const UniChar* key) { return GetBool(MakeString(key)); }
double CKpDict::GetDouble(const UniChar* key) { return GetDouble(MakeString(key)); }
uint32_t CKpDict::GetColor(const UniChar* key) { return GetColor(MakeString(key)); }
FloatPoint CKpDict::GetPoint(const UniChar* key) { return GetPoint(MakeString(key)); }
VekClassID CKpDict::GetClassID(const UniChar* key) { return GetClassID(MakeString(key)); }
bool CKpDict::Contains(const UniChar* key) { return Contains(MakeString(key)); }
void CKpDict::Remove(const UniChar* key) { Remove(MakeString(key)); }

// Text forms and storage.

P<CKpString> CKpDict::ToSourceText() const { return ValueToScriptSource(this); }

P<CKpString> CKpDict::ToString() const { return ToSourceText(); }

void CKpDict::Reserve(int32_t count) {
  CheckCollectionCount(count);
  ReserveExactly(entries, static_cast<size_t>(count));
  capacity = std::max(capacity, count);
}

void CKpDict::SetCount(int32_t count) {
  CheckCollectionCount(count);
  const size_t wanted = static_cast<size_t>(count);
  Settle();
  if (wanted > entries.size()) {
    EnsureCapacity(wanted);
    entries.resize(wanted);
    settled = entries.size();
    // Keyless entries are found by search, as they always were.
    nullKeys = true;
    index.clear();
    return;
  }
  while (entries.size() > wanted) {
    Entry dropped = std::move(entries.back());
    entries.pop_back();
  }
  settled = entries.size();
  nullKeys = std::any_of(entries.begin(), entries.end(),
                         [](const Entry& entry) { return entry.key == nullptr; });
  try {
    RebuildIndex();
  } catch (const EVekErr&) {
    index.clear();
  }
}
