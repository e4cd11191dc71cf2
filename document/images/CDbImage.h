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
// Floating pixels: selected pixels lifted off the image (FloatSelection) ride above it while
// they are moved (MoveSelection) and are merged back by CommitFloatingPixels. While pixels float,
// the pixel selection is their alpha and moves with them.
//
// Every change of the main pixels marks them changed, so that the content bounds are measured
// again. Operations that build new buffers build them aside and exchange them at the end: a
// failure leaves the image as it was.

#include <cstdint>

#include "base/CKpMutex.h"
#include "base/IntRect.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CToolMouseRecord.h"
#include "document/pixels/CPixelBuffer.h"

class CDbMask;
struct CompositeParams;
class IUndoable;
class ImagePixelSnapshot;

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
  // ReadPixels under its older name.
  void ReadPixelsFilled(const IntRect& rect, ArgbPixel* buffer, int32_t rowBytes,
                        ArgbPixel fill) const {
    ReadPixels(rect, buffer, rowBytes, fill);
  }
  // The four edges of the rectangle (right and bottom at right - 1 and bottom - 1) set to the
  // value, clipped to the image.
  void DrawRectFrame(const IntRect& rect, ArgbPixel value);

  // The bounds of the pixels whose alpha is above the threshold; (INT32_MAX, INT32_MAX,
  // -INT32_MAX, -INT32_MAX) when there are none, (0, 0, 0, 0) for an image without pixels.
  IntRect GetAlphaBounds(uint8_t threshold) const;
  // The same for the pixels whose value differs from the colour.
  IntRect GetColorBounds(ArgbPixel colour) const;
  // Whether every pixel is one value, stored in `colour`; true with NoPixelValue for an empty
  // image.
  bool IsMono(ArgbPixel& colour) const;
  // The colour bytes of rect (clipped) inverted, alpha kept.
  void InvertPixels(const IntRect& rect);
  // The bounds of the pixels with alpha above 0, kept until the pixels change.
  const IntRect& GetContentBounds();
  // Shrinks the buffer to the pixels whose alpha is above the trim threshold; false when nothing
  // changes.
  bool TrimToContent();

  P<CDbMask> GetPixelSelection() const;
  // Stores the mask, cut to the image when it reaches outside; null clears the selection.
  void SetPixelSelection(CDbMask* mask);
  // The element a bitmap tool is building on top of the image; null for none.
  P<CDbElement> GetDingleberry() const { return mDingleberry; }
  void SetDingleberry(CDbElement* element) { mDingleberry = element; }
  P<CDbElement> GetAttachedElement() const { return mDingleberry; }
  void SetAttachedElement(CDbElement* element) { mDingleberry = element; }

  // A new image sharing the buffer's pixels.
  static P<CDbImage> NewFromPixelBuffer(const CPixelBuffer& pixels);

  // --- Buffers ---
  CPixelBuffer& GetFloatingPixelBuffer() { return mFloatingPixels; }
  const CPixelBuffer& GetFloatingPixelBuffer() const { return mFloatingPixels; }
  bool HasFloatingPixels() const { return !mFloatingPixels.IsEmpty(); }
  // Shares the buffer's pixels; the image takes its bounds.
  void SetPixelBuffer(const CPixelBuffer& pixels);
  // A new buffer over rect, every pixel `fill`.
  void ResetPixels(const IntRect& rect, ArgbPixel fill);
  // CPixelBuffer::Fill: rect must lie inside the image (EOutOfBounds otherwise).
  void SetRectColor(const IntRect& rect, ArgbPixel value);
  // A colour blended into rect (clipped) through the optional mask; a replacing fill of the whole
  // image without a mask makes every tile uniform.
  void FillPixels(const IntRect& rect, ArgbPixel colour, uint8_t blendMode, CDbMask* mask);
  void ProcessPixels(const IntRect& rect, TPixelReadOnlyProcessor& p) const;
  void ProcessPixelsReadWrite(const IntRect& rect, TPixelReadWriteProcessor& p);
  // Through the process-wide walk slots: half of the work may run on the pixel worker.
  void ProcessPixelsTwoThreads(const IntRect& rect, TPixelReadOnlyProcessor& a,
                               TPixelReadOnlyProcessor& b) const;
  void ProcessPixelsReadWriteTwoThreads(const IntRect& rect, TPixelReadWriteProcessor& a,
                                        TPixelReadWriteProcessor& b);
  // `out` receives the pixels of rect (NoPixelValue outside the image); the whole image is shared,
  // a buffer of the right size is reused.
  void CopyPixelsTo(const IntRect& rect, CPixelBuffer& out) const;
  // The source's pixels of rect (clipped to both) into the image.
  void CopyPixelsFrom(const IntRect& rect, const CPixelBuffer& source);
  void BlendFrom(const CDbImage& source, const IntRect& rect, uint8_t opacity, uint8_t blendMode);
  void BlendFromWithMask(const CDbImage& source, const CDbMask& mask, const IntRect& rect,
                         uint8_t opacity, uint8_t blendMode);
  // Grows the buffer to the union with rect (new pixels `fill`); never shrinks.
  void ResizeBuffer(const IntRect& rect, ArgbPixel fill);
  // Commits floating pixels, then gives the buffer exactly rect (empty: no pixels).
  void CropToRect(const IntRect& rect);

  // --- Floating pixels ---
  // Lifts the selected pixels into the floating buffer (cut: removing them from the image); when
  // pixels already float and cut is false, stamps a copy of them onto the image. EInternalError
  // without a selection.
  void FloatSelection(bool cut);
  // Merges the floating pixels into the image and empties the floating buffer. Floating pixels
  // beyond the image grow it first: nothing painted is dropped.
  void CommitFloatingPixels();
  // Moves the selection and/or the floating pixels; `changed` receives the union of the old and
  // new rectangles (the empty sentinel when nothing moved).
  void MoveSelection(int32_t dx, int32_t dy, bool moveMask, bool movePixels, IntRect& changed);

  // --- Reads beyond the image and at other scales ---
  // Every pixel of rect: the image's inside, `fill` outside.
  void ReadPixels(const IntRect& rect, uint32_t* dst, int32_t rowBytes, ArgbPixel fill) const;
  // ReadPixels with the floating pixels composited over the result.
  void ReadCompositePixels(const IntRect& rect, uint32_t* dst, int32_t rowBytes,
                           ArgbPixel fill) const;
  // Every pixel of rect: the image pixel at the position clamped into the image. EOutOfBounds for
  // an empty image.
  void ReadPixelsClamped(const IntRect& rect, uint32_t* dst, int32_t rowBytes) const;
  // rect in coordinates scaled by `scale`: each output pixel is the image pixel at
  // (floor(x / scale), floor(y / scale)); left untouched where that lies outside the image.
  void GetPixelsScaled(const IntRect& rect, double scale, uint32_t* dst, int32_t rowBytes) const;

  // Point samplers at 16.16 fixed-point positions relative to the snapshot's top-left. Their
  // arithmetic is 64-bit, so every position reads its own pixels (or the outside value), also at
  // the ends of the range; positions are made with ToSamplerFixed, which refuses what 16.16
  // cannot hold.
  static ArgbPixel SampleNearest(int32_t fx, int32_t fy, const ImagePixelSnapshot& source);
  static ArgbPixel SampleBilinear(int32_t fx, int32_t fy, const ImagePixelSnapshot& source);
  static ArgbPixel SampleBicubic(int32_t fx, int32_t fy, const ImagePixelSnapshot& source);
  using Sampler = ArgbPixel (*)(int32_t, int32_t, const ImagePixelSnapshot&);
  // A pixel offset as 16.16 fixed point; EBadParam beyond -32768 .. 32767 whole pixels (or not
  // finite), where the fixed-point form would wrap to another pixel.
  static int32_t ToSamplerFixed(double pixels);
  // Nearest, bilinear, bicubic.
  static const Sampler kSamplers[3];

  // Whether the image draws itself: not in drawing mode 1 of a view, and with its attached
  // element, or without an applied mask and live effects.
  bool CanDrawDirectly(int32_t viewDrawingMode) const;
  // While above 0, InvalidateCache does nothing.
  void LockInvalidation() { ++mInvalidateLock; }
  void UnlockInvalidation() { --mInvalidateLock; }
  CKpMutex& GetLock() { return mLock; }

  // A new mask over `rect` (the whole image when rect is empty) holding one byte of each pixel:
  // bit shift 0 alpha, 8 red, 16 green, 24 blue, -1 the grey value times the alpha / 255; values
  // outside the image are `fill`. EBadParam when rect and the image are both empty.
  P<CDbMask> ChannelToMask(int32_t component, uint8_t fill, const IntRect& rect) const;

  // --- Operations on many pixels at once ---
  // A copy of the image (floating pixels committed) with the element merged into it through the
  // image's pixel selection and/or the mask: a bitmap blended with its own opacity and blend mode,
  // any other element drawn. EBadParam for a null element or an image with an attached element.
  static P<CDbImage> NewWithElementMerged(const CDbImage& image, CDbElement* element,
                                          const CDbMask* mask);
  // The colour stamped into rect (clipped) through the coverage mask (0 outside it) with the
  // stamp row procedure of the kind (0 capped, 1 plain, 2 lightened by the texture); without
  // params full opacity and no texture. The texture is the texture's pattern mask (its bounds
  // starting at (0, 0)), repeated from (originX, originY); null for none. EBadParam for a kind
  // without a procedure.
  static void Stamp(CDbImage& image, const IntRect& rect, ArgbPixel colour,
                    const CDbMask& coverage, uint8_t kind, const CDbMask* texture,
                    int32_t originX, int32_t originY, const CompositeParams* params);
  // Noise of amount percent (0 .. 100) added to the colour channels of rect (clipped), one value
  // for all three or one per channel; the same region in the same tiling gets the same noise.
  static void AddNoise(CDbImage& image, const IntRect& rect, int32_t amount, bool perChannel);
  // A Gaussian blur of sigma of the source's pixels around rect into the destination; the margin
  // of radius ceil(3 sigma) around rect is written too, as far as the source extends. Sigma 0 copies
  // the pixels unchanged. EBadParam for an empty rect or grown rect, or a negative or non-finite
  // sigma.
  static void GaussianBlur(const CDbImage& source, CDbImage& destination, const IntRect& rect,
                           double sigma);
  // The same result, each pass shared with the pixel worker by line parity.
  static void GaussianBlurTwoThreads(const CDbImage& source, CDbImage& destination,
                                     const IntRect& rect, double sigma);
  using GaussianBlurProc = void (*)(const CDbImage&, CDbImage&, const IntRect&, double);
  // The blur that callers use; the pixel worker's start-up may install a two-thread form.
  static GaussianBlurProc GaussianBlurSlot;
  // The rectangle's frame and both diagonals, in the colour (clipped to the image).
  static void DrawCrossedBox(CDbImage& image, const IntRect& rect, ArgbPixel colour);
  // The mean of each channel over the pixels whose mask value is not 0 (each scaled by the mask
  // value when weighted); NoPixelValue when nothing counted or the two do not overlap.
  static ArgbPixel AverageColorUnderMask(const CDbImage& image, const CDbMask& mask,
                                         bool weighted);
  // The pixel at (x, y), or the truncated mean of the square of the radius around it cut to the
  // image; NoPixelValue and found false outside the image.
  static ArgbPixel SampleColor(const CDbImage& image, int32_t x, int32_t y, int32_t radius,
                               bool& found);
  // Whether every pixel of rect (clipped) is one colour, stored in `colour`; true with
  // NoPixelValue for an empty image or rectangle.
  static bool IsSingleColor(const CDbImage& image, const IntRect& rect, ArgbPixel& colour);
  // A copy whose pixels are grey 255 - grey value, alpha kept.
  static P<CDbImage> NewInvertedLuminanceCopy(const CDbImage& image);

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
  // The base, then no pixel selection, then the floating pixels committed.
  void Deselect() override;
  // A single-point pick with flag 0x02 passes through pixels whose alpha times the opacity is 15
  // or less; other picks are the base's.
  bool HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
               double tolerance, int32_t flags, int32_t state) override;
  // The transformed copy. Without a matrix and with flag 0x0004 or 0x0008 a plain copy (trimmed
  // to its visible pixels with 0x0002); a translation by whole numbers moves a copy; any other
  // matrix makes a new image over the transformed rectangle snapped to whole pixels, its pixels
  // resampled at once (floating pixels merged first): a pure move never resamples, scaling
  // without rotation goes through ResizeSlot, anything else through the inverse mapping with the
  // sampler of the flags (0x0080 bicubic, 0x0040 bilinear, 0x0020 nearest). New pixels are
  // NoPixelValue, or opaque white with 0x4000. The selection follows the matrix. EBadParam for a
  // singular or non-finite matrix and for sources or results beyond kMaxTransformSide pixels on
  // a side.
  P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;

  // --- Transforms and resizing ---
  // The longest side a transformed image may have, source or result: sampler positions are
  // 16.16 fixed point.
  static constexpr int32_t kMaxTransformSide = 32767;
  using ResizeProc = P<CDbImage> (CDbImage::*)(const IntRect& target, uint32_t flags);
  // An image holding this image's pixels scaled onto target (kernel of the flags: kernel 0 goes
  // through Clone, the others through two separable passes of weight lists). The pixel worker's
  // start-up installs the two-thread form. EOutOfMem for an empty target.
  static ResizeProc ResizeSlot;
  P<CDbImage> ResizeOneThread(const IntRect& target, uint32_t flags);
  // The same result; each pass split in halves between the pixel worker and this thread.
  P<CDbImage> ResizeTwoThreads(const IntRect& target, uint32_t flags);
  // The platform's resampling filters scale sourceRect of source onto target of destination in
  // two passes, rows then columns: the cubic kernel (a = -1) when cubic, else Mitchell-Netravali
  // (B = C = 1/3), edge pixels repeated. The resize takes this road when the preference
  // OSBasedResample is on and neither side shrinks to 0.15 or below.
  static void ResampleVImage(const CDbImage& source, CDbImage& destination,
                             const IntRect& sourceRect, const IntRect& target, bool cubic);
  // A copy cut to the pixels whose alpha is above the threshold; null when there are none.
  P<CDbImage> NewTrimmedCopy(uint8_t threshold) const;
  // The change of the transform command for the bitmap being painted (the pick is its pick):
  // with a selection, the selected pixels lifted (cut unless keepPixels) and transformed, the new
  // selection their alpha, or only the outline when nothing visible floats; without one, the
  // whole image transformed. Performing it puts the result into this image.
  P<IUndoable> NewTransformUndoable(CPickInfo* pick, const CKpMatrix& matrix, bool keepPixels);
  // --- Picks and copies ---
  // A hidden image adds itself; a visible one nothing. Its mask is not visited.
  void CollectUndrawable(IVector* collector) override;
  // A copy without its transparent margins (trimmed to the pixels above "PixelTrimThreshold").
  P<CDbElement> MakeCopy(CDbRootElem* root) override;
  P<CDbImage> DuplicateCompact();
  // The pick names this image (its innermost element).
  bool IsPickedImage(const CPickInfo* pick) const;
  // ask set, the pick names this image and it has a pixel selection.
  bool HasPartialSubselection(CPickInfo* pick, bool ask) override;
  // Picked: the selected pixels as a new image (the floating pixels when there are any; faded
  // by a soft selection); null without a selection or when nothing visible is selected. Not
  // picked: a plain copy.
  P<CDbElement> CopySelectedPart(CPickInfo* pick, CDbRootElem* root) override;
  // Picked: a copy whose selected pixels are replaced by the colour (in proportion to a soft
  // selection), or whose floating pixels are thrown away; this image itself without a
  // selection. Not picked: null.
  P<CDbElement> TakeSubselection(CPickInfo* pick, bool flag, uint32_t colour) override;
  // With a partial pick: a copy whose selected pixels float, moved by the delta floored to whole
  // pixels (cut from the image unless keep); `out` receives the changed area. Otherwise the
  // moved copy, whose buffer also covers the area the image covered before (transparent, or
  // opaque white when it is the auto-expanding mask of the element it masks).
  P<CDbElement> CloneOffset(CPickInfo* pick, bool flag, const FloatPoint& delta, bool keep,
                            FloatRect& out, int32_t flags) override;
  // A copy whose selection outline is moved by the point floored to whole pixels; the pixels
  // stay. The element is not used.
  P<CDbImage> NewWithSelectionOffset(CDbElement* element, const FloatPoint& point) const;

  // --- Drags the bitmap runs itself ---
  // Moving its pixel selection (with or without the pixels) on the bitmap being painted, and
  // scaling by a corner. The press starts one (true) or refuses; a selection drag edits live
  // inside an untitled command, takes it back at the end and performs the result once more as
  // one recorded step (GetImageDragServices), so that undo sees one step; a corner drag ends in
  // the recorded transform (GetElementEditServices). Event bits: 0x04 constrain, 0x08 duplicate
  // (or scale about the centre), 0x10 move the pixels rather than the outline.
  bool BeginDrag(double zoom, const CToolMouseRecord& event, CUndoBuffer* undoBuffer,
                 CPickInfo* pick);
  void TrackDrag(CFeedbackContext& feedback, const CToolMouseRecord& event, CUndoBuffer* undoBuffer,
                 CPickInfo* pick);
  void EndDrag(CFeedbackContext& feedback, const CToolMouseRecord& event, CUndoBuffer* undoBuffer,
               CPickInfo* pick);
  // Takes back the open command of a selection drag.
  void CancelDrag(CUndoBuffer* undoBuffer);
  // Selected image: on the selection (value 128 or more) when there is one, else on a corner.
  bool HitsDragHandle(double zoom, const FloatPoint& point);
  bool HasDragUndoable() const { return mDragUndoable != nullptr; }
  bool IsScalingFromCenter(const CToolMouseRecord& event) const {
    return mTransforming && (event.modifiers & 0x08) != 0;
  }
  // Stays true after a drag until the next press.
  bool IsDragging() const { return mTransforming || mDraggingSelection; }
  bool IsDragRefused() const { return mDragRefused; }
  // The grabbed corner: 1 left, 2 right, 4 top, 8 bottom.
  uint32_t GetGrabbedEdges() const {
    return (mGrabLeft ? 1u : 0u) | (mGrabRight ? 2u : 0u) | (mGrabTop ? 4u : 0u) |
           (mGrabBottom ? 8u : 0u);
  }
  // The content bounds moved by the delta rounded half away from zero.
  void DrawDragFeedback(CFeedbackContext& feedback, const FloatPoint& delta);
  // The element's edit protocol runs these drags: the hover asks the handle, the press (with the
  // image's pick in `pick`, kept for the rest of the drag) begins, each move tracks, the release
  // ends, the end of the edit without a release cancels; the edit cursor shows scaling about the
  // centre, and the element is in edit mode while a selection drag holds its command open.
  bool HitsEditArea(double zoom, const CToolMouseRecord& mouse) override;
  bool StartEditTrack(double zoom, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                      P<CKpObject>& pick) override;
  bool IsInEditMode() const override { return HasDragUndoable(); }
  void DrawEditFeedback(CFeedbackContext& feedback, const CToolMouseRecord& mouse,
                        CUndoBuffer* undoBuffer, int32_t value) override;
  void TrackEdit(int32_t phase, const CToolMouseRecord& mouse, CUndoBuffer* undoBuffer,
                 int32_t value, bool flag) override;
  void EndEdit(CUndoBuffer* undoBuffer) override;
  bool WantsEditCursor(CKpGView* /*view*/, const CToolMouseRecord& mouse) override {
    return IsScalingFromCenter(mouse);
  }
  bool CanEditInPlace() const override { return true; }
  // Exchanges the pixels, floating pixels and selection with the other image.
  void SwapPixelContent(CDbImage& other);

  // A bitmap's selection is drawn with its own feedback (DrawOwnFeedback); nothing here.
  void DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) override;
  // The rectangle of the visible pixels, filled and with corner marks: red for kind 5, the mask
  // colour preference for a mask, else the highlight colour. Nothing for kind 2, for a fully
  // transparent image, or for the bitmap whose pixels are being edited.
  void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value,
                       bool maskFeedback) override;
  bool IsBitmap() const override { return true; }
  int32_t GetTypeNameId() const override { return 13042; }
  // Draws itself straight from its pixel buffer into the request's destination (with its floating
  // pixels over them, through the request's clip mask, then its attached element limited by the
  // pixel selection); with an enabled mask or live effects, or when it cannot draw directly, the
  // element base draws it.
  void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) override;
  // Renderings of a bitmap are copies of its pixels ("flat copies": floating pixels merged, no
  // selection), unless live effects or an enabled mask need the element's own machinery.
  // Flat copy when it draws itself directly, else the base.
  P<CDbImage> GetDisplayRendering(int32_t state) override;
  // A flat copy, whatever the arguments.
  P<CDbImage> RenderRaw(CProgressIndicator* progress, int32_t state) override;
  // With live effects and no enabled mask the base; otherwise the pixels of the clip (a flat
  // copy without one, or when it is the image's own rectangle); no mask is applied.
  P<CDbImage> RenderUnmasked(CProgressIndicator* progress, int32_t state,
                             const FloatRect* clip) override;
  // Without an enabled mask and live effects the same as RenderUnmasked; otherwise the base.
  P<CDbImage> RenderFinal(CProgressIndicator* progress, int32_t state, const FloatRect* clip,
                          bool flag) override;
  P<CDbImage> NewFlatCopy() const;
  // Its pixels with the floating pixels merged, source-over; nothing into itself.
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override;
  // The mask this bitmap gives as the mask of another element: its alpha (mask flag 0x01) or its
  // grey value times its alpha, over the image united with the area and cut to the clip; outside
  // the pixels 255 with auto-expand (0x20), else 0. With a mask or live effects of its own, the
  // same taken from its final rendering.
  P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                             const FloatRect* clip) override;

 private:
  P<CDbImage> Resize(const IntRect& target, uint32_t flags, bool twoThreads);
  // Draws through the enabled mask read as a bitmap band by band (the mask element itself, its
  // image form, its coverage or its rendering); false, with nothing drawn, when a bitmap tool's
  // element rides on either image or the mask gives nothing.
  bool DrawThroughMaskImage(CRenderRequest& request, uint8_t opacity, uint8_t blendMode);
  // The rectangle a corner drag to the point gives, snapped to whole pixels.
  FloatRect CalcTransformRect(const FloatPoint& point, double zoom, CDbDatabase* database,
                              const CToolMouseRecord& event) const;
  // The general resampling of Clone: c (floating pixels committed) mapped by o.
  P<CDbImage> ResampleByInverseMapping(P<CDbImage> c, CKpMatrix o, uint32_t flags);

  // The pixels of r with the floating pixels over them composited into the destination, band by
  // band, through the clip mask when there is one.
  void DrawCompositeBands(CDbImage& destination, const IntRect& r, const CDbMask* clip,
                          uint8_t opacity, uint8_t blendMode) const;

  CPixelBuffer mPixels;
  P<CDbElement> mDingleberry;
  P<CDbMask> mPixelSelection;
  CPixelBuffer mFloatingPixels;
  P<IUndoable> mDragUndoable;
  // The pick the press of the running drag came with; not copied.
  P<CPickInfo> mDragPick;
  IntRect mTransformStartBounds;
  IntPoint mDragStart;
  IntPoint mDragLast;
  double mDragZoom = 0;
  int32_t mInvalidateLock = 0;
  bool mDragRefused = false;
  bool mDragMaskOnly = false;
  bool mDragDuplicate = false;
  bool mDraggingSelection = false;
  bool mTransforming = false;
  // A selection drag has moved something since its press.
  bool mDragMoved = false;
  bool mGrabLeft = false, mGrabRight = false, mGrabTop = false, mGrabBottom = false;
  IntRect mContentBounds;
  bool mPixelsChanged = true;
  // Owned by each image; never copied or exchanged.
  CKpMutex mLock;
};

// A new image over the rectangle with every pixel `fill`; EOutOfMem for an empty rectangle.
P<CDbImage> NewImageBuffer(const IntRect& rect, ArgbPixel fill);
// A new image copied from the source.
P<CDbImage> NewDbImage(const CDbImage& source);


// The resampling flags of a transform of the kind (0 export, 1 edit, 2 image size, 3 instance):
// chosen by the transform-mode preference of the kind; without preferences 0x480.
uint32_t GetTransformResampling(int32_t kind);
