#pragma once
// What a page's root asks of a master page layer: the layer that shows the master page's layers
// inside a page, as read-only content.

#include "base/CKpObject.h"

class IDbMasterPageLayer : public virtual CKpObject {
 public:
  // The layer and the master page content it shows become read-only, and the layers below it
  // take their nesting levels from it.
  virtual void MarkReadOnly() = 0;
  // Builds the shown content anew from the master page's layers.
  virtual void Rebuild() = 0;

  ~IDbMasterPageLayer() override = default;
};
