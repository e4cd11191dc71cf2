#include "base/IVector.h"

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/CVectorEnumeration.h"
#include "base/CollectionLimits.h"
#include "base/EVekErr.h"
#include "base/ObjectFromXMLData.h"
#include "base/ScriptSourceText.h"
#include "base/xml/CXMLData.h"
#include "base/xml/XmlDataValues.h"

namespace {

int32_t CompareStringForms(CKpObject* a, CKpObject* b, void*) {
  P<CKpString> first = ToString(a);
  P<CKpString> second = ToString(b);
  return first->Compare(second, true);
}

}  // namespace

P<CKpObject> IVector::GetPropertyValue(CKpObject* name) {
  auto* string = dynamic_cast<CKpString*>(name);
  int32_t index = 0;
  if (!string || !string->ParseLong(&index)) return nullptr;
  if (index < 0 || index >= Count()) return nullptr;
  return At(index);
}

void IVector::SetPropertyValue(CKpObject* name, CKpObject* value) {
  auto* string = dynamic_cast<CKpString*>(name);
  if (!string) throw EBadParamType();
  const int32_t index = string->AsLong();
  if (index < 0) throw EArrayIndexOutOfBounds();
  if (index >= kMaxCollectionCount) throw EBadParam();
  if (index >= Count()) Resize(index + 1);
  SetAt(value, index);
}

void IVector::WillChange() {}

P<IVector> IVector::MakeCopy(bool reversed) const {
  P<IVector> copy = NewVector();
  copy->Reserve(Count());
  P<IEnumeration> each = reversed ? NewReverseEnumeration() : NewEnumeration();
  while (each->HasMore()) copy->Append(each->Next());
  return copy;
}

void IVector::Reserve(int32_t) { WillChange(); }

int32_t IVector::IndexOf(const CKpObject* item, int32_t start) const {
  const int32_t count = Count();
  if (start < 0 || start >= count) return -1;
  for (int32_t i = start; i < count; ++i)
    if (At(i).get() == item) return i;
  return -1;
}

int32_t IVector::LastIndexOf(const CKpObject* item, int32_t start) const {
  if (start < 0 || start >= Count()) return -1;
  for (int32_t i = start; i >= 0; --i)
    if (At(i).get() == item) return i;
  return -1;
}

bool IVector::IsEmpty() const { return Count() == 0; }

P<IEnumeration> IVector::NewEnumeration() const { return NewVectorEnumeration(this, true); }

P<IEnumeration> IVector::NewReverseEnumeration() const {
  return NewVectorEnumeration(this, false);
}

bool IVector::Contains(const CKpObject* item) const { return IndexOf(item, 0) >= 0; }

P<CKpObject> IVector::First() const { return At(0); }

P<CKpObject> IVector::Last() const {
  const int32_t count = Count();
  return count == 0 ? nullptr : At(count - 1);
}

void IVector::Append(CKpObject*) {}

bool IVector::Remove(const CKpObject* item) {
  WillChange();
  const int32_t index = IndexOf(item, 0);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

int32_t IVector::Replace(const CKpObject* item, CKpObject* replacement) {
  WillChange();
  const int32_t index = IndexOf(item, 0);
  if (index < 0) return -1;
  // Held here: the replacement may be the replaced element itself, held only by this vector.
  P<CKpObject> keep(replacement);
  RemoveAt(index);
  InsertAt(replacement, index);
  return index;
}

void IVector::Clear() {
  P<IVector> elements = Copy();
  Resize(0);
  elements.reset();
}

P<IVector> IVector::SortedCopy(VectorComparator comparator, void* argument) const {
  if (!comparator) comparator = CompareStringForms;
  P<IVector> sorted = Copy();
  const int32_t count = sorted->Count();
  for (int32_t gap = count / 2; gap > 0; gap /= 2) {
    for (int32_t i = gap; i < count; ++i) {
      for (int32_t j = i - gap, k = i; j >= 0; j -= gap, k -= gap) {
        P<CKpObject> a = sorted->At(j);
        P<CKpObject> b = sorted->At(k);
        if (comparator(a, b, argument) <= 0) break;
        sorted->SetAt(b, j);
        sorted->SetAt(a, k);
      }
    }
  }
  return sorted;
}

P<CKpString> IVector::ToSourceText() const { return ValueToScriptSource(this); }

void IVector::AppendAll(const IVector* other, bool onlyNew) {
  if (!other) return;
  // The count is taken once, so that appending a vector to itself ends.
  const int32_t count = other->Count();
  const int64_t total = int64_t{Count()} + count;
  CheckCollectionCount(total);
  Reserve(static_cast<int32_t>(total));
  for (int32_t i = 0; i < count; ++i) {
    P<CKpObject> item = other->At(i);
    if (onlyNew && Contains(item)) continue;
    Append(item);
  }
}

void IVector::AppendEnumeration(IEnumeration* enumeration, bool onlyNew) {
  if (!enumeration) return;
  while (enumeration->HasMore()) {
    P<CKpObject> item = enumeration->Next();
    if (onlyNew && Contains(item)) continue;
    Append(item);
  }
}

void IVector::Swap(int32_t i, int32_t j) {
  const int32_t count = Count();
  if (i < 0 || i >= count || j < 0 || j >= count) throw EArrayIndexOutOfBounds();
  P<CKpObject> a = At(i);
  P<CKpObject> b = At(j);
  SetAt(b, i);
  SetAt(a, j);
}

P<IVector> IVector::Copy() const { return MakeCopy(false); }

P<IVector> IVector::ReversedCopy() const { return MakeCopy(true); }

void IVector::AssignFrom(const IVector* other) {
  if (!other) throw EBadParamType();
  // Read first: `other` may be this vector or hold the only references to what it holds.
  const int32_t count = other->Count();
  P<IVector> source = other->Copy();
  Resize(count);
  for (int32_t i = 0; i < count; ++i) SetAt(source->At(i), i);
}

P<IEnumeration> IVector::EnumerateProperties() {
  const int32_t count = Count();
  P<IVector> names = CVector::Create(count, 0);
  for (int32_t i = 0; i < count; ++i) names->Append(MakeStringFromLong(i));
  return names->NewEnumeration();
}

CXMLData IVector::GetPropertyXml(const CXMLData& name) {
  P<CKpObject> element = GetPropertyValue(ObjectFromXMLData(name, true));
  if (!element) return CXMLData(u"void");
  P<CKpJsObject> scriptObject;
  CXMLData record = element->ToXMLData(scriptObject);
  PinXmlObjectReferences(record);
  return record;
}

void IVector::SetPropertyXml(const CXMLData& name, const CXMLData& value) {
  P<CKpObject> nameObject = ObjectFromXMLData(name, true);
  P<CKpObject> valueObject = ObjectFromXMLData(value, true);
  SetPropertyValue(nameObject, valueObject);
}

P<CKpString> IVector::ToString() const { return ToSourceText(); }

int32_t GetVectorLength(CKpObject* object) {
  auto* vector = dynamic_cast<IVector*>(object);
  if (!vector) throw EBadParamType("length");
  return vector->Count();
}

void SetVectorLength(CKpObject* object, int32_t length) {
  auto* vector = dynamic_cast<IVector*>(object);
  if (!vector) throw EBadParamType("length");
  vector->Resize(length);
}
