#pragma once
// An image resolution (pixels per unit and the unit) as a reference-counted value object. Scripts
// see it as {pixelsPerUnit:..., units:"inch"|"cm"|"pixels"}; its fields never change after
// creation.

#include <cstdint>

#include "base/CKpObject.h"
#include "libs/widetext/WideChar.h"

class CKpDict;

enum ResolutionUnits : int32_t {
  kResolutionInch = 0,
  kResolutionCm = 1,
  kResolutionPixels = 2,
};

class CImageResolutionHolder : public virtual CKpObject {
 public:
  CImageResolutionHolder(float pixelsPerUnit, int32_t units) : pixelsPerUnit(pixelsPerUnit), units(units) {}

  float GetPixelsPerUnit() const { return pixelsPerUnit; }
  int32_t GetUnits() const { return units; }
  // The dictionary form; EBadParam for units outside the three.
  P<CKpDict> ToDict() const;

  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

 private:
  ~CImageResolutionHolder() override = default;

  const float pixelsPerUnit;
  const int32_t units;
};

// A new holder (count 1); EOutOfMem when it cannot be allocated.
P<CImageResolutionHolder> NewImageResolutionHolder(float pixelsPerUnit, int32_t units);

// The script name of the units ("inch", "cm", "pixels"); EBadParam outside them.
const WideChar* ResolutionUnitsName(int32_t units);

// A dictionary with a number entry pixelsPerUnit and a units entry naming one of the three
// units as a holder; anything else gives null, never an error.
P<CKpObject> ImageResolutionHolderFromDict(CKpDict* dict);
