#include "document/root/CCelEnumeration.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "base/OutOfMem.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CLayerEnumeration.h"

bool IsFramedLayer(const CDbLayer& layer) { return layer.GetSharing() == kLayerNotShared; }

bool LayerTypeMatches(const CDbLayer& layer, int32_t typeMask) {
  // The type is a 16-bit value, widened with its sign as the mask is 32 bits.
  const int32_t type = static_cast<int16_t>(layer.GetLayerType());
  return (type & typeMask) != 0;
}

P<IEnumeration> NewForwardLayerEnumeration(IVector* layers, int32_t typeMask) {
  return NewLayerEnumeration(layers, typeMask);
}

void CCelEnumeration::Configure(IVector* snapshot, int32_t typeMask, bool visibleOnly,
                                bool skipLocked, int32_t state, bool topFirst, bool framedOnly) {
  mList = snapshot;
  const int32_t count = snapshot ? snapshot->Count() : 0;
  mStart = topFirst ? count - 1 : 0;
  mEnd = topFirst ? -1 : count;
  mStep = topFirst ? -1 : 1;
  mIndex = mStart;
  mState = state;
  mTypeMask = typeMask;
  mVisibleOnly = visibleOnly;
  mSkipLocked = skipLocked;
  mFramedOnly = framedOnly;
}

P<CCelEnumeration> CCelEnumeration::Create(IVector* snapshot, int32_t typeMask, bool visibleOnly,
                                           bool skipLocked, int32_t state, bool topFirst,
                                           bool framedOnly) {
  P<CCelEnumeration> enumeration =
      P<CCelEnumeration>::Adopt(ThrowIfNull(new (std::nothrow) CCelEnumeration()));
  enumeration->Configure(snapshot, typeMask, visibleOnly, skipLocked, state, topFirst, framedOnly);
  return enumeration;
}

P<CTopCelEnumeration> CTopCelEnumeration::Create(IVector* snapshot, int32_t typeMask,
                                                 bool visibleOnly, bool skipLocked, int32_t state,
                                                 bool topFirst, bool framedOnly) {
  P<CTopCelEnumeration> enumeration =
      P<CTopCelEnumeration>::Adopt(ThrowIfNull(new (std::nothrow) CTopCelEnumeration()));
  enumeration->Configure(snapshot, typeMask, visibleOnly, skipLocked, state, topFirst, framedOnly);
  return enumeration;
}

CCelEnumeration::~CCelEnumeration() = default;

P<CDbCel> CCelEnumeration::Accept(CKpObject* item, P<CDbLayer>* layerOut) {
  if (layerOut) *layerOut = nullptr;
  auto* layer = dynamic_cast<CDbLayer*>(item);
  if (!layer) return nullptr;
  if (!LayerTypeMatches(*layer, mTypeMask)) return nullptr;
  if (mFramedOnly && !IsFramedLayer(*layer)) return nullptr;
  // A state the layer keeps no cel for yields nothing rather than an error: states come from
  // callers that may walk past a layer's end.
  P<CDbCel> cel = layer->GetCelIfAny(mState);
  if (mVisibleOnly && !layer->IsVisibleInState(mState)) return nullptr;
  if (mSkipLocked && cel && cel->IsLocked()) return nullptr;
  if (cel && layerOut) *layerOut = P<CDbLayer>(layer);
  return cel;
}

P<CDbCel> CCelEnumeration::FindNext(P<CDbLayer>* layer) {
  while (mIndex != mEnd) {
    // The snapshot never changes, but a count that shrank must not be read past.
    P<CKpObject> item = mIndex >= 0 && mIndex < mList->Count() ? mList->At(mIndex) : nullptr;
    if (P<CDbCel> cel = Accept(item.get(), layer)) return cel;
    mIndex += mStep;
  }
  return nullptr;
}

bool CCelEnumeration::HasMore() { return static_cast<bool>(FindNext(nullptr)); }

P<CKpObject> CCelEnumeration::Next() {
  P<CDbCel> cel = FindNext(nullptr);
  if (!cel) throw ENoSuchElement();
  mIndex += mStep;
  return cel;
}

bool CCelEnumeration::Reset() {
  mIndex = mStart;
  return true;
}

void CCelEnumeration::NextWithLayer(CCelEnumeration* enumeration, P<CDbCel>& cel,
                                    P<CDbLayer>& layer) {
  cel = enumeration->FindNext(&layer);
  if (!cel) throw ENoSuchElement();
  enumeration->mIndex += enumeration->mStep;
}

void CTopCelEnumeration::NextWithLayer(CTopCelEnumeration* enumeration, P<CDbCel>& cel,
                                       P<CDbLayer>& layer) {
  CCelEnumeration::NextWithLayer(enumeration, cel, layer);
}
