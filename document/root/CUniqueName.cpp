#include "document/root/CUniqueName.h"

#include <ctime>
#include <new>

#include "base/CKpDict.h"
#include "base/EVekErr.h"

namespace {

constexpr int32_t kMaxRandomTries = 100000;
constexpr int32_t kModulus = 2147483647;  // 2^31 - 1

// The minimal standard generator (multiplier 48271) in Schrage's form, which stays inside signed
// 32 bits.
int32_t NextRandom(int32_t state) {
  int32_t next = 48271 * (state % 44488) - 3399 * (state / 44488);
  if (next <= 0) next += kModulus;
  return next;
}

int32_t SeedRandom() {
  const auto clockReading = static_cast<uint32_t>(std::clock());
  // A zero seed would make the generator answer the modulus for ever.
  const auto seed = static_cast<int32_t>(clockReading % static_cast<uint32_t>(kModulus));
  return seed == 0 ? 1 : seed;
}

// The generator state: one process-wide value, advanced by every try.
int32_t gRandomState = 0;

}  // namespace

struct CUniqueNameFactory::Node {
  Node* next;
  P<CUniqueName> name;
};

CUniqueName::~CUniqueName() = default;

P<CUniqueName> CUniqueName::Lookup(uint32_t id, bool mustBeNew) {
  CUniqueNameFactory& factory = GetUniqueNameFactory();
  if (P<CUniqueName> found = factory.Find(id)) return mustBeNew ? nullptr : found;
  P<CUniqueName> made = P<CUniqueName>::Adopt(ThrowIfNull(new (std::nothrow) CUniqueName(id)));
  P<CUniqueName> added = factory.Add(made.get());
  if (mustBeNew && added != made) return nullptr;
  return added;
}

P<CUniqueName> CUniqueName::FromId(uint32_t id) {
  P<CUniqueName> name = Lookup(id, false);
  if (!name) throw EInternalError();
  return name;
}

P<CUniqueName> CUniqueName::CreateRandom() {
  static const bool seeded = [] {
    gRandomState = SeedRandom();
    return true;
  }();
  (void)seeded;
  for (int32_t tries = 0; tries < kMaxRandomTries; ++tries) {
    gRandomState = NextRandom(gRandomState);
    const auto id = static_cast<uint32_t>(gRandomState);
    if (id == 0 || id == 0xFFFFFFFF) continue;
    if (P<CUniqueName> name = Lookup(id, true)) return name;
  }
  throw EInternalError();
}

CUniqueNameFactory::CUniqueNameFactory()
    : mBuckets(ThrowIfNull(new (std::nothrow) Node*[kBucketCount]())) {}

CUniqueNameFactory::~CUniqueNameFactory() {
  StKpMutexLock lock(mMutex);
  for (uint32_t b = 0; b < kBucketCount; ++b)
    while (Node* node = mBuckets[b]) {
      mBuckets[b] = node->next;
      delete node;
    }
  delete[] mBuckets;
}

P<CUniqueName> CUniqueNameFactory::Find(uint32_t id) {
  StKpMutexLock lock(mMutex);
  for (Node* node = mBuckets[id % kBucketCount]; node; node = node->next)
    if (CUniqueName::GetId(node->name.get()) == id) return node->name;
  return nullptr;
}

P<CUniqueName> CUniqueNameFactory::Add(CUniqueName* name) {
  if (!name) throw EBadParam();
  StKpMutexLock lock(mMutex);
  const uint32_t id = CUniqueName::GetId(name);
  Node*& head = mBuckets[id % kBucketCount];
  for (Node* node = head; node; node = node->next)
    if (CUniqueName::GetId(node->name.get()) == id) return node->name;
  head = ThrowIfNull(new (std::nothrow) Node{head, P<CUniqueName>(name)});
  ++mCount;
  P<CUniqueName> added(name);  // survives the purge below
  // Nothing purges after script garbage collections yet, so a full table purges itself: names
  // that only the table holds would otherwise pile up with every document made.
  if (mCount > static_cast<int32_t>(3 * kBucketCount)) Purge();
  return added;
}

bool CUniqueNameFactory::Purge() {
  StKpMutexLock lock(mMutex);
  bool removed = false;
  for (uint32_t b = 0; b < kBucketCount; ++b) {
    Node** link = &mBuckets[b];
    while (Node* node = *link) {
      // The table's own reference is the only one left.
      if (CKpObject::CountOf(node->name.get()) <= 1) {
        *link = node->next;
        delete node;
        --mCount;
        removed = true;
      } else {
        link = &node->next;
      }
    }
  }
  return removed;
}

CUniqueNameFactory& GetUniqueNameFactory() {
  static CUniqueNameFactory factory;
  return factory;
}

P<CUniqueName> RemapUniqueName(P<CKpDict>& map, CUniqueName* name) {
  if (!name) return nullptr;
  const uint32_t id = CUniqueName::GetId(name);
  if (id == 0 || id == 0xFFFFFFFF) return P<CUniqueName>(name);
  if (!map) map = NewDict();
  if (P<CUniqueName> fresh = DynamicPointerCast<CUniqueName>(map->GetValue(name))) return fresh;
  P<CUniqueName> fresh = CUniqueName::CreateRandom();
  map->SetValue(name, fresh.get());
  return fresh;
}
