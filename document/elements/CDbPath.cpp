// The path element's lifecycle: construction and the factories, copying and cloning, the path
// attributes and fill handles, the snap-flag part of IDbHasPath, and the small overrides of the
// element base.

#include "document/elements/CDbPath.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "document/services/SelectionHighlight.h"
#include "base/CKpMatrix.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/contours/CBazInfoList.h"
#include "document/contours/CContour.h"
#include "document/elements/ElementPreferences.h"
#include "document/images/CDbImage.h"
#include "document/looks/CDbBrushPathLook.h"
#include "document/looks/CDbFillPathLook.h"
#include "libs/pathengine/PgPath.h"
#include "base/xml/CXMLData.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/NineSliceAttrTransform.h"

namespace {

// The fill-handle feedback value the path hands its fill look.
constexpr int32_t kFillHandleFeedback = 4;

// The parts that 9-slice scaling of the attributes replaces: brush look, fill look, handles.
constexpr int32_t kNineSliceAttrMask =
    kPathAttrBrushLook | kPathAttrFillLook | kPathAttrFillHandles;

// Clone flag 0x1: the fill handles and looks follow the matrix.
constexpr int32_t kCloneMapsAttributes = 0x0001;

// The look's transformed copy; null when the copy is not a path look.
P<IDbPathLook> TransformedLook(const P<IDbPathLook>& look, const CKpMatrix* matrix, int32_t flags) {
  if (!look) return nullptr;
  return DynamicPointerCast<IDbPathLook>(look->Copy(matrix, flags));
}

}  // namespace

// --- Construction and factories ---------------------------------------------------------------

CDbPath::CDbPath() = default;

CDbPath::~CDbPath() {
  // A brush still painting live drops its painting state before the looks go.
  if (mLiveMode == kLivePaintInto)
    if (auto* brush = dynamic_cast<CDbBrushPathLook*>(mBrushLook.get())) brush->EndPainting();
}

void CDbPath::TakeAttrs(const CPathAttrs& attrs) {
  mBrushLook = attrs.brushLook;
  mBrushColor = attrs.brushColor;
  mFillLook = attrs.fillLook;
  mFillColor = attrs.fillColor;
  mBrushTexture = attrs.brushTexture;
  mFillTexture = attrs.fillTexture;
  std::copy(std::begin(attrs.fillHandles), std::end(attrs.fillHandles), std::begin(mFillHandles));
  mFillOnTop = attrs.fillOnTop;
  mBrushPlacement = attrs.brushPlacement;
  mFillHandlesSet = 1;
}

P<CDbPath> NewDbPath(const CPathAttrs* attrs, const int32_t* randSeed,
                     const FloatPoint* textureOffset, int32_t pathOperation) {
  P<CDbPath> path = WithOutOfMem([] { return P<CDbPath>::Adopt(new CDbPath()); });
  if (attrs) path->TakeAttrs(*attrs);
  path->mTextureOffset = textureOffset ? *textureOffset : FloatPoint{};
  if (randSeed) path->SetRandSeed(*randSeed);
  path->mPathOperation = pathOperation;
  return path;
}

P<CDbPath> NewDbPathWithContour(const CPathAttrs* attrs, const int32_t* randSeed,
                                const FloatPoint* textureOffset, const P<CKpString>& label,
                                int32_t pathOperation) {
  P<CDbPath> path = NewDbPath(attrs, randSeed, textureOffset, pathOperation);
  path->AddContour(nullptr);
  path->mKindLabel = label;
  path->SetName(label);
  return path;
}

P<CDbPath> NewDbPathFromGeometry(const CPathAttrs* attrs, const int32_t* randSeed,
                                 const FloatPoint* textureOffset, const PgPath* geometry,
                                 int32_t pathOperation) {
  P<CDbPath> path = NewDbPath(attrs, randSeed, textureOffset, pathOperation);
  if (geometry) {
    // Every move starts a new contour, so the engine's contours become the path's, in the
    // engine's order.
    PgWalkCallbacks callbacks;
    callbacks.onMove = [](float x, float y, void* p) {
      static_cast<CDbPath*>(p)->CContourList::MoveTo({x, y});
    };
    callbacks.onLine = [](float x, float y, void* p) { static_cast<CDbPath*>(p)->LineTo({x, y}); };
    callbacks.onCurve = [](float c1x, float c1y, float c2x, float c2y, float x, float y, void* p) {
      static_cast<CDbPath*>(p)->CurveTo({c1x, c1y}, {c2x, c2y}, {x, y});
    };
    callbacks.onClose = [](void* p) { static_cast<CDbPath*>(p)->ClosePath(); };
    PgWalkPath(geometry, callbacks, path.get());
  }
  if (path->GetContourCount() == 0) return nullptr;
  return path;
}

P<CDbPath> NewCopyWithTextureOffset(CDbPath* path, const FloatPoint& offset) {
  if (!path) throw EBadParam();
  P<CDbPath> copy = path->NewEmptyContourList();
  copy->CopyContoursFrom(path, false);
  copy->mTextureOffset = offset;
  return copy;
}

P<CDbPath> NewCopyWithRandSeed(CDbPath* path, int32_t seed) {
  if (!path) throw EBadParam();
  P<CDbPath> copy = path->NewEmptyContourList();
  copy->CopyContoursFrom(path, false);
  copy->SetRandSeed(seed);
  return copy;
}

void SetRandSeedAndTextureOffset(CDbPath* path, int32_t seed, const FloatPoint* offset) {
  if (!path) throw EBadParam();
  path->SetRandSeed(seed);
  if (offset) path->mTextureOffset = *offset;
}

// --- Copies -----------------------------------------------------------------------------------

void CDbPath::CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* matrix, int32_t flags,
                                P<CNineSliceGuideHandle>& guide) {
  CDbElement::CopyBaseStateFrom(source, matrix, flags, guide);
  const auto* path = dynamic_cast<const CDbPath*>(&source);
  if (!path) return;

  SetRandSeed(path->GetRandSeed());
  std::copy(std::begin(path->mFillHandles), std::end(path->mFillHandles), std::begin(mFillHandles));
  mFillHandlesSet = path->mFillHandlesSet;
  mBrushPlacement = path->mBrushPlacement;
  mStrokeAlignMode = path->mStrokeAlignMode;
  mFillOnTop = path->mFillOnTop;
  mTextureOffset = path->mTextureOffset;
  mBrushLook = path->mBrushLook;
  mFillLook = path->mFillLook;
  mBrushColor = path->mBrushColor;
  mFillColor = path->mFillColor;
  mBrushTexture = path->mBrushTexture;
  mFillTexture = path->mFillTexture;
  mPathOperation = path->mPathOperation;
  mSnapFlag = path->mSnapFlag;

  // The identity leaves the outline as it is, so the source's painted bounds hold as well.
  if (!matrix || matrix->IsIdentity()) {
    mPaintedBoundsValid = path->mPaintedBoundsValid;
    mPaintedBounds = path->mPaintedBounds;
    if (!matrix) return;
  }

  bool mapPlainly = (flags & kCloneMapsAttributes) != 0 || (guide && matrix->HasRotation());
  if (guide && !matrix->HasRotation()) {
    CPathAttrs before;
    GetPathAttrs(&before);
    try {
      const CPathAttrs scaled = TransformPathAttributes(before, *matrix, flags, guide.get());
      SetPathAttrs(&scaled, kNineSliceAttrMask, true);
      mapPlainly = false;
    } catch (...) {
      // 9-slice scaling refused the attributes: they are mapped by the matrix instead.
      SetPathAttrs(&before, kNineSliceAttrMask, true);
      mapPlainly = true;
    }
  }
  if (mapPlainly) {
    for (FloatPoint& handle : mFillHandles) matrix->TransformPoint(handle, handle);
    mBrushLook = TransformedLook(mBrushLook, matrix, flags);
    mFillLook = TransformedLook(mFillLook, matrix, flags);
  }
  if (!matrix->IsIdentity()) InvalidateCache(kAllRenderings);
}

P<CDbElement> CDbPath::Clone(const CKpMatrix* matrix, int32_t flags,
                             P<CNineSliceGuideHandle>& guide) {
  P<CDbPath> copy = NewEmptyContourList();
  copy->CopyContoursFrom(this, false);
  copy->mSnapFlag = mSnapFlag;
  if (!matrix) {
    copy->CopyContoursTransformed(this, nullptr, flags, guide);
  } else if (matrix->IsIntegralTranslation() && !matrix->IsIdentity()) {
    // A move by whole pixels keeps the renderings and the painted bounds, moved along.
    copy->CopyContoursTransformed(this, nullptr, flags, guide);
    copy->Offset(matrix->m20, matrix->m21, 0);
  } else {
    copy->CopyContoursTransformed(this, matrix, flags, guide);
  }
  return copy;
}

P<CDbElement> CDbPath::Duplicate() { return CDbElement::Duplicate(); }

P<CDbPath> CDbPath::NewEmptyContourList() const { return NewDbPath(nullptr, nullptr, nullptr, 0); }

P<CContourList> CDbPath::NewEmpty() const { return NewEmptyContourList(); }

void CDbPath::CopyContoursFrom(const CContourList* source, bool settingsOnly) {
  CContourList::CopyFrom(source, settingsOnly);
  P<CNineSliceGuideHandle> none;
  if (const auto* path = dynamic_cast<const CDbPath*>(source))
    CopyBaseStateFrom(*path, nullptr, 0, none);
  else
    // Contours from a plain list: whatever this path measured or rendered is stale.
    InvalidateCache(kAllRenderings);
  if (settingsOnly) InvalidateCache(kAllRenderings);
}

void CDbPath::CopyFrom(const CContourList* other, bool withoutContours) {
  CopyContoursFrom(other, withoutContours);
}

void CDbPath::CopyContoursTransformed(const CContourList* source, const CKpMatrix* matrix,
                                      int32_t flags, P<CNineSliceGuideHandle>& guide) {
  CContourList::TransformFrom(source, matrix, flags, guide.get());
  if (const auto* path = dynamic_cast<const CDbPath*>(source))
    CopyBaseStateFrom(*path, matrix, flags, guide);
  else
    InvalidateCache(kAllRenderings);
}

void CDbPath::TransformFrom(const CContourList* source, const CKpMatrix* matrix, int32_t word,
                            CNineSliceGuideHandle* nineSlice) {
  P<CNineSliceGuideHandle> guide(nineSlice);
  CopyContoursTransformed(source, matrix, word, guide);
}

void CDbPath::AssignReversedContours(const CContourList* source) {
  CContourList::CopyReversedFrom(source);
  P<CNineSliceGuideHandle> none;
  if (const auto* path = dynamic_cast<const CDbPath*>(source))
    CopyBaseStateFrom(*path, nullptr, 0, none);
  else
    InvalidateCache(kAllRenderings);
}

void CDbPath::CopyReversedFrom(const CContourList* other) { AssignReversedContours(other); }

P<CDbPath> CDbPath::NewReversedCopy() {
  P<CDbPath> reversed = NewEmptyContourList();
  reversed->AssignReversedContours(this);
  return reversed;
}

// --- Path attributes and fill handles ---------------------------------------------------------

void CDbPath::GetPathAttrs(CPathAttrs* out) {
  if (!out) throw EBadParam();
  out->brushLook = mBrushLook;
  out->brushColor = mBrushColor;
  out->fillLook = mFillLook;
  out->fillColor = mFillColor;
  out->brushTexture = mBrushTexture;
  out->fillTexture = mFillTexture;
  out->fillOnTop = mFillOnTop;
  std::copy(std::begin(mFillHandles), std::end(mFillHandles), std::begin(out->fillHandles));
  out->brushPlacement = mBrushPlacement;
  GetBounds(kBoundsGeometric, out->bounds, P<CKpObject>());
}

void CDbPath::SetPathAttrs(const CPathAttrs* attrs, int32_t mask, bool) {
  if (!attrs) throw EBadParam();
  if (mask & kPathAttrBrushLook) mBrushLook = attrs->brushLook;
  if (mask & kPathAttrFillLook) mFillLook = attrs->fillLook;
  if (mask & kPathAttrBrushTexture) mBrushTexture = attrs->brushTexture;
  if (mask & kPathAttrFillTexture) mFillTexture = attrs->fillTexture;
  if (mask & kPathAttrBrushColor) mBrushColor = attrs->brushColor;
  if (mask & kPathAttrFillColor) mFillColor = attrs->fillColor;
  if (mask & kPathAttrFillHandles) {
    std::copy(std::begin(attrs->fillHandles), std::end(attrs->fillHandles),
              std::begin(mFillHandles));
    mFillHandlesSet = 1;
  }
  if (mask & kPathAttrBrushPlacement) mBrushPlacement = attrs->brushPlacement;
  if (mask & kPathAttrFillOnTop) mFillOnTop = attrs->fillOnTop;
  InvalidateCache(kAllRenderings);
}

void CDbPath::SetFillOnTop(bool onTop) {
  mFillOnTop = onTop ? 1 : 0;
  InvalidateCache(kAllRenderings);
}

void CDbPath::SetBrushPlacement(int32_t placement) {
  mBrushPlacement = placement;
  InvalidateCache(kAllRenderings);
}

void CDbPath::SetStrokeAlignMode(int32_t mode) {
  mStrokeAlignMode = mode;
  InvalidateCache(kAllRenderings);
}

bool CDbPath::GetFillHandles(FloatPoint* h1, FloatPoint* h2, FloatPoint* h3) {
  if (!mFillHandlesSet) {
    FloatRect painted;
    GetBounds(kBoundsPainted, painted, P<CKpObject>());
    mFillHandles[0] = {painted.left, painted.bottom};
    mFillHandles[1] = {painted.right, painted.bottom};
    mFillHandles[2] = {painted.left, painted.top};
  }
  if (h1) *h1 = mFillHandles[0];
  if (h2) *h2 = mFillHandles[1];
  if (h3) *h3 = mFillHandles[2];
  return mFillHandlesSet != 0;
}

void CDbPath::SetFillHandles(const FloatPoint* h1, const FloatPoint* h2, const FloatPoint* h3) {
  if (!h1 || !h2 || !h3) throw EBadParam();
  mFillHandles[0] = *h1;
  mFillHandles[1] = *h2;
  mFillHandles[2] = *h3;
  mFillHandlesSet = 1;
}

int32_t GetEffectiveBrushPlacement(const CDbPath* path) {
  if (!path || !path->mBrushLook) return kPlacementCentred;
  for (const P<CContour>& contour : path->GetContours())
    if (!contour->IsClosed()) return kPlacementCentred;
  if (path->mBrushPlacement == kPlacementCentred &&
      path->mStrokeAlignMode == kStrokeAlignThinInside) {
    // A look without standard brush parameters leaves the record cleared: a tip of 0, so inside.
    TBrushParms brush{};
    if (auto* parms = dynamic_cast<const IDbStdBrushParms*>(path->mBrushLook.get()))
      parms->GetStdBrushParms(brush);
    if (brush.tipDiameter <= 1) return kPlacementInside;
  }
  return path->mBrushPlacement;
}

bool BrushSensitiveTo(const CDbPath* path, int32_t inputs) {
  if (!path || inputs == 0) return false;
  P<IDbPathLook> brush = path->GetBrushLook();
  auto* parms = dynamic_cast<const IDbStdBrushParms*>(brush.get());
  if (!parms) return false;
  TBrushParms record{};
  parms->GetStdBrushParms(record);
  for (int32_t q = 0; q < kBrushQuantityCount; ++q) {
    if (q == kBrushHue) continue;
    // An amount counts when value * 1000 / 128, rounded half away from zero, is not 0: any
    // byte but 0.
    const TBrushSensitivity& entry = record.sensitivity[q];
    if ((inputs & kBrushInputPressure) && entry.inputs[kInputPressure] != 0) return true;
    if ((inputs & kBrushInputSpeed) && entry.inputs[kInputSpeed] != 0) return true;
  }
  return false;
}

bool CDbPath::IsBrushAccumulating() const { return mBrushLook && mBrushLook->IsAccumulating(); }

void CDbPath::GetTextureOffset(FloatPoint* out) const {
  if (out) *out = mTextureOffset;
}

double CDbPath::GetBrushHalfWidth() const { return mBrushLook ? mBrushLook->GetHalfExtent() : 0.0; }

// --- IDbHasPath -------------------------------------------------------------------------------

bool CDbPath::GetSnapOffsetMode(bool closedContour) {
  if (!mSnapState[0] && !mSnapState[1]) return false;
  return (closedContour ? mSnapState[2] : mSnapState[3]) != 0;
}

P<CDbElement> CDbPath::NewSnappedToPixel() {
  P<CDbPath> copy = DynamicPointerCast<CDbPath>(Duplicate());
  if (!copy || !copy->SnapToPixel()) return nullptr;
  return copy;
}

void CDbPath::ResetSnapState() {
  mSnapState[0] = 0;
  mSnapState[1] = 0;
  for (const P<CContour>& contour : GetContours()) contour->ClearPointScratch();
}

void CDbPath::ClearSnapFlag(bool) { mSnapFlag = 0; }

// --- Small overrides of the element base ------------------------------------------------------

P<CKpString> CDbPath::GetDescription() {
  if (P<CKpString> label = NameForDescription(mKindLabel)) return label;
  return CDbElement::GetDescription();
}

void CDbPath::SetVisible(bool visible) {
  CDbElement::SetVisible(visible);
  if (!IsVisible()) InvalidateCache(kAllRenderings);
}

void CDbPath::SetEffects(IDbLook* effects, bool) {
  ClearPaintedBounds();
  CDbElement::SetEffects(effects, true);
}

void CDbPath::ClearPaintedBounds() {
  mPaintedBoundsValid = 0;
  mPaintedBounds = FloatRect::EmptyBounds();
}

void CDbPath::InvalidateCache(uint32_t bits) {
  if (bits & kUnmaskedRendering) ClearPaintedBounds();
  CDbElement::InvalidateCache(bits);
  ResetCache();
}

void CDbPath::CollectUndrawable(IVector* collector) {
  if (!IsVisible() && collector) collector->Append(this);
}

P<CDbImage> CDbPath::GetLiveImage() { return mLiveMode != kLiveNone ? mLiveImage : nullptr; }

void CDbPath::DrawFillHandles(CFeedbackContext& context) {
  if (mFillLook) mFillLook->DrawFillHandles(this, context, kFillHandleFeedback);
}

bool CDbPath::ClearSubselection() {
  bool cleared = false;
  for (const P<CContour>& contour : GetContours()) {
    for (const P<CBazInfoList>& node : contour->GetNodes())
      if (node->GetPoint().flags & kPointSelected) cleared = true;
    contour->SetPointsSelected(0, contour->GetPointCount(), false);
  }
  return cleared;
}

void CDbPath::SubselectInRect(const FloatRect& area, bool toggle) {
  for (const P<CContour>& contour : GetContours()) contour->SelectPointsInRect(area, toggle);
}

bool CDbPath::HasPartialSubselection(CPickInfo* pick, bool consider) {
  if (!consider) return CDbElement::HasPartialSubselection(pick, consider);
  int32_t total = 0;
  int32_t selected = 0;
  for (const P<CContour>& contour : GetContours())
    for (const P<CBazInfoList>& node : contour->GetNodes()) {
      ++total;
      if (node->GetPoint().flags & kPointSelected) ++selected;
    }
  return selected > 0 && selected < total;
}

void CDbPath::DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) {
  if (!context) return;
  const bool solidPoints = ReadElementBoolPreference(u"ShowSolidPoints", false);
  // Selected as a whole the outline alone; plain, with every point.
  const uint32_t flags = plain ? 0 : kEditFeedbackNoMarks;
  for (const P<CContour>& contour : GetContours())
    contour->AddEditFeedback(*context, 0, contour->GetPointCount(), flags, GetHighlightColor(),
                             offset, kMoveAllPoints, kPointPartWhole, false, solidPoints);
}

double CDbPath::GetStructureSignature() {
  double signature = CDbElement::GetStructureSignature();
  for (const P<CContour>& contour : GetContours()) {
    signature += 1.0;
    int32_t k = 0;
    for (const P<CBazInfoList>& node : contour->GetNodes()) {
      ++k;
      const TBezierPoint& p = node->GetPoint();
      double squares = 0.0;
      for (float v : {p.pred.x, p.pred.y, p.anchor.x, p.anchor.y, p.succ.x, p.succ.y})
        squares += static_cast<double>(v * v);
      signature += 1.0 + k * squares;
    }
  }
  return signature;
}

P<CKpString> CDbPath::ToString() const { return GetEmptyString(); }

JsValueWord CDbPath::ToJsValue() const { return kJsVoidValue; }

CXMLData CDbPath::ToXMLData(P<CKpJsObject>& scriptObject) const {
  scriptObject = nullptr;
  return CXMLData(u"void");
}
