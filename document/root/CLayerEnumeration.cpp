#include "document/root/CLayerEnumeration.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CCelEnumeration.h"

CLayerEnumeration::~CLayerEnumeration() = default;

void CLayerEnumeration::Init(IVector* snapshot, int32_t typeMask) {
  mList = snapshot;
  mCount = snapshot ? snapshot->Count() : 0;
  mTypeMask = typeMask;
  mIndex = 0;
}

bool CLayerEnumeration::Scan() {
  for (; mIndex < mCount; ++mIndex) {
    auto* layer = dynamic_cast<CDbLayer*>(mList->At(mIndex).get());
    if (layer && LayerTypeMatches(*layer, mTypeMask)) return true;
  }
  return false;
}

bool CLayerEnumeration::HasMore() { return Scan(); }

P<CKpObject> CLayerEnumeration::Next() {
  if (!Scan()) throw ENoSuchElement();
  return mList->At(mIndex++);
}

bool CLayerEnumeration::Reset() {
  mIndex = 0;
  return true;
}

P<CTopLayerEnumeration> NewTopLayerEnumeration(IVector* layers, int32_t typeMask) {
  P<CTopLayerEnumeration> enumeration =
      P<CTopLayerEnumeration>::Adopt(ThrowIfNull(new (std::nothrow) CTopLayerEnumeration()));
  enumeration->Init(layers, typeMask);
  return enumeration;
}

P<CLayerEnumeration> NewLayerEnumeration(IVector* layers, int32_t typeMask) {
  P<CLayerEnumeration> enumeration =
      P<CLayerEnumeration>::Adopt(ThrowIfNull(new (std::nothrow) CLayerEnumeration()));
  enumeration->Init(layers, typeMask);
  return enumeration;
}
