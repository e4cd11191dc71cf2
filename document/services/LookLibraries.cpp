#include "document/services/LookLibraries.h"

#include "base/CKpDict.h"
#include "document/database/CDbDatabase.h"
#include "document/looks/CDbFillPathLook.h"
#include "document/looks/IDbLook.h"
#include "document/looks/IDbPathLook.h"
#include "document/services/CurrentDatabase.h"
#include "document/services/DocumentNavigation.h"

namespace {

ILookServices gDefaults;
ILookServices* gInstalled = nullptr;

// The category's dictionary of the library, or null.
P<CKpDict> CategoryOf(const P<CKpDict>& library, const CKpString* category) {
  if (!library || !category) return nullptr;
  return DynamicPointerCast<CKpDict, CKpObject>(library->GetValue(const_cast<CKpString*>(category)));
}

P<CKpDict> FrontLibrary(bool gradients) {
  P<CDbDatabase> database = GetCurrentDocumentDatabase();
  if (!database) return nullptr;
  ILookServices& services = GetLookServices();
  return gradients ? services.GetGradientLibrary(database.get()) : services.GetStrokeLibrary(database.get());
}

P<IDbLook> FindLook(bool gradients, const CKpString* category, const CKpString* name) {
  if (!category || !name) return nullptr;
  P<CKpDict> looks = CategoryOf(FrontLibrary(gradients), category);
  if (!looks) return nullptr;
  return DynamicPointerCast<IDbLook, CKpObject>(looks->GetValue(const_cast<CKpString*>(name)));
}

}  // namespace

P<CKpDict> ILookServices::GetStrokeLibrary(CDbDatabase* /*database*/) { return nullptr; }
P<CKpDict> ILookServices::GetGradientLibrary(CDbDatabase* /*database*/) { return nullptr; }

bool ILookServices::IsGradientLook(IDbLook* look) {
  auto* fill = dynamic_cast<CDbFillPathLook*>(look);
  return fill && fill->GetFillCategory() == CDbFillPathLook::kGradient;
}

ILookServices& GetLookServices() { return gInstalled ? *gInstalled : gDefaults; }
void SetLookServices(ILookServices* services) { gInstalled = services; }

P<CKpString> GetLookDisplayName(IDbLook* look) {
  if (!look) return nullptr;
  P<CKpString> user = look->GetUserName();
  return user && user->GetLength() > 0 ? user : look->GetName();
}

P<IDbPathLook> FindLibraryStroke(const CKpString* category, const CKpString* name) {
  return DynamicPointerCast<IDbPathLook, IDbLook>(FindLook(false, category, name));
}

bool IsLibraryStrokeProtected(const CKpString* category, const CKpString* name) {
  P<IDbLook> look = FindLook(false, category, name);
  return look && look->IsReadOnly();
}

P<IDbPathLook> FindLibraryStrokeByDisplayName(const CKpString* category, const CKpString* displayName) {
  if (!displayName) return nullptr;
  P<CKpDict> looks = CategoryOf(FrontLibrary(false), category);
  for (int32_t i = 0, n = looks ? looks->Count() : 0; i < n; ++i) {
    P<IDbPathLook> look = DynamicPointerCast<IDbPathLook, CKpObject>(looks->ValueAt(i));
    if (!look) continue;
    P<CKpString> shown = GetLookDisplayName(look.get());
    if (shown && shown->Equals(displayName)) return look;
  }
  return nullptr;
}

bool IsSameAsLibraryGradient(IDbLook* look) {
  if (!look) return false;
  P<IDbLook> entry = FindLook(true, look->GetCategory().get(), look->GetName().get());
  if (!entry || !GetLookServices().IsGradientLook(entry.get())) return false;
  return entry->IsEqual(look);
}

void SetStrokeAndFillColors(uint32_t brushColor, uint32_t fillColor, bool replace) {
  ILookServices& services = GetLookServices();
  TargetColor remembered;
  const bool hadTarget = services.GetTargetColor(remembered);
  const TargetColor brush{brushColor, kBrushWell, 0};
  const TargetColor fill{fillColor, kFillWell, 0};

  P<CDbDatabase> database = GetCurrentDocumentDatabase();
  INavigationServices& steps = GetNavigationServices();
  steps.BeginStepGroup(database.get());
  try {
    services.SetTargetColor(brush, replace);
    services.SetTargetColor(fill, replace);
  } catch (...) {
    steps.AbandonStepGroup(database.get());
    throw;
  }
  steps.CommitStepGroup(database.get(), kSetColorsUndoNameId);

  if (!hadTarget) return;
  if (remembered.well == kBrushWell) services.SetTargetColor(brush, false);
  else if (remembered.well != kFillWell) services.SetTargetColor(remembered, false);
}
