// How edits reach the canvas: areas marked changed in the page's renderer (and in every page's
// when the master page changes), the slice highlight and slice-guide overlay, onion skinning,
// and the redraw of the elements touched by a symbol update.

#include <algorithm>

#include "base/CKpDict.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackContext.h"
#include "document/services/CFeedbackRegistry.h"
#include "document/services/DocumentPreferences.h"

void CDbDatabase::NotifyChanged(CDbElement* element, const FloatRect* area) {
  if (mRenderer) mRenderer->InvalidateArea(element, area);
  if (!mIsMasterPage) return;
  // Every page may show the master page under its own content. The list is a snapshot: a
  // renderer's observers may change the page list while they are told.
  P<CDbDatabase> main = GetMainDatabase();
  if (main.get() == this) return;
  P<IVector> pages = main->GetPageList();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
    if (!page || page.get() == this || !page->mRenderer) continue;
    page->mRenderer->InvalidateArea(element, area);
  }
}

void CDbDatabase::ElementChanged(CDbElement* element, const FloatRect* area) {
  NotifyChanged(element, area);
  SetModified();
}

void CDbDatabase::InvalidateSliceSelectionFeedback() {
  CFeedbackRegistry& registry = GetFeedbackRegistry();
  if (!registry.IsRegistered(this)) return;
  // The slice outline list is rebuilt from the selection at every request.
  CFeedbackRange range = registry.GetSliceOutlineFeedback(this);
  // The areas are taken first: redrawing may rebuild the list under the range.
  std::vector<FloatRect> areas;
  for (const FeedbackRecord* record = range.start; record && record != range.end; ++record) {
    FloatRect area;
    area.left = std::min(record->p1.x, record->p2.x);
    area.top = std::min(record->p1.y, record->p2.y);
    area.right = std::max(record->p1.x, record->p2.x);
    area.bottom = std::max(record->p1.y, record->p2.y);
    areas.push_back(area);
  }
  for (const FloatRect& area : areas) NotifyChanged(nullptr, &area);
}

void CDbDatabase::InvalidateIfSliceGuides() {
  CFeedbackRegistry& registry = GetFeedbackRegistry();
  if (!registry.IsRegistered(this)) return;
  CFeedbackRange range = registry.GetSliceGridFeedback(this);
  if (range.start && range.start != range.end) NotifyChanged(nullptr, nullptr);
}

void CDbDatabase::SetOnionSkin(int32_t before, int32_t after) {
  if (!mRoot) return;
  const int32_t oldBefore = mRoot->GetOnionSkinBefore();
  const int32_t oldAfter = mRoot->GetOnionSkinAfter();
  // The next button edited starts with the values of the last one.
  if (IsButtonSymbol())
    if (P<CKpDict> preferences = GetDocumentPreferences()) {
      preferences->SetLong(u"OnionSkinBeforeInButtonEditor", before);
      preferences->SetLong(u"OnionSkinAfterInButtonEditor", after);
    }
  mRoot->SetOnionSkin(before, after);
  if (mRoot->GetOnionSkinBefore() == oldBefore && mRoot->GetOnionSkinAfter() == oldAfter) return;
  NotifyChanged(nullptr, nullptr);
  GetDocMgr()->MarkPending(kDocMgrOnionSkinChanged);
}

void CDbDatabase::FlushChangedElements(IVector* changed, IVector* collected) {
  if (!changed) return;
  if (changed->Count() > 0) {
    P<IVector> picks = GetPicksForElements(changed, false);
    if (picks)
      for (int32_t i = 0; i < picks->Count(); ++i)
        if (P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i)))
          NotifyChanged(pick->GetElement().get(), nullptr);
  }
  if (collected) collected->AppendAll(changed, true);
  changed->Clear();
}
