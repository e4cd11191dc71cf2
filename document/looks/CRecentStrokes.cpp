#include "document/looks/CRecentStrokes.h"

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/PrefKeys.h"
#include "document/database/CDbDatabase.h"
#include "document/looks/IDbLook.h"
#include "document/services/CDocMgr.h"

namespace {

bool SameText(const P<CKpString>& a, const P<CKpString>& b) {
  if (!a || !b) return a == b;
  return a->Compare(b.get(), true) == 0;
}

}  // namespace

CRecentStrokes::CRecentStrokes() : list(NewVector()) {}

CRecentStrokes& CRecentStrokes::Get() {
  static CRecentStrokes strokes;
  return strokes;
}

P<IVector> CRecentStrokes::GetList() const { return list->ReversedCopy(); }

P<IDbLook> CRecentStrokes::Find(const P<IDbLook>& stroke) const {
  if (!stroke) return nullptr;
  P<CKpString> category = stroke->GetCategory();
  P<CKpString> name = stroke->GetName();
  for (int32_t i = 0, n = list->Count(); i < n; ++i) {
    P<IDbLook> look = DynamicPointerCast<IDbLook, CKpObject>(list->At(i));
    if (look && SameText(look->GetCategory(), category) && SameText(look->GetName(), name)) return look;
  }
  return nullptr;
}

void CRecentStrokes::Add(const P<IDbLook>& stroke) {
  if (!stroke) return;
  CDocMgr* manager = GetDocMgr();
  P<CDbDatabase> database = manager ? manager->GetCurrentDatabase() : nullptr;
  if (!database || database->GetDepth() > 0) return;
  if (P<IDbLook> found = Find(stroke)) {
    list->Remove(found.get());
    list->Append(stroke.get());
    return;
  }
  int32_t limit = gPrefs ? gPrefs->GetLong(prefkey::MRUStrokes.get()) : 0;
  if (list->Count() >= limit) list->RemoveAt(0);
  list->Append(stroke.get());
}

void CRecentStrokes::Clear() { list->Clear(); }
