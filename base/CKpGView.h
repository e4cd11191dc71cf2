#pragma once
// The platform-neutral half of a document's canvas view, as far as drawing and picking read it:
// the zoom factor and the display mode, both answered by the platform view that owns it
// (IKpGViewOwner). The zoom ladder, the view's commands, its observers and the tool forwarding
// come with the rest of the view.

#include <cstdint>

#include "base/CKpObject.h"

// The platform view behind a CKpGView.
class IKpGViewOwner {
 public:
  // The view's scale, 1 = 100 %.
  virtual double GetZoom() const = 0;
  // The display mode; 1 draws outlines and makes picks exact.
  virtual int32_t GetDisplayMode() const = 0;

 protected:
  ~IKpGViewOwner() = default;
};

class CKpGView : public virtual CKpObject {
 public:
  // A new view (count 1) bound to the owner, which must outlive it or detach first.
  static P<CKpGView> CreateForOwner(IKpGViewOwner* owner);
  ~CKpGView() override;

  // The owner's zoom factor; EInternalError without an owner.
  double GetZoom() const;
  // The owner's display mode; EInternalError without an owner.
  int32_t GetDisplayMode() const;
  // Forgets the owner (the platform view is going away).
  void DetachOwner() { owner = nullptr; }
  IKpGViewOwner* GetOwner() const { return owner; }

 private:
  explicit CKpGView(IKpGViewOwner* owner) : owner(owner) {}

  IKpGViewOwner* owner;  // not owned
};
