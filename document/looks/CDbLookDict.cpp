// Look dictionaries: category -> internal name -> look.

#include "document/looks/CDbLookDict.h"

#include "base/CKpString.h"
#include "document/looks/IDbLook.h"

CDbLookDict::~CDbLookDict() = default;

P<CDbLookDict> NewLookDict() { return MakeObject<CDbLookDict>(); }

P<CKpDict> GetSubDict(CKpDict* dictionary, CKpObject* key) {
  if (!dictionary || !key) return nullptr;
  return DynamicPointerCast<CKpDict>(dictionary->GetValue(key));
}

P<IDbLook> FindLookInCategoryDict(CKpDict* dictionary, CKpString* category, CKpString* name) {
  P<CKpDict> inner = GetSubDict(dictionary, category);
  if (!inner || !name) return nullptr;
  return DynamicPointerCast<IDbLook>(inner->GetValue(name));
}

void AddLookToCategoryDict(CKpDict* dictionary, IDbLook* look) {
  if (!dictionary || !look) return;
  P<CKpString> category = look->GetCategory();
  P<CKpString> name = look->GetName();
  if (!category || !name) return;
  P<CKpDict> inner = GetSubDict(dictionary, category.get());
  if (!inner) {
    inner = NewDict();
    dictionary->SetValue(category.get(), inner.get());
  }
  inner->SetValue(name.get(), look);
}

bool RemoveLookFromCategoryDict(CKpDict* dictionary, IDbLook* look) {
  if (!look) return false;
  P<CKpString> category = look->GetCategory();
  P<CKpDict> inner = GetSubDict(dictionary, category.get());
  P<CKpString> name = look->GetName();
  if (!inner || !name || !inner->Contains(name.get())) return false;
  inner->Remove(name.get());
  if (inner->Count() == 0) dictionary->Remove(category.get());
  return true;
}

bool ContainsEqualLook(CKpDict* dictionary, IDbLook* look) {
  if (!look) return false;
  P<IDbLook> stored =
      FindLookInCategoryDict(dictionary, look->GetCategory().get(), look->GetName().get());
  return stored && stored->IsEqual(look);
}

P<CKpDict> CopyLookTable(CKpDict* table) {
  if (!table) return nullptr;
  P<CKpDict> copy = NewDict();
  for (int32_t i = 0; i < table->Count(); ++i) {
    P<CKpObject> value = table->ValueAt(i);
    if (P<IDbLook> look = DynamicPointerCast<IDbLook>(value))
      value = look->Copy(nullptr, kLookCopyOnWrite);
    copy->SetValue(table->KeyAt(i).get(), value.get());
  }
  return copy;
}

P<CDbLookDict> CopyCategoryLookDict(CKpDict* dictionary) {
  if (!dictionary) return nullptr;
  P<CDbLookDict> copy = NewLookDict();
  for (int32_t i = 0; i < dictionary->Count(); ++i) {
    P<CKpObject> value = dictionary->ValueAt(i);
    if (CKpDict* inner = dynamic_cast<CKpDict*>(value.get())) value = CopyLookTable(inner);
    copy->SetValue(dictionary->KeyAt(i).get(), value.get());
  }
  return copy;
}

P<CDbLookDict> CopyEffectLookDict(CKpDict* dictionary) {
  // Effect lists are looks like any other: their copy duplicates the list and its effects.
  return CopyCategoryLookDict(dictionary);
}
