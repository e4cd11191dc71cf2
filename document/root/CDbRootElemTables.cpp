// The document's look, pattern and texture tables: equal looks, patterns and textures are shared
// by reference inside a document, and the patterns and textures it brought in beyond the
// application's are remembered apart.

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/elements/CDbPattern.h"
#include "document/looks/CDbEffectVector.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/looks/CDbGradientLook.h"
#include "document/looks/CDbLookDict.h"
#include "document/looks/CDbTexture.h"
#include "document/looks/IDbPathLook.h"
#include "document/looks/LookMgr.h"
#include "document/root/CDbRootElem.h"

namespace {

bool SameTexture(const CDbTexture* a, const CDbTexture* b) {
  // Names are interned: the same texture is named by the same string object.
  return a && b && a->GetName() == b->GetName();
}

// The rule for both tables: the table's object for the same item replaces the given one; an
// item the table lacks is added with `add`, to the table and to the added table.
template <typename T, typename Same>
P<T> Intern(P<T>& item, bool add, P<CKpDict>& table, P<CKpDict>& added, Same same) {
  if (!item) return item;
  P<CKpString> name = item->GetName();
  if (!name) return item;
  if (!table) table = NewDict();
  if (P<T> found = DynamicPointerCast<T>(table->GetValue(name.get()))) {
    if (same(found.get(), item.get())) item = found;
    return item;
  }
  if (add) {
    if (!added) added = NewDict();
    table->SetValue(name.get(), item.get());
    added->SetValue(name.get(), item.get());
  }
  return item;
}

// The name a look is shown by: its user name, else its internal name.
P<CKpString> DisplayName(const IDbLook& look) {
  P<CKpString> name = look.GetUserName();
  return name ? name : look.GetName();
}

bool IsEmptyName(const CKpString* name) {
  return !name || name->Compare(GetEmptyString().get(), false) == 0;
}

// The look interned in a table made on first use.
P<IDbLook> InternIn(P<CKpDict>& table, IDbLook* look, bool add) {
  if (!table) table = NewLookDict();
  return CDbRootElem::InternLookInCategoryDict(table.get(), look, add);
}

}  // namespace

void CDbRootElem::SetPatternTables(CKpDict* patterns, CKpDict* added) {
  mPatterns = patterns;
  mAddedPatterns = added;
}

void CDbRootElem::SetTextureTables(CKpDict* textures, CKpDict* added) {
  mTextures = textures;
  mAddedTextures = added;
}

void CDbRootElem::SetLookTables(CKpDict* brushes, CKpDict* fills, CKpDict* effects,
                                CKpDict* gradients) {
  mBrushLooks = brushes;
  mFillLooks = fills;
  mEffectLooks = effects;
  mGradientLooks = gradients;
}

P<CDbPattern> CDbRootElem::InternPattern(P<CDbPattern>& pattern, bool add) {
  return Intern(pattern, add, mPatterns, mAddedPatterns,
                [](const CDbPattern* a, const CDbPattern* b) { return a->Equals(b); });
}

P<CDbTexture> CDbRootElem::InternTexture(P<CDbTexture>& texture, bool add) {
  return Intern(texture, add, mTextures, mAddedTextures, SameTexture);
}

void CDbRootElem::CloneSharedLooks() {
  mEffectLooks = CopyEffectLookDict(mEffectLooks.get());
  mBrushLooks = CopyCategoryLookDict(mBrushLooks.get());
  mPatterns = CopyLookTable(mPatterns.get());
  mTextures = CopyLookTable(mTextures.get());
}

P<IDbLook> CDbRootElem::InternLookInCategoryDict(CKpDict* dictionary, IDbLook* look, bool add) {
  P<IDbLook> given(look);
  if (!look || !dictionary) return given;
  P<CKpString> category = look->GetCategory();
  if (P<IDbLook> found = FindLookInCategoryDict(dictionary, category.get(), look->GetName().get()))
    return found->IsEqual(look) ? found : given;
  if (!add) return given;
  P<CKpString> name = DisplayName(*look);
  // Another look of the category shown under the same name keeps its place; a look without a
  // name to show is never added.
  if (P<CKpDict> sameCategory = GetSubDict(dictionary, category.get()))
    for (int32_t i = 0; i < sameCategory->Count(); ++i)
      if (auto* other = dynamic_cast<IDbLook*>(sameCategory->ValueAt(i).get());
          other && DisplayName(*other) == name)
        return given;
  if (!IsEmptyName(name.get())) AddLookToCategoryDict(dictionary, look);
  return given;
}

P<IDbPathLook> CDbRootElem::InternBrushLook(IDbLook* look, bool add) {
  return DynamicPointerCast<IDbPathLook>(InternIn(mBrushLooks, look, add));
}

P<IDbPathLook> CDbRootElem::InternFillLook(IDbLook* look, bool add) {
  return DynamicPointerCast<IDbPathLook>(InternIn(mFillLooks, look, add));
}

P<CDbEffectVector> CDbRootElem::InternEffectList(IDbLook* list, bool add) {
  return DynamicPointerCast<CDbEffectVector>(InternIn(mEffectLooks, list, add));
}

P<CDbGradientLook> CDbRootElem::InternGradientLook(IDbLook* look, bool add) {
  return DynamicPointerCast<CDbGradientLook>(InternIn(mGradientLooks, look, add));
}

P<CDbEffectVector> CDbRootElem::InternEffectListCopy(CDbEffectVector* list, bool add) {
  if (!list) return nullptr;
  P<IDbLook> copy = list->Copy(nullptr, kLookCopyOnWrite);
  return InternEffectList(copy.get(), add);
}

// The pattern and the ramp a fill names belong to the document as well. The pattern is only made
// known to the document; the ramp is replaced by the document's equal one, and the fill by a new
// look of the same identity that names it.
void CDbRootElem::InternFillParts(CPathAttrs& attrs, bool addGradient) {
  auto* look = dynamic_cast<CDbFillPathLook*>(attrs.fillLook.get());
  if (!look) return;
  TFillParms parms;
  look->GetStdFillParms(parms);
  if (parms.pattern) {
    P<CDbPattern> pattern = parms.pattern;
    InternPattern(pattern, true);
  }
  if (!parms.gradient) return;
  P<IDbLook> ramp = parms.gradient->Copy(nullptr, kLookCopyOnWrite);
  parms.gradient = InternGradientLook(ramp.get(), addGradient);
  if (!parms.gradient) return;
  attrs.fillLook = look->WithParms(parms);
}

void CDbRootElem::InternPathAttrs(CPathAttrs& attrs, int32_t parts, bool add, bool addFill,
                                  bool addGradient) {
  if ((parts & kPathAttrBrushLook) && attrs.brushLook) {
    P<IDbLook> copy = attrs.brushLook->Copy(nullptr, kLookCopyOnWrite);
    attrs.brushLook = InternBrushLook(copy.get(), add);
  }
  // The attributes keep their own texture objects; the document learns of them.
  if ((parts & kPathAttrBrushTexture) && attrs.brushTexture) {
    P<CDbTexture> texture = attrs.brushTexture;
    InternTexture(texture, true);
  }
  if ((parts & kPathAttrFillLook) && attrs.fillLook) {
    P<IDbLook> copy = attrs.fillLook->Copy(nullptr, kLookCopyOnWrite);
    attrs.fillLook = InternFillLook(copy.get(), addFill);
    InternFillParts(attrs, addGradient);
  }
  if ((parts & kPathAttrFillTexture) && attrs.fillTexture) {
    P<CDbTexture> texture = attrs.fillTexture;
    InternTexture(texture, true);
  }
}

void CDbRootElem::ReloadPatterns() {
  mPatterns = CopyLookTable(GetLookMgr().GetPatterns()->Copy().get());
  if (!mAddedPatterns) return;
  for (int32_t i = 0; i < mAddedPatterns->Count(); ++i) {
    P<CKpObject> name = mAddedPatterns->KeyAt(i);
    if (!mPatterns->Contains(name.get()))
      mPatterns->SetValue(name.get(), mAddedPatterns->ValueAt(i).get());
  }
}
