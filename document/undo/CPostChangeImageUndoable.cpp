#include "document/undo/CPostChangeImageUndoable.h"

#include <new>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CPickInfo.h"
#include "document/undo/CPreChangeImageUndoable.h"
#include "document/undo/UndoDatabaseServices.h"

namespace {

// The rendering caches of the element that owns a mask the image lies in.
constexpr uint32_t kMaskOwnerCacheBits = 3;

}  // namespace

P<CPostChangeImageUndoable> CPostChangeImageUndoable::Create(CDbImage* image,
                                                             const CDbImage& newContent,
                                                             CDbDatabase* database) {
  if (!image) throw EBadParam();
  P<CPostChangeImageUndoable> undoable = P<CPostChangeImageUndoable>::Adopt(
      ThrowIfNull(new (std::nothrow) CPostChangeImageUndoable()));
  undoable->mImage = image;
  undoable->mOther = NewDbImage(newContent);
  if (database)
    if (P<CPickInfo> edited = GetElementServices().GetBitmapEditPick(database))
      if (P<CPickInfo> parent = edited->GetParentPick())
        if (dynamic_cast<CDbGroup*>(parent->GetElement().get())) undoable->mPick = edited;
  return undoable;
}

void CPostChangeImageUndoable::Do(const P<CDbDatabase>& database) {
  try {
    IUndoDatabaseServices& services = GetUndoDatabaseServices();
    SwapImageContents(*mOther, *mImage);
    const IntRect area = UnionIntRects(mImage->GetPixelBounds(), mOther->GetPixelBounds());
    services.NotifyAreaChanged(database.get(), IntRectToFloatRect(area));
    mImage->NotifyThumbnails();
    P<CPickInfo> pick;
    try {
      if (database) pick = mImage->GetPickPath(database.get());
    } catch (const EVekErr&) {
      // Not in the database: nothing of its containers to drop.
    }
    if (pick && (pick->GetMaskLevelBits() & 1u))
      if (P<CDbElement> owner = pick->SkipFlaggedLevels()->GetElement())
        owner->InvalidateCache(kMaskOwnerCacheBits);
    if (mPick) {
      P<IVector> picks = NewVector();
      picks->Append(mPick.get());
      services.InvalidatePicks(database.get(), picks.get(), true);
    }
    services.InvalidateRenderer(database.get());
    services.SelectionChanged(database.get(), 1);
    services.NotePixelSelectionChanged(database.get());
  } catch (...) {
    // A bitmap change never fails its command: what could be exchanged and redrawn stands.
  }
}

void CPostChangeImageUndoable::Undo(const P<CDbDatabase>& database) { Do(database); }
