#pragma once
// CAddUndoable: the arrange undoable that puts new elements into a container; performing it
// selects the new elements alone, taking it back selects what the first list holds (nothing).

#include <cstdint>

#include "document/undo/CArrangeUndoable.h"

class CAddUndoable final : public CArrangeUndoable {
 public:
  // Element i of the vector goes to index firstIndex + i of the container's children.
  static P<CAddUndoable> Create(IVector* elements, CDbElement* container, int32_t firstIndex);
  static P<CAddUndoable> CreateAtStart(IVector* elements, CDbElement* container);
  static P<CAddUndoable> CreateForElement(CDbElement* element, CDbElement* container);
  // Into the pick's element at index 0.
  static P<CAddUndoable> CreateInPick(CDbElement* element, CPickInfo* pick, bool keepLevels);

 protected:
  void Apply(const P<CDbDatabase>& database) override;
  void Revert(const P<CDbDatabase>& database) override;

 private:
  CAddUndoable() = default;
};
