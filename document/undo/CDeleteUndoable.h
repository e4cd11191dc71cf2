#pragma once
// CDeleteUndoable: the arrange undoable that deletes the picked elements, or only their selected
// parts (a bitmap's selected pixels). When the bitmap being edited is replaced by its cleared
// copy, performing it goes on editing the copy and taking it back returns to the bitmap as it was,
// each with its own pixel selection.

#include <cstdint>

#include "document/undo/CArrangeUndoable.h"

class CDbImage;
class CDbMask;

class CDeleteUndoable final : public CArrangeUndoable {
 public:
  // Deletes the picked elements in order (null and read-only ones are skipped). An element whose
  // selected part alone goes (`part`) is replaced by what remains; deleted pixels become
  // transparent white, or with `fill` the current database's fill colour. `bitmapPick` names the
  // bitmap being edited, or null.
  static P<CDeleteUndoable> Create(IVector* picks, bool part, CPickInfo* bitmapPick, bool fill);

  P<CDbImage> GetImageBefore() const { return mImageBefore; }
  P<CDbImage> GetImageAfter() const { return mImageAfter; }

 protected:
  void Apply(const P<CDbDatabase>& database) override;
  void Revert(const P<CDbDatabase>& database) override;

 private:
  CDeleteUndoable() = default;

  P<CDbImage> mImageBefore;
  P<CDbMask> mSelectionBefore;
  P<CDbImage> mImageAfter;
  P<CDbMask> mSelectionAfter;
};
