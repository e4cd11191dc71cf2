// Renumbering the nesting levels of sub-layers.

#include "document/root/SubLayerLevels.h"

#include <algorithm>
#include <vector>

#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"

void UpdateSubLayerLevels(CDbDatabase* document, CDbLayer* layer) {
  if (!layer) return;
  int32_t onlyState = -1;
  if (document)
    if (P<CDbRootElem> root = document->GetRootElem()) onlyState = root->GetCurrentState();
  // Depth first without recursion: layer trees from files may nest deeply.
  std::vector<P<CDbLayer>> pending{P<CDbLayer>(layer)};
  while (!pending.empty()) {
    P<CDbLayer> parent = std::move(pending.back());
    pending.pop_back();
    const int32_t first = onlyState >= 0 ? onlyState : 0;
    const int32_t last = onlyState >= 0 ? onlyState : std::max(parent->GetStateCount(), 1) - 1;
    for (int32_t state = first; state <= last; ++state) {
      P<CDbCel> cel = parent->GetCelIfAny(state);
      P<IVector> children = cel ? cel->GetChildren() : nullptr;
      for (int32_t i = 0; children && i < children->Count(); ++i)
        if (P<CDbLayer> sub = DynamicPointerCast<CDbLayer>(children->At(i))) {
          sub->SetLevel(parent->GetLevel() + 1);
          pending.push_back(std::move(sub));
        }
    }
  }
}
