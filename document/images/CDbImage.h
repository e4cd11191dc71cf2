#pragma once
// CDbImage: the bitmap element, a rectangle of 32-bit pixels placed in document pixel
// coordinates. Besides its pixels it carries a pixel selection (an 8-bit mask) and its attached
// element, the element a bitmap tool is building on top of the image (a brush stroke being
// painted) that rides with it until it is merged.
//
// Renderings of every element are images too; the element base makes them transparent
// (NoPixelValue) over the element's painted bounds and composites them with the blending
// operations below.
//
// What is here: construction and copies, pixel access, bounds, content bounds and trimming,
// blending one image into another (normal and replace blending), coverage from the alpha or the
// grey value, and the element operations an image answers as a plain bitmap. Floating pixels,
// the bitmap's own drags, resampling transforms and its own drawing come with the rest of the
// bitmap element.

#include <cstdint>

#include "base/IntRect.h"
#include "document/elements/CDbElement.h"
#include "document/pixels/CPixelBuffer.h"

class CDbMask;

class CDbImage : public CDbElement {
 public:
  // An empty image (no pixels).
  CDbImage();
  // Pixels over the rectangle, each `fill`; EOutOfMem for an empty rectangle.
  CDbImage(const IntRect& rect, ArgbPixel fill);
  // The element part copied (CDbElement copy), the pixels copied, the attached element duplicated and
  // the selection copied.
  CDbImage(const CDbImage& other);
  CDbImage& operator=(const CDbImage& other);
  ~CDbImage() override;
  void Swap(CDbImage& other);

  // Whoever writes pixels through the buffer calls MarkPixelsChanged afterwards, so that the
  // content bounds are measured again.
  CPixelBuffer& GetPixelBuffer() { return mPixels; }
  void MarkPixelsChanged() { mPixelsChanged = true; }
  const CPixelBuffer& GetPixelBuffer() const { return mPixels; }
  IntRect GetPixelBounds() const { return *mPixels.GetBounds(); }

  // NoPixelValue outside the bounds.
  ArgbPixel GetPixel(int32_t x, int32_t y) const;
  // The part of the rectangle inside the bounds, into / from caller memory that covers the whole
  // rectangle (rowBytes apart); the rest of the memory is untouched. Writing marks the pixels
  // changed when anything was written.
  void GetPixels(const IntRect& rect, uint32_t* dst, int32_t rowBytes) const;
  void SetPixels(const IntRect& rect, const uint32_t* src, int32_t rowBytes);
  // Nothing outside the bounds.
  void SetPixel(int32_t x, int32_t y, ArgbPixel value);
  // The rectangle's pixels into the buffer (rowBytes apart); pixels outside the image read `fill`.
  void ReadPixelsFilled(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                        ArgbPixel fill) const;
  // The four edges of the rectangle (right and bottom at right - 1 and bottom - 1) set to the
  // value, clipped to the image.
  void DrawRectFrame(const IntRect& rect, ArgbPixel value);

  // The bounds of the pixels whose alpha is above the threshold; (INT32_MAX, INT32_MAX,
  // -INT32_MAX, -INT32_MAX) when there are none, (0, 0, 0, 0) for an image without pixels.
  IntRect GetAlphaBounds(uint8_t threshold) const;
  // The bounds of the pixels with alpha above 0, kept until the pixels change.
  const IntRect& GetContentBounds();
  // Shrinks the buffer to the pixels whose alpha is above the trim threshold; false when nothing
  // changes.
  bool TrimToContent();

  P<CDbMask> GetPixelSelection() const;
  // Stores the mask, cut to the image when it reaches outside; null clears the selection.
  void SetPixelSelection(CDbMask* mask);
  P<CDbElement> GetAttachedElement() const { return mAttachedElement; }
  void SetAttachedElement(CDbElement* element) { mAttachedElement = element; }

  // A new mask over `rect` holding, per pixel, the alpha (component 0) or the grey value times
  // the alpha / 255 (component -1); pixels outside the image read `fill`.
  P<CDbMask> ChannelToMask(int32_t component, uint8_t fill, const IntRect& rect) const;

  // The source's pixels of the rectangle blended into the destination (the rectangle clipped to
  // both images) with the opacity and blend mode; through the mask (0 outside it) or through
  // coverage bytes that cover exactly the rectangle, `coverageStride` bytes per row.
  static void BlendInto(const CDbImage& source, CDbImage& destination, const IntRect& rect,
                        uint8_t opacity, uint8_t blendMode);
  static void BlendIntoWithMask(const CDbImage& source, CDbImage& destination,
                                const CDbMask& mask, const IntRect& rect, uint8_t opacity,
                                uint8_t blendMode);
  static void BlendIntoWithCoverage(const CDbImage& source, CDbImage& destination,
                                    const IntRect& rect, const uint8_t* coverage,
                                    int32_t coverageStride, uint8_t opacity, uint8_t blendMode);

  // --- Element operations ---
  // Kinds 0 and 1: the pixel bounds (0, 0, 0, 0 without pixels); other kinds: the base.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  // Pixels, content bounds and selection move by the offset rounded half away from zero; the
  // base then moves the mask and the renderings by the offset itself.
  void Offset(double dx, double dy, int32_t flags) override;
  // The attached element's renderings too, then the base.
  void InvalidateCache(uint32_t bits) override;
  // The base, then no pixel selection.
  void Deselect() override;
  // A copy moved by a translation by whole numbers (or none); resampling transforms come with
  // the bitmap transforms and throw EInternalError here.
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  // A bitmap's selection is drawn with its own feedback (DrawOwnFeedback); nothing here.
  void DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) override;
  bool IsBitmap() const override { return true; }
  int32_t GetTypeNameId() const override { return 13042; }
  // Its pixels, source-over.
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override;
  // The mask this bitmap gives as the mask of another element: its alpha (mask flag 0x01) or its
  // grey value times its alpha, over the image united with the area and cut to the clip; outside
  // the pixels 255 with auto-expand (0x20), else 0. With a mask or live effects of its own, the
  // same taken from its final rendering.
  P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                             const FloatRect* clip) override;

 private:
  template <typename BlendRow>
  static void BlendRows(const CDbImage& source, CDbImage& destination, const IntRect& area,
                        BlendRow&& blendRow);

  CPixelBuffer mPixels;
  P<CDbElement> mAttachedElement;
  P<CDbMask> mPixelSelection;
  IntRect mContentBounds;
  bool mPixelsChanged = true;
};

// A new image over the rectangle with every pixel `fill`; EOutOfMem for an empty rectangle.
P<CDbImage> NewImageBuffer(const IntRect& rect, ArgbPixel fill);
// A new image copied from the source.
P<CDbImage> NewDbImage(const CDbImage& source);

// The resampling flags of a transform of the kind (0 export, 1 edit, 2 image size, 3 instance):
// chosen by the transform-mode preference of the kind; without preferences 0x480.
uint32_t GetTransformResampling(int32_t kind);
