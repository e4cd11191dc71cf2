// Small questions about the content of a page's states: whether a state holds anything, how many
// top-level elements it has and what area its content covers.

#include <algorithm>

#include "base/IEnumeration.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/IDbButtonContainer.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/looks/IDbLook.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CCelEnumeration.h"
#include "document/root/CDbRootElem.h"

namespace {

// The union rule of bounds: an empty accumulator takes the rectangle, an empty rectangle adds
// nothing.
void AddBounds(FloatRect& into, const FloatRect& r) { into = UnionFloatRects(into, r); }

}  // namespace

bool CDbRootElem::StateHasContent(int32_t state) {
  bool found = false;
  ForEachCel(NewCelEnumeration(kOrdinaryLayers, false, false, state, false, true),
             [&](CDbCel* cel) {
               found = cel->HasNonLayerChildren(0);
               return !found;
             });
  return found;
}

bool CDbRootElem::IsStateEmpty(int32_t state) {
  bool empty = true;
  ForEachCel(NewCelEnumeration(kOrdinaryLayers, false, false, state, false, true),
             [&](CDbCel* cel) {
               empty = cel->IsEmpty();
               return empty;
             });
  return empty;
}

int32_t CDbRootElem::CountStateElements(int32_t state, bool includeWebLayers) {
  if (state < 0 || state >= mStateCount) return 0;
  int32_t count = 0;
  ForEachCel(NewCelEnumeration(includeWebLayers ? kAllLayers : kOrdinaryLayers, false, false,
                               state, false, false),
             [&](CDbCel* cel) {
               count += cel->GetChildCount();
               return true;
             });
  return count;
}

void CDbRootElem::UnionStateBounds(FloatRect& rect, int32_t state, int32_t kind,
                                   const P<CKpObject>& context) {
  ForEachCel(NewCelEnumeration(kOrdinaryLayers, true, false, state, false, false),
             [&](CDbCel* cel) {
               FloatRect r = FloatRect::EmptyBounds();
               cel->GetBounds(kind, r, context);
               AddBounds(rect, r);
               return true;
             });
}

void CDbRootElem::UnionAllStatesBounds(int32_t kind, FloatRect& rect) {
  rect = FloatRect::EmptyBounds();
  for (int32_t state = 0; state < mStateCount; ++state) UnionStateBounds(rect, state, kind, {});
}

void CDbRootElem::GetStateContentBounds(FloatRect& rect, int32_t state,
                                        const P<CKpObject>& context) {
  rect = FloatRect::EmptyBounds();
  if (mStateCount <= 0) return;
  UnionStateBounds(rect, std::clamp(state, 0, mStateCount - 1), kBoundsPainted, context);
  // Buttons that span states measure themselves for the state asked, before clamping.
  P<IVector> instances = GetStateSpanningInstances(true, false, true);
  for (int32_t i = 0; i < instances->Count(); ++i)
    if (auto* button = dynamic_cast<IDbButtonContainer*>(instances->At(i).get())) {
      FloatRect r = FloatRect::EmptyBounds();
      button->GetBoundsInState(state, r);
      AddBounds(rect, r);
    }
}

void CDbRootElem::GetFirstStateContentBounds(FloatRect& rect) {
  FloatRect bounds = FloatRect::EmptyBounds();
  P<IEnumeration> layers = GetLayerEnumeration(kAllLayers);
  while (layers->HasMore()) {
    P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->Next());
    P<CDbCel> cel = layer->GetCelIfAny(0);
    P<IVector> children = cel ? cel->GetChildren() : nullptr;
    if (!children) continue;
    for (int32_t i = 0; i < children->Count(); ++i) {
      P<CDbElement> child = DynamicPointerCast<CDbElement>(children->At(i));
      if (!child || IsEmptyImage(child.get())) continue;
      FloatRect r = FloatRect::EmptyBounds();
      child->GetGeometricBounds(r);
      AddBounds(bounds, r);
    }
  }
  rect = bounds;
}

CDbPasteAttributes::CDbPasteAttributes() = default;
CDbPasteAttributes::~CDbPasteAttributes() = default;

