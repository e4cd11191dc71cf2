#pragma once
// CDbPrimitiveBase: an element whose outline is computed from a few parameters instead of being
// stored as contours. The parameters live in their own space (parameter space); mTransform places
// them in the document. The primitive keeps its own path attributes so that they survive every
// rebuild of the outline.
//
// To be drawn, hit, measured or converted, a primitive builds an ordinary path from its
// parameters (BuildPath, cloned through mTransform) and keeps it as its generated path. Any
// change of a parameter, the transform or the attributes drops that path (ReplacePath(null));
// the next use builds it again. Effects and opacity keep the path but reset its caches. The
// painted bounds are cached and move with the element.

#include <cstdint>

#include "base/CKpMatrix.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CPathAttrs.h"
#include "document/elements/IDbHasPath.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/elements/IDbPathFillShape.h"
#include "document/elements/IDbQuadHolder.h"

class CDbPath;
class CKpString;

class CDbPrimitiveBase : public CDbElement,
                         public IDbPathAttrs,
                         public IDbPathFillShape,
                         public IDbQuadHolder,
                         public virtual IDbHasPath {
 public:
  ~CDbPrimitiveBase() override;

  // --- Element operations ---------------------------------------------------------------------
  // Kind 0 from the generated path; kind 1 cached, else the path's grown by mask and effects.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  // Moves the transform, texture origin, fill handles, generated path and cached painted bounds.
  void Offset(double dx, double dy, int32_t flags) override;
  void SetEffects(IDbLook* effects, bool invalidate) override;
  void DrawStroke(CRenderRequest& request) override;
  void DrawFill(CRenderRequest& request) override;
  // Bit 2 also empties the painted-bounds cache; the generated path's caches too.
  void InvalidateCache(uint32_t bits) override;
  P<CKpString> GetDescription() override;
  void SetOpacity(uint8_t opacity) override;
  int32_t GetPathOperation() const override;
  void SetPathOperation(int32_t operation) override;
  void GetGeometricBounds(FloatRect& out) override;
  void DrawFillHandles(CFeedbackContext& context) override;
  void DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) override;
  // The element part, then the primitive's own state mapped through the transform.
  void CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform, int32_t flags,
                         P<CNineSliceGuideHandle>& guide) override;
  // Through the generated path's Pick; a hit names the primitive.
  bool HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
               double tolerance, int32_t flags, int32_t state) override;
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override;

  // --- IDbHasPath -----------------------------------------------------------------------------
  bool CanSnapToPixel() override { return true; }
  bool HasSnappableChildren() override { return false; }
  bool IsTextShape() override { return false; }
  P<CDbPath> GetPath() override;
  bool GetSnapOffsetMode(bool closedContour) override;
  // A duplicate snapped by SnapToPixel, or null when nothing moved.
  P<CDbElement> NewSnappedToPixel() override;
  void ResetSnapState() override;
  void ClearSnapFlag(bool value) override;

  // --- IDbPathAttrs ---------------------------------------------------------------------------
  void GetPathAttrs(CPathAttrs* out) override;
  int32_t GetPathAttrsMask() const override;
  bool GetFillOnTop() const override { return mPathAttrs.fillOnTop != 0; }
  int32_t GetBrushPlacement() const override { return mPathAttrs.brushPlacement; }
  // The stroke alignment lives only in the current generated path.
  int32_t GetStrokeAlignMode() const override;
  void SetPathAttrs(const CPathAttrs* attrs, int32_t mask, bool invalidate) override;
  void SetFillOnTop(bool onTop) override;
  void SetBrushPlacement(int32_t placement) override;
  void SetStrokeAlignMode(int32_t mode) override;

  // --- IDbPathFillShape -----------------------------------------------------------------------
  // Without explicit handles: (left, bottom), (right, bottom), (left, top) of the geometric
  // bounds, remembered but not marked as set; answers false then.
  bool GetFillHandles(FloatPoint* h1, FloatPoint* h2, FloatPoint* h3) override;
  void SetFillHandles(const FloatPoint* h1, const FloatPoint* h2, const FloatPoint* h3) override;

  // --- IDbQuadHolder --------------------------------------------------------------------------
  bool GetQuad(FloatPoint quad[4]) override;
  void SetQuad(const FloatPoint quad[4]) override;
  void GetTransform(CKpMatrix* out) override;
  void SetTransform(const CKpMatrix* matrix) override;
  bool QuadToTransform(const FloatPoint quad[4], CKpMatrix* out) override;

  // --- The primitive's own operations ---------------------------------------------------------
  // An independent path equal to the primitive, with its element state.
  virtual P<CDbPath> ConvertToPath();
  virtual void SetRandSeed(int32_t seed);
  // Stores the point when given; drops the generated path in either case.
  virtual void SetTextureOffset(const FloatPoint* offset);
  // A new path element from the parameters, in parameter space, with the attributes.
  virtual P<CDbElement> BuildPath(const CPathAttrs* attrs) = 0;
  // The rectangle in parameter space that the transform places. EOutOfMem for null.
  virtual void GetParameterRect(FloatRect* out) = 0;
  // Snaps the generated path to the pixel grid; true when anything moved.
  virtual bool SnapToPixel();

  // The generated path, built when absent. EOutOfMem when the subclass builds no path.
  P<CDbPath> EnsurePath();
  // Puts the path (or null: drops it) in and resets what depends on it.
  void ReplacePath(CDbPath* path);
  void CopyEffectsToPath();
  // Whether a generated path is held now (it is not built for this).
  bool HasGeneratedPath() const { return mPath != nullptr; }
  bool IsPaintedBoundsCached() const { return mPaintedBoundsValid != 0; }
  const CKpMatrix& GetTransformRef() const { return mTransform; }
  const CKpMatrix& GetInverseTransform() const { return mInverseTransform; }
  int32_t GetRandSeed() const { return mRandSeed; }
  FloatPoint GetTextureOffset() const { return mTextureOffset; }

 protected:
  // The record, when given, becomes the attributes and its handles count as set.
  CDbPrimitiveBase(const CPathAttrs* attrs, CKpString* typeName);
  // mTransform and its inverse (kept when the matrix cannot be inverted).
  void StoreTransform(const CKpMatrix& matrix);

 private:
  P<CDbPath> mPath;
  CKpMatrix mTransform;
  CPathAttrs mPathAttrs;
  uint8_t mFillHandlesSet = 0;
  int32_t mRandSeed = 0;
  FloatPoint mTextureOffset;
  CKpMatrix mInverseTransform;
  uint8_t mPaintedBoundsValid = 0;
  FloatRect mPaintedBounds = FloatRect::EmptyBounds();
  P<CKpString> mTypeName;
  int32_t mPathOperation = 0;
};
