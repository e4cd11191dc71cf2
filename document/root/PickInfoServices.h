#pragma once
// What pick records ask of the classes above the element model that are not built yet: the layer
// class, the cel class and the text class.
//
// Each installs its answer through one implementation (app/Wiring.h). Until then (and in a run
// without them, such as a test) the defaults below answer as a document without layers kept per
// state, without cels and without attached text would: no layer keeps a cel for each state, so
// every record holds for all states; no path entry counts as a cel; no element is text laid along
// a path. Any thread.

#include "base/CKpObject.h"

class CDbElement;
class CDbPath;

class IPickInfoServices {
 public:
  virtual ~IPickInfoServices() = default;

  // Whether a layer keeps a cel for each state.
  virtual bool IsLayerFramed(const CKpObject* /*layer*/) { return false; }
  // Whether a path entry is a cel (the container of one layer's elements in one state).
  virtual bool IsCel(const CKpObject* /*entry*/) { return false; }
  // The path a text element is attached to (text laid along a path), retained; null for any
  // other element.
  virtual P<CDbPath> GetAttachedPath(const CDbElement* element);
};

// The installed services, or the defaults.
IPickInfoServices& GetPickInfoServices();
// Not owned: the implementation outlives its installation. Null puts the defaults back.
void SetPickInfoServices(IPickInfoServices* services);
