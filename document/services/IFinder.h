#pragma once
// A search in progress, as the find panel, batch processing and scripts hold it (one kind of
// finder per kind of search). A finder travels as a P<IFinder>.

#include <cstdint>

#include "base/CKpObject.h"

class IFinder : public virtual CKpObject {
 public:
  // Whether the last step was a replacement.
  virtual bool WasReplaced() = 0;
  // Whether the finder holds a match (or the element that replaced it).
  virtual bool HasFoundItem() = 0;
  // Whether replacements are written to the update log of changed files.
  virtual void SetUpdateLog(bool on) = 0;
  // The replacements this finder made.
  virtual int32_t GetNumItemsReplaced() = 0;

  ~IFinder() override = default;
};
