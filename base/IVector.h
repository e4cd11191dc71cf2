#pragma once
// IVector: the ordered collection of the whole system, a sequence of CKpObject elements each held
// by one reference of the vector (a slot may be null). Membership (IndexOf, Contains, Remove,
// Replace) is object identity; since equal strings are one interned object, identity serves for
// strings too. Indices are signed 32-bit from 0; a search that finds nothing gives -1.
//
// The interface has six pure operations (Resize, Count, At, SetAt, RemoveAt, InsertAt) and
// builds every other one on them, so a class that serves a list of its own as a vector (script
// arrays over native lists) overrides those six; CVector is the general implementation.
//
// Vectors take no lock: one thread uses a vector at a time. Sizes and indices that scripts and
// remote peers pass are checked against the limits of CollectionLimits.h.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/script/CKpJsObject.h"

class CKpString;
class CXMLData;
class IEnumeration;

// Negative when a sorts before b, 0 when equal, positive after; `argument` is the caller's.
using VectorComparator = int32_t (*)(CKpObject* a, CKpObject* b, void* argument);

class IVector : public CKpJsObject {
 public:
  ~IVector() override = default;

  // Element access by name, for scripts and remote requests. Reading: a string naming an
  // integer index inside the vector gives that element; any other name gives null. Writing: a
  // string name is read as a long (see CKpString::AsLong: letters read as 0, "1.5" as 1), the
  // vector grows to reach the index; EArrayIndexOutOfBounds for a negative index, EBadParam
  // for an index beyond the collection limit, EBadParamType for a name that is no string.
  virtual P<CKpObject> GetPropertyValue(CKpObject* name);
  virtual void SetPropertyValue(CKpObject* name, CKpObject* value);
  // Called first by Reserve, Remove and Replace; nothing by default.
  virtual void WillChange();
  // A new CVector with the elements in this or in reversed order.
  virtual P<IVector> MakeCopy(bool reversed) const;

  // A smaller count releases the tail, a larger one appends null elements; EBadParam for a
  // count below 0 or above the collection limit, with the vector unchanged.
  virtual void Resize(int32_t count) = 0;
  virtual int32_t Count() const = 0;
  // The element, retained; EArrayIndexOutOfBounds unless 0 <= index < Count().
  virtual P<CKpObject> At(int32_t index) const = 0;
  // Replaces the element; EArrayIndexOutOfBounds unless 0 <= index < Count().
  virtual void SetAt(CKpObject* item, int32_t index) = 0;
  virtual void RemoveAt(int32_t index) = 0;
  // Inserts before `index`; index == Count() appends. EArrayIndexOutOfBounds outside that.
  virtual void InsertAt(CKpObject* item, int32_t index) = 0;
  virtual void Reserve(int32_t count);

  // The first index from `start` up (or, for LastIndexOf, down to 0) holding the item; -1 when
  // none or when start is outside 0..Count()-1.
  virtual int32_t IndexOf(const CKpObject* item, int32_t start) const;
  virtual int32_t LastIndexOf(const CKpObject* item, int32_t start) const;
  virtual bool IsEmpty() const;
  // Enumerations whose bounds are fixed now; they read the elements live.
  virtual P<IEnumeration> NewEnumeration() const;
  virtual P<IEnumeration> NewReverseEnumeration() const;
  virtual bool Contains(const CKpObject* item) const;
  // At(0): EArrayIndexOutOfBounds when empty.
  virtual P<CKpObject> First() const;
  // Null when empty.
  virtual P<CKpObject> Last() const;
  virtual void Append(CKpObject* item);
  // Removes the first occurrence; false when absent.
  virtual bool Remove(const CKpObject* item);
  // Replaces the first occurrence; its index, or -1 when absent.
  virtual int32_t Replace(const CKpObject* item, CKpObject* replacement);
  // Empties the vector, releasing the elements only once it is empty, so that element
  // destructors that look at the vector see it empty.
  virtual void Clear();
  // A sorted copy (a shell sort, not stable). A null comparator compares the elements' string
  // forms case-sensitively, a null element as the empty string.
  virtual P<IVector> SortedCopy(VectorComparator comparator, void* argument) const;
  // The vector as a script array literal; EVekErr(kEBadNesting) for a vector that contains
  // itself.
  virtual P<CKpString> ToSourceText() const;
  // Appends the other vector's elements (those not yet contained, with `onlyNew`); appending a
  // vector to itself doubles it.
  virtual void AppendAll(const IVector* other, bool onlyNew);
  virtual void AppendEnumeration(IEnumeration* enumeration, bool onlyNew);
  virtual void Swap(int32_t i, int32_t j);
  virtual P<IVector> Copy() const;
  virtual P<IVector> ReversedCopy() const;
  // Makes this vector hold the other's elements; EBadParamType for no vector.
  virtual void AssignFrom(const IVector* other);

  // Script property hooks: the element names "0" to "Count()-1", and element access by
  // remote-protocol records (an absent element is a "void" record).
  virtual P<IEnumeration> EnumerateProperties();
  virtual CXMLData GetPropertyXml(const CXMLData& name);
  virtual void SetPropertyXml(const CXMLData& name, const CXMLData& value);

  P<CKpString> ToString() const override;

 protected:
  IVector() = default;
};

// The "length" of a script array: the object's Count, and its Resize; EBadParamType naming
// "length" for an object that is not a vector.
int32_t GetVectorLength(CKpObject* object);
void SetVectorLength(CKpObject* object, int32_t length);
