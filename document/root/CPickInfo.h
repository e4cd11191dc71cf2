#pragma once
// A pick record: one element of a document as hit testing found it. The path runs from the
// element hit (entry 0) out through every container to the cel that holds it (the last entry);
// beside it the record keeps the root (page, master page or symbol root), the layer of that cel,
// the state whose cel it is, and two bit sets that describe the path entry by entry:
//   mask-level bit i   - entry i was reached as the mask of entry i + 1;
//   inside-mask bit i  - entry i is a mask or lies inside one.
// Both sets shift together whenever entry 0 is added or removed. Paths deeper than 32 entries
// keep the bits of their 32 innermost entries.
//
// Records are values: extending or shortening one makes a new record; the record given is never
// changed. Copies share the elements of the path.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbElement;
class CDbPath;
class IVector;

class CPickInfo : public virtual CKpObject {
 public:
  // A record whose path holds the element alone. The state is kept only when the layer keeps a
  // cel for each state; otherwise (and without a layer) the state index is -1.
  static P<CPickInfo> Create(CDbElement* element, CKpObject* layer, int16_t state,
                             CKpObject* root);
  // PushChild with `child`; otherwise PushMaskLevel with `mask`; otherwise the record itself.
  // EInternalError for a null record.
  static P<CPickInfo> Descend(const CPickInfo* record, CDbElement* element, bool child,
                              bool mask);

  ~CPickInfo() override;

  // A new record with the same root, layer, state and bits and a copy of the path.
  P<CPickInfo> Clone() const;
  // The element added as the new entry 0, reached as a child: it inherits its container's
  // inside-mask bit.
  P<CPickInfo> PushChild(CDbElement* element) const;
  // The element added as the new entry 0, reached as a mask.
  P<CPickInfo> PushMaskLevel(CDbElement* element) const;
  // Without entry 0; null when the path has a single entry.
  P<CPickInfo> GetParentPick() const;
  // Without the innermost entries that lie in a mask, so that the record names the element that
  // owns the mask; the record itself when entry 0 lies in no mask. EInternalError when the bits
  // ask to drop more entries than the path holds.
  P<CPickInfo> SkipFlaggedLevels() const;

  // Entry 0 as an element; null when it is none.
  P<CDbElement> GetElement() const;
  // Entry 1 as an element; null when the path is shorter or it is none.
  P<CDbElement> GetParentElement() const;
  // The last entry when it is a cel; null otherwise.
  P<CDbElement> GetCel() const;
  // The element that sits directly in the cel (entry count - 2); EInternalError when the path
  // has fewer than two entries.
  P<CDbElement> GetTopLevelElement() const;
  int16_t GetStateIndex() const { return stateIndex; }
  P<CKpObject> GetOwnerObject() const { return layer; }
  P<CKpObject> GetRoot() const { return root; }
  P<IVector> GetPath() const { return path; }
  int32_t GetDepth() const;
  uint32_t GetMaskLevelBits() const { return maskLevels; }
  uint32_t GetInsideMaskBits() const { return insideMask; }

  // Entry 0 is selected.
  bool IsElementSelected() const;
  // Some entry, from entry 0 outwards, is selected.
  bool IsAnyLevelSelected() const;
  // Entry 0 when it is a path element; the path that entry 0 runs along when it is text attached
  // to a path; null otherwise.
  P<CDbPath> GetPathElement() const;

  // The opacity (0-255) that reaches the screen through the groups of the path: each group's
  // opacity, from the cel inwards, scales it (division by 255 rounded to nearest).
  uint8_t GetEffectiveOpacity(uint8_t opacity) const;
  // Every group of the path, from entry 0 outwards, drops its final and unmasked renderings.
  void InvalidateGroups() const;
  // Whether the rectangle shows the picked element through every mask on the way: each entry
  // but the cels is asked whether the rectangle hits through its mask (exact test as `exact`
  // says, within the tolerance). True without a path.
  bool PassesMasks(const FloatRect& area, bool exact, double tolerance) const;

 private:
  CPickInfo() = default;
  P<CPickInfo> WithNewInnermost(CDbElement* element) const;

  P<CKpObject> root;
  P<CKpObject> layer;
  P<IVector> path;
  uint32_t maskLevels = 0;
  uint32_t insideMask = 0;
  int16_t stateIndex = -1;
};

// What the records ask of the layer, cel and text classes: PickInfoServices.h.
