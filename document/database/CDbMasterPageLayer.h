#pragma once
// CDbMasterPageLayer: the layer at the bottom of a page that shows the document's master page
// beneath the page's own content. Its content is master-page content seen from the page: read
// only, never picked, counted as locked (share mode 1). It reports itself as a normal layer.
//
// The layer holds the master page it shows as a counted reference, so it can never point at a
// page that is gone; when the page stops being the master page (it is removed from the document
// or another page becomes the master page), the document detaches every layer that showed it and
// such a layer then shows nothing.

#include "document/elements/CDbLayer.h"

class CDbDatabase;

class CDbMasterPageLayer final : public CDbLayer {
 public:
  ~CDbMasterPageLayer() override;

  // The master page shown, retained; null when detached.
  P<CDbDatabase> GetPage() const;
  // EBadParam when the page is the database that holds this layer (a page cannot show itself
  // beneath itself, and the reference would keep both alive).
  void SetPage(CDbDatabase* page);
  bool IsSharedOrMasterPageLayer() const override { return true; }

 private:
  friend P<CDbMasterPageLayer> NewMasterPageLayer();
  CDbMasterPageLayer() = default;

  P<CDbDatabase> mPage;
};

// A new master-page layer with one shared state and no page.
P<CDbMasterPageLayer> NewMasterPageLayer();
