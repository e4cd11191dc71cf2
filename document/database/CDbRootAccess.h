#pragma once
// CDbRootAccess: the answers of IDbRootAccess from the page's root element, which keeps the
// states, the flat layer list, the guides (one guide set per orientation) and the onion skin.

#include <vector>

#include "base/CKpObject.h"
#include "document/database/IDbRootAccess.h"
#include "document/elements/CDbLayer.h"

class CDbRootElem;

class CDbRootAccess final : public IDbRootAccess {
 public:
  // Not retained: the database that holds this access holds the root.
  explicit CDbRootAccess(CDbRootElem* root);

  int32_t GetStateCount() override;
  void SetStateCountOnly(int32_t count) override;
  void SetStateCount(int32_t count) override;
  int32_t GetCurrentState() override;
  void SetCurrentState(int32_t state) override;
  void RefreshLayers(bool includeShared) override;
  void RebuildLayerList() override;
  int32_t GetLayerCount() override;
  P<CDbLayer> GetLayer(int32_t index) override;
  int32_t GetFlatLayerIndex(const CDbLayer* layer) override;
  void InsertLayer(CDbLayer* layer, int32_t index) override;
  P<CDbMasterPageLayer> GetMasterPageLayer() override;
  P<CDbElement> FindParent(const CDbElement* element) override;
  bool IsStateEmpty(int32_t state) override;
  std::vector<double> GetGuides(int32_t orientation) override;
  void SetGuides(int32_t orientation, std::vector<double> positions) override;
  void SetOnionSkin(int32_t before, int32_t after) override;
  void GetOnionSkin(int32_t& before, int32_t& after) override;

 private:
  CDbRootElem* mRoot;
};
