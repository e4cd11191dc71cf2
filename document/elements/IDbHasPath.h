#pragma once
// The interface of the elements that can yield a path outline (paths, primitives, groups,
// compound shapes, text) and take part in the snap-to-pixel command: the command is enabled when
// a selected element answers CanSnapToPixel or HasSnappableChildren, and it replaces each selected
// element by its NewSnappedToPixel result when there is one.
//
// Not a pure interface: it carries one flag byte of its own, the snap flag, which copies of an
// element take over.

#include <cstdint>

#include "base/CKpObject.h"

class CDbElement;
class CDbPath;

class IDbHasPath : public virtual CKpObject {
 public:
  virtual bool CanSnapToPixel() = 0;
  virtual bool HasSnappableChildren() = 0;
  virtual bool IsTextShape() = 0;
  // The element's path, retained.
  virtual P<CDbPath> GetPath() = 0;
  // During a snap run: whether points of closed (or open) contours go to pixel centres.
  virtual bool GetSnapOffsetMode(bool closedContour) = 0;
  // A copy with its points on the pixel grid, or null when snapping changes nothing.
  virtual P<CDbElement> NewSnappedToPixel() = 0;
  // Ends a snap run: clears the snap state.
  virtual void ResetSnapState() = 0;
  virtual void ClearSnapFlag(bool value) = 0;

  bool GetSnapFlag() const { return mSnapFlag != 0; }

  ~IDbHasPath() override = default;

 protected:
  uint8_t mSnapFlag = 0;
};
