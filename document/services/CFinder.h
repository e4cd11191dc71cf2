#pragma once
// CFinder: the base of every kind of finder. It walks the elements of one or more documents
// through its document enumeration (the search context) and asks its kind whether an element
// matches; each kind supplies that test and the string ids of its command scope.
//
// A match is an element with a start and a length inside it (characters for the text kinds; the
// whole element, start 0 and length 1, for the colour kinds).

#include <cstdint>

#include "base/CKpObject.h"
#include "document/services/IEnumerationWithDoc.h"
#include "document/services/IFinder.h"

class CDbElement;

// The search limit that stands for the end of an element.
inline constexpr int32_t kFinderEndOfElement = 0x7FFFFF;

class CFinder : public IFinder {
 public:
  ~CFinder() override;

  // --- IFinder ---
  bool WasReplaced() override { return wasReplaced; }
  bool HasFoundItem() override { return current != nullptr; }
  void SetUpdateLog(bool on) override { updateLog = on; }
  int32_t GetNumItemsReplaced() override { return numItemsReplaced; }

  // Whether a match in the element is selected and shown on the canvas (no by default).
  virtual bool SelectsElement(CDbElement* element);
  // The string ids of the command scope a replacement runs in: its error context and undo name.
  virtual int32_t GetErrorContextStringId() = 0;
  virtual int32_t GetUndoNameStringId() = 0;
  // Whether the element holds a match between `from` and `to`; on a match, where it starts and
  // how long it is.
  virtual bool FindInElement(CDbElement* element, int32_t from, int32_t to, int32_t& start,
                             int32_t& length) = 0;

  // The documents, pages and elements still to be searched (may be none).
  IEnumerationWithDoc* GetEnumeration() const { return enumeration.get(); }
  bool GetUpdateLog() const { return updateLog; }

 protected:
  explicit CFinder(P<IEnumerationWithDoc> enumeration);

 private:
  P<IEnumerationWithDoc> enumeration;
  P<CDbElement> current;
  int32_t numItemsReplaced = 0;
  bool wasReplaced = false;
  bool updateLog = true;
};
