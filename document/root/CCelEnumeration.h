#pragma once
// The cels of one state of a list of layers, filtered: CCelEnumeration walks a snapshot of the
// flat layer list, CTopCelEnumeration one of the top-level layers. Each yields, for every layer
// that passes the filters, the layer's cel for the state, and can report the layer as well.
//
// The filters read only the layer's type, framed flag and visibility before touching the cel, so
// a walk with a narrow mask over many layers stays cheap. The snapshot is retained, not copied:
// the root hands in a copy nobody else changes, so later changes of the root are not seen.

#include <cstdint>
#include <type_traits>

#include "base/IEnumeration.h"

class CDbCel;
class CDbLayer;
class IVector;

class CCelEnumeration : public IEnumeration {
 public:
  static P<CCelEnumeration> Create(IVector* snapshot, int32_t typeMask, bool visibleOnly,
                                   bool skipLocked, int32_t state, bool topFirst, bool framedOnly);

  // Whether another cel passes; candidates that fail are passed over for good.
  bool HasMore() override;
  // ENoSuchElement past the last accepted cel.
  P<CKpObject> Next() override;
  bool Reset() override;
  ~CCelEnumeration() override;

  // The cel of the item when it passes the filters (and its layer into `layer`); null otherwise.
  virtual P<CDbCel> Accept(CKpObject* item, P<CDbLayer>* layer);
  // The next accepted cel from the current position, which stays on it.
  virtual P<CDbCel> FindNext(P<CDbLayer>* layer);
  // Like Next, with the layer; ENoSuchElement (the cel set to null) past the end.
  static void NextWithLayer(CCelEnumeration* enumeration, P<CDbCel>& cel, P<CDbLayer>& layer);

 protected:
  CCelEnumeration() = default;
  void Configure(IVector* snapshot, int32_t typeMask, bool visibleOnly, bool skipLocked,
                 int32_t state, bool topFirst, bool framedOnly);

 private:
  int32_t mStart = 0;
  int32_t mIndex = 0;
  int32_t mEnd = 0;
  int32_t mStep = 1;
  int32_t mState = 0;
  P<IVector> mList;
  int32_t mTypeMask = 0;
  bool mVisibleOnly = false;
  bool mSkipLocked = false;
  bool mFramedOnly = false;
};

// The same walk over the top-level layers; a class of its own so that callers can tell the two
// apart.
class CTopCelEnumeration final : public CCelEnumeration {
 public:
  static P<CTopCelEnumeration> Create(IVector* snapshot, int32_t typeMask, bool visibleOnly,
                                      bool skipLocked, int32_t state, bool topFirst,
                                      bool framedOnly);
  static void NextWithLayer(CTopCelEnumeration* enumeration, P<CDbCel>& cel, P<CDbLayer>& layer);

 private:
  CTopCelEnumeration() = default;
};

// Whether a layer keeps a cel for each state (an unframed one shows one cel in every state).
bool IsFramedLayer(const CDbLayer& layer);
// The walks' filter of layer types: the type shares a bit with the mask.
bool LayerTypeMatches(const CDbLayer& layer, int32_t typeMask);
// The layers of the vector in order (bottom first), filtered by type: used when a command hands
// in the layers of a document whose image size changes.
P<IEnumeration> NewForwardLayerEnumeration(IVector* layers, int32_t typeMask);

// Walks a cel enumeration made by this class, handing `visit` each cel with its layer, or the cel
// alone when that is all it takes. A visit that answers a bool stops the walk with false.
template <typename Visit>
void ForEachCel(const P<IEnumeration>& cels, Visit visit) {
  auto* walk = static_cast<CCelEnumeration*>(cels.get());
  P<CDbLayer> layer;
  while (P<CDbCel> cel = walk->FindNext(&layer)) {
    walk->Next();
    if constexpr (std::is_invocable_v<Visit&, CDbCel*, CDbLayer*>) {
      using Answer = std::invoke_result_t<Visit&, CDbCel*, CDbLayer*>;
      if constexpr (std::is_same_v<Answer, void>) {
        visit(cel.get(), layer.get());
      } else if (!visit(cel.get(), layer.get())) {
        return;
      }
    } else {
      if (!visit(cel.get())) return;
    }
  }
}
