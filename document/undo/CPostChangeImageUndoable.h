#pragma once
// CPostChangeImageUndoable: puts new content, computed elsewhere (fills, filters, pixel selection
// changes, script pixel operations), into a bitmap when performed, and takes it out again by
// the same exchange (see CPreChangeImageUndoable.h).

#include "document/undo/IUndoable.h"

class CDbDatabase;
class CDbImage;
class CPickInfo;

class CPostChangeImageUndoable final : public CStdUndoable {
 public:
  // The new content is copied now. With a database whose bitmap being edited sits in a group,
  // the edited bitmap's pick is kept so that the group is redrawn too.
  static P<CPostChangeImageUndoable> Create(CDbImage* image, const CDbImage& newContent,
                                            CDbDatabase* database);

  // Exchanges the contents and redraws; every failure on the way is swallowed.
  void Do(const P<CDbDatabase>& database) override;
  void Undo(const P<CDbDatabase>& database) override;

  P<CDbImage> GetImage() const { return mImage; }
  P<CDbImage> GetOther() const { return mOther; }
  bool HasInvalidator() const { return static_cast<bool>(mPick); }

 private:
  CPostChangeImageUndoable() = default;

  P<CDbImage> mImage;
  P<CDbImage> mOther;
  P<CPickInfo> mPick;
};
