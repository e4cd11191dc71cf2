#pragma once
// CDbMasterPageLayer: the layer at the bottom of a page that shows the document's master page
// beneath the page's own content. Its one cel holds the master page's top-level layers (the very
// same layer objects, last first), so the page's flat layer list reaches the master page's
// content through it. That content is master-page content seen from the page: read only, never
// picked, counted as locked (share mode 1). It reports itself as a normal layer.
//
// It is the root's master-page layer: the root finds it among its layers, marks it read-only
// when it refreshes them and has it rebuilt when the master page's layers change.
//
// The layer holds the master page it shows as a counted reference, so it can never point at a
// page that is gone; when the page stops being the master page (it is removed from the document
// or another page becomes the master page) or its document closes, the document detaches every
// layer that showed it and such a layer then shows nothing. A layer that still names a closed
// page (held outside any document) answers as detached and lets the page go.
//
// The layer refuses every edit of its content: children, states, type and sharing stay as the
// master page makes them. Its states are the master page's; its visibility per state, name,
// disclosure and the identifier of the page it shows are its own. The identifier is what the
// native document stores; a layer that follows the document's master page carries the fixed
// default identifier.

#include <string>

#include "document/elements/CDbLayer.h"
#include "document/root/IDbMasterPageLayer.h"

class CDbDatabase;

class CDbMasterPageLayer final : public CDbLayer, public IDbMasterPageLayer {
 public:
  ~CDbMasterPageLayer() override;

  // The master page shown, retained; null when detached or when the page has been closed.
  P<CDbDatabase> GetPage() const;
  // Points the layer at the page, takes its identifier and rebuilds the content from it; null
  // detaches the layer, which then shows nothing and keeps its identifier. EBadParam when the
  // page is the database that holds this layer (a page cannot show itself beneath itself, and
  // the reference would keep both alive).
  void SetPage(CDbDatabase* page);
  bool IsSharedOrMasterPageLayer() const override { return true; }

  // The identifier of the page shown.
  std::string GetPageId() const { return mPageId; }
  void SetPageId(const std::string& id) { mPageId = id; }

  // The layer, its cel and the master page's layers it shows become master-page content, and the
  // sub-layers below it take their nesting levels from it.
  void MarkReadOnly() override;
  // The cel's children become the master page's top-level layers, last first; without a page the
  // cel is empty.
  void Rebuild() override;
  // An ordinary layer with one cel for all states holding the shown layers except web layers
  // (the same objects), with this layer's name, states and visibility.
  P<CDbLayer> NewPlainLayer();
  // Takes the other layer's page, cel, disclosure, name, visibility and level (not its
  // identifier). EBadParam for null, before anything changes.
  void AssignFrom(CDbMasterPageLayer* other);
  // A new layer showing the same page through the same cel, with this layer's disclosure, name,
  // visibility and level; it carries the default identifier.
  P<CDbMasterPageLayer> NewCopy();
  int32_t GetVisibilityCount() const;

  // --- Element operations -----------------------------------------------------------------------
  // The union of the bounds of the shown layers; empty without a page.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  // Null for an index below 0 or past the state count (the count itself is allowed: a new empty
  // cel when the layer holds no child there).
  P<CDbElement> GetChild(int32_t index) override;
  void InsertChild(CDbElement*, int32_t) override {}
  void SetChild(CDbElement*, int32_t) override {}
  void RemoveChildAt(int32_t) override {}
  void SetChildren(IVector*) override {}
  void ReplaceChildren(IVector*, IVector*) override {}
  // The master page's content reaches the page through the page's layer list, not through this
  // element's own drawing.
  void Draw(CRenderRequest&, int32_t, bool) override {}
  P<CDbElement> Duplicate() override { return NewCopy(); }
  P<CDbElement> Clone(const CKpMatrix*, int32_t, P<CNineSliceGuideHandle>&) override {
    return NewCopy();
  }
  bool IsReadOnlyShare() const override { return true; }
  int32_t GetShareMode() const override { return kShareMasterPage; }

  // --- Cel and layer operations -----------------------------------------------------------------
  bool IsEmpty() override;
  bool HasNonLayerChildren(int32_t) override { return false; }
  void TakeChildrenFrom(CDbCel*) override {}
  // The shown cel for a state of the master page; past them a new empty read-only cel, never the
  // shown one.
  P<CDbCel> GetCel(int32_t state) override;
  // The master page's state count; 0 without a page.
  int32_t GetStateCount() const override;
  // A state past the end of the list first extends it with visible entries.
  bool IsVisibleInState(int32_t state) const override;
  int32_t GetVisibilitySummary() const override;
  // A state past the end first extends the list with empty entries (not visible).
  void SetVisibleInState(int32_t state, bool visible) override;
  void SetVisibleInAllStates(bool visible) override;
  void AppendState(CDbCel*) override {}
  void InsertState(CDbCel*, bool, int32_t) override {}
  void RemoveState(int32_t) override {}
  CDbLayer* RemoveAllStates() override { return this; }
  void SetStateCount(int32_t) override {}
  void EnsureStateCount(int32_t) override {}
  int32_t GetLayerType() const override { return kNormalLayer; }
  void SetLayerType(int32_t) override {}
  void SetSharing(int32_t) override {}
  void SetLockedInAllStates(bool) override {}

 private:
  friend P<CDbMasterPageLayer> NewMasterPageLayer();
  CDbMasterPageLayer() = default;

  // The page, or null; a closed page is let go here.
  CDbDatabase* LivePage() const;
  P<CDbCel> ShownCel() const;

  mutable P<CDbDatabase> mPage;
  std::string mPageId;
  // One CLfvInfo per state; an empty entry reads as not visible.
  mutable P<IVector> mVisibility;
};

// A new master-page layer with one shared state and no page.
P<CDbMasterPageLayer> NewMasterPageLayer();
