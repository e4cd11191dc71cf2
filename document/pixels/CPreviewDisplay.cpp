#include "document/pixels/CPreviewDisplay.h"

#include <cmath>
#include <limits>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/images/CDbImage.h"
#include "document/pixels/CPixelFeeder.h"
#include "document/pixels/Compositing.h"
#include "document/pixels/PixelFeederServices.h"
#include "document/pixels/PreviewDisplayServices.h"
#include "document/pixels/RasterFills.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/root/CDbRootElem.h"
#include "document/undo/UndoDatabaseServices.h"
#include "document/services/ColorModels.h"
#include "document/services/DocumentNavigation.h"

namespace {

constexpr ArgbPixel kNoPixel = 0xFFFFFF00;

// Replaces one colour by another over the runs it is given; remembers whether any pixel changed.
class StSwapPixelsProcessor final : public TPixelReadWriteProcessor {
 public:
  StSwapPixelsProcessor(ArgbPixel from, ArgbPixel to) : from(from), to(to) {}
  bool Process(const IntRect& part, uint32_t* values, int32_t rowBytes) override {
    if (ReplaceColorInRect(part, values, rowBytes, from, to)) changed = true;
    return true;
  }
  bool changed = false;

 private:
  ArgbPixel from;
  ArgbPixel to;
};

// floor(v) as a pixel coordinate; false for NaN and values beyond 32 bits.
bool PixelCoordinate(float v, int32_t& out) {
  const double f = std::floor(static_cast<double>(v));
  if (!(f >= std::numeric_limits<int32_t>::min() && f <= std::numeric_limits<int32_t>::max()))
    return false;
  out = static_cast<int32_t>(f);
  return true;
}

// Differs when the values are not equal, NaN included.
bool Differs(double a, double b) { return !(a == b); }

IPreviewDisplayServices gDefaultPreviewServices;
IPreviewDisplayServices* gPreviewServices = &gDefaultPreviewServices;

// Whether the web layer's cel for the current state is locked; a page without a web layer, or a
// web layer without a cel for the state, has none to lock.
bool IsWebCelLocked(CDbDatabase& document) {
  P<CDbRootElem> root = document.GetRootElem();
  if (!root) return false;
  P<CDbLayer> layer;
  try {
    layer = root->GetWebLayer();
  } catch (const EInternalError&) {
    return false;
  }
  if (!layer) return false;
  P<CDbCel> cel = layer->GetCelIfAny(GetNavigationServices().GetCurrentState(&document));
  return cel && cel->IsLocked();
}

}  // namespace

IPreviewDisplayServices& GetPreviewDisplayServices() { return *gPreviewServices; }

void SetPreviewDisplayServices(IPreviewDisplayServices* services) {
  gPreviewServices = services ? services : &gDefaultPreviewServices;
}

bool CPreviewDisplay::IsNavigationTool(CTool* tool, bool& isSelectionTool) {
  isSelectionTool = false;
  if (!tool) return false;
  switch (GetPreviewDisplayServices().GetToolKind(tool)) {
    case PreviewToolKind::kNavigation:
      return true;
    case PreviewToolKind::kSelection:
      isSelectionTool = true;
      return false;
    case PreviewToolKind::kOther:
      break;
  }
  return false;
}

bool SelectSliceAtPoint(CDbElement* webObject, CDbElement* element, const FloatPoint* point,
                        CDbDatabase* document) {
  if (!webObject || !element || !point || !document) return false;
  FloatRect painted = FloatRect::EmptyBounds();
  webObject->GetBounds(kBoundsPainted, painted, P<CKpObject>());
  if (!GetElementServices().IsSlice(webObject)) return false;
  if (painted.top > painted.bottom || painted.left > painted.right) return false;
  // Edges count as inside; a NaN coordinate fails every comparison and lies outside.
  if (!(painted.left <= point->x && point->x <= painted.right && painted.top <= point->y &&
        point->y <= painted.bottom))
    return false;
  IPreviewDisplayServices& services = GetPreviewDisplayServices();
  if (!services.WebObjectContainsPoint(webObject, *point)) return false;
  if (IsWebCelLocked(*document)) return false;
  services.SelectOnly(document, element);
  GetUndoDatabaseServices().InvalidateRenderer(document);
  return true;
}

void CPreviewDisplay::InvalidateSliceGrid() {
  if (mSliceGrid && mFirstState) mGridRebuild = 1;
}

ArgbPixel CPreviewDisplay::SampleColor(const FloatPoint& point, int32_t radius, bool* found) const {
  if (found) *found = false;
  if (!mPreviewImage) return kNoPixel;
  int32_t x = 0, y = 0;
  if (!PixelCoordinate(point.x, x) || !PixelCoordinate(point.y, y)) return kNoPixel;
  bool inside = false;
  const ArgbPixel colour = CDbImage::SampleColor(*mPreviewImage, x, y, radius, inside);
  if (found) *found = inside;
  return colour;
}

ArgbPixel CPreviewDisplay::ContrastColor(ArgbPixel colour) {
  double h = 0, l = 0, s = 0;
  RgbToHsl((colour >> 8) & 0xFF, (colour >> 16) & 0xFF, colour >> 24, &h, &l, &s);
  double r = 0, g = 0, b = 0;
  HslToRgb(h + 128, 255 - l, 255, &r, &g, &b);
  return static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(g) << 16 |
         static_cast<uint32_t>(b) << 24 | 0xF7;
}

bool CPreviewDisplay::HighlightColor(bool on, ArgbPixel colour) {
  if (on) {
    if (mOutOfDate || mHighlight) return false;
    mHighlightedColor = colour;
    mContrastColor = ContrastColor(colour);
    mHighlight = 1;
    return SwapPixels(mHighlightedColor, mContrastColor);
  }
  if (!mHighlight) return false;
  mHighlight = 0;
  if (mOutOfDate) return false;
  return SwapPixels(mContrastColor, mHighlightedColor);
}

bool CPreviewDisplay::SwapPixels(ArgbPixel from, ArgbPixel to) {
  if (!mPreviewImage) return false;
  FloatRect bounds = FloatRect::EmptyBounds();
  GetPixelFeederServices().GetElementGeometricBounds(*mPreviewImage, bounds);
  StSwapPixelsProcessor swap(from, to);
  mPreviewImage->ProcessPixelsReadWrite(FloatRectToIntRect(bounds), swap);
  return swap.changed;
}

void CPreviewDisplay::SetStateImages(IVector* images) { mStateImages = P<IVector>(images); }
void CPreviewDisplay::SetScratchImage(CDbImage* image) { mScratchImage = P<CDbImage>(image); }

void CPreviewDisplay::SetViewing(bool begin) {
  if (!begin) {
    if (--mViewerCount < 0) mViewerCount = 0;
    if (mViewerCount == 0) mScratchImage = nullptr;
    return;
  }
  if (mViewerCount++ != 0) return;
  if (!mFirstState || mOutOfDate || !mSliceGrid || !mPreviewImage || !mStateImages) return;
  P<CDbImage> first;
  try {
    if (mStateImages->Count() > 0) first = DynamicPointerCast<CDbImage>(mStateImages->At(0));
  } catch (...) {
    // A state picture that cannot be had leaves the preview as it is.
    first = nullptr;
  }
  if (!first) return;
  FloatRect bounds = FloatRect::EmptyBounds();
  GetPixelFeederServices().GetElementGeometricBounds(*mPreviewImage, bounds);
  CDbImage::BlendInto(*first, *mPreviewImage, FloatRectToIntRect(bounds), 255, kBlendReplace);
  const int32_t rows = mSliceGrid->GetRowCount();
  const int32_t columns = mSliceGrid->GetColumnCount();
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      if (TPreviewSliceCell* cell = mSliceGrid->GetCell(i, j)) cell->shownState = cell->pendingState = 0;
    }
  }
}

P<CDb8BitImage> CPreviewDisplay::GetPreviewImage(CDbDatabase* document) {
  if (mViewerCount <= 0) SetViewing(true);
  if (!document) return mPreviewImage;
  IPixelFeederServices& services = GetPixelFeederServices();
  FloatRect canvas = FloatRect::EmptyBounds();
  // Without a known canvas there is nothing to size a new preview by.
  if (!services.GetCanvasRect(*document, canvas)) return mPreviewImage;
  if (mPreviewImage) {
    FloatRect b = FloatRect::EmptyBounds();
    services.GetElementGeometricBounds(*mPreviewImage, b);
    const float bw = b.right - b.left, bh = b.bottom - b.top;
    const float cw = canvas.right - canvas.left, ch = canvas.bottom - canvas.top;
    if (Differs(b.left, canvas.left) || Differs(b.top, canvas.top) || Differs(bw, cw) ||
        Differs(bh, ch))
      mPreviewImage = nullptr;
  }
  if (mPreviewImage) return mPreviewImage;
  const int32_t state = GetNavigationServices().GetCurrentState(document);
  P<CPixelFeeder> feeder = NewStatePixelFeeder(state);
  FloatRect outward = canvas;
  RoundRectOutward(outward);
  const IntRect size = FloatRectToIntRect(outward);
  P<CDb8BitImage> image = CDb8BitImage::NewDb8BitImage(size, feeder.get());
  image->MoveTo({canvas.left, canvas.top}, 0);
  mPreviewImage = image;
  return image;
}
