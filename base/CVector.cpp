#include "base/CVector.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/CKpDict.h"
#include "base/CVectorEnumeration.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"

namespace {

void CheckIndex(int32_t index, int32_t limit) {
  if (index < 0 || index >= limit) throw EArrayIndexOutOfBounds();
}

}  // namespace

CVector::CVector(int32_t reserve1, int32_t reserve2) {
  const int32_t reserve = std::max(reserve1, reserve2);
  CheckCollectionCount(reserve1);
  CheckCollectionCount(reserve2);
  ReserveExactly(elements, static_cast<size_t>(reserve));
}

P<CVector> CVector::Create(int32_t reserve1, int32_t reserve2) {
  CVector* vector = WithOutOfMem([&] { return new CVector(reserve1, reserve2); });
  return P<CVector>::Adopt(vector);
}

CVector::~CVector() { Resize(0); }

void CVector::GrowForOne() {
  if (elements.size() < elements.capacity()) return;
  if (elements.size() >= static_cast<size_t>(kMaxCollectionCount)) throw EBadParam();
  const size_t doubled = elements.empty() ? 1 : 2 * elements.size();
  ReserveExactly(elements, std::min(doubled, static_cast<size_t>(kMaxCollectionCount)));
}

void CVector::PassLinkTo(CKpObject* item) {
  if (!item) return;
  if (CKpObject* link = GetLink()) item->SetLink(link);
}

P<IVector> CVector::MakeCopy(bool reversed) const {
  P<CVector> copy = Create(std::max(Count(), 1), 0);
  copy->elements = elements;  // storage is reserved: copying only retains
  if (reversed) std::reverse(copy->elements.begin(), copy->elements.end());
  return copy;
}

void CVector::Resize(int32_t count) {
  CheckCollectionCount(count);
  const size_t wanted = static_cast<size_t>(count);
  if (wanted > elements.capacity()) {
    const size_t added = wanted - elements.size();
    const size_t room = elements.size() + std::max(elements.size(), added);
    ReserveExactly(elements, std::min(room, static_cast<size_t>(kMaxCollectionCount)));
  }
  if (wanted >= elements.size()) {
    elements.resize(wanted);  // null elements; the storage is reserved
    return;
  }
  // Each dropped element is released after it has left the vector; the one a few places on is
  // asked into the cache meanwhile.
  constexpr size_t kAhead = 4;
  while (elements.size() > wanted) {
    if (elements.size() > wanted + kAhead)
      __builtin_prefetch(elements[elements.size() - 1 - kAhead].get(), 1);
    P<CKpObject> dropped = std::move(elements.back());
    elements.pop_back();
  }
}

P<CKpObject> CVector::At(int32_t index) const {
  CheckIndex(index, Count());
  return elements[static_cast<size_t>(index)];
}

void CVector::SetAt(CKpObject* item, int32_t index) {
  CheckIndex(index, Count());
  P<CKpObject> previous = std::exchange(elements[static_cast<size_t>(index)], P<CKpObject>(item));
  PassLinkTo(item);
}

void CVector::RemoveAt(int32_t index) {
  CheckIndex(index, Count());
  P<CKpObject> removed = std::move(elements[static_cast<size_t>(index)]);
  elements.erase(elements.begin() + index);
}

void CVector::InsertAt(CKpObject* item, int32_t index) {
  CheckIndex(index, Count() + 1);
  GrowForOne();
  elements.insert(elements.begin() + index, P<CKpObject>(item));
  PassLinkTo(item);
}

void CVector::Reserve(int32_t count) {
  WillChange();
  CheckCollectionCount(count);
  const size_t wanted = static_cast<size_t>(count);
  if (elements.capacity() >= wanted) return;
  const size_t step = static_cast<size_t>(growBy);
  size_t capacity = elements.capacity() + step;
  while (capacity < wanted) capacity += step;
  ReserveExactly(elements, std::min(capacity, static_cast<size_t>(kMaxCollectionCount)));
}

int32_t CVector::IndexOf(const CKpObject* item, int32_t start) const {
  if (start < 0 || start >= Count()) return -1;
  for (size_t i = static_cast<size_t>(start); i < elements.size(); ++i)
    if (elements[i].get() == item) return static_cast<int32_t>(i);
  return -1;
}

int32_t CVector::LastIndexOf(const CKpObject* item, int32_t start) const {
  if (start < 0 || start >= Count()) return -1;
  for (int32_t i = start; i >= 0; --i)
    if (elements[static_cast<size_t>(i)].get() == item) return i;
  return -1;
}

void CVector::Append(CKpObject* item) {
  GrowForOne();
  elements.emplace_back(item);
  PassLinkTo(item);
}

void CVector::AppendTaking(P<CKpObject>&& item) {
  GrowForOne();
  CKpObject* const raw = item.get();
  elements.push_back(std::move(item));  // the room is there: this cannot fail
  PassLinkTo(raw);
}

void CVector::SetLink(CKpObject* link) {
  if (passingLink) return;
  IVector::SetLink(link);
  passingLink = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{passingLink};
  // By index and holding each element: an element's SetLink may change this vector.
  for (size_t i = 0; i < elements.size(); ++i) {
    P<CKpObject> item = elements[i];
    if (item) item->SetLink(link);
  }
}

P<IVector> NewVector() { return CVector::Create(0, 4); }

P<IVector> NewVectorOf(CKpObject* item) {
  P<IVector> vector = NewVector();
  vector->Append(item);
  return vector;
}

P<IVector> CollectEnumeration(IEnumeration* enumeration) {
  P<IVector> vector = NewVector();
  vector->AppendEnumeration(enumeration, false);
  return vector;
}

P<CVector> DeepCopyVector(const IVector* vector) {
  if (!vector) return nullptr;
  const int32_t count = vector->Count();
  P<CVector> copy = CVector::Create(count, 0);
  copy->Resize(count);
  StDeepCopyLevel level(vector, copy);
  for (int32_t i = 0; i < count; ++i) {
    P<CKpObject> item = vector->At(i);
    if (CKpObject* made = StDeepCopyLevel::CopyInProgress(item)) {
      item = made;
    } else if (auto* inner = dynamic_cast<CVector*>(item.get())) {
      item = DeepCopyVector(inner);
    } else if (auto* dict = dynamic_cast<CKpDict*>(item.get())) {
      item = dict->DeepCopy();
    }
    copy->SetAt(item, i);
  }
  return copy;
}
