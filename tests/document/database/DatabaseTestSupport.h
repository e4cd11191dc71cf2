#pragma once
// Pages for the database tests: a root with layers whose cels (one per state) can be locked, web
// layers, sub-layers, and a database over it that is closed when the page goes.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbLayer.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CGuidesHandle.h"
#include "document/services/CDocMgr.h"

namespace database_test {

// A layer with one cel per state.
inline P<CDbLayer> MakeLayer(int32_t states, int32_t type = kNormalLayer) {
  P<CDbLayer> layer = NewDbLayer(InternString(u"Layer").get(), type, kLayerNotShared);
  for (int32_t s = 0; s < states; ++s) layer->AppendState(NewDbCel(nullptr).get());
  return layer;
}

struct LayerSpec {
  int32_t type = kNormalLayer;
  bool locked = false;      // its cels are locked in every state
  int32_t shareMode = kShareOwn;
};

class Page {
 public:
  explicit Page(int32_t states = 1, std::initializer_list<LayerSpec> layers = {}) {
    root = CDbRootElem::Create();
    root->SetStateCount(states);
    for (const LayerSpec& spec : layers) {
      P<CDbLayer> layer = MakeLayer(states, spec.type);
      if (spec.locked)
        for (int32_t s = 0; s < states; ++s) layer->GetCel(s)->SetCelLocked(true);
      if (spec.shareMode != kShareOwn) layer->SetShareMode(spec.shareMode);
      root->InsertLayer(layer.get(), root->GetLayers() ? root->GetLayers()->Count() : 0);
      this->layers.push_back(layer);
    }
    database = NewDbDatabase(root.get());
  }
  ~Page() {
    if (database) database->Close();
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  CDbRootElem& Access() const { return *database->GetRootElem(); }
  // Replaces the page's guides of the orientation with guides at the positions.
  void SetGuides(int32_t orientation, const std::vector<double>& positions) const {
    P<CGuidesHandle> guides = CGuidesHandle::Create();
    for (double position : positions) guides->AddGuide(position);
    database->GetRootElem()->SetGuides(orientation, guides.get());
  }

  P<CDbRootElem> root;
  std::vector<P<CDbLayer>> layers;
  P<CDbDatabase> database;
};

// The refresh at the end of each command makes the document's current page the document
// manager's current database; a test that runs commands makes the manager forget it again, also
// when it fails half way (a database left in the manager would outlive the test program's
// notifier).
struct StForgetCurrentDatabase {
  ~StForgetCurrentDatabase() { GetDocMgr()->SetCurrentDatabaseQuietly(nullptr); }
};

}  // namespace database_test
