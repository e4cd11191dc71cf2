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
// or another page becomes the master page), the document detaches every layer that showed it and
// such a layer then shows nothing.

#include "document/elements/CDbLayer.h"
#include "document/root/IDbMasterPageLayer.h"

class CDbDatabase;

class CDbMasterPageLayer final : public CDbLayer, public IDbMasterPageLayer {
 public:
  ~CDbMasterPageLayer() override;

  // The master page shown, retained; null when detached.
  P<CDbDatabase> GetPage() const;
  // Points the layer at the page and rebuilds its content from it; null detaches the layer, which
  // then shows nothing. EBadParam when the page is the database that holds this layer (a page
  // cannot show itself beneath itself, and the reference would keep both alive).
  void SetPage(CDbDatabase* page);
  bool IsSharedOrMasterPageLayer() const override { return true; }

  // The layer, its cel and the master page's layers it shows become master-page content, and the
  // sub-layers below it take their nesting levels from it.
  void MarkReadOnly() override;
  // The cel's children become the master page's top-level layers, last first; without a page the
  // cel is empty.
  void Rebuild() override;

 private:
  friend P<CDbMasterPageLayer> NewMasterPageLayer();
  CDbMasterPageLayer() = default;

  P<CDbDatabase> mPage;
};

// A new master-page layer with one shared state and no page.
P<CDbMasterPageLayer> NewMasterPageLayer();
