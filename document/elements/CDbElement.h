#pragma once
// CDbElement: the base of every document object (bitmaps, paths, text, groups, cels, layers,
// symbol instances, primitives, hotspots, slices).
//
// Every element carries its appearance (live-effect list, opacity, blend mode), an optional mask
// element with its flag bits, a name, a counted reference to the database that owns it, selection
// and lock flags, its sharing mode, up to three cached renderings of itself, a property dictionary
// and, for containers, the id table of its children.
//
// The element is driven through one table of virtual operations, declared below in a fixed order
// (the comments give each one's place, counted from 0; the destructor stands for places 93 and
// 94). Element classes override what their kind needs; every class overrides Clone and supplies
// DrawSelection.
//
// Trees: a container holds its children as counted references in an IVector whose link is the
// container, so each child's link (CKpObject::GetLink) is its parent. Index 0 of the child vector
// is the front: drawing and bounds walks go from the last index to index 0.
//
// Renderings, all CDbImage elements in document coordinates:
//   raw      - the content alone (RenderInto), kept only when a caller asks for it;
//   unmasked - the content with live effects (rendering 2), made from the raw one when it exists;
//   final    - masked, with live effects (rendering 1).
// Effects are applied once per chain: in the unmasked rendering when the element has no enabled
// mask, after masking in the final rendering when it has one. mCacheState names the state the
// renderings 1 and 2 were made for (-1: valid for every state).
//
// Elements are used on the main thread and take no locks.

#include <cstdint>
#include <unordered_map>

#include "base/CKpObject.h"
#include "base/FloatRect.h"
#include "base/IntRect.h"

class CDbDatabase;
class CDbEffectVector;
class CDbImage;
class CDbMask;
class CDbRootElem;
class CFeedbackContext;
class CKpDict;
class CKpGView;
class CKpMatrix;
class CKpString;
class CNineSliceGuideHandle;
class CPickInfo;
class CProgressIndicator;
class CRenderRequest;
class CUndoBuffer;
class IDbLook;
class IEnumeration;
class IVector;
struct CToolMouseRecord;
struct OpaqueMenuRef;

// Kinds of bounds.
inline constexpr int32_t kBoundsGeometric = 0;  // the outline alone
inline constexpr int32_t kBoundsPainted = 1;    // with the painted stroke and fill
inline constexpr int32_t kBoundsEffects = 2;    // with live effects

// Sharing modes.
inline constexpr int32_t kShareOwn = 0;
inline constexpr int32_t kShareMasterPage = 1;  // master-page content seen from a page: read-only
inline constexpr int32_t kShareSharedLayer = 2;

// Mask flag bits.
inline constexpr uint8_t kMaskByShape = 0x01;  // a bitmap mask works by its alpha
inline constexpr uint8_t kMaskLinked = 0x02;   // moves and transforms with its element
inline constexpr uint8_t kMaskEnabled = 0x04;
inline constexpr uint8_t kMaskShowsAttributes = 0x10;  // a vector mask draws its own look
inline constexpr uint8_t kMaskAutoExpand = 0x20;  // outside a bitmap mask counts as opaque

// Clone flags the base reads or adds; the others belong to the element classes.
inline constexpr int32_t kCloneResolutionChange = 0x0001;
inline constexpr int32_t kCloneOffsetDropsSource = 0x0004;
inline constexpr int32_t kCloneUnlinkedMaskToo = 0x1000;
inline constexpr int32_t kCloneNewPixelsOpaque = 0x4000;

// Bits of InvalidateCache. The raw rendering holds the content alone: only a change of the
// content (outline, looks, pixels) makes it wrong, so effect and mask changes keep it and let the
// next unmasked rendering reuse it.
inline constexpr uint32_t kFinalRendering = 1;
inline constexpr uint32_t kUnmaskedRendering = 2;
inline constexpr uint32_t kRawRendering = 4;
inline constexpr uint32_t kAllRenderings = kFinalRendering | kUnmaskedRendering | kRawRendering;

// Bits of the hit-test flags that the element classes read; the others pass down unchanged.
inline constexpr int32_t kPickFilledPoint = 0x01;  // a point hits the filled shape only
inline constexpr int32_t kPickImagePixels = 0x02;  // an image is hit on its visible pixels
inline constexpr int32_t kPickSkipMasks = 0x04;    // masks take no part
inline constexpr int32_t kPickInsideMask = 0x08;   // tested as a mask: the inside counts

// The index InsertChild reads as "after the last child".
inline constexpr int32_t kAppendChild = 9999999;

// A resolution: value and unit (0 pixels per inch, 1 pixels per centimetre; any other unit counts
// as per inch).
struct TResolution {
  float value = 72.0f;
  int32_t unit = 0;
};

// An element's look as one value. Note the record's own blend mode default (1), which differs
// from an element's (0).
struct CDbAppearance {
  CDbAppearance();
  explicit CDbAppearance(P<IDbLook> effects);
  CDbAppearance(const CDbAppearance&);
  CDbAppearance& operator=(const CDbAppearance&);
  ~CDbAppearance();

  P<IDbLook> effects;
  uint8_t opacity = 255;
  uint8_t blendMode = 1;
};

class CDbElement;

// The function MapTree runs: given an element, its continue flag (may be null) and the caller's
// data, it answers the element's replacement (null or the element itself: keep it).
using ElementMapFunction = P<CDbElement> (*)(P<CDbElement> element, bool* go, void* data);

class CDbElement : public virtual CKpObject {
 public:
  CDbElement();
  CDbElement(const CDbElement& source);
  // Makes every new part first, so that a failure leaves this element as it was.
  CDbElement& operator=(const CDbElement& source);

  // --- Virtual operations, in table order -------------------------------------------------------

  /* 0 */ virtual void GetBounds(int32_t kind, FloatRect& out, const P<CKpObject>& aux);
  /* 1 */ virtual void MoveTo(const FloatPoint& point, int32_t flags);
  /* 2 */ virtual void Offset(double dx, double dy, int32_t flags);
  /* 3 */ virtual bool IsContainer() const;
  /* 4 */ virtual int32_t GetChildCount() const;
  /* 5 */ virtual bool IsAncestorOf(const CDbElement* element, IVector* path);
  /* 6 */ virtual double GetStructureSignature();
  /* 7 */ virtual P<CDbElement> GetChild(int32_t index);
  /* 8 */ virtual int32_t IndexOfChild(const CDbElement* child);
  /* 9 */ virtual P<IEnumeration> NewChildEnumeration();
  /* 10 */ virtual P<IEnumeration> NewReverseChildEnumeration();
  /* 11 */ virtual void SetChildCount(int32_t count);
  /* 12 */ virtual void InsertChild(CDbElement* child, int32_t index);
  /* 13 */ virtual void SetChild(CDbElement* child, int32_t index);
  /* 14 */ virtual void RemoveChildAt(int32_t index);
  /* 15 */ virtual void SetEffects(IDbLook* effects, bool invalidate);
  /* 16 */ virtual void Draw(CRenderRequest& request, int32_t reserved, bool includeWeb);
  /* 17 */ virtual void DrawStroke(CRenderRequest& request);
  /* 18 */ virtual void DrawFill(CRenderRequest& request);
  /* 19 */ virtual P<CDbImage> GetFinalRendering(CProgressIndicator* progress, int32_t state,
                                                  bool flag);
  /* 20 */ virtual P<CDbImage> GetUnmaskedRendering(int32_t state);
  /* 21 */ virtual P<CDbElement> Duplicate();
  /* 22 */ virtual void InvalidateCache(uint32_t bits);
  /* 23 */ virtual void InvalidateCaches();
  /* 24 */ virtual bool ContainsInstance();
  /* 25 */ virtual P<CDbMask> GetCoverageMask(const FloatRect* area, uint8_t maskFlags,
                                               int32_t state, const FloatRect* clip);
  /* 26 */ virtual P<CKpString> GetDescription();
  /* 27 */ virtual void SetDatabase(CDbDatabase* database);
  /* 28 */ virtual void SetOpacity(uint8_t opacity);
  /* 29 */ virtual uint8_t GetOpacity() const;
  /* 30 */ virtual uint8_t GetBlendMode() const;
  /* 31 */ virtual void SetBlendMode(uint8_t mode);
  /* 32 */ virtual void Select();
  /* 33 */ virtual void Deselect();
  /* 34 */ virtual bool ClearSubselection();
  /* 35 */ virtual bool SelectsAsWhole() const;
  /* 36 */ virtual void SubselectInRect(const FloatRect& area, bool flag);
  // `pick` is this element's record as its parent made it (with the child or mask mark), null
  // at the top of the walk.
  /* 37 */ virtual void CollectPicks(IVector* collector, CPickInfo* pick, bool all,
                                     bool insideSelected, IVector* filter);
  /* 38 */ virtual bool Pick(const FloatRect& area, IVector* collector, CPickInfo* path,
                             bool exact, double tolerance, int32_t flags, int32_t state);
  /* 39 */ virtual bool CollectInRects(const FloatRect& areaA, const FloatRect& areaB,
                                       IVector* collectorA, IVector* collectorB, int32_t n,
                                       int32_t state, int32_t m, bool intoGroups);
  /* 40 */ virtual void CollectChildrenOutside(const FloatRect& area, IVector* collector,
                                               CPickInfo* path);
  /* 41 */ virtual void CollectPartlyInside(const FloatRect& area, IVector* collector,
                                            CPickInfo* path);
  /* 42 */ virtual void CollectUndrawable(IVector* collector);
  /* 43 */ virtual P<CDbElement> TakeSubselection(CPickInfo* pick, bool flag, uint32_t color);
  /* 44 */ virtual P<CDbElement> CopySelectedPart(CPickInfo* pick, CDbRootElem* root);
  /* 45 */ virtual bool HasPartialSubselection(CPickInfo* pick, bool flag);
  /* 46 */ virtual P<CDbElement> CloneOffset(CPickInfo* pick, bool flag, const FloatPoint& delta,
                                             bool keep, FloatRect& out, int32_t flags);
  /* 47 */ virtual void SetVisible(bool visible);
  /* 48 */ virtual bool IsVisible() const;
  /* 49 */ virtual int32_t GetPathOperation() const;
  /* 50 */ virtual void SetPathOperation(int32_t operation);
  /* 51 */ virtual bool IsSmartShape() const;
  /* 52 */ virtual bool DrawsOwnEffects() const;
  /* 53 */ virtual P<CDbElement> ChangeResolution(const TResolution& from, const TResolution& to);
  /* 54 */ virtual P<CDbElement> Clone(const CKpMatrix* transform, int32_t flags,
                                       P<CNineSliceGuideHandle>& guide);
  /* 55 */ virtual P<CDbElement> MakeCopy(CDbRootElem* root);
  /* 56 */ virtual P<CDbElement> MapTree(ElementMapFunction function, bool* go, void* data);
  /* 57 */ virtual void SetAppearance(const CDbAppearance& appearance);
  /* 58 */ virtual bool ContainsMarkedInstance();
  /* 59 */ virtual bool HitsThroughMask(const FloatRect& area, bool exact, double tolerance);
  /* 60 */ virtual bool GetMaskMarkerPoint(FloatPoint& out);
  /* 61 */ virtual P<CDbElement> GetMask() const;
  /* 62 */ virtual uint8_t GetMaskFlags() const;
  /* 63 */ virtual void SetMask(CDbElement* mask, uint8_t flags, bool invalidate);
  /* 64 */ virtual bool DependsOnState();
  /* 65 */ virtual void GetGeometricBounds(FloatRect& out);
  /* 66 */ virtual bool IsBitmap() const;
  /* 67 */ virtual P<CDbImage> GetLiveImage();
  /* 68 */ virtual P<CPickInfo> GetPickPath(CDbDatabase* database);
  /* 69 */ virtual P<CDbDatabase> FindOwningDatabase();
  /* 70 */ virtual uint32_t GetHighlightColor() const;
  /* 71 */ virtual void DrawFeedback(CFeedbackContext& context, int32_t kind, int32_t value,
                                     bool flag);
  /* 72 */ virtual void DrawFillHandles(CFeedbackContext& context);
  /* 73 */ virtual void DrawSelection(CFeedbackContext* context, const FloatPoint* offset,
                                      bool plain) = 0;
  /* 74 */ virtual bool ContainsButton();
  /* 75 */ virtual bool HitsEditArea(double zoom, const CToolMouseRecord& mouse);
  /* 76 */ virtual P<CKpObject> FindEditPart(double zoom, const FloatPoint& point);
  /* 77 */ virtual bool StartEditTrack(double zoom, const CToolMouseRecord& mouse,
                                       CUndoBuffer* undoBuffer, P<CKpObject>& out);
  /* 78 */ virtual bool IsLiveSmartShape() const;
  /* 79 */ virtual bool IsInEditMode() const;
  /* 80 */ virtual void DrawEditFeedback(CFeedbackContext& context, const CToolMouseRecord& mouse,
                                         CUndoBuffer* undoBuffer, int32_t value);
  /* 81 */ virtual void TrackEdit(int32_t phase, const CToolMouseRecord& mouse,
                                  CUndoBuffer* undoBuffer, int32_t value, bool flag);
  /* 82 */ virtual void EndEdit(CUndoBuffer* undoBuffer);
  /* 83 */ virtual bool WantsEditCursor(CKpGView* view, const CToolMouseRecord& mouse);
  /* 84 */ virtual bool CanEditInPlace() const;
  /* 85 */ virtual bool HasContextMenu() const;
  /* 86 */ virtual void AddContextMenuItems(OpaqueMenuRef* menu, CUndoBuffer* undoBuffer,
                                            int32_t value, int32_t flags);
  /* 87 */ virtual void NotifyThumbnails();
  /* 88 */ virtual int32_t GetTypeNameId() const;
  /* 89 */ virtual void SetShareMode(int32_t mode);
  /* 90 */ virtual bool IsReadOnlyShare() const;
  /* 91 */ virtual int32_t GetShareMode() const;
  /* 92 */ virtual P<CDbImage> GetDisplayRendering(int32_t state);
  /* 93, 94 */ ~CDbElement() override;
  /* 95 */ virtual void CopyBaseStateFrom(const CDbElement& source, const CKpMatrix* transform,
                                          int32_t flags, P<CNineSliceGuideHandle>& guide);
  /* 96 */ virtual bool HitTest(const FloatRect& area, IVector* collector, CPickInfo* path,
                                bool exact, double tolerance, int32_t flags, int32_t state);
  /* 97 */ virtual P<IVector> GetChildren() const;
  /* 98 */ virtual void SetChildren(IVector* children);
  /* 99 */ virtual void ReplaceChildren(IVector* oldChildren, IVector* newChildren);
  /* 100 */ virtual uint8_t GetEffectiveOpacity(const CRenderRequest* request) const;
  /* 101 */ virtual bool IsDrawable() const;
  /* 102 */ virtual P<CDbMask> NewCoverageMask(const FloatRect* area, uint8_t maskFlags,
                                               int32_t state, const FloatRect* clip);
  /* 103 */ virtual void DrawOutline(CRenderRequest& request);
  /* 104 */ virtual P<CDbImage> ApplyEffects(P<CDbImage> image, CProgressIndicator* progress);
  /* 105 */ virtual P<CDbImage> RenderRaw(CProgressIndicator* progress, int32_t state);
  /* 106 */ virtual void RenderInto(CDbImage& image, CProgressIndicator* progress, int32_t state);
  /* 107 */ virtual P<CDbImage> RenderUnmasked(CProgressIndicator* progress, int32_t state,
                                               const FloatRect* clip);
  /* 108 */ virtual P<CDbImage> RenderFinal(CProgressIndicator* progress, int32_t state,
                                             const FloatRect* clip, bool flag);
  /* 109 */ virtual void DrawIntoImage(CRenderRequest& request, uint8_t opacity, uint8_t blendMode);
  /* 110 */ virtual void DrawOwnFeedback(CFeedbackContext& context, int32_t kind, int32_t value,
                                         bool flag);

  // --- Base state -------------------------------------------------------------------------------

  // Exchanges the whole base state with the other element.
  void SwapBase(CDbElement& other);

  int32_t GetImportMode() const { return mImportMode; }
  void SetImportMode(int32_t mode) { mImportMode = mode; }

  P<IDbLook> GetEffects() const;
  bool IsEffectListSet() const { return mEffects != nullptr; }
  // The list holds an enabled effect.
  bool HasLiveEffects() const;

  P<CKpString> GetName() const;
  void SetName(CKpString* name);

  P<CDbDatabase> GetDatabase() const;

  bool IsSelected() const { return mSelected != 0; }
  bool IsListSelected() const { return mListSelected != 0; }
  void SetListSelected(bool on) { mListSelected = on ? 1 : 0; }
  // Ignored for master-page content, which stays as it is.
  void SetLocked(bool locked);
  bool IsLockedSelf() const;
  bool IsLocked() const;
  bool IsInheritedLock() const { return mInheritedLock != 0; }
  void SetInheritedLock(bool on) { mInheritedLock = on ? 1 : 0; }

  // Never null; setting null stores a new empty dictionary.
  P<CKpDict> GetProperties() const;
  void SetProperties(CKpDict* properties);

  void GetAppearance(CDbAppearance& out) const;

  // A name as the description shows it: null for a null or empty name (the caller falls back to
  // the kind's text); a name longer than kMaxDescribedNameLength characters is cut to that length,
  // never inside a surrogate pair, and ends in an ellipsis.
  static P<CKpString> NameForDescription(const P<CKpString>& name);
  static constexpr int32_t kMaxDescribedNameLength = 64;

  // --- Masks ------------------------------------------------------------------------------------

  // A mask is present and enabled.
  bool IsMaskEnabled() const;
  // A mask is present, enabled, works by shape and shows its own fill and stroke.
  bool ShowsMaskAttributes() const;
  // Active live effects and no enabled mask: the effects go into the unmasked rendering.
  bool HasActiveEffectsUnmasked() const;
  // Through the mask: the masked rendering (the unmasked one itself without an enabled mask).
  P<CDbImage> ApplyMask(P<CDbImage> unmasked, int32_t state, CProgressIndicator* progress,
                        const FloatRect* clip);
  void DrawMaskFillUnder(CDbImage* image, CProgressIndicator* progress);
  void DrawMaskStrokeOver(CDbImage* image, CProgressIndicator* progress);
  // A copy of the request limited by the enabled mask: its clip mask becomes the mask's coverage
  // of the request's area, times the request's own clip mask when it has one. Without an enabled
  // mask, or when the mask covers nothing, the copy is unchanged.
  CRenderRequest MaskRequest(const CRenderRequest& request);
  // Grows the rectangle by the painted bounds of an enabled vector mask that shows its own fill
  // and stroke, and by what the active live effects paint around it.
  void UnionMaskAttributeBounds(FloatRect& rect);

  // --- Renderings -------------------------------------------------------------------------------

  // Whether the image has a pixel that is not wholly transparent under the point (the pixel at
  // floor x, floor y) or in the area rounded outwards.
  static bool ShowsPixelIn(const CDbImage& image, const FloatRect& area);

  // Rendering 1, else rendering 2, else null.
  P<CDbImage> GetRenderCache() const;
  P<CDbImage> GetRawCache() const;
  int16_t GetCacheState() const { return mCacheState; }
  // Drops the renderings of another state; see the rule in the .cpp.
  void CheckCacheState(int32_t state, uint32_t bits);
  P<CDbImage> GetOrMakeFinalCache(CProgressIndicator* progress, int32_t state, bool flag);
  P<CDbImage> GetOrMakeUnmaskedCache(CProgressIndicator* progress, int32_t state, bool flag);
  // Installs renderings made elsewhere: rendering 1 the image, rendering 2 a copy of it.
  void SetRenderCache(CDbImage* image, int32_t state);
  // Rendering 1 := the image, kept across moves.
  void SetFinalCache(CDbImage* image);
  bool AreEffectsEnabled() const { return mEffectsEnabled != 0; }
  void SetEffectsEnabled(bool on) { mEffectsEnabled = on ? 1 : 0; }
  bool KeepsFinalCache() const { return mKeepFinalCache != 0; }
  bool KeepsUnmaskedCache() const { return mKeepUnmaskedCache != 0; }
  bool KeepsRawCache() const { return mKeepRawCache != 0; }
  void SetKeepFinalCache(bool on) { mKeepFinalCache = on ? 1 : 0; }
  void SetKeepUnmaskedCache(bool on) { mKeepUnmaskedCache = on ? 1 : 0; }
  void SetKeepRawCache(bool on) { mKeepRawCache = on ? 1 : 0; }
  void ReleaseRawCache();

  // --- Children ---------------------------------------------------------------------------------

  // Deselects the element, its descendants and their masks.
  static void DeselectTree(CDbElement* element);
  static bool IsSelectedOrHasSelectedDescendant(CDbElement* element);
  // The container's id table; ids count up from 1 and are never reused within one container.
  void RegisterChildId(CDbElement* child);
  void UnregisterChildId(CDbElement* child);
  int32_t GetChildId() const { return mChildId; }
  // The registered child of the id, or null.
  CDbElement* FindChildById(uint32_t id) const;
  int32_t GetNextChildId() const { return mNextChildId; }

  // Whether the element draws through its children (groups do, so cached renderings never stand
  // in for them) or is a symbol instance. Element classes identify themselves by their type-name
  // id; see GetTypeNameId.
  bool IsGroupElement() const;
  bool IsSymbolInstanceElement() const;

 protected:
  // The child vector or EInternalError for a leaf.
  P<IVector> RequireChildren() const;

 private:
  // Copies of the effect list and mask as the copies make them.
  P<CDbEffectVector> CopyEffectList(const CKpMatrix* transform, int32_t flags) const;
  void DropUnkeptRenderings();
  void DrawBitmapMasked(CRenderRequest& request, CDbImage& unmasked, CDbImage& maskImage,
                        uint8_t opacity, uint8_t blendMode);
  bool DrawMaskOutlineInView(CRenderRequest& request);
  bool HasButtonDescendantWithStates();

  int32_t mShareMode = kShareOwn;
  int32_t mImportMode = 2;
  P<IDbLook> mEffects;
  P<CKpString> mName;
  P<CDbElement> mMask;
  P<CDbDatabase> mDatabase;
  P<CDbImage> mFinalCache;
  P<CDbImage> mUnmaskedCache;
  P<CDbImage> mRawCache;
  int16_t mCacheState = -1;
  // The twelve flag bytes, in this order.
  uint8_t mBlendMode = 0;
  uint8_t mMaskFlags = 0;
  uint8_t mOpacity = 255;
  uint8_t mVisible = 1;
  uint8_t mSelected = 0;
  uint8_t mEffectsEnabled = 1;
  uint8_t mKeepFinalCache = 1;
  uint8_t mKeepUnmaskedCache = 1;
  uint8_t mKeepRawCache = 1;
  uint8_t mInheritedLock = 0;
  uint8_t mLocked = 0;
  uint8_t mListSelected = 0;
  int32_t mChildId = 0;
  // Children by id; not counted references.
  std::unordered_map<uint32_t, CDbElement*> mChildrenById;
  int32_t mNextChildId = 1;
  P<CKpDict> mProperties;
};
