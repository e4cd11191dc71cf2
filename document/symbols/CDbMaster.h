#pragma once
// CDbMaster: a symbol definition. It is a root (layers, states, canvas and guides of its own) with
// what makes it a symbol: a unique identity, a kind (graphic, button, animation or widget), a
// display name, a registration point, an optional link to a symbol library file, the button
// flags, 9-slice settings, a content transform and a cache of rendered states. A document keeps
// its symbols in its main root's symbol list; each knows the root that holds it (its owning root)
// and asks that root for other symbols.
//
// Threads. Symbols are used on the main thread, except that a state may be rendered on a pixel
// worker thread. The render lock (a recursive mutex) is held for a whole rendering, and every
// change of the symbol's content made through the symbol (adding elements, transforming the
// content, the cache) takes it too, so a worker never draws layers that are being replaced under
// it. A rendering on the main thread holds the lock only while it draws: it never waits on another
// thread with the lock held. The document manager's current database is consulted on the main
// thread only.

#include <cstdint>
#include <map>
#include <mutex>

#include "base/CKpMatrix.h"
#include "base/FloatRect.h"
#include "document/root/CDbRootElem.h"
#include "document/root/IDbSymbolDefinition.h"

class CDbAlias;
class CDbDatabase;
class CFeedbackContext;
class CDbImage;
class CDbSliceURL;
class IDbLook;
class CKpString;
class CNineSliceGuideHandle;
class CUniqueName;

// The button options of a symbol: an export-options holder per button state (up, over, down,
// over while down), then the five texts of the button's web object.
struct CButtonOptions {
  P<CKpObject> stateOptions[4];
  P<CKpString> url;
  P<CKpString> altText;
  P<CKpString> target;
  P<CKpString> fileName;
  P<CKpString> statusMessage;
};

class CDbMaster : public CDbRootElem, public IDbSymbolDefinition {
 public:
  // A new symbol: a 20 by 20 canvas at 72 dpi with a transparent canvas colour, then the values
  // given (a missing registration point is (0, 0), a missing label "undefined", a missing link
  // time the current date and time). A button gets its four states. EBadParam without owner,
  // name or link name.
  static P<CDbMaster> Create(CDbRootElem* owner, CUniqueName* name, int32_t type,
                             const FloatPoint* registrationPoint, CKpString* label, bool visible,
                             CKpString* linkFile, CKpString* linkTime, CUniqueName* linkName,
                             bool enableNineSlice);
  // A new symbol with no content, every default (a reader fills it).
  static P<CDbMaster> Construct();
  ~CDbMaster() override;

  // A new, independent copy: copy mode 0, behaviours shared or duplicated.
  P<CDbMaster> Duplicate(bool shareBehaviors);
  // The root part, identity, link (with a new link time), button settings, behaviours and
  // 9-slice settings of the source. Not copied: the transform, the state cache, the remembered
  // button counts, the widget data and the library mark.
  void CopyFrom(CDbMaster& source, int32_t copyMode, bool shareBehaviors);

  // --- Identity and accessors ---
  P<CUniqueName> GetName() const;
  // Null stores the unique name of id 0.
  void SetName(CUniqueName* name);
  P<CUniqueName> GetSymbolName() const override { return GetName(); }
  int32_t GetSymbolType() const override { return mSymbolType; }
  void SetSymbolType(int32_t type) { mSymbolType = type; }
  FloatPoint GetRegistrationPoint() const { return mRegistrationPoint; }
  P<CKpString> GetSymbolLabel() const override;
  void SetSymbolLabel(CKpString* label);
  P<CKpString> GetLinkTime() const;
  bool IsVisible() const { return mVisible; }
  void SetVisible(bool visible) { mVisible = visible; }
  bool HasLinkName() const override { return static_cast<bool>(mLinkFile); }
  P<CKpString> GetLinkSource() const override;
  P<CUniqueName> GetLinkName() const override;
  void SetLink(CKpString* linkFile, CUniqueName* linkName);
  void ClearLink();
  P<IVector> GetBehaviors() const;
  void SetBehaviors(IVector* behaviors);
  void GetButtonOptions(CButtonOptions* out) const;
  void SetButtonOptions(const CButtonOptions* in);
  P<CDbRootElem> GetOwnerRoot() const;
  void SetOwnerRoot(CDbRootElem* owner);
  void ClearOwnerRoot() override { SetOwnerRoot(nullptr); }
  // Each export-option holder of the button options whose options name a format this
  // installation cannot write is replaced by a new holder of the replacement. Only a button
  // symbol keeps such holders; answers whether any was replaced.
  bool ReplaceUnusableButtonExportOptions(const CExportOptions& replacement) override;
  P<CKpString> GetWidgetData() const;
  void SetWidgetData(CKpString* data);
  void SetFromLibrary(bool on) { mFromLibrary = on; }
  bool IsFromLibrary() const { return mFromLibrary; }
  bool IsNineSliceEnabled() const { return mNineSliceEnabled; }
  P<CNineSliceGuideHandle> GetNineSliceGuides() const;
  bool HasNestedInstances() const { return mHasNestedInstances; }
  void SetHasNestedInstances(bool on) { mHasNestedInstances = on; }
  bool GetIncludeDownState() const { return mIncludeDownState; }
  void SetIncludeDownState(bool on) { mIncludeDownState = on; }
  bool GetIncludeOverWhileDownState() const { return mIncludeOverWhileDownState; }
  void SetIncludeOverWhileDownState(bool on) { mIncludeOverWhileDownState = on; }
  const CKpMatrix& GetTransform() const { return mTransform; }
  // The option word that instances copy into their option byte when they are bound.
  int32_t GetOptionValue() const { return mOptionValue; }
  void SetOptionValue(int32_t value) { mOptionValue = value; }

  // --- What symbol instances read ---
  // Whether a button shows its down state when the page loads.
  bool GetShowDownOnLoad() const { return mShowDownOnLoad; }
  void SetShowDownOnLoad(bool on) { mShowDownOnLoad = on; }

  // Whether this symbol is the named one or holds an instance of it at any depth (through the
  // symbols its instances show).
  bool ContainsSymbol(const CUniqueName* name) override;

  // --- The root's operations, forwarded to the owning root (null or nothing without one) ---
  P<IVector> GetSymbols() override;
  void SetSymbols(IVector* symbols) override;
  P<CDbRootElem> FindSymbolById(const CUniqueName* name) override;
  P<CDbRootElem> FindLinkedSymbol(const CKpString* path, const CUniqueName* name) override;
  P<IVector> GetSymbolsUsedBy(const CUniqueName* name) override;
  bool IsSymbolRoot() const override { return true; }
  // While the symbol is edited, the canvas colour is the document's: that of the outermost
  // database's root (setting it redraws that database).
  uint32_t GetCanvasColor() override;
  void SetCanvasColor(uint32_t color) override;
  // The registration point's mark at the origin of the symbol's own coordinates.
  void DrawFeedback(CFeedbackContext& feedback) override;
  // The outermost database when the current database is the one editing this symbol; else null.
  // Main thread only.
  P<CDbDatabase> GetEditingOutermostDatabase();

  // --- Buttons ---
  // A button symbol, or a graphic symbol holding a button instance at any depth.
  bool ActsAsButton();
  // A button of at most three states gets four: up, over, down, over while down.
  void EnsureButtonStates();
  void RememberButtonStateCounts(bool down, bool overWhileDown);
  // The button's slice: the first slice of the symbol's web layer; null when none.
  P<CDbSliceURL> GetButtonSlice();
  // A button's slice follows its content bounds (unless auto-slicing is off); a button without
  // one gets a slice with a fresh id over its content. True when the slice was made or moved;
  // other kinds answer false.
  bool UpdateButtonSlice();
  bool GetAutoSlice() const { return mAutoSlice; }
  void SetAutoSlice(bool on) { mAutoSlice = on; }
  int32_t GetDownStateCount() const { return mDownStateCount; }
  int32_t GetOverWhileDownStateCount() const { return mOverWhileDownStateCount; }
  // The behaviours every instance of a button carries before its own: the rollover (the button
  // rollover when the down state is used, showing down on load as the argument says with
  // `useShowDownArgument`, else as the symbol says), then the status message when one is set.
  // Null for other kinds.
  P<IVector> GetButtonBehaviors(bool useShowDownArgument, bool showDownOnLoad);
  // After the button's editor was updated: a down (or over-while-down) state that was not in use
  // and now holds more elements than remembered is turned on, through the recorded script method
  // when one can run. Nothing without a database or for other kinds.
  void AutoEnableButtonStates(CDbDatabase* editingDatabase);
  // The larger of the state count and the most states a behaviour of the symbol's visible web
  // objects (its web layer's and its buttons') needs.
  int32_t GetRequiredStateCount() override;

  // --- Instances ---
  // A new instance of this symbol, placed at the registration point, with the values given; an
  // animation instance runs over all the symbol's states. Made while a symbol is edited, it marks
  // that symbol as holding instances.
  P<CDbAlias> NewInstance(bool visible, int32_t blendMode, int32_t opacity, IDbLook* effects,
                          int32_t transformMode);
  P<CDbAlias> NewDefaultInstance();

  // --- Content ---
  // The union of the painted bounds of every cel of every state (hidden layers count for a
  // button only), snapped outward; the square -30..30 when empty.
  void GetContentBounds(FloatRect& out);
  // The bounds of one state with its spanning instances (and the 9-slice guides when enabled);
  // the square -30..30 for an empty state unless `keepEmpty`.
  void GetStateBounds(FloatRect& out, int32_t state, bool keepEmpty);
  // Puts the element on top of the state (-1: on a layer with one cel for all states, made at the
  // bottom when there is none); the state count grows to hold the state. EInternalError for a
  // linked symbol or when no layer with a cel per state exists.
  void AddElement(CDbElement* element, int32_t state);
  // The root's element walk over every state, without the symbols' content.
  void ForEachElement(ElementMapFunction visitor, void* context) {
    CDbRootElem::ForEachElement(visitor, context, false);
  }
  // Pick records for listed elements inside this symbol.
  void WalkNested(IVector* picks, IVector* elements, bool withSymbols) {
    CollectPicksForElements(picks, elements, withSymbols);
  }
  // mTransform := mTransform x m.
  void ConcatTransform(const CKpMatrix& m);
  // The content through m (nothing for the identity): the layers are replaced by transformed
  // copies and the transform accumulates m.
  void TransformContent(const CKpMatrix& m, int32_t flags);

  // Sets the symbol up as the root of a symbol database over the parent: its canvas is its
  // state-0 content with a margin of 40, at least as large as the parent's canvas centred on the
  // registration point; it takes the parent's resolution and pattern and texture tables, its own
  // symbol list is emptied, it links to the parent database, and a button gets its four states.
  void PrepareForEditing(CDbDatabase* parent);

  // --- Rendered states ---
  // A bitmap of the state for an instance placed through `placement` (none: the identity). A
  // pure translation of a symbol without nested instances is served from (or stored into) the
  // state cache and answered as a copy moved into place. Another placement with `exact` draws
  // transformed copies of the layers and is not cached; without `exact` the untransformed state
  // is rendered, cached and answered resampled through the placement. Null for an empty state.
  //
  // `enclosing` is the instance whose symbol holds the instance being drawn (null on a page).
  // While an enclosing 9-slice symbol is itself being rendered, its placement reaches the nested
  // content: the layers are laid out through each enclosing instance's transform in turn.
  P<CDbImage> RenderState(int32_t state, const CKpMatrix* placement, bool exact,
                          CDbAlias* enclosing = nullptr);
  // m followed by the transforms of the enclosing instances, walking outward while their symbols
  // scale by 9 slices, stopping at an instance of the symbol being edited (asked on the main
  // thread only).
  static CKpMatrix GetNestedTransform(const CKpMatrix& m, CDbAlias* enclosing);
  bool HasCachedState(int32_t state);
  P<CDbImage> GetCachedState(int32_t state);
  void SetCachedState(int32_t state, CDbImage* image);
  // Drops every cached state.
  void DropCachedStates();
  // Drops the entry of the current state; how many entries went (0 or 1).
  int32_t DropCachedCurrentState();
  bool IsRendering() const { return mRendering; }
  // The lock every rendering holds; content changes take it too.
  std::recursive_mutex& GetRenderLock() { return mRenderLock; }

 protected:
  CDbMaster();

 private:
  // Draws the state into a new image over its bounds; null for an empty state.
  P<CDbImage> DrawStateImage(int32_t state);

  P<CUniqueName> mName;
  int32_t mSymbolType = 0;
  FloatPoint mRegistrationPoint{0.0f, 0.0f};
  P<CKpString> mSymbolLabel;
  P<CKpString> mLinkTime;
  bool mVisible = true;
  P<CKpString> mLinkFile;
  P<CUniqueName> mLinkName;
  P<IVector> mBehaviors;
  CButtonOptions mButtonOptions;
  bool mIncludeDownState = false;
  bool mShowDownOnLoad = false;
  bool mIncludeOverWhileDownState = false;
  bool mAutoSlice = true;
  std::map<int32_t, P<CDbImage>> mStateCache;
  P<CDbRootElem> mOwnerRoot;
  bool mNineSliceEnabled = true;
  P<CNineSliceGuideHandle> mNineSliceGuides;
  bool mHasNestedInstances = false;
  bool mNestedLinksStale = false;
  bool mRendering = false;
  CKpMatrix mTransform;
  std::recursive_mutex mRenderLock;
  int32_t mDownStateCount = 0;
  int32_t mOverWhileDownStateCount = 0;
  P<CKpString> mWidgetData;
  bool mFromLibrary = false;
  int32_t mOptionValue = 1;
};

// The date and time text of a link: the short date, a blank and the time.
P<CKpString> FormatLinkTime();
