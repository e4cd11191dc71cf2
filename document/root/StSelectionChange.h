#pragma once
// StSelectionChange: the batch that brackets every change of a database's selection. Batches nest;
// only the outermost acts. When it closes after at least one counted operation, it marks the
// selection touched and, with a non-zero notify value, reports the change through the undo buffer
// (the newest record is marked as having changed the selection) unless the working selection and
// the bitmap edit mode are what they were when it opened. Closing never throws.
//
// A batch opens and closes on one thread, strictly nested (main thread only).

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class IVector;

class StSelectionChange {
 public:
  StSelectionChange(CDbDatabase* database, int32_t notify, bool count);
  StSelectionChange(const StSelectionChange&) = delete;
  StSelectionChange& operator=(const StSelectionChange&) = delete;
  ~StSelectionChange();

 private:
  P<CDbDatabase> mDatabase;
  int32_t mNotify = 0;
  bool mOutermost = false;
  bool mBitmapEditMode = false;
  P<IVector> mSnapshot;
};
