#pragma once
// CDrawContext: the renderer's off-screen target (an image the size of the document canvas)
// with the bookkeeping of what still has to be redrawn: the area for the next update and the area
// an interrupted redraw left over. The renderer makes one when it is made and again when the
// canvas size changes, adds changed areas to it, and at each update takes the deferred area back
// in, renders the area and empties it; when the user interrupts, the area is deferred instead.
//
// Areas are float bounds: empty when an axis is reversed, (32000, 32000, -32000, -32000) being
// the empty value used. The image is never written or read outside its own pixels: whatever area
// is asked for is clipped to it first.

#include <functional>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbImage;
class IPixelEnumerator;

class CDrawContext : public virtual CKpObject {
 public:
  ~CDrawContext() override;

  void GetArea(FloatRect& out) const { out = area; }
  // An empty area becomes the rectangle (empty or not); otherwise a non-empty rectangle is
  // united with it.
  void AddArea(const FloatRect& rect);
  void ClearArea() { area = FloatRect::EmptyBounds(); }
  // The deferred area joins the area (by AddArea's rule) and is emptied; whether the area is now
  // not empty.
  bool TakeDeferredArea();
  // The mirror: the area joins the deferred area and is emptied.
  void DeferArea();
  // The image's geometric bounds; empty without an image.
  void GetImageBounds(FloatRect& out) const;
  // The pixel area of the rectangle that lies within the image; empty without an image.
  IntRect ClipToImage(const FloatRect& rect) const;
  // The image's pixels within the rectangle, checkered when `alternate` is set. Null when there
  // is no image or the rectangle lies outside it. `scale` is not used.
  P<IPixelEnumerator> NewPixelEnumerator(const FloatRect& rect, double scale,
                                         bool alternate) const;

  // One update: the deferred area is taken back in, and when there is anything to redraw the
  // function renders the part of it inside the image; then the area is cleared. When the function
  // raises EUserInterrupted the area is deferred for the next update and the error passes on; any
  // other error leaves the area as it stands. Whether anything was rendered.
  using RenderFn = std::function<void(CDbImage& image, const IntRect& pixels)>;
  bool Update(const RenderFn& render);

  CDbImage* GetImage() const { return image.get(); }

 private:
  friend P<CDrawContext> CreateDrawContext(const FloatRect& rect);
  CDrawContext() = default;

  P<CDbImage> image;
  FloatRect area = FloatRect::EmptyBounds();
  FloatRect deferred = FloatRect::EmptyBounds();
};

// A new context over the rectangle: its edges ordered and snapped outward to whole numbers, an
// image of that size, the area the whole rectangle and nothing deferred. EOutOfMem when the
// rectangle has no area once snapped.
P<CDrawContext> CreateDrawContext(const FloatRect& rect);
