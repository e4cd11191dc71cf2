// The document's pattern and texture tables: equal patterns and textures are shared by reference
// inside a document, and those it brought in beyond the application's are remembered apart.

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "document/elements/CDbPattern.h"
#include "document/looks/CDbTexture.h"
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

}  // namespace

void CDbRootElem::SetPatternTables(CKpDict* patterns, CKpDict* added) {
  mPatterns = patterns;
  mAddedPatterns = added;
}

void CDbRootElem::SetTextureTables(CKpDict* textures, CKpDict* added) {
  mTextures = textures;
  mAddedTextures = added;
}

P<CDbPattern> CDbRootElem::InternPattern(P<CDbPattern>& pattern, bool add) {
  return Intern(pattern, add, mPatterns, mAddedPatterns,
                [](const CDbPattern* a, const CDbPattern* b) { return a->Equals(b); });
}

P<CDbTexture> CDbRootElem::InternTexture(P<CDbTexture>& texture, bool add) {
  return Intern(texture, add, mTextures, mAddedTextures, SameTexture);
}

void CDbRootElem::InternPathAttrTextures(const CPathAttrs& attrs, int32_t parts) {
  // The attributes keep their own texture objects; the document learns of them.
  if ((parts & 0x10) && attrs.brushTexture) {
    P<CDbTexture> texture = attrs.brushTexture;
    InternTexture(texture, true);
  }
  if ((parts & 0x20) && attrs.fillTexture) {
    P<CDbTexture> texture = attrs.fillTexture;
    InternTexture(texture, true);
  }
}
