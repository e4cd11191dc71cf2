#pragma once
// The undoables that take back pixel edits of a bitmap by exchanging whole image contents
// (pixels, pixel selection and the per-image state) between the image and a second image that
// is kept aside, so that undo and redo copy nothing.
//
// CPreChangeImageUndoable is made before an interactive pixel edit, with a copy of the image as
// it was; the tool then changes the image itself and reports the areas it touched.
// CPostChangeImageUndoable is made with new content computed elsewhere and puts it into the
// image when performed.

#include <cstdint>

#include "base/IntRect.h"
#include "document/undo/IUndoable.h"

class CDbDatabase;
class CDbImage;
class CPickInfo;

// Exchanges the contents of the two images; each keeps its own element state (its place in the
// tree, its selection, its name).
void SwapImageContents(CDbImage& a, CDbImage& b);

class CPreChangeImageUndoable final : public CStdUndoable {
 public:
  // `saved` is the caller's copy of the image before the edit; `bitmapEdit` says the image was
  // being edited as a bitmap when the edit began.
  static P<CPreChangeImageUndoable> Create(CDbDatabase* database, CDbImage* image,
                                           CDbImage* saved, bool bitmapEdit);

  // Unites the rectangle with the area the edit touched (an empty rectangle changes nothing).
  void ExtendDirtyArea(const IntRect& rect);
  // The same, then redraws the whole touched area of the image and its pick path.
  void ExtendDirtyAreaAndInvalidate(CDbDatabase* database, const IntRect& rect);
  IntRect GetDirtyArea() const { return mDirtyArea; }

  // Nothing: the tool changes the image itself.
  void Do(const P<CDbDatabase>& database) override;
  // Exchanges the two contents, redraws, and restores the edit mode or selection of the image.
  void Redo(const P<CDbDatabase>& database) override;
  // Redo (the exchange is its own inverse), then the image's thumbnails are marked stale.
  void Undo(const P<CDbDatabase>& database) override;

  P<CDbImage> GetImage() const { return mImage; }
  P<CDbImage> GetSaved() const { return mSaved; }

 private:
  CPreChangeImageUndoable() = default;

  P<CDbImage> mImage;
  P<CDbImage> mSaved;
  P<CPickInfo> mPick;  // the image's pick in the database, redrawn with its containers
  IntRect mDirtyArea = IntRect::EmptyBounds();
  bool mBitmapEdit = false;
  bool mWasSelected = false;
};
