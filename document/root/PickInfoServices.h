#pragma once
// What pick records ask of the layer, cel and text classes.
//
// The layer and cel classes answer the first two questions by default; the text class installs
// its answer through one implementation (app/Wiring.h). Until then (and in a run without it, such
// as a test) no element is text laid along a path. Any thread.

#include "base/CKpObject.h"

class CDbElement;
class CDbPath;

class IPickInfoServices {
 public:
  virtual ~IPickInfoServices() = default;

  // Whether a layer keeps a cel for each state.
  virtual bool IsLayerFramed(const CKpObject* layer);
  // Whether a path entry is a cel (the container of one layer's elements in one state).
  virtual bool IsCel(const CKpObject* entry);
  // The path a text element is attached to (text laid along a path), retained; null for any
  // other element.
  virtual P<CDbPath> GetAttachedPath(const CDbElement* element);
};

// The installed services, or the defaults.
IPickInfoServices& GetPickInfoServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetPickInfoServices(IPickInfoServices* services);
