#pragma once
// CDbPath: the vector path element. It is an element and at the same time the list of its Bezier
// contours (with their fill rule and random seed), and it carries its own path attributes: a
// brush (stroke) look and a fill look with their colours and textures, three fill handles, the
// brush placement, the fill-on-top flag and a texture origin. Drawing tools create paths,
// primitives and compound shapes generate them as their outlines, and other elements use them as
// vector masks.
//
// Keeping element and geometry in step: every operation that may change the outline drops the
// list's coverage mask and the painted-bounds cache; changes of the looks or effects drop the
// painted bounds and the renderings. A move by whole pixels keeps the renderings and the painted
// bounds and moves them with the path. The contour-list operations a path overrides (copying,
// transformed and reversed copies, removing and moving contours, point changes) run the list's
// own work and then this bookkeeping, whoever calls them. Contours appended or inserted directly
// (AddContour, InsertContourAt) and points changed without the path as the contour's
// dirty-rectangle calculator are not seen: such callers drop the caches with
// InvalidateCache(kAllRenderings), the raw rendering included.
//
// Copies share the look objects of their source unless a transform replaces them; they never take
// the label, the snap state or a live painting.
//
// Elements are used on the main thread; drawing takes the process-wide path lock (recursive) so
// that paths drawn from other threads wait for each other.

#include <cstdint>

#include "base/CKpObject.h"
#include "base/CKpString.h"
#include "base/FloatRect.h"
#include "document/contours/BezierPoint.h"
#include "document/contours/CContourList.h"
#include "document/elements/CDbElement.h"
#include "document/elements/CPathAttrs.h"
#include "document/elements/IDbHasPath.h"
#include "document/elements/IDbPathAttrs.h"
#include "document/elements/IDbPathFillShape.h"

struct PgPath;

// The type-name id of paths.
inline constexpr int32_t kPathTypeName = 13046;

// Stroke-align mode 1: a centred brush whose tip is at most one pixel across counts as inside.
inline constexpr int32_t kStrokeAlignThinInside = 1;

// Live-painting modes.
inline constexpr int32_t kLiveNone = 0;
inline constexpr int32_t kLivePaintInto = 1;  // the brush paints into the live image
inline constexpr int32_t kLiveFeedback = 2;   // the live image is redrawn from the looks

class CDbPath : public CDbElement,
                public CContourList,
                public IDbPathAttrs,
                public IDbPathFillShape,
                public virtual IDbHasPath {
 public:
  CDbPath(const CDbPath&) = delete;
  CDbPath& operator=(const CDbPath&) = delete;
  ~CDbPath() override;

  // --- Element operations -------------------------------------------------------------------

  // Kind 0: the contours' bounds. Kind 1: the live image's bounds while painting live, else the
  // cached painted bounds, else ComputePaintedBounds (caching them). Others: the base.
  void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux) override;
  using CContourList::GetBounds;
  // Unless flag 0x1 asks for exact movement, the delta is rounded to whole pixels (halves away
  // from zero). The contours, fill handles and texture origin move by it, the painted bounds
  // with them; then the base moves the mask and renderings by the caller's delta.
  void Offset(double dx, double dy, int32_t flags) override;
  // The base's value, plus per contour 1 and per point 1 + k * (sum of the squares of its six
  // coordinates), k the point's 1-based place in its contour; squares in single precision,
  // summed in double.
  double GetStructureSignature() override;
  // Drops the painted bounds; the renderings always.
  void SetEffects(IDbLook* effects, bool invalidate) override;
  void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb) override;
  // The stroke or fill alone into the request's destination over the painted bounds, limited by
  // the element's mask.
  void DrawStroke(CRenderRequest& request) override;
  void DrawFill(CRenderRequest& request) override;
  // A full copy, as Clone without a transform.
  P<CDbElement> Duplicate() override;
  // Bit 0x2 drops the painted bounds; every call drops the coverage mask of the contours.
  void InvalidateCache(uint32_t bits) override;
  // The label the factory gave (as NameForDescription shows it), else the base's description.
  P<CKpString> GetDescription() override;
  // Deselects every point; true when any was selected.
  bool ClearSubselection() override;
  // Selects the points whose anchors lie in the rectangle (edges included), or with toggle
  // deselects those already selected.
  void SubselectInRect(const FloatRect& area, bool toggle) override;
  // The path itself when hidden; unlike the base, its mask is not visited.
  void CollectUndrawable(IVector* collector) override;
  // With `consider`: some but not all points are selected.
  bool HasPartialSubselection(CPickInfo* pick, bool consider) override;
  // The path that remains when the selected points are deleted: a copy without its wholly
  // selected contours and without the selected points of the others (a contour keeps at least
  // one point). Null with `skip`, when no point or every point is selected, or when no contour
  // remains.
  P<CDbElement> TakeSubselection(CPickInfo* pick, bool skip, uint32_t color) override;
  // The copy a drag of the selected points makes: with a partial selection a copy whose selected
  // points (anchors and handles) moved by the delta, `out` empty; otherwise the base's moved copy.
  P<CDbElement> CloneOffset(CPickInfo* pick, bool consider, const FloatPoint& delta, bool keep,
                            FloatRect& out, int32_t flags) override;
  // The outline and points in the style and colour of the feedback kind (kind 4 draws nothing);
  // mask feedback in the "MaskBarberColor" preference.
  void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value,
                       bool maskFeedback) override;
  // Hiding drops the renderings; showing keeps them.
  void SetVisible(bool visible) override;
  int32_t GetPathOperation() const override { return mPathOperation; }
  void SetPathOperation(int32_t operation) override { mPathOperation = operation; }
  P<CDbElement> Clone(const CKpMatrix* matrix, int32_t flags,
                      P<CNineSliceGuideHandle>& guide) override;
  using CContourList::Clone;
  // The live image while painting live, else null.
  P<CDbImage> GetLiveImage() override;
  // The fill look's handles for this shape; nothing without a fill.
  void DrawFillHandles(CFeedbackContext& context) override;
  // Every contour's outline (with its points when plain) in the selection-highlight colour,
  // shifted by the offset; solid point marks as the "ShowSolidPoints" preference says.
  void DrawSelection(CFeedbackContext* context, const FloatPoint* offset, bool plain) override;
  int32_t GetTypeNameId() const override { return kPathTypeName; }
  // The base's copy; from another path also its attributes, seed, texture origin, path operation
  // and snap flag, mapped through the matrix as the flags and the 9-slice guide ask.
  void CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* matrix, int32_t flags,
                         P<CNineSliceGuideHandle>& guide) override;
  // With mask flag 0x1 (set for a path without looks): the anti-aliased coverage of the outline,
  // softened by the fill's feather unless flag 0x10 is set; otherwise the coverage of the final
  // rendering. Never null: a shape that covers nothing gives an empty mask. The result may be
  // the contour list's kept mask; whoever changes it works on a copy (GetCoverageMask makes one).
  P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags, int32_t state,
                             const FloatRect* clip) override;
  // Hidden paths are never hit. A point with kPickFilledPoint hits the filled shape only.
  // Otherwise, unless exact: the visible pixels of a cached rendering under a point, else the
  // stroke and the fill (a path without a fill is filled for the test when it is tested as a
  // mask); then, and whenever exact, the outline within the tolerance.
  bool HitTest(const FloatRect& area, IVector* collector, CPickInfo* path, bool exact,
               double tolerance, int32_t flags, int32_t state) override;
  // The flattened outline within the tolerance of a point, or crossing or inside an area.
  bool HitsOutline(const FloatRect& area, double tolerance);
  // The flattened outline as one-pixel lines of value 255.
  void DrawOutline(CRenderRequest& request) override;
  // Fill and stroke straight into the image over its bounds, in the fill-on-top order.
  void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state) override;

  using CContourList::MoveTo;
  using CDbElement::MoveTo;
  // The element's coverage (with its mask) and the contour list's coverage of its interior.
  using CContourList::GetCoverageMask;
  using CDbElement::GetCoverageMask;

  // --- Object root: a path has no text or script value of its own ---------------------------
  P<CKpString> ToString() const override;
  JsValueWord ToJsValue() const override;
  CXMLData ToXMLData(P<CKpJsObject>& scriptObject) const override;

  // --- IDbHasPath ---------------------------------------------------------------------------
  bool CanSnapToPixel() override { return true; }
  bool HasSnappableChildren() override { return false; }
  bool IsTextShape() override { return false; }
  P<CDbPath> GetPath() override { return P<CDbPath>(this); }
  // False outside a snap run; during one, the pixel-centre answer for closed or open contours.
  bool GetSnapOffsetMode(bool closedContour) override;
  // A duplicate snapped to the pixel grid, or null when snapping moves nothing.
  P<CDbElement> NewSnappedToPixel() override;
  // Clears the run flags and every point's snap offsets and locks.
  void ResetSnapState() override;
  // The path's flag becomes 0 whatever the value.
  void ClearSnapFlag(bool value) override;

  // Moves the points so that nearly horizontal and nearly vertical straight segments lie on the
  // pixel grid (whole pixels, or pixel centres under an odd-width centred stroke); true when any
  // segment was snapped. Failures end the run and answer false.
  bool SnapToPixel();
  // Coordinates within 0.001 of a whole number or of a half are set exactly to it, per point and
  // axis when the anchor and both handles agree.
  void CleanCoordinates();

  // --- The path's own operations ------------------------------------------------------------
  // Whether the brush keeps depositing while the pointer dwells; false without a brush.
  bool IsBrushAccumulating() const;
  void GetTextureOffset(FloatPoint* out) const;
  FloatPoint GetTextureOffset() const { return mTextureOffset; }
  // Half the brush's extent; 0 without a brush.
  double GetBrushHalfWidth() const;
  // A new path of the reversed contours with this path's attributes.
  P<CDbPath> NewReversedCopy();
  void RenderIntoAnyState(CDbImage& image, CProgressIndicator* progress);
  // The painted bounds as the looks measure them (see the .cpp); with `cache`, grown by the mask
  // and effects and kept. Any failure gives the empty rectangle and keeps nothing.
  void ComputePaintedBounds(FloatRect& out, bool cache);
  // A mask of 255 over the painted bounds rounded outward, less the interior's coverage: the
  // part of the bounds outside the shape.
  P<CDbMask> NewOutsideMask(bool antiAliased);

  // --- Live painting -------------------------------------------------------------------------
  // While a stroke is drawn, the path owns a live image over the area the gesture may reach.
  // Mode 1 (only with a brush): the brush paints each new piece into it. Mode 2: it is a feedback
  // image that Draw clears and redraws from the looks for the requested area. Beginning again
  // replaces the image and the mode; both drop every rendering.
  void BeginPaintIntoImage(const FloatRect& area);
  void BeginLiveFeedback(const FloatRect& area);
  // Appends the point (with its dynamic-info entry when given, seeded from `seed` when given) to
  // the last contour; `dirty`, when given, receives the area that changed. EBadParam without a
  // contour.
  void AppendPoint(const TBezierPoint& point, const TPointDynamicInfo* info, FloatRect* dirty,
                   const int32_t* seed);
  // A dwelling brush keeps depositing: the value of the last point's last entry grows by delta.
  void AddToLastPointInfo(int16_t delta, FloatRect* dirty);
  // Ends a live painting: the path's rendering is made from what was painted (unless `quick`
  // and the looks need no second pass, when the renderings are simply dropped) and the image
  // that shows the stroke is returned with the path's blend mode and opacity; `dirty` (when
  // given) receives the area to redraw. Null with an empty `dirty` when no painting was on.
  // A failure leaves mode 0 without a live image and without renderings.
  P<CDbImage> EndLivePainting(FloatRect* dirty, bool quick);

  // --- Contour-list operations, with the element kept in step -------------------------------
  // A new empty path (no attributes, no seed, no offset, operation 0) as the list's new-empty.
  P<CDbPath> NewEmptyContourList() const;
  // The list's copy of the source's contours (none with settingsOnly), seed and settings, then
  // the element state of a source path; settingsOnly drops the renderings.
  void CopyContoursFrom(const CContourList* source, bool settingsOnly);
  // The list's transformed copy, then the element state of a source path through the matrix.
  void CopyContoursTransformed(const CContourList* source, const CKpMatrix* matrix, int32_t flags,
                               P<CNineSliceGuideHandle>& guide);
  // Reversed copies of the source's contours, then the element state of a source path.
  void AssignReversedContours(const CContourList* source);
  // Moves every point; when anything moved the coverage mask and painted bounds go, and with
  // `force` or a fractional delta the renderings too. True when anything moved.
  bool OffsetContours(double dx, double dy, bool force);

  P<CContourList> NewEmpty() const override;
  void CopyFrom(const CContourList* other, bool withoutContours) override;
  void TransformFrom(const CContourList* source, const CKpMatrix* matrix, int32_t word,
                     CNineSliceGuideHandle* nineSlice) override;
  void CopyReversedFrom(const CContourList* other) override;
  // The list removes the contour; the renderings go.
  void RemoveContourAt(int32_t index) override;
  // The list's move (all points, or the selected ones); whatever moved drops the renderings.
  bool Offset(double dx, double dy, bool selectedOnly) override;
  // Points of a contour changed: the list's report; in live mode 2 also what the looks paint
  // around the changed points and their neighbours, and only the final rendering goes, since
  // the live image stands in for the rest; otherwise every rendering goes.
  void AddDirtyRect(CContour* contour, int32_t first, int32_t count, FloatRect* rect) override;

  // --- IDbPathAttrs ---------------------------------------------------------------------------
  void GetPathAttrs(CPathAttrs* out) override;
  int32_t GetPathAttrsMask() const override { return kPathAttrAll; }
  bool GetFillOnTop() const override { return mFillOnTop != 0; }
  int32_t GetBrushPlacement() const override { return mBrushPlacement; }
  int32_t GetStrokeAlignMode() const override { return mStrokeAlignMode; }
  // Takes the parts the mask selects; the fill handles become explicit. The renderings are
  // dropped whatever `invalidate` says.
  void SetPathAttrs(const CPathAttrs* attrs, int32_t mask, bool invalidate) override;
  void SetFillOnTop(bool onTop) override;
  void SetBrushPlacement(int32_t placement) override;
  void SetStrokeAlignMode(int32_t mode) override;

  // --- IDbPathFillShape -----------------------------------------------------------------------
  // Without explicit handles: corners of the painted bounds, remembered (still not explicit).
  bool GetFillHandles(FloatPoint* h1, FloatPoint* h2, FloatPoint* h3) override;
  void SetFillHandles(const FloatPoint* h1, const FloatPoint* h2, const FloatPoint* h3) override;

  // --- Accessors ------------------------------------------------------------------------------
  P<IDbPathLook> GetBrushLook() const { return mBrushLook; }
  P<IDbPathLook> GetFillLook() const { return mFillLook; }
  uint32_t GetBrushColor() const { return mBrushColor; }
  uint32_t GetFillColor() const { return mFillColor; }
  P<CDbTexture> GetBrushTexture() const { return mBrushTexture; }
  P<CDbTexture> GetFillTexture() const { return mFillTexture; }
  P<CKpString> GetKindLabel() const { return mKindLabel; }
  bool AreFillHandlesSet() const { return mFillHandlesSet != 0; }
  bool IsPaintedBoundsCached() const { return mPaintedBoundsValid != 0; }
  int32_t GetLiveMode() const { return mLiveMode; }

 protected:
  CDbPath();

 private:
  friend P<CDbPath> NewDbPath(const CPathAttrs*, const int32_t*, const FloatPoint*, int32_t);
  friend P<CDbPath> NewDbPathWithContour(const CPathAttrs*, const int32_t*, const FloatPoint*,
                                         const P<CKpString>&, int32_t);
  friend P<CDbPath> NewCopyWithTextureOffset(CDbPath*, const FloatPoint&);
  friend void SetRandSeedAndTextureOffset(CDbPath*, int32_t, const FloatPoint*);
  friend int32_t GetEffectiveBrushPlacement(const CDbPath*);
  friend class CPathSnapRun;

  void ClearPaintedBounds();
  void DrawLive(CRenderRequest& request);
  // The area the looks paint for `count` points of the contour from `first` (wrapping on a
  // closed contour), united into the rectangle.
  void AddLookBoundsOfRange(const CContour& contour, int32_t first, int32_t count,
                            FloatRect& rect);
  // The brush paints the last piece of the last contour into the live image.
  void PaintLastPieceLive(FloatRect* dirty);
  // Copies the attributes of the record (not its bounds); the fill handles become explicit.
  void TakeAttrs(const CPathAttrs& attrs);

  // Snap run: [0] prepared, [1] a second run flag, [2] centres for closed contours, [3] for open.
  uint8_t mSnapState[4] = {0, 0, 0, 0};
  P<IDbPathLook> mBrushLook;
  uint32_t mBrushColor = kDefaultBrushColor;
  P<IDbPathLook> mFillLook;
  uint32_t mFillColor = kDefaultFillColor;
  P<CDbTexture> mBrushTexture;
  P<CDbTexture> mFillTexture;
  P<CKpString> mKindLabel;
  FloatPoint mFillHandles[3];
  int32_t mBrushPlacement = kPlacementCentred;
  uint8_t mFillOnTop = 0;
  FloatPoint mTextureOffset;
  int32_t mStrokeAlignMode = 0;
  uint8_t mFillHandlesSet = 0;
  int32_t mPathOperation = 0;
  uint8_t mPaintedBoundsValid = 0;
  FloatRect mPaintedBounds = FloatRect::EmptyBounds();
  P<CDbImage> mLiveImage;
  int32_t mLiveMode = kLiveNone;
};

// --- Factories: each returns a new path, retained (EOutOfMem when it cannot be had) ------------

// A path with the record's attributes (its fill handles count as explicit even when all are
// (0, 0); its bounds are not used) or the defaults, the texture origin and random seed when given,
// and the path operation.
P<CDbPath> NewDbPath(const CPathAttrs* attrs, const int32_t* randSeed,
                     const FloatPoint* textureOffset, int32_t pathOperation);
// NewDbPath with one empty contour; the label names the path and is its description.
P<CDbPath> NewDbPathWithContour(const CPathAttrs* attrs, const int32_t* randSeed,
                                const FloatPoint* textureOffset, const P<CKpString>& label,
                                int32_t pathOperation);
// NewDbPath with the contours of a path-geometry engine path; null when that gives no contour.
P<CDbPath> NewDbPathFromGeometry(const CPathAttrs* attrs, const int32_t* randSeed,
                                 const FloatPoint* textureOffset, const PgPath* geometry,
                                 int32_t pathOperation);
// A copy of the path with another texture origin or random seed (what the script setters of
// "textureOffset" and "randSeed" swap in). EBadParam for a null path.
P<CDbPath> NewCopyWithTextureOffset(CDbPath* path, const FloatPoint& offset);
P<CDbPath> NewCopyWithRandSeed(CDbPath* path, int32_t seed);
// Sets the seed, and the texture origin when given, in place. EBadParam for a null path.
void SetRandSeedAndTextureOffset(CDbPath* path, int32_t seed, const FloatPoint* offset);

// --- Brush queries ---------------------------------------------------------------------------

// The placement drawing, bounds and snapping use: centred without a brush or when any contour
// is open; inside for a centred brush of tip diameter at most 1 under stroke-align mode 1;
// otherwise the path's placement.
int32_t GetEffectiveBrushPlacement(const CDbPath* path);
// Bits of BrushSensitiveTo.
inline constexpr int32_t kBrushInputPressure = 0x1;
inline constexpr int32_t kBrushInputSpeed = 0x2;
// Whether the path's brush varies with pen pressure or speed (as the input bits ask); the hue
// entry does not count.
bool BrushSensitiveTo(const CDbPath* path, int32_t inputs);

// --- The two renderers behind drawing ---------------------------------------------------------

// The fill rendered over the area (rounded outward) and composited into the destination through
// the mask, at the fill colour's alpha for a solid fill and 255 for other fills.
void RenderPathFill(CDbPath* path, CDbImage* destination, CDbMask* mask, const FloatRect* area,
                    CProgressIndicator* progress);
// The stroke rendered over the area at the effective placement, clipped to its side of the outline
// when placed inside or outside, and composited through the mask at the brush colour's alpha.
// Nothing when no segment, grown by the brush, comes near the area.
void RenderPathStroke(CDbPath* path, CDbImage* destination, CDbMask* mask, const FloatRect* area,
                      CProgressIndicator* progress);
