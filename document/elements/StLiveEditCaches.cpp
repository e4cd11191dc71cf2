#include "document/elements/StLiveEditCaches.h"

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ElementServices.h"
#include "document/root/CPickInfo.h"

StLiveEditCaches::StLiveEditCaches() : mPicks(NewVector()) {}

StLiveEditCaches::~StLiveEditCaches() {
  try {
    End();
  } catch (...) {
    // A destructor cannot report; the flags of the remaining picks stay suspended.
  }
}

void StLiveEditCaches::Begin(CDbDatabase* database, bool suspendEffects) {
  End();
  mDatabase = database;
  mSuspendEffects = suspendEffects;
}

void StLiveEditCaches::Add(IVector* picks) {
  if (!picks) return;
  for (int32_t i = 0; i < picks->Count(); ++i)
    AddOne(DynamicPointerCast<CPickInfo>(picks->At(i)).get());
}

void StLiveEditCaches::AddOne(CPickInfo* pick) {
  if (!pick) return;
  SetPathFlags(pick, false);
  mPicks->Append(pick);
}

void StLiveEditCaches::End() {
  // Taken first, so that a failure part-way leaves nothing to restore twice.
  P<IVector> picks = mPicks;
  mPicks = NewVector();
  for (int32_t i = 0; i < picks->Count(); ++i)
    SetPathFlags(DynamicPointerCast<CPickInfo>(picks->At(i)).get(), true);
  mSuspendEffects = false;
  mDatabase = nullptr;
}

void StLiveEditCaches::SetPathFlags(CPickInfo* pick, bool value) {
  if (!pick) return;
  P<IVector> path = pick->GetPath();
  if (!path) return;
  // The cel at the outer end keeps its renderings: it is not drawn through them.
  const int32_t count = pick->GetCel() ? path->Count() - 1 : path->Count();
  for (int32_t i = 0; i < count; ++i) {
    P<CDbElement> element = DynamicPointerCast<CDbElement>(path->At(i));
    if (!element) continue;
    uint32_t bits = 0;
    bool changed = false;
    // The picked element itself (entry 0) keeps its renderings; its ancestors are redrawn from
    // their content at each step.
    if (i > 0) {
      if (element->IsContainer()) {
        element->SetKeepFinalCache(value);
        element->SetKeepUnmaskedCache(value);
        if (!value) bits = kFinalRendering | kUnmaskedRendering;
        changed = true;
      }
      if (element->GetMask()) {
        element->SetKeepFinalCache(value);
        if (!value) bits |= kFinalRendering;
        changed = true;
      }
      if (element->IsContainer()) {
        element->SetKeepRawCache(value);
        if (!value) element->ReleaseRawCache();
      }
    }
    if (mSuspendEffects) {
      element->SetEffectsEnabled(value);
      bits |= kFinalRendering | kUnmaskedRendering;
      element->InvalidateCache(bits);
      changed = true;
    } else if (bits) {
      element->InvalidateCache(bits);
    }
    if (changed && value && mDatabase)
      GetElementServices().NotifyChanged(mDatabase.get(), element.get());
  }
}
