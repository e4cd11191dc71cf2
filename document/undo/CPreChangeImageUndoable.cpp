#include "document/undo/CPreChangeImageUndoable.h"

#include <new>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CPickInfo.h"
#include "document/undo/UndoDatabaseServices.h"

void SwapImageContents(CDbImage& a, CDbImage& b) {
  // The image swap exchanges the element state too; exchanging that back leaves each image its
  // own place, selection and name with the other's contents.
  a.Swap(b);
  a.SwapBase(b);
}

namespace {

// The image's pick in the database, or null when it has none there.
P<CPickInfo> PickOf(CDbImage* image, CDbDatabase* database) {
  if (!database) return nullptr;
  try {
    return image->GetPickPath(database);
  } catch (const EVekErr&) {
    return nullptr;
  }
}

void InvalidatePick(CDbDatabase* database, CPickInfo* pick) {
  if (!pick) return;
  P<IVector> picks = NewVector();
  picks->Append(pick);
  GetUndoDatabaseServices().InvalidatePicks(database, picks.get(), true);
}

}  // namespace

P<CPreChangeImageUndoable> CPreChangeImageUndoable::Create(CDbDatabase* database,
                                                           CDbImage* image, CDbImage* saved,
                                                           bool bitmapEdit) {
  if (!image || !saved) throw EBadParam();
  P<CPreChangeImageUndoable> undoable = P<CPreChangeImageUndoable>::Adopt(
      ThrowIfNull(new (std::nothrow) CPreChangeImageUndoable()));
  undoable->mImage = image;
  undoable->mSaved = saved;
  undoable->mBitmapEdit = bitmapEdit;
  undoable->mWasSelected = image->IsSelected();
  undoable->mPick = PickOf(image, database);
  return undoable;
}

void CPreChangeImageUndoable::ExtendDirtyArea(const IntRect& rect) {
  if (!rect.IsEmpty()) mDirtyArea = UnionIntRects(mDirtyArea, rect);
}

void CPreChangeImageUndoable::ExtendDirtyAreaAndInvalidate(CDbDatabase* database,
                                                           const IntRect& rect) {
  ExtendDirtyArea(rect);
  GetUndoDatabaseServices().NotifyAreaChanged(database, IntRectToFloatRect(mDirtyArea));
  InvalidatePick(database, mPick.get());
}

void CPreChangeImageUndoable::Do(const P<CDbDatabase>&) {}

void CPreChangeImageUndoable::Redo(const P<CDbDatabase>& database) {
  IUndoDatabaseServices& services = GetUndoDatabaseServices();
  try {
    SwapImageContents(*mImage, *mSaved);
    try {
      const IntRect area = UnionIntRects(mImage->GetPixelBounds(), mSaved->GetPixelBounds());
      services.NotifyAreaChanged(database.get(), IntRectToFloatRect(area));
    } catch (...) {
      // A missed redraw is repaired by the next one; the exchange stands.
    }
  } catch (...) {
    // The image keeps its content; what follows still puts the edit mode and selection right.
  }
  InvalidatePick(database.get(), mPick.get());
  if (mBitmapEdit) {
    services.BeginBitmapEdit(database.get(), mImage.get(), mImage->GetPixelSelection().get());
  } else if (mImage->IsSelected() != mWasSelected) {
    if (mWasSelected)
      services.SelectElement(database.get(), mImage.get());
    else
      services.DeselectElement(database.get(), mImage.get());
  }
  services.InvalidateRenderer(database.get());
  services.SelectionChanged(database.get(), 1);
  services.NotePixelSelectionChanged(database.get());
}

void CPreChangeImageUndoable::Undo(const P<CDbDatabase>& database) {
  Redo(database);
  mImage->NotifyThumbnails();
}
