#pragma once
// CDbCel: the elements of one layer in one state. A layer (CDbLayer) is itself a cel whose
// children are cels, one per state; the cels hold the drawn elements and, for layers with
// sub-layers, further layers.
//
// Every cel owns its child vector: no two containers ever hold one vector object, because undo
// records swap whole vectors and keep the ones they swapped out. Children that enter through
// SetChildren, ReplaceChildren and the copies are registered in the id table.

#include <cstdint>

#include "document/elements/CDbElement.h"

class CDbCel : public CDbElement {
 public:
  ~CDbCel() override;

  // The union of the children's bounds of the same kind.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  bool IsContainer() const override { return true; }
  // Back to front; a child layer draws its cel of the request's state when visible in it; web
  // layers are left out unless includeWeb.
  void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) override;
  bool SelectsAsWhole() const override { return false; }
  // The children's, in order; never the cel or a mask.
  void CollectUndrawable(IVector* collector) override;
  void SetVisible(bool) override {}
  bool IsVisible() const override { return true; }
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  // A cel has no mask.
  void SetMask(CDbElement*, uint8_t, bool) override {}
  void DrawSelection(CFeedbackContext*, const FloatPoint*, bool) override {}
  P<IVector> GetChildren() const override { return mChildren; }
  // EOutOfMem for a null vector. The old children leave the id table, the new ones enter it.
  void SetChildren(IVector* children) override;
  // Only when both vectors hold exactly one element; otherwise nothing happens.
  void ReplaceChildren(IVector* oldChildren, IVector* newChildren) override;
  bool IsDrawable() const override { return true; }

  // --- The cel's own operations ---------------------------------------------------------------
  // SetLocked: ignored for master-page content.
  virtual void SetCelLocked(bool locked);
  virtual bool IsEmpty();
  // Some child is not a layer. A layer answers for the cel of the state; a cel ignores it.
  virtual bool HasNonLayerChildren(int32_t state = 0);
  // Gives this cel a copy of the other cel's child vector (the same elements in a vector of its
  // own); nothing for null.
  virtual void TakeChildrenFrom(CDbCel* other);
  virtual void SetLevel(int32_t level) { mLevel = level; }
  virtual int32_t GetLevel() const { return mLevel; }
  virtual void SetSavedLevel(int32_t level) { mSavedLevel = level; }
  virtual int32_t GetSavedLevel() const { return mSavedLevel; }
  // A new cel of this class with a new empty vector.
  virtual P<CDbCel> NewEmptyCel();

 protected:
  CDbCel() = default;
  // Stores the vector without registering its elements and hands it the cel as owner.
  void AdoptChildren(P<IVector> children);

  friend P<CDbCel> NewDbCel(IVector* source);
  friend P<CDbCel> NewDbCelWithVector(IVector* vector);

 private:
  P<IVector> mChildren;
  int32_t mLevel = 0;
  int32_t mSavedLevel = 0;
};

// A new cel over a shallow copy of the source vector, or over a new empty one.
P<CDbCel> NewDbCel(IVector* source);
// A new cel that keeps the given vector object itself (the readers build it for the cel alone),
// or a new empty one. The children are not registered.
P<CDbCel> NewDbCelWithVector(IVector* vector);
// CloneCel without deep copies or transform.
P<CDbCel> DuplicateCel(CDbCel* cel, bool skipSymbolInstances);
// A copy of the cel: base state, lock, level; each child cloned (deep) or duplicated, and
// registered. With skipSymbolInstances, instances of graphic, button and animation symbols are
// left out. EBadParam for a null cel.
P<CDbCel> CloneCel(CDbCel* cel, bool deep, const CKpMatrix* transform, int32_t flags,
                   P<CNineSliceGuideHandle>& guide, bool skipSymbolInstances);
