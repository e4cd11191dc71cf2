#pragma once
// The interface of the elements that hold the states of a button (symbol instances). The element
// base asks it for the number of button states: a container whose tree holds a button with more
// than one state renders anew for every state. A page draws the buttons' web objects and measures
// their states through it. The instances' other button operations join it
// with the symbol instance.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/IVector.h"

class CRenderRequest;

class IDbButtonContainer : public virtual CKpObject {
 public:
  virtual int32_t GetStateCount() const = 0;
  // Appends the container's own web objects (slices and hotspots) to the vector.
  virtual void CollectWebObjects(IVector* /*into*/) {}
  // Draws the button's own slices and hotspots for the request (a page draws them where its web
  // layer lies). A container without web objects draws nothing.
  virtual void DrawWebObjects(CRenderRequest& /*request*/) {}
  // The area the button's content covers in the state; empty for a container that has none.
  virtual void GetBoundsInState(int32_t /*state*/, FloatRect& out) { out = FloatRect::EmptyBounds(); }

  ~IDbButtonContainer() override = default;
};
