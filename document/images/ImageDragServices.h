#pragma once
// The recorded step that ends a bitmap's selection drag: "moveSelectionMaskBy" (the outline only)
// or "moveSelectionBy" (the pixels, cut or duplicated). The script layer installs its own
// (app/Wiring.h) so that the step is recorded; the default performs the same change as one
// undoable step: the image is replaced in its container by a copy with the selection moved.

#include "base/FloatRect.h"

class CDbImage;
class CUndoBuffer;

class IImageDragServices {
 public:
  virtual ~IImageDragServices() = default;
  // The selection (and, unless maskOnly, the selected pixels, cut or duplicated) moved by the
  // delta floored to whole pixels. EBadParam when the image has no container.
  virtual void MoveSelectionBy(CUndoBuffer* buffer, CDbImage& image, const FloatPoint& delta,
                               bool maskOnly, bool duplicate);
};

IImageDragServices& GetImageDragServices();
// Not owned: the services outlive their installation. Null puts the default back.
void SetImageDragServices(IImageDragServices* services);
