#pragma once
// CDbRootAccess: the answers of IDbRootAccess over a root that keeps only its top-level layers.
// It keeps the state count, the current state, the guides and the onion skin itself, and builds
// the flat layer list from the layers: each top-level layer, bottom first, followed by the
// sub-layers in its cel of the current state (depth first). The list is cached and built again
// when the state changes, when it is asked to rebuild, or when the number of top-level layers
// changes.

#include "document/database/IDbRootAccess.h"
#include "document/elements/CDbLayer.h"

class CDbRootElem;

class CDbRootAccess final : public IDbRootAccess {
 public:
  // Not retained: the database that holds this access holds the root. The state count starts
  // as the largest state count of the root's layers, at least 1.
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
  const std::vector<P<CDbLayer>>& FlatLayers();

  CDbRootElem* mRoot;
  int32_t mStateCount = 1;
  int32_t mCurrentState = 0;
  std::vector<double> mGuides[2];
  int32_t mOnionBefore = 0;
  int32_t mOnionAfter = 0;
  std::vector<P<CDbLayer>> mFlat;
  int32_t mFlatState = -1;  // the state the list was built for; -1 when it must be built
  int32_t mFlatTopCount = -1;
};
