#pragma once
// CDbSharedLayer: the layer a page holds for content that several pages show. The content lives
// once, in an ordinary layer (the content layer) that the main database's root keeps registered
// under the sharing's identifier; each page that shows it holds a CDbSharedLayer over it, among
// its top-level layers or inside the first cel of its web layer.
//
// The shared layer owns no content. Children, cels, states, visibility, drawing, picking,
// selection, opacity, blend mode, type, name, locks and disclosure are the content layer's, so an
// edit made through any page lands in the one content layer and shows on every page. What stays
// the shared layer's own is its place in the page: position, share mode, effects, caches,
// database link.
//
// Without a content layer (a reader can meet an identifier that no registered content carries)
// the shared layer answers as an empty layer of its own.

#include <string>

#include "document/elements/CDbLayer.h"
#include "document/root/IDbSharedLayer.h"

class CDbDatabase;
class CDbRootElem;

class CDbSharedLayer final : public CDbLayer, public IDbSharedLayer {
 public:
  ~CDbSharedLayer() override;

  // --- Sharing ----------------------------------------------------------------------------------
  // Holds the layer as the content and marks the shared layer (and so the content's cels and
  // their elements) as shared content.
  void SetContentLayer(CDbLayer* content);
  P<CDbLayer> GetContentLayer() const { return mContent; }
  // Takes the other layer's content layer and to-all-pages flag (not its identifier); nothing for
  // null.
  void AssignFrom(CDbSharedLayer* other);
  // Registers the content under the identifier in the root; nothing for null.
  void RegisterContent(CDbRootElem* root);
  // Takes the other layer's identifier and flag and copies its content into this layer's content
  // layer (copied, not shared). EBadParam for null, before anything changes.
  void CopyContentFrom(CDbSharedLayer* other);
  // A new shared layer over the same content with the identifier; the to-all-pages flag is not
  // passed on.
  P<CDbSharedLayer> CopyProxy();
  // The same, keeping the to-all-pages flag: another page's reference to the same sharing.
  P<CDbSharedLayer> NewReference();
  void SetSharedToAllPages(bool on) { mSharedToAllPages = on; }
  std::string GetUid() const override { return mUid; }
  bool IsSharedToAllPages() const override { return mSharedToAllPages; }
  // No page of the document but its current one holds a shared layer with the identifier (among
  // its layers or in its web layer). True for null or a document without pages.
  bool IsOnlyOnCurrentPage(CDbDatabase* document);
  // A plain copy of the content that shares nothing (share mode 0).
  P<CDbLayer> NewDetachedCopy();
  void MarkShared() override;
  // A new shared layer with the identifier and flag over a copy of the content: cloned with the
  // arguments when deep, duplicated otherwise.
  P<CDbSharedLayer> CopyWithContent(bool deep, const CKpMatrix* transform, int32_t flags,
                                    P<CNineSliceGuideHandle>& guide);
  bool IsSharedOrMasterPageLayer() const override { return true; }
  bool HasSharedIdentity() const override { return true; }

  // --- Element operations, the content's --------------------------------------------------------
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  bool IsContainer() const override { return true; }
  int32_t GetChildCount() const override;
  bool IsAncestorOf(const CDbElement* element, IVector* path) override;
  P<CDbElement> GetChild(int32_t index) override;
  int32_t IndexOfChild(const CDbElement* child) override;
  P<IEnumeration> NewChildEnumeration() override;
  P<IEnumeration> NewReverseChildEnumeration() override;
  void SetChildCount(int32_t count) override;
  void InsertChild(CDbElement* child, int32_t index) override;
  void SetChild(CDbElement* child, int32_t index) override;
  void RemoveChildAt(int32_t index) override;
  void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) override;
  P<CDbElement> Duplicate() override;
  void SetOpacity(uint8_t opacity) override;
  uint8_t GetOpacity() const override;
  uint8_t GetBlendMode() const override;
  void SetBlendMode(uint8_t mode) override;
  void Select() override;
  void Deselect() override;
  bool ClearSubselection() override;
  bool SelectsAsWhole() const override;
  void SubselectInRect(const FloatRect& area, bool flag) override;
  void CollectPicks(IVector* collector, CPickInfo* pick, bool all, bool insideSelected,
                    IVector* filter) override;
  bool Pick(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
            double tolerance, int32_t flags, int32_t state) override;
  void CollectChildrenOutside(const FloatRect& area, IVector* collector,
                              CPickInfo* path) override;
  void CollectPartlyInside(const FloatRect& area, IVector* collector, CPickInfo* path) override;
  void CollectUndrawable(IVector* collector) override;
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  P<IVector> GetChildren() const override;
  void SetChildren(IVector* children) override;
  void ReplaceChildren(IVector* oldChildren, IVector* newChildren) override;
  bool IsDrawable() const override { return true; }

  // --- Cel and layer operations, the content's ------------------------------------------------
  void SetCelLocked(bool locked) override;
  bool IsEmpty() override;
  bool HasNonLayerChildren(int32_t state = 0) override;
  void TakeChildrenFrom(CDbCel* other) override;
  void SetLevel(int32_t level) override;
  int32_t GetLevel() const override;
  // The content's cel of the state. A content layer without a cel there grows to the state first,
  // so an edit through this page always lands in the content.
  P<CDbCel> GetCel(int32_t state) override;
  int32_t GetCelCount() const override;
  bool IsVisibleInState(int32_t state) const override;
  int32_t GetVisibilitySummary() const override;
  void SetVisibleInState(int32_t state, bool visible) override;
  void SetVisibleInAllStates(bool visible) override;
  void AppendState(CDbCel* cel) override;
  void InsertState(CDbCel* cel, bool visible, int32_t index) override;
  void RemoveState(int32_t index) override;
  CDbLayer* RemoveAllStates() override;
  // Grows the content to the count but never cuts it: the pages that share it may have more
  // states than the page that asks, and cutting would drop their cels.
  void SetStateCount(int32_t count) override;
  void EnsureStateCount(int32_t count) override;
  int32_t GetStateCount() const override;
  int32_t GetLayerType() const override;
  void SetLayerType(int32_t type) override;
  int32_t GetSharing() const override;
  void SetSharing(int32_t sharing) override;
  P<CKpString> GetLayerName() const override;
  void SetLayerName(CKpString* name) override;
  void SetLockedInAllStates(bool locked) override;
  bool GetDisclosure() const override;
  void SetDisclosure(bool on) override;

 private:
  friend P<CDbSharedLayer> NewSharedLayer(CDbLayer* content, const std::string& uid);
  friend P<CDbSharedLayer> NewEmptySharedLayer();
  CDbSharedLayer() = default;

  std::string mUid;
  P<CDbLayer> mContent;
  bool mSharedToAllPages = false;
};

// A shared layer over the content with the identifier, not shared to all pages and not marked:
// the caller sets the flag and inserts it into a page.
P<CDbSharedLayer> NewSharedLayer(CDbLayer* content, const std::string& uid);
// A shared layer without content or identifier, to be filled by SetContentLayer, AssignFrom or
// CopyContentFrom.
P<CDbSharedLayer> NewEmptySharedLayer();

// The first cel of the page's web layer; null when the page has no root, no web layer or the web
// layer no first cel.
P<CDbCel> FindWebCel(CDbDatabase* page);
// The position among the cel's children of the first shared layer with the identifier, and that
// layer in *found when asked; -1 when there is none (also for a null cel).
int32_t FindSharedLayerInCel(CDbCel* cel, const std::string& uid,
                             P<CDbSharedLayer>* found = nullptr);
