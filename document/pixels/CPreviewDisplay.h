#pragma once
// The preview display of one export-option set: the picture of the document as the export will
// look, which views show in preview mode, sample colours from, and highlight palette colours in.
// The export pipeline keeps it up to date (it sets the preview and state images, the slice grid
// and the first-state and out-of-date flags when it rebuilds); this class holds what the views
// use of it.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "document/pixels/CDb8BitImage.h"

class CDbDatabase;
class CDbElement;
class CDbImage;
class CTool;
class IVector;

// A cell of the document's slice grid as the preview uses it: the state its pixels show in the
// preview image, and the state it is waiting to show (0: none).
struct TPreviewSliceCell {
  int32_t shownState = 0;
  int32_t pendingState = 0;
};

// The slices of the document as rows and columns of cells, kept by the HTML export.
class IPreviewSliceGrid : public virtual CKpObject {
 public:
  virtual int32_t GetRowCount() = 0;
  virtual int32_t GetColumnCount() = 0;
  // Owned by the grid; null when it holds no cells.
  virtual TPreviewSliceCell* GetCell(int32_t row, int32_t column) = 0;
};

class CPreviewDisplay : public virtual CKpObject {
 public:
  // Out of date until the pipeline first builds it.
  CPreviewDisplay() = default;

  bool IsOutOfDate() const { return mOutOfDate != 0; }
  // Asks for the slice grid to be rebuilt at the next update, when a grid built for the first
  // state is there.
  void InvalidateSliceGrid();
  // The preview's colour at the point (its pixel, or the average of the square of `radius`
  // around it); NoPixelValue with found false outside the picture or without one.
  ArgbPixel SampleColor(const FloatPoint& point, int32_t radius, bool* found) const;
  // Stands a colour of high contrast in for every pixel of `colour` (on), or puts them back
  // (off). True when pixels changed; refused while out of date or already highlighting.
  bool HighlightColor(bool on, ArgbPixel colour);
  // A view begins or ends showing the preview. The first viewer gets the first state's pixels
  // back into the preview; the last one leaving drops the scratch image.
  void SetViewing(bool begin);
  // The preview image for the document's canvas (retained), made anew for the current state
  // when the canvas moved or changed size; begins a viewing when none is counted.
  P<CDb8BitImage> GetPreviewImage(CDbDatabase* document);

  // --- kept up to date by the export pipeline
  void SetPreviewImage(CDb8BitImage* image) { mPreviewImage = P<CDb8BitImage>(image); }
  const P<CDb8BitImage>& GetCurrentPreviewImage() const { return mPreviewImage; }
  void SetStateImages(IVector* images);
  void SetSliceGrid(IPreviewSliceGrid* grid) { mSliceGrid = P<IPreviewSliceGrid>(grid); }
  void SetScratchImage(CDbImage* image);
  const P<CDbImage>& GetScratchImage() const { return mScratchImage; }
  void SetFirstState(bool on) { mFirstState = on ? 1 : 0; }
  void SetOutOfDate(bool on) { mOutOfDate = on ? 1 : 0; }
  bool IsGridRebuildPending() const { return mGridRebuild != 0; }
  void SetGridRebuildPending(bool on) { mGridRebuild = on ? 1 : 0; }
  int32_t GetViewerCount() const { return mViewerCount; }
  bool IsHighlighting() const { return mHighlight != 0; }

  // Whether the tool works over the preview as in the normal view (zoom and pan: true); a
  // selection tool answers false with `isSelectionTool` set, so that its cursor is shown. Null:
  // false.
  static bool IsNavigationTool(CTool* tool, bool& isSelectionTool);

  // The colour standing in for `colour` while it is highlighted: hue turned half way, lightness
  // mirrored, full saturation, alpha 247.
  static ArgbPixel ContrastColor(ArgbPixel colour);

 private:
  bool SwapPixels(ArgbPixel from, ArgbPixel to);

  P<CDb8BitImage> mPreviewImage;
  P<IVector> mStateImages;
  P<IPreviewSliceGrid> mSliceGrid;
  P<CDbImage> mScratchImage;
  uint8_t mFirstState = 0;
  uint8_t mOutOfDate = 1;
  uint8_t mGridRebuild = 0;
  uint8_t mHighlight = 0;
  ArgbPixel mHighlightedColor = 0;
  ArgbPixel mContrastColor = 0;
  int32_t mViewerCount = 0;
};

// A click at `point` on the web object of the document's preview: when the object is a slice
// whose painted bounds (edges included) and own shape hold the point, and the web layer's cel of
// the current state is not locked, `element` (the web object itself, or the button instance that
// carries it) becomes the only selected element and the document is drawn again. True when the
// click was taken; false for any null argument.
bool SelectSliceAtPoint(CDbElement* webObject, CDbElement* element, const FloatPoint* point,
                        CDbDatabase* document);
