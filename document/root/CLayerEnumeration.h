#pragma once
// The layers of a snapshot that pass a layer-type filter: CTopLayerEnumeration over the top-level
// layers, CLayerEnumeration over the flat list of a state. The snapshot is retained, not copied;
// the root's factories hand in a shallow copy, so later changes of the root are not seen.

#include <cstdint>

#include "base/IEnumeration.h"

class IVector;

class CLayerEnumeration : public IEnumeration {
 public:
  bool HasMore() override;
  // ENoSuchElement past the last matching layer.
  P<CKpObject> Next() override;
  bool Reset() override;
  ~CLayerEnumeration() override;

 protected:
  CLayerEnumeration() = default;
  void Init(IVector* snapshot, int32_t typeMask);

 private:
  // Leaves mIndex on the next matching layer, or at the end.
  bool Scan();

  int32_t mIndex = 0;
  int32_t mCount = 0;
  P<IVector> mList;
  int32_t mTypeMask = 0;

  friend P<CLayerEnumeration> NewLayerEnumeration(IVector* layers, int32_t typeMask);
};

class CTopLayerEnumeration final : public CLayerEnumeration {
 private:
  CTopLayerEnumeration() = default;
  friend P<CTopLayerEnumeration> NewTopLayerEnumeration(IVector* layers, int32_t typeMask);
};

P<CTopLayerEnumeration> NewTopLayerEnumeration(IVector* layers, int32_t typeMask);
P<CLayerEnumeration> NewLayerEnumeration(IVector* layers, int32_t typeMask);
