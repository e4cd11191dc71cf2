#include "document/undo/CDeleteUndoable.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbElement.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CPickInfo.h"
#include "document/services/CDocMgr.h"
#include "document/undo/UndoDatabaseServices.h"

namespace {

// White with zero alpha, the colour of deleted pixels unless the fill colour is asked for.
constexpr uint32_t kClearedPixelColor = 0xFFFFFF00;

}  // namespace

P<CDeleteUndoable> CDeleteUndoable::Create(IVector* picks, bool part, CPickInfo* bitmapPick,
                                           bool fill) {
  if (!picks) throw EBadParam();
  P<CDeleteUndoable> undoable =
      P<CDeleteUndoable>::Adopt(ThrowIfNull(new (std::nothrow) CDeleteUndoable()));
  if (bitmapPick)
    if (P<CDbElement> edited = bitmapPick->GetElement()) {
      undoable->mImageBefore = DynamicPointerCast<CDbImage>(edited);
      if (undoable->mImageBefore)
        undoable->mSelectionBefore = undoable->mImageBefore->GetPixelSelection();
    }
  const uint32_t color =
      fill ? GetUndoDatabaseServices().GetFillColor(GetDocMgr()->GetCurrentDatabase().get()) : kClearedPixelColor;
  for (int32_t i = 0; i < picks->Count(); ++i) {
    P<CPickInfo> pick = DynamicPointerCast<CPickInfo>(picks->At(i));
    if (!pick) throw EBadParam();
    P<CDbElement> element = pick->GetElement();
    if (!element || element->IsReadOnlyShare()) continue;
    undoable->AddFirstElement(element.get());
    P<CDbElement> remains = element->TakeSubselection(bitmapPick, part, color);
    if (remains) {
      undoable->ReplaceAtPickWithOne(pick.get(), remains.get());
      undoable->AddSecondElement(remains.get());
    } else {
      undoable->RemovePick(pick.get());
    }
    if (undoable->mImageBefore && element.get() == undoable->mImageBefore.get()) {
      undoable->mImageAfter = DynamicPointerCast<CDbImage>(remains);
      undoable->mSelectionAfter =
          undoable->mImageAfter ? undoable->mImageAfter->GetPixelSelection() : nullptr;
    }
    undoable->AddInvalidation(pick.get());
  }
  return undoable;
}

void CDeleteUndoable::Apply(const P<CDbDatabase>& database) {
  SelectFirstElements(database, true);
  SelectSecondElements(database, false);
  if (mImageAfter)
    GetUndoDatabaseServices().BeginBitmapEdit(database.get(), mImageAfter.get(),
                                              mSelectionAfter.get());
}

void CDeleteUndoable::Revert(const P<CDbDatabase>& database) {
  SelectSecondElements(database, true);
  SelectFirstElements(database, false);
  if (mImageBefore)
    GetUndoDatabaseServices().BeginBitmapEdit(database.get(), mImageBefore.get(),
                                              mSelectionBefore.get());
}
