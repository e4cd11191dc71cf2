#pragma once
// A bitmap as the source of platform pixel drawing: the pixels of a rectangle of the image scaled
// by nearest sampling (pixel (x, y) of the scaled picture is image pixel (floor(x / scale),
// floor(y / scale))). The image is not retained: it must outlive the drawing.

#include "base/IntRect.h"
#include "document/images/CDbImage.h"
#include "platform/QuickDraw.h"

class StPixelSourceImage final : public StPixelSource {
 public:
  explicit StPixelSourceImage(const CDbImage* image) : image(image) {}

  void GetPixels(const Rect& r, double scale, UInt32* buffer, SInt32 rowBytes) override {
    if (image) image->GetPixelsScaled(IntRect{r.left, r.top, r.right, r.bottom}, scale, buffer, rowBytes);
  }

 private:
  const CDbImage* image;
};
