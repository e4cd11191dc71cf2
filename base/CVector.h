#pragma once
// CVector: the general vector, elements in one contiguous array. Appending or inserting into
// full storage doubles it (one slot when empty); Resize beyond the capacity makes room for the
// count plus the larger of the count and the number added; Reserve grows in steps of the growth
// increment. Storage never exceeds kMaxCollectionCount elements.
//
// The vector hands its link (CKpObject::SetLink) to the elements it stores, and SetLink passes a
// new link down to every element, through nested vectors at every level.

#include <cstdint>
#include <vector>

#include "base/IVector.h"
#include "base/SmallBlocks.h"

class CVector : public IVector {
 public:
  // A new vector with storage reserved for the larger of the two counts; EBadParam for a
  // negative count or one above the collection limit, EOutOfMem when it cannot be allocated.
  static P<CVector> Create(int32_t reserve1, int32_t reserve2);
  ~CVector() override;

  P<IVector> MakeCopy(bool reversed) const override;
  void Resize(int32_t count) override;
  int32_t Count() const override { return static_cast<int32_t>(elements.size()); }
  P<CKpObject> At(int32_t index) const override;
  void SetAt(CKpObject* item, int32_t index) override;
  void RemoveAt(int32_t index) override;
  void InsertAt(CKpObject* item, int32_t index) override;
  void Reserve(int32_t count) override;
  int32_t IndexOf(const CKpObject* item, int32_t start) const override;
  int32_t LastIndexOf(const CKpObject* item, int32_t start) const override;
  void Append(CKpObject* item) override;
  // The same, taking the caller's reference instead of retaining a new one: afterwards `item` is
  // empty. When it throws, `item` is left as it was.
  void AppendTaking(P<CKpObject>&& item);

  // Stores the link and passes it to every element. A vector met again while its link is being
  // passed (it contains itself) is not walked twice.
  void SetLink(CKpObject* link) override;

  int32_t Capacity() const { return static_cast<int32_t>(elements.capacity()); }

 protected:
  CVector() = default;
  CVector(int32_t reserve1, int32_t reserve2);

 private:
  // Room for one more element, doubling full storage.
  void GrowForOne();
  void PassLinkTo(CKpObject* item);

  int32_t growBy = 1;
  std::vector<P<CKpObject>, small_blocks::Allocator<P<CKpObject>>> elements;
  bool passingLink = false;
};

// An empty vector with room for four elements.
P<IVector> NewVector();
// A new vector holding the one element.
P<IVector> NewVectorOf(CKpObject* item);
// A new vector of everything the enumeration yields, in order (empty for null).
P<IVector> CollectEnumeration(IEnumeration* enumeration);
// A new CVector of the same count in which every CVector element is replaced by its own deep
// copy and every CKpDict by CKpDict::DeepCopy; other elements (null included) are shared. A
// collection met again below itself is replaced by its copy, so cycles are kept, not followed
// for ever. Null gives null.
P<CVector> DeepCopyVector(const IVector* vector);
