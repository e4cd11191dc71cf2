#pragma once
// The interface through which inspectors, the fill-handle tool, the current drawing attributes,
// path operations and scripts read and write the stroke and fill of any element that has them
// (paths, primitives, text), after a dynamic cast from CDbElement.

#include <cstdint>

#include "base/CKpObject.h"

class CPathAttrs;

class IDbPathAttrs : public virtual CKpObject {
 public:
  // Fills the record from the element, its bounds with the element's geometric bounds.
  // EBadParam for a null record.
  virtual void GetPathAttrs(CPathAttrs* out) = 0;
  // The parts of the record (change-mask bits) the element carries.
  virtual int32_t GetPathAttrsMask() const = 0;
  virtual bool GetFillOnTop() const = 0;
  // 0 inside, 1 centred, 2 outside.
  virtual int32_t GetBrushPlacement() const = 0;
  virtual int32_t GetStrokeAlignMode() const = 0;
  // Takes the parts of the record that the mask selects. EBadParam for a null record.
  virtual void SetPathAttrs(const CPathAttrs* attrs, int32_t mask, bool invalidate) = 0;
  virtual void SetFillOnTop(bool onTop) = 0;
  virtual void SetBrushPlacement(int32_t placement) = 0;
  virtual void SetStrokeAlignMode(int32_t mode) = 0;

  ~IDbPathAttrs() override = default;
};
