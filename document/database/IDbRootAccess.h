#pragma once
// What a database asks of the root of its page about states, layers and guides: the state count
// and the current state, the flat layer list of the current state (top-level layers bottom first,
// each followed by its sub-layers), the parents of elements, the guides, the onion skin and the
// master-page layer. The database reaches these through this interface alone; CDbRootAccess
// answers it from the root element.
//
// Main thread only, like the database.

#include <cstdint>
#include <vector>

#include "base/CKpObject.h"

class CDbElement;
class CDbLayer;
class CDbMasterPageLayer;

// The most states a page may have: a layer counts its states in 16 bits.
inline constexpr int32_t kMaxPageStateCount = 32767;

// Guide orientations: 0 horizontal guides (y positions), 1 vertical guides (x positions).
inline constexpr int32_t kHorizontalGuides = 0;
inline constexpr int32_t kVerticalGuides = 1;

class IDbRootAccess {
 public:
  virtual ~IDbRootAccess() = default;

  virtual int32_t GetStateCount() = 0;
  // The state count alone; the layers are not changed. EBadParam for a count below 0 or above
  // what a layer can hold.
  virtual void SetStateCountOnly(int32_t count) = 0;
  // The state count, every top-level layer fitted to it; a current state past the new last
  // state becomes the last.
  virtual void SetStateCount(int32_t count) = 0;
  virtual int32_t GetCurrentState() = 0;
  // Stores the state and rebuilds the flat layer list when it was built for another state. A
  // state equal to the count is kept (a state about to be added); the database clamps the rest.
  virtual void SetCurrentState(int32_t state) = 0;
  // Brings the layers up to date for the current state; with includeShared the shared and
  // master-page layers too.
  virtual void RefreshLayers(bool includeShared) = 0;
  virtual void RebuildLayerList() = 0;

  // The flat layer list of the current state.
  virtual int32_t GetLayerCount() = 0;
  // Null outside the list.
  virtual P<CDbLayer> GetLayer(int32_t index) = 0;
  // -1 when the layer is not in the list.
  virtual int32_t GetFlatLayerIndex(const CDbLayer* layer) = 0;
  // Inserts a top-level layer at the index (0 the bottom; the count appends).
  virtual void InsertLayer(CDbLayer* layer, int32_t index) = 0;
  // The root's master-page layer, or null.
  virtual P<CDbMasterPageLayer> GetMasterPageLayer() = 0;

  // The element's parent in the tree (a layer for a cel, a cel for a layer's content), retained;
  // null when the element is not in it.
  virtual P<CDbElement> FindParent(const CDbElement* element) = 0;
  // Every cel of the state is empty.
  virtual bool IsStateEmpty(int32_t state) = 0;

  // Guide positions of the orientation, in order.
  virtual std::vector<double> GetGuides(int32_t orientation) = 0;
  virtual void SetGuides(int32_t orientation, std::vector<double> positions) = 0;

  // Counts of states shown before and after the current one.
  virtual void SetOnionSkin(int32_t before, int32_t after) = 0;
  virtual void GetOnionSkin(int32_t& before, int32_t& after) = 0;
};
