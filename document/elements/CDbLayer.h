#pragma once
// CDbLayer: the content of one layer of a page through all the states of the page. A layer is a
// cel whose children are cels: one per state when it is "not shared" (sharing 1), one for every
// state when it is "shared" (sharing 0) or a sub-layer. Beside the cels it keeps one visibility
// entry per state, its name, its type (normal or web), the state count and the disclosure flag of
// the layers list.
//
// Each layer owns its cel vector and its visibility vector; copies get vectors of their own.

#include <cstdint>

#include "document/elements/CDbCel.h"

class CKpString;

inline constexpr int32_t kNormalLayer = 1;
inline constexpr int32_t kWebLayer = 2;  // the layer of slices and hotspots

inline constexpr int32_t kLayerShared = 0;     // one cel for all states
inline constexpr int32_t kLayerNotShared = 1;  // one cel per state

// The visibility entry of one state. Entries are never changed in place: setting a state's
// visibility puts a new entry in the vector, so copies of the vector may share entries.
class CLfvInfo final : public virtual CKpObject {
 public:
  static P<CLfvInfo> Create(bool visible);
  bool IsVisible() const { return mVisible != 0; }

 private:
  CLfvInfo() = default;
  uint8_t mVisible = 0;
};

class CDbLayer : public CDbCel {
 public:
  ~CDbLayer() override;

  P<CDbElement> Duplicate() override;
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  // Stores the mode and passes it to the cel of every state and everything in it.
  void SetShareMode(int32_t mode) override;
  // Only for a "not shared" layer (EInternalError otherwise); EOutOfMem for a null vector.
  void SetChildren(IVector* children) override;
  void ReplaceChildren(IVector* oldChildren, IVector* newChildren) override;
  // Every cel is empty.
  bool IsEmpty() override;
  // The cel of the state has a child that is not a layer.
  bool HasNonLayerChildren(int32_t state = 0) override;

  // --- Cels and states --------------------------------------------------------------------------
  // The cel that shows the layer in the state. A shared layer and a sub-layer answer their first
  // cel (null when there is none) whatever the state; a "not shared" top-level layer answers the
  // cel of the state, and EBadParam for a state it has no cel for (an edit into a cel that is not
  // in the layer would be lost).
  virtual P<CDbCel> GetCel(int32_t state);
  // The same rule on the layer's own cels.
  P<CDbCel> GetOwnCel(int32_t state);
  // GetCel, or null where the layer has no cel for the state.
  P<CDbCel> GetCelIfAny(int32_t state);
  virtual int32_t GetCelCount() const;
  // A sub-layer reads and writes the entry of state 0 whatever state is asked.
  virtual bool IsVisibleInState(int32_t state) const;
  // 0 visible in every state, 1 in some, 2 in none (also without entries).
  virtual int32_t GetVisibilitySummary() const;
  virtual void SetVisibleInState(int32_t state, bool visible);
  virtual void SetVisibleInAllStates(bool visible);
  // Adds a visible state at the end; a shared layer takes a cel only while it has none
  // (EInternalError after that). EBadParam for a null cel.
  virtual void AppendState(CDbCel* cel);
  // Adds a state at the index. A "not shared" layer stores the cel (EBadParam for null); a shared
  // one takes no cel and refuses one with children (EBadParam). EBadParam for an index outside
  // 0..count.
  virtual void InsertState(CDbCel* cel, bool visible, int32_t index);
  // EBadParam for an index outside the states.
  virtual void RemoveState(int32_t index);
  virtual CDbLayer* RemoveAllStates();
  // A new layer with this layer's settings whose cels hold the same elements, each cel with a
  // vector of its own.
  P<CDbLayer> NewLayerSharingCels();
  // Takes over the content and settings of the other layer, in cels and vectors of its own (the
  // level stays). EBadParam for null.
  void CopyLayerFrom(CDbLayer* source);
  // Makes the layer fit the count exactly: cels as the sharing asks, one entry per state.
  virtual void SetStateCount(int32_t count);
  // Grows the layer to at least the count; nothing is cut.
  virtual void EnsureStateCount(int32_t count);

  // --- Settings ---------------------------------------------------------------------------------
  virtual int32_t GetLayerType() const { return mLayerType; }
  virtual void SetLayerType(int32_t type) { mLayerType = type; }
  virtual int32_t GetSharing() const { return mSharing; }
  virtual void SetSharing(int32_t sharing) { mSharing = sharing; }
  virtual P<CKpString> GetLayerName() const;
  virtual void SetLayerName(CKpString* name);
  virtual void SetLockedInAllStates(bool locked);
  virtual int32_t GetStateCount() const { return mStateCount; }
  virtual bool GetDisclosure() const { return mDisclosure != 0; }
  virtual void SetDisclosure(bool on) { mDisclosure = on ? 1 : 0; }
  virtual bool IsSharedOrMasterPageLayer() const { return false; }
  virtual bool HasSharedIdentity() const { return false; }

 protected:
  // Layers of derived classes get their cel and visibility vectors here, as NewDbLayer's do.
  CDbLayer();

 private:
  friend P<CDbLayer> NewDbLayer(CKpString* name, int32_t layerType, int32_t sharing);

  // The per-state rule applies: a "not shared" top-level layer, or a first-level sub-layer of
  // master-page content.
  bool UsesCelPerState() const;
  int32_t VisibilityIndex(int32_t state) const;
  // Settings of the other layer (not the level); the cels as new cels over copies of theirs.
  void TakeLayerOf(CDbLayer& source);
  // Passes the mode to the cel and to everything in it.
  static void PassShareMode(CDbCel* cel, int32_t mode);
  void AppendCel(CDbCel* cel);

  P<CKpString> mLayerName;
  P<IVector> mStateVisibility;
  int16_t mStateCount = 0;
  int32_t mLayerType = kNormalLayer;
  int32_t mSharing = kLayerNotShared;
  uint8_t mDisclosure = 0;
};

// A new layer without cels and states; the disclosure follows "LayersExpandedByDefault".
P<CDbLayer> NewDbLayer(CKpString* name, int32_t layerType, int32_t sharing);
// The preference "LayersExpandedByDefault".
bool IsLayerExpandedByDefault();
