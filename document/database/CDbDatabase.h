#pragma once
// CDbDatabase: the object database of one page of a document, or of one symbol being edited. It
// owns the page's root (and through it the element tree) and everything that is per page rather
// than per element: the cached selection lists, the current layer, the change flags that the idle
// update turns into notifications, the four export-option sets with their preview displays, the
// page's export settings, the two current path-attribute records (normal drawing and mask
// editing), the renderer, and the bookkeeping of pages, the master page, the file it came from and
// its metadata.
//
// It is three things at once: an observable with numbered notification kinds (for views), the
// document's undo buffer (for commands) and an observer of the application's managers (while it
// is active). So one object is handed to commands, to views and to the element tree.
//
// A document with several pages is a main database whose page list holds one database per page;
// each page links to its main database (not counted: the main database holds the page). The
// document-wide values (modified flag, XMP text, master page, vector operation, file name) live on
// the main database and a page forwards to it. Every database linked to a main database is known
// to it, listed or not: when the main database goes, it cuts every such link and the pages' undo
// buffers refuse further commands, so no page is ever left pointing at a freed main database. A
// link that would make a database its own main database, directly or through others, is refused.
//
// Elements hold a counted reference to their database and the database holds its tree, so an
// open document is a reference cycle. Close breaks it: it takes the database link out of every
// element of the tree, lets the tree and the undo history go (records keep elements too) and
// closes the pages. After that the database lives exactly as long as outside references to it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CKpObject.h"
#include "base/CObservableThing.h"
#include "base/CSimpleObserver.h"
#include "base/FloatRect.h"
#include "document/elements/CPathAttrs.h"
#include "document/pixels/CPreviewDisplay.h"
#include "document/undo/CUndoBuffer.h"
#include "document/database/CDbExportOptionsHolder.h"
#include "document/database/CExportSettings.h"

class CDbCel;
struct CDbReadThumbnails;
class CDbURL;
class CDbElement;
class CDbImage;
class CDbLayer;
class CDbMaster;
class CDbMasterPageLayer;
class CDbMask;
class CPickInfo;
class IPixelEnumerator;
class CDbRenderer;
class CKpGView;
struct IntRect;
class CDbRootElem;
class CKpFile;
class CKpString;
class CUniqueName;
class IVector;
class IGridRecord;
class CFeedbackContext;
struct CFeedbackRange;
class IFeedbackDrawer;

// One export-option set: its options, its preview display and the list of elements changed for
// it (made on first use). A set without options is read as set 0.
struct CDbExportSetSlot {
  P<CDbExportOptionsHolder> options;
  P<CPreviewDisplay> preview;
  P<IVector> changedElements;

  // Releases the three in reverse order.
  ~CDbExportSetSlot();
};

// A symbol instance whose button state or behaviours changed, waiting for the symbol update.
struct CDbPendingInstanceUpdate {
  P<CDbElement> instance;
  uint8_t redraw = 0;
};

inline constexpr int32_t kExportSetCount = 4;
// The selection history keeps room for at least this many elements.
inline constexpr int32_t kMinSelectionHistoryRoom = 20;
// The file version of a document made in this run.
inline constexpr int32_t kCurrentFileVersion = 10;

class CDbDatabase : public CObservableThing, public CUndoBuffer, public INonRefcountedObserver {
 public:
  ~CDbDatabase() override;

  P<CDbRootElem> GetRootElem() const;
  bool IsClosed() const { return mClosed; }

  // Gives every element below the element (children, masks, masks' children) this database.
  void AdoptTree(CDbElement* element);

  // Detaches the tree: every element under the root that names this database forgets it, the
  // root is released and the undo history is let go (the buffer refuses work afterwards). A main
  // database closes its pages too. Closing twice does nothing more.
  void Close();

  // --- Listening to the application's managers ---------------------------------------------------

  // With true, makes and registers (first in line) each forwarder that is not there yet: with the
  // application notifier for kind 2, with the tool manager for kind 6, with the look manager for
  // kinds 17 and 37 (one forwarder), 18 and 19. With false, unregisters the forwarders that are
  // there and drops them. Managers that do not exist are passed over.
  void AttachObservers(bool attach);
  // Attaches (true) or detaches (false) the forwarders; the document manager switches it as the
  // database becomes current and stops being current.
  void SetActive(bool active) { AttachObservers(active); }
  // Whether the forwarder of the application notifier is attached.
  bool IsActive() const { return static_cast<bool>(mAppObserver); }
  // The managers' notifications arrive here and go on to Observe with the kind of the observable
  // that told them.
  void Notify(IObservable* source, CKpObject* message) override;

  // --- Change flags ------------------------------------------------------------------------------

  // The document's modified flag, kept on the main database (a page forwards). Setting it when it
  // was clear announces kind 57 of the document manager.
  virtual bool IsModified();
  virtual void SetModified();
  virtual void ClearModified();
  // The balance of changes that affect web objects: one up when such an undoable is done or
  // redone, one down when it is undone; each change marks the web objects dirty until the next
  // refresh.
  void CountWebObjectChange();
  void UncountWebObjectChange();
  int32_t GetWebChangeCount() const { return mWebChangeCount; }
  bool AreWebObjectsDirty() const { return mWebObjectsDirty != 0; }
  // Marks the export previews of the document and of its export option sets out of date.
  void InvalidateExportPreviews();
  bool GetExportPreviewsStale() const { return mExportPreviewsStale != 0; }
  // The update after a change, run among others after each command and after undo and redo:
  // clears the web objects' dirty mark and applies a pending page switch.
  virtual void Refresh();

  // --- Selection ---------------------------------------------------------------------------------
  // The selection is derived from the elements' selected flags on demand, as lists of pick
  // records in three kinds: 0 ordinary layers only, 1 and 2 ordinary layers and the web layer (2
  // is the working selection every select and deselect works on). A list is built once per change
  // and then shared read-only; a snapshot is a retained reference to a list. Main thread only.

  // The pick list of the kind, never null. EBadParam for a kind outside 0..2.
  P<IVector> GetSelection(int32_t kind);
  P<IVector> GetSelectionList(int32_t kind);
  // The element form: the same picks except masks whose owner is itself selected.
  P<IVector> GetSelectedElements(int32_t kind);
  P<IVector> CopySelection(int32_t kind);
  // The element of the only pick of the kind; null for none or several.
  P<CDbElement> GetSingleSelection(int32_t kind);
  int32_t GetSelectionCount();
  // In bitmap edit mode the pixel selection's bounds when they are not empty; else the union of
  // the picks' bounds (geometric or painted), at least one unit wide and high. False (the
  // rectangle untouched outside bitmap edit mode) without a pick.
  bool GetSelectionBounds(bool geometric, FloatRect& out, IVector* picks);
  P<IVector> GetPicksForElements(IVector* elements, bool withSymbols);
  // Picks for the leaf elements under the picks' elements.
  P<IVector> GetLeafPicks(IVector* picks);
  // Whether the list still names the elements of the working selection, in order.
  bool IsSelectionUnchanged(IVector* picks);
  void RememberSelection();
  void RestoreSelection();
  void ForgetRememberedSelection();
  bool RemoveFromRecentSelection(CDbElement* element);
  void MoveToFrontOfRecentSelection(CDbElement* element);
  // Redraws the element (or everything for null) after its selected flag changed.
  void RedrawSelectionChange(CDbElement* element);
  void SetSelectionBatchState(int32_t state) { mSelectionBatchState = state; }
  int32_t GetSelectionBatchState() const { return mSelectionBatchState; }
  int32_t GetSelectionChangeCount() const { return mSelectionBatchCount; }
  void SetSelectionChangeCount(int32_t count) { mSelectionBatchCount = count; }
  bool IsSelectionTouched() const { return mSelectionTouched; }
  void SetSelectionTouched(bool touched) { mSelectionTouched = touched; }
  // The renderer rebuilds its selection feedback at its next render.
  void InvalidateRenderer();
  // Around a drag: the renderer keeps the background without the dragged element (a symbol
  // database keeps none).
  void SetDragCacheMode(bool on);
  // The symbol instance being edited in place from this database (its symbol is edited in a
  // symbol database opened over this one), or null.
  P<CDbElement> GetInPlaceInstance() const;
  void SetInPlaceInstance(CDbElement* instance);
  bool GetDragCacheMode() const { return mDragCaching != 0; }

  // Selecting and deselecting; each runs in a selection change batch with the notify value (0:
  // silent) and leaves bitmap edit mode first.
  void SelectElement(CDbElement* element, int32_t notify, bool keepRecentOrder);
  void DeselectElement(CDbElement* element, int32_t notify);
  void DeselectTree(CDbElement* element);
  void DeselectAll(int32_t notify);
  void SelectNone(int32_t notify) { DeselectAll(notify); }
  // Items are elements, picks, vectors or enumerations of items; anything else is ignored.
  void ChangeSelection(CKpObject* deselect, CKpObject* select, int32_t notify);
  void ApplySelectionChange(CKpObject* deselect, CKpObject* select);
  void SelectOnly(CKpObject* items, int32_t notify);
  void DeselectLockedOrMixedMasks();
  void SelectAllInStates(int32_t layerIndex, int32_t firstState, int32_t lastState, bool all,
                         int32_t typeMask, int32_t notify);
  // Range selection in layer-list order between the anchor and the clicked element or cel.
  void SelectRange(CDbElement* clicked, int32_t notify);
  bool IsElementSelected(const CDbElement* element) const;
  // Point selection inside elements; with notify, a change marks the newest command as having
  // changed the selection. No batch is opened.
  void SelectPoints(CDbElement* element, const FloatRect& area, uint8_t mode, int32_t notify);
  void DeselectPointsOf(CDbElement* element, int32_t notify);
  void DeselectAllPoints(int32_t notify);

  // Summaries of the selection: counts by class over the picks of a kind (the Selected forms read
  // the working selection), a text that names or describes it, and whether a layer or a state
  // holds selected objects (errors answer false).
  int32_t CountGroups(int32_t kind);
  int32_t CountSymbolInstances(int32_t kind);
  int32_t CountTexts(int32_t kind);
  int32_t CountBitmaps(int32_t kind);
  int32_t CountSelectedGroups() { return CountGroups(2); }
  int32_t CountSelectedSymbolInstances() { return CountSymbolInstances(2); }
  int32_t CountSelectedTexts() { return CountTexts(2); }
  int32_t CountSelectedBitmaps() { return CountBitmaps(2); }
  int32_t CountSelectedWebObjects();
  int32_t CountSelectedButtons();
  int32_t CountSelectedPathsWithContours(int32_t minimum);
  // The paths and primitive shapes directly inside the selected smart shapes.
  int32_t CountSmartShapePaths();
  P<CKpString> GetSelectionDescription();
  P<CKpString> GetSelectionName();
  bool LayerHoldsSelection(int32_t layerIndex);
  bool LayerDirectlyHoldsSelection(int32_t layerIndex);
  bool HasSelectionInState(int32_t state);
  // The export options of a button symbol's own database for the set (0..3): the symbol's options
  // for that button state (`fromSymbol` true), else the document's set (`fromSymbol` false when
  // the database is no button symbol's). `mixed` is always false. False when there are none.
  bool GetButtonSymbolExportOptions(CExportOptions& out, int32_t set, bool* fromSymbol,
                                    bool* mixed);
  // The behaviours the selected slices share, as one list: a slice's list may hold the same
  // objects in another order. Null when they differ (`mixed`) or there are none; `count` is the
  // number of selected slices.
  P<IVector> GetSelectedSliceBehaviors(int32_t* count, bool* mixed);
  // The behaviours the selected web objects and button instances share, compared position by
  // position; null when they differ (`mixed`) or there are none. `count` is the number of web
  // objects and buttons counted, `sliceId` the id of the first slice met (null when none). With
  // `forSymbol` in a button symbol's database, the symbol's behaviours instead.
  P<IVector> GetSelectionBehaviors(int32_t* count, bool* mixed, P<CUniqueName>* sliceId,
                                   bool forSymbol);
  // A button symbol's database: the symbol's button behaviours then its own, null when none, and
  // the id of its slice. Any other database: an empty list and no id. Never mixed, count 1.
  P<IVector> GetButtonSymbolBehaviors(int32_t* count, bool* mixed, P<CUniqueName>* sliceId);

  // Bitmap edit mode: the pixels of the one selected bitmap are edited.
  bool IsBitmapEditMode() const { return mBitmapEditMode != 0; }
  P<CPickInfo> GetBitmapEditPick();
  P<CDbImage> GetBitmapEditImage();
  // The pixel selection of the bitmap being edited, or null; its bounds (the bitmap's own without
  // a pixel selection, empty without a bitmap) into the rectangle when given.
  P<CDbMask> GetBitmapSelectionMask(FloatRect* bounds);
  // Enters the mode with the bitmap (moving it from another bitmap), or leaves it for null.
  // EInternalError for a bitmap outside the document.
  void BeginBitmapEdit(CDbImage* image, CDbMask* pixelSelection, bool keepShowEdges,
                       int32_t notify);
  void SwitchBitmapEdit(CDbImage* current, CDbImage* image);
  // Leaves the mode, committing the bitmap's floating pixels and dropping its pixel selection.
  void EndBitmapEdit();
  // The first bitmap pick of the document in pick order, and the first after the last selected
  // element; null when there is none. Picks inside masks are passed over.
  P<CPickInfo> GetFirstBitmapPick();
  P<CPickInfo> GetNextBitmapPick();
  bool HasNextBitmap();

  // --- Main database and pages -------------------------------------------------------------------

  // A symbol-editing database answers true; it has no pages and is its own main database.
  virtual bool IsSymbolDatabase() const;

  bool IsMainDatabase() const { return mOwner == nullptr; }
  // Itself for a symbol-editing database or one without a main-database link, else the main
  // database; retained, never null.
  P<CDbDatabase> GetMainDatabase();
  // Stores the link, not counted, and points this database's undo buffer at the owner's (null
  // clears it and leaves the buffer usable). The owner knows of the link and cuts it when it goes.
  // EBadParam when the owner is this database or already leads back to it through its own links.
  void SetMainDatabase(CDbDatabase* owner);

  // A copy of the page list (changing it does not change the document).
  P<IVector> GetPageList() const;
  int32_t GetPageCount() const;
  int32_t GetCurrentPageIndex() const { return mCurrentPage; }
  // A symbol database answers itself; null for an index outside the list.
  P<CDbDatabase> GetPage(int32_t index);
  // A symbol database, or one without pages, answers itself; otherwise the page at the current
  // index (null when the index lies outside the list).
  P<CDbDatabase> GetCurrentPage();
  // Makes page n current; n negative or past the last page stands for the last page. A symbol
  // database does nothing. The switch is recorded for the next refresh.
  void SetCurrentPage(int32_t index);
  // Links the page to this database and appends it; null is ignored. The switch is recorded.
  // EBadParam for a page that would loop back (see SetMainDatabase).
  void AppendPage(CDbDatabase* page);

  // Records (or forgets) a page switch for the next refresh; a symbol database records nothing.
  void SetPageSwitchPending(bool pending);
  bool IsPageSwitchPending() const { return mPageSwitchPending != 0; }
  // Applies a recorded page switch on this database and then on its main database: the main
  // database's current page becomes the document manager's current database, announced with
  // kinds 59 and then 8. When another document is in front, the record is only cleared.
  void ApplyPendingPageSwitch();

  // --- Identity, file and document-wide values ---------------------------------------------------

  // The page's identity: a UUID in its 36-character lower-case text form, new for every database.
  std::string GetUniqueId() const { return mUniqueId; }
  void SetUniqueId(const std::string& id) { mUniqueId = id; }
  // The file the document was read from or saved to, as its full path (on the main database).
  P<CKpString> GetFileName();
  void SetFileName(CKpString* name);
  // The size in bytes of the file the document was read from.
  int32_t GetFileSize() const { return mFileSize; }
  void SetFileSize(int32_t size) { mFileSize = size; }
  int32_t GetFileVersion() const { return mFileVersion; }
  void SetFileVersion(int32_t version) { mFileVersion = version; }
  int32_t GetFileRevision() const { return mFileRevision; }
  void SetFileRevision(int32_t revision) { mFileRevision = revision; }
  // The file of the open document that shows this database, retained; null when no open
  // document shows it or the document has no file yet.
  P<CKpFile> GetDocumentFile();
  // The same file as a "file:///" URL; null in the same cases.
  P<CKpString> GetDocumentUrl();
  // The canvas colour the page was given, and true; without one, opaque white when the root's
  // canvas colour has any alpha and transparent white when it has none, and false.
  uint32_t GetCanvasColor(bool* set);
  void SetCanvasColor(uint32_t color) {
    mCanvasColor = color;
    mCanvasColorSet = 1;
  }
  // The XMP metadata text, kept on the outermost database of the main-database links: a heap
  // copy, or null. Setting null clears it.
  const char* GetXmpMetadata();
  void SetXmpMetadata(const char* text);
  bool GetKeepModifiedOnOpen();
  void SetKeepModifiedOnOpen();
  int32_t GetVectorOperation();
  void SetVectorOperation(int32_t operation);

  // --- Per-page records --------------------------------------------------------------------------

  // Elements most recently selected first.
  P<IVector> GetSelectionHistory() const;
  CExportSettings& GetExportSettings() { return mExportSettings; }
  const CDbFrameRecord& GetDefaultFrame() const { return mDefaultFrame; }
  CDbExportSetSlot& GetExportSet(int32_t index);
  int32_t GetCurrentExportSet() const { return mCurrentExportSet; }
  int32_t GetExportSetsInUse() const { return mExportSetsInUse; }
  // The number of preview panes the document window shows (1, 2 or 4); others are ignored.
  void SetExportSetsInUse(int32_t count) {
    if (count == 1 || count == 2 || count == 4) mExportSetsInUse = count;
  }
  // The current path attributes: 0 normal drawing, 1 mask editing.
  CPathAttrs& GetPathAttrs(int32_t index);
  // The thumbnail manager's cache for this database, keyed by object.
  std::unordered_map<const void*, P<CKpObject>>& GetThumbnailCache() { return mThumbnailCache; }
  std::vector<CDbPendingInstanceUpdate>& GetPendingInstanceUpdates() {
    return mPendingInstanceUpdates;
  }
  P<CDbRenderer> GetRenderer() const;
  // A new vector of the elements in the cels of the normal and web layers over every state, each
  // once, state by state from the bottom; empty without a root.
  P<IVector> GetAllElements();
  P<CDbElement> GetCurrentLayer() const;
  void SetCurrentLayer(CDbElement* layer);


  // --- Kind of database and document-wide flags ----------------------------------------------------

  // The four kinds of symbol a symbol-editing database may edit; a page answers false to each.
  virtual bool IsGraphicOrAnimationSymbol() const { return false; }
  virtual bool IsButtonSymbol() const { return false; }
  virtual bool IsAnimationSymbol() const { return false; }
  virtual bool IsWidgetSymbol() const { return false; }
  // The root of the document this database belongs to (a symbol database answers the document's);
  // null before initialisation.
  virtual P<CDbRootElem> GetDocumentRootElem();
  P<CDbRootElem> GetRoot() const;
  // The page was linked to a main database that has gone: it stands alone, and its undo buffer
  // refuses further commands.
  bool IsDetached() const { return mDetached; }
  // Whether the document's styles may have changed (pasting brought styles in); kept on the
  // main database.
  bool IsStylesChanged();
  void SetStylesChanged();
  void ClearStylesChanged();
  // Always true: every change reason (callers pass 0, 1 or 16) is allowed.
  bool CheckEditable(int32_t reason) const;

  // --- Change flags and reasons --------------------------------------------------------------------

  // Drops the cached selection lists and the selection's export data, merges the bits into the
  // pending change reasons and clears the pixels-changed mark. Answers the bits.
  uint16_t SelectionChanged(uint16_t bits);
  // Drops the selection's export data and merges the export-options reason (bit 4).
  void ExportOptionsChanged();
  // Sets above 3 are ignored.
  void SetExportOptionsIndex(int32_t index);
  int32_t GetExportOptionsIndex() const { return mCurrentExportSet; }
  // The reasons merged since the last flush, and whether any were.
  uint16_t GetChangeReasons() const { return mChangeReasons; }
  bool HasChangeReasons() const { return mChangeReasonsValid != 0; }
  // Reads and clears the pending reasons (the idle update's flush).
  uint16_t TakeChangeReasons();
  void MarkPreviewUpdate() { mPreviewUpdatePending = 1; }
  bool IsPreviewUpdatePending() const { return mPreviewUpdatePending != 0; }
  void ClearPreviewUpdatePending() { mPreviewUpdatePending = 0; }
  void MarkPixelsChanged() { mPixelsChanged = 1; }
  bool ArePixelsChanged() const { return mPixelsChanged != 0; }
  // Marks the layer list changed and has the root rebuild its flat layer list.
  void RebuildLayerList();
  bool IsLayerListChanged() const { return mLayerListChanged != 0; }
  // While a nudge runs, Refresh waits for a selection change batch to ask for it; ending the
  // nudge drops that request and refreshes once.
  void SetNudging(bool on);
  bool IsNudgeDeferringRefresh() const { return mNudging && !mRefreshPending; }
  void SetRefreshPending(bool on) { mRefreshPending = on ? 1 : 0; }
  // Redraws guides, grid and content: the views that watch kind 16 are told.
  void RedrawAll();

  // --- Plain accessors -----------------------------------------------------------------------------

  bool GetIncludeMetadata() const { return mIncludeMetadata != 0; }
  void SetIncludeMetadata(bool on) { mIncludeMetadata = on ? 1 : 0; }
  bool GetExportOptionsChangedFlag() const { return mExportOptionsChanged != 0; }
  bool GetExportDialogFlag() const { return mExportDialogFlag != 0; }
  void SetExportDialogFlag(bool on) { mExportDialogFlag = on ? 1 : 0; }
  bool GetGammaPreview() const { return mGammaPreview != 0; }
  void SetGammaPreview(bool on) { mGammaPreview = on ? 1 : 0; }
  bool GetShowSliceGuides() const { return mShowWebObjects != 0; }
  void SetLibrarySelection(IVector* selection);
  P<IVector> GetLibrarySelection() const;
  bool IsCurrentLayerChanged() const { return mCurrentLayerChanged != 0; }
  void ClearCurrentLayerChanged() { mCurrentLayerChanged = 0; }
  // Copies the parts of attrs that the change mask selects into both current attribute sets
  // (normal drawing, then mask editing); answers whether the mask-editing set changed.
  bool ApplyToBothPathAttrs(const CPathAttrs& attrs, int32_t mask);

  // --- Export-option sets and export settings ----------------------------------------------------

  // Fills out with set n, or set 0's options when set n has none; sets above 3, or a page without
  // options, leave out as it was. Answers whether out was filled.
  bool GetExportOptionsAt(CDbExportSetOptions& out, int32_t index) const;
  // Stores a copy of the options as set n (sets above 3 are ignored; null stores nothing but
  // still counts as a change of set n). While only set 0 was ever used the copy goes to sets 1-3
  // too. On the master page with propagate, every page that shows the master page takes the
  // options as well (without propagating further).
  void SetExportOptionsAt(const CDbExportSetOptions* options, int32_t index, bool propagate);
  // Marks the export options changed and records the element (null: a change of the whole set)
  // in set n's list of changed elements, once. Sets outside 0..3 are ignored.
  void NoteExportOptionsChanged(int32_t set, CDbElement* element);
  // The holder of set n itself, or null.
  P<CDbExportOptionsHolder> GetExportOptionsHolder(int32_t index) const;
  // Replaces frame `index` of set n (filling with default frames up to it); nothing for sets
  // above 3 or when no options exist to copy.
  void SetFrameInfo(int32_t index, const CDbFrameRecord& frame, int32_t set);
  // Frame n of the current set's options, or the default frame.
  CDbFrameRecord GetFrameInfo(int32_t index) const;
  int32_t CountShownFrames();
  bool IsFrameSkippedAndEmpty(int32_t index);
  bool AreTrailingFramesSkipped(int32_t index);
  // The current set's frame list fitted to the state count.
  std::vector<CDbFrameRecord> BuildFrameList();
  // Every set that has options takes the frames in place; the state count alone follows.
  void SetFrameList(const std::vector<CDbFrameRecord>& frames);
  // A copy of the page's export settings into out; null does nothing.
  void GetExportOptions(CExportSettings* out) const;
  // Stores the settings and marks the export options changed; a record other than the page's
  // own also counts a web-object change, drops the slice grid and redraws.
  void SetExportOptions(const CExportSettings* settings);
  // The same without counting a web-object change.
  void SetExportOptionsQuiet(const CExportSettings* settings);
  void DropGridRecord() { mGridRecord = nullptr; }
  // A new canvas rectangle ends every set's area restriction.
  void ClearExportAreaRestrictions();

  // --- Export preview displays -------------------------------------------------------------------

  // The display of set n (sets outside 0..3 mean set 0), made on first use.
  P<CPreviewDisplay> GetPreviewDisplay(int32_t index);
  void InvalidatePreviewDisplays();
  void UpdateCurrentPreviewDisplay();
  void ResetPreviewDisplays();

  // --- Pages and master pages --------------------------------------------------------------------

  int32_t GetPageIndex(const CDbDatabase* page) const;
  P<CDbDatabase> GetFirstPage();
  // Inserts the page at the index (the count appends) and links it to this database. EBadParam
  // for an index outside 0..count, a page already listed or one that would loop back.
  void InsertPageAt(CDbDatabase* page, int32_t index);
  // Takes page n out of the list and answers it; EBadParam for an index outside the list. The
  // removed page is unlinked; when it was the master page the document has none any more and
  // every layer that showed it is detached.
  P<CDbDatabase> RemovePageAt(int32_t index);
  bool IsMasterPage() const { return mIsMasterPage != 0; }
  void SetIsMasterPage(bool on) { mIsMasterPage = on ? 1 : 0; }
  bool IsCurrentPageMasterPage();
  bool IsMasterPageLinked() const { return mMasterPageLinked != 0; }
  void SetMasterPageLinked(bool on) { mMasterPageLinked = on ? 1 : 0; }
  P<CDbDatabase> GetMasterPage();
  bool HasMasterPage();
  // Kept on the main database. The old master page loses its mark and every master-page layer
  // of the document that showed it is detached.
  void SetMasterPage(CDbDatabase* page);
  // The page's master-page layer, or null when it shows no master page.
  P<CDbMasterPageLayer> GetMasterPageLayer() const;
  P<CKpString> GetPageName() const;
  void SetPageName(CKpString* name);

  // --- Sending a page by e-mail ------------------------------------------------------------------

  // Writes the current page into the mail folder of the user's temporary files and hands that
  // file to the mail client: 44801 as a native document, 44802 as JPEG, 44803 with the current
  // export set's options. EBadParam for another command.
  void SendByEmail(int32_t command);

  // --- Current state, layer and cel --------------------------------------------------------------

  int32_t GetCurrentState();
  // Makes the state current, clamped to the existing states: below 0 gives 0, the count or
  // beyond gives the last state (a page without states keeps 0), so the current state always
  // exists. A change is announced with kind 41 at the next flush of the document manager.
  void SetCurrentState(int32_t state);
  int32_t FindDrawableLayerIndex(int32_t start, bool allowWeb);
  int32_t ResolveLayerIndex(int32_t index, bool allowWeb);
  int32_t GetCurrentLayerIndex(bool allowWeb);
  int32_t SetCurrentLayerIndex(int32_t index);
  P<CDbCel> GetCurrentCel(bool allowWeb);
  P<CDbElement> GetRecentPathElement(bool mostRecent);
  bool ContainsElement(const CDbElement* element);
  P<CDbElement> FindParent(const CDbElement* element);
  bool IsLockedInTree(const CDbElement* element);

  // --- Symbol instance bookkeeping ---------------------------------------------------------------

  // Records an instance whose button settings changed, once; a new record with redraw redraws
  // the document at once. Null is ignored.
  void AddPendingInstanceUpdate(CDbElement* instance, bool redraw);

  // --- Web objects and snapping ------------------------------------------------------------------

  void SetShowWebObjects(bool show);
  // Nothing when unchanged; otherwise redraws and tells the page's script object.
  void SetShowWebObjectsAndNotify(bool show);
  // A button symbol's editor shows all states at once (true) or one (false); other databases do
  // nothing.
  void ShowAllButtonStates(bool show);
  // The nearest guide position to each coordinate (kNoSnapPosition when none, or when the
  // coordinate is kNoSnapPosition); with web objects shown, slice edges count too. Main thread
  // only (ENotOnMainThread elsewhere): the guides belong to the document.
  bool SnapToGuides(FloatPoint point, FloatPoint& out);
  // The pixels of the current state over the rectangle, for the native document writer: the page
  // drawn on its canvas colour into an image over the rectangle rounded outward, read over the
  // rectangle itself. Main thread only (ENotOnMainThread elsewhere): drawing fills the elements'
  // rendering caches, which only the main thread may change. EInternalError without a root.
  P<IPixelEnumerator> RenderCurrentStatePixels(const FloatRect& rect);

  // --- The renderer's services --------------------------------------------------------------------
  // Each works on the current state through the page's renderer, on the main thread only
  // (ENotOnMainThread elsewhere: rendering changes the renderer's image and the elements' caches);
  // before initialisation (no renderer) EInternalError.

  // A new image of the current state over the rectangle (the canvas when null).
  P<CDbImage> RenderCurrentState(const FloatRect* rect);
  // Brings the rendering up to date and copies the rectangle's pixels, clipped to the image.
  void CopyRenderedPixels(const IntRect& rect, uint32_t* buffer, int32_t rowBytes);
  // The renderer's image as it stands, nothing brought up to date; null before the first render.
  CDbImage* GetRenderedImage();
  // Brings the rendering up to date and answers the greatest alpha within the radius of the point.
  int32_t SampleRenderedPoint(FloatPoint point, int32_t radius, bool* onImage);
  // Brings the rendering of the state up to date: flags bit 1 shows progress, bit 2 reports it
  // through the renderer, bit 0 throttles. True when the render completed.
  bool UpdateRendering(int32_t state, int32_t flags);
  // The element's area (or the rectangle, or the whole page when both are null) is redrawn.
  void InvalidateArea(CDbElement* element, const FloatRect* rect);
  void InvalidateAll() { InvalidateArea(nullptr, nullptr); }
  // The area waiting to be redrawn; empty (+32000, +32000, -32000, -32000) when none.
  FloatRect GetInvalidArea();
  P<CKpGView> GetView();
  void SetView(CKpGView* view);
  void DetachView() { SetView(nullptr); }
  bool CanRender() const { return true; }

  // --- Page list: creation, naming, order and lookup -----------------------------------------
  // Page names are unique within a document, letter case ignored (the lookup by name ignores it):
  // a page that enters the list, or is renamed, under a name another listed page bears is given
  // the name's base with the smallest free number (" 1", " 2" ...).

  // A new unnamed page sized and coloured like the document's first page; not in the list yet.
  P<CDbDatabase> NewPageDatabase();
  // A new page with the default name of the next position, appended.
  void AddDefaultPage();
  // AddDefaultPage when the list is empty.
  void EnsureOnePage();
  // Inserts the page (a new one for null) at the index; an index below 0 or past the count
  // appends. A page without a name gets the default name of the index. Answers the page.
  P<CDbDatabase> InsertPage(CDbDatabase* page, int32_t index);
  // Moves page `from` to the insertion position `to`, counted before the move (0 .. count). The
  // current page stays the same page. EBadParam for a negative position.
  void MovePage(int32_t from, int32_t to);
  // Gives the page (this database for null) the default name of the position (-1: the page
  // count), made unique among the other pages.
  void NamePage(CDbDatabase* page, int32_t index);
  // The first listed page whose name equals the name, letter case ignored; a page asks its main
  // database. Pages taken out of the list are never found.
  P<CDbDatabase> FindPageByName(const CKpString* name);
  // The first listed page whose identity is exactly the text; a page asks its main database.
  P<CDbDatabase> FindPageById(const std::string& id);
  // Whether a page name of the document holds a colon, which file names may not.
  bool HasPageNameWithColon();
  // Appends the symbols of the page's own list to this database's list.
  void TakeSymbolsOfPage(CDbDatabase* page);
  // Stores the canvas colour and whether it is set; on the master page with toLinkedPages, every
  // page that shows the master page takes it too.
  void SetCanvasColor(uint32_t color, bool isSet, bool toLinkedPages);
  // AppendPage also names a page that has none (the default name of the last position) and adds
  // the page's own symbols to the document's.

  // --- New document database ----------------------------------------------------------------
  // Binds a freshly made database to its root (once): renderer, cleared change flags, the
  // current path-attribute sets (default brush and fill, the root's default texture), and as
  // current layer the last layer below the web layer of the flat list (the last layer without
  // one); web objects are shown when the web layer is visible in every state.
  void Initialize(CDbRootElem* root);

  // --- Current drawing attributes and mask editing ------------------------------------------
  // Which of the two attribute sets is in use follows the selection: set 1 while exactly one
  // element of the selection of kind 0 lies in a mask. Every operation below recomputes it; a
  // change marks the path attributes changed. The colours live in the preferences (the stored
  // sets hold a marker), brush placement and fill-on-top in process-wide values.

  // Exactly one pick in the selection of kind 0, and it lies inside a mask. False for null.
  static bool IsEditingMask(CDbDatabase* database);
  // While a mask is edited: the element that owns the mask, respectively the mask itself when the
  // pick is the mask (null when it is a part inside a mask group). Null otherwise.
  static P<CDbElement> GetMaskBeingEdited(CDbDatabase* database);
  static P<CDbElement> GetEditedMask(CDbDatabase* database);
  // Recomputes the set in use; true for the mask-editing set.
  bool UpdateMaskEditingState();
  // The set in use, with the colours of the preferences, the remembered brush at the preferred
  // tip size, and the process-wide brush placement and fill-on-top. EBadParam for null.
  void GetCurrentPathAttrs(CPathAttrs* out);
  // Changes the parts of the set in use that the mask selects, and the preferences and
  // process-wide values behind them. A zero mask does nothing; EBadParam for a null record.
  void SetCurrentPathAttrs(const CPathAttrs* attrs, uint32_t mask);
  // The colour preferences of the set in use; transparent white (0xFFFFFF00) for null.
  static uint32_t GetFillColor(CDbDatabase* database);
  static uint32_t GetBrushColor(CDbDatabase* database);
  // The current attributes take what the selected elements share, the current layer follows a
  // selection within one ordinary layer, and the look manager's target colour follows a
  // selection of only fills or only strokes. Entering or leaving mask editing is announced with
  // kind 44 on the look manager's observable.
  void SyncPathAttrsFromSelection();
  bool IsPathAttrsChanged() const { return mPathAttrsChanged != 0; }
  void ClearPathAttrsChanged() { mPathAttrsChanged = 0; }
  // --- Shared and master-page layers between pages -----------------------------------------------
  // After reading: links every shared layer of the page (its layers and its web layer's first
  // cel) to the content registered under its identifier in the main database's root (null when
  // none is). A main database first makes the page marked as master page the document's master
  // page, then links each page's layers and points each master-page layer at the page its
  // identifier names (the document's master page for the default identifier; a layer whose
  // identifier names no page is left alone).
  void ResolveLayerLinks();
  // Appends the identifiers of the pages shown by this page's master-page layers, following each
  // into the page it shows; the walk visits at most 51 pages, so pages that show each other end.
  void CollectMasterPageChain(std::vector<std::string>* ids);
  void CollectMasterPageChain(std::vector<std::string>* ids, int32_t& depth);
  // Adds to the target page's root a copy of every layer of the source page: a shared layer as a
  // new reference to the same content, every other layer duplicated, the web layer left out.
  // Nothing when either is null or both are one page.
  static void CopyPageLayers(CDbDatabase* source, CDbDatabase* target);
  // The same for the shared layers alone.
  static void CopySharedLayers(CDbDatabase* source, CDbDatabase* target);
  // --- Slice grid, page copies, imports and rendered copies --------------------------------------

  // The page's slice grid for export, built from its web objects and export settings on first
  // use and kept until the settings change or the grid is dropped; null when none can be built.
  P<IGridRecord> GetGridRecord();
  // A new page with a copy of this page's states, frames, layers (shared layers shared, the web
  // layer copied), guides, grid, styles, export settings and current export set, linked to this
  // page until a page list takes it (not listed) and named as a copy: "<name> <copy word>", or a name that
  // already holds the copy word, with " 1", " 2", ... until no page of the document has it.
  P<CDbDatabase> DuplicatePage();
  // Imports the file: as a new page (the script document inserts a page and imports into it),
  // or by selecting the import placement tool. The file stays pending while a page import runs.
  void BeginImport(CKpFile* file, CKpString* path, CKpObject* options, bool asPage);
  P<CKpObject> GetPendingImportFile() const { return mPendingImportFile; }
  // Writes the rectangle of the current state's rendering, scaled, into the buffer (see
  // CDbRenderer::DrawStateInto). Any thread: the work runs on the main thread while the caller
  // waits. True when the update redrew something. EInternalError before initialisation.
  bool CopyRenderedState(const FloatRect& rect, double scale, uint32_t* buffer, int32_t rowBytes,
                         bool update);
  // Brings the current state's rendering up to date and answers the renderer's image (null
  // before the first render). Main thread only (ENotOnMainThread elsewhere).
  CDbImage* GetRenderedStateImage();
  void InvalidateWhole() { InvalidateAll(); }
  void MarkRendererDirty() { InvalidateRenderer(); }
  // A new canvas rectangle: the renderer takes it (everything is drawn again), then the root, and
  // every export-option set loses its area restriction.
  void SetCanvasRect(const FloatRect& rect);
  // --- Change notification, symbol propagation, idle update and picking -------------------------

  // Marks the area as changed in the page's renderer: the rectangle when given, else the
  // element's painted area, else the whole canvas. A change of the master page is redrawn on
  // every page of the document as well.
  void NotifyChanged(CDbElement* element, const FloatRect* area);
  // NotifyChanged, then the document is marked modified.
  void ElementChanged(CDbElement* element, const FloatRect* area);
  // Rebuilds the highlight of the selected slices and redraws the area of each.
  void InvalidateSliceSelectionFeedback();
  // Redraws the whole page when its slice-guide overlay shows any line.
  void InvalidateIfSliceGuides();
  // How many states before and after the current one are drawn dimmed. A change redraws the page
  // and marks kind 31 owed; a button symbol's editor also keeps the values in the preferences.
  void SetOnionSkin(int32_t before, int32_t after);
  // Redraws the areas of the changed elements, moves them into `collected` (each once) and
  // empties `changed`. Null vectors are passed over.
  void FlushChangedElements(IVector* changed, IVector* collected);

  // A symbol definition reported a change (null: every symbol of the document changed). Its name
  // is queued, followed by the names of the symbols that directly hold an instance of it; a name
  // already queued adds nothing.
  virtual void SymbolChanged(CKpObject* symbol);
  // Puts the queued names in an order where every symbol comes after the changed symbols it
  // holds, rebinds their instances in the whole document and in its open symbol editors, and
  // empties the queue. Symbols that hold each other cannot be ordered: the queue is emptied, the
  // names that could be ordered are still rebound, and EInternalError is raised.
  void UpdateChangedSymbols(bool invalidate);
  // Rebinds the instances of the named symbols (in that order) on every page, in the document's
  // symbols and, for a symbol database, in the document it edits; then the pages' pending button
  // instances. A page forwards to its main database.
  void UpdateSymbolInstances(const std::vector<P<CUniqueName>>& names, bool invalidate);
  // Marks every symbol that directly holds an instance.
  void MarkSymbolsWithInstances();
  // Appends the document's symbols, respectively their names, that are not in `out` yet.
  void CollectSymbols(std::vector<P<CDbMaster>>* out);
  void CollectSymbolNames(std::vector<P<CKpObject>>* out);
  // The names the symbol commands act on: the library selection, else the last symbol's name;
  // null when there are none.
  P<IVector> GetSymbolNames();
  const std::vector<P<CKpObject>>& GetChangedSymbols() const { return mChangedSymbols; }
  // Drops the cached current-state rendering of every queued symbol that still exists.
  void InvalidateChangedSymbols();
  // Refuses (ENoNestedMastersOrAliases) placing the element into the symbol when an instance in the
  // element's tree shows that symbol, directly or through the symbols it shows: the symbol would
  // contain itself. Nothing for a null element or symbol.
  static void CheckSymbolPlacement(CDbElement* element, CDbMaster* symbol);

  // The notifications of the application notifier (2: idle after events), the tool manager (6:
  // the tool changed) and the look manager (17, 18, 19, 37: colours). Idle work never throws.
  virtual void Observe(int32_t kind, CKpObject* value);
  // Turns the change flags into the document manager's notifications, in a fixed order, then
  // propagates symbol changes and brings the views up to date.
  void IdleUpdate();

  // Every element under the area (a point is an empty-sized rectangle) in the state and in the
  // onion-skinned states around it when multi-frame editing is on, then the symbol instances on
  // unlocked cels. A new list, never null.
  P<IVector> PickAt(const FloatRect& area, int32_t state, int32_t flags);
  // The rectangle, in whole units, that holds everything visible in any state: from the
  // elements' bounds alone, or from the pixels of every state drawn and trimmed. Slices always
  // count. The empty rectangle for a page without content.
  void GetVisibleContentBounds(FloatRect& out, bool fromBoundsOnly);
  P<IVector> GetUndrawableElements(int32_t state);
  P<IVector> GetElementsPartlyInside(const FloatRect& area);
  P<IVector> GetElementsOutside(const FloatRect& area);
  // --- Web objects of the document: selection export options and links ---------------------------
  // The export options that apply to the selection for the set (0..3): those of the selected
  // slices (a selected button stands for its slice; a slice without options of its own has the
  // document's), else the document's set. `hasSlices` tells whether the selection holds a slice,
  // `mixed` whether the slices' options differ (the first slice's are answered then). False, with
  // `out` untouched, when there are none to answer (a set outside 0..3, or no options at all).
  // A button symbol's own database answers GetButtonSymbolExportOptions instead.
  bool GetSelectionExportOptions(CExportOptions& out, int32_t set, bool* hasSlices, bool* mixed);
  // Applies the options for the set (0..3; others do nothing): without selected slices to the
  // document's set when it has one (a changed sort order re-sorts its palette), to each selected
  // slice when their options agree, to nothing when they differ. The export options are marked
  // changed in every case.
  void SetSelectionExportOptions(const CExportOptions& options, int32_t set);
  // Palette entry k of the selection's options for the set takes flags[k] as its selected mark;
  // the result is applied as above.
  void SetSelectionPaletteFlags(const uint8_t flags[256], int32_t set);
  // The web object whose link stands for the selected web objects when they all share one link
  // (compared ignoring case); null (index -1) when their links differ or one has none. With no
  // web object selected, the URL manager's current link object (`fromManager` true). `urlIndex`
  // receives the link's position in the URL manager's list (-1 when absent).
  P<CDbURL> GetSelectionURLObject(bool* fromManager, int32_t* urlIndex);
  // Whether a web object of the web layer, or the slice of a button placed on the page, carries
  // a pop-up menu behaviour.
  bool HasPopupMenus();
  // The page thumbnails a document file stored, handed over by the reader (null drops them).
  void SetReadThumbnails(CDbReadThumbnails* thumbnails);
  // Gives each page other than the master page, in order, the stored thumbnail at its position
  // among those pages when the name stored with it is the page's (ignoring case), then drops the
  // stored thumbnails. A page that fails is passed over. Nothing for a symbol database.
  void ApplyReadThumbnails();
  // --- end of web objects --------------------------------------------------------------------------

  // --- Selection, bitmap edit mode and symbol changes (document root II) ---------------------------
  // The pixel selection or the pixels of the bitmap being edited changed: the next end-of-change
  // update announces it (kind 13). Taking the notice clears it.
  void NotePixelSelectionChanged() { mPixelSelectionNotice = true; }
  bool TakePixelSelectionNotice() {
    const bool noted = mPixelSelectionNotice;
    mPixelSelectionNotice = false;
    return noted;
  }
  // The font size and font name shared by every selected text: -1 and null when they differ or
  // cannot be read; with no selected text the "Text_Size" preference and null.
  double GetSelectionFontSize();
  P<CKpString> GetSelectionFontName();

  // --- Document database II: the renderer's feedback, the document name, slice-grid overlays --
  // The renderer's selection feedback context, into which the transform tool's handles go too.
  CFeedbackContext& GetFeedbackContext();
  // The records of the selection feedback and of the tool feedback a view draws over the page;
  // valid until that list next changes.
  CFeedbackRange GetFeedbackShapes();
  CFeedbackRange GetViewFeedbackShapes();
  // Erases the selection feedback (all records for a non-zero kind, else those after the first
  // marker) and drops the request to rebuild it.
  void ClearFeedback(int32_t kind);
  // The transform tool whose handles the renderer draws with the selection feedback; null for
  // none.
  void SetTransformTool(IFeedbackDrawer* tool);
  // The name the document window gives the page (title, file name without extension or the
  // numbered untitled name), kept in the root; the slice grid is built again, since automatic
  // slice names start from it. Nothing without a root.
  void SetDocumentName(CKpString* name);
  P<CKpString> GetDocumentName() const;
  // Kind 1 (changed areas) is the renderer's: a view that watches the database for areas to
  // redraw hears the renderer. Other kinds are the database's own.
  P<IObservable> GetObservable(uint32_t aspect) override;
  // The renderer's observers go first, then the database's own.
  void DetachAllObservers() override;
  // Parts of the attribute set in use, as the process-wide index last chose it (not recomputed
  // from this database's selection); null when the part is unset.
  P<IDbPathLook> GetCurrentBrushLook() const;
  P<IDbPathLook> GetCurrentFillLook() const;
  P<CDbTexture> GetCurrentBrushTexture() const;
  P<CDbTexture> GetCurrentFillTexture() const;
  P<CDbDatabase> GetCurrentPageRecord() { return GetCurrentPage(); }
  // --- end of document database II -------------------------------------------------------------

 private:
  bool mPixelSelectionNotice = false;

 public:
  // --- end of document root II -----------------------------------------------------------------

 protected:
  CDbDatabase();
  // Takes the root (once, before use): the root learns its database and so do the elements
  // already in its layers. Derived databases (symbol editing) call it from their factories.
  void AdoptRoot(CDbRootElem* root);

 private:
  friend P<CDbDatabase> NewDbDatabase(CDbRootElem* root);

  // The database that holds the values kept "walking" the main-database links: the last one.
  CDbDatabase* Outermost();
  // The owner's record of a link to it.
  void NoteLinked(CDbDatabase* page);
  void NoteUnlinked(CDbDatabase* page);

  // --- Fields, in the order of the database's record ---
  P<IVector> mSelectionHistory;
  int32_t mSelectionHistoryCursor = 0;
  P<CDbRootElem> mRoot;
  P<CDbRenderer> mRenderer;
  P<IVector> mPickLists[3];     // selection kinds 0, 1 and 2
  P<IVector> mElementLists[3];  // derived from the pick lists
  int32_t mSelectionBatchState = 1;  // 1 outside a selection change batch, 2 inside one
  int32_t mSelectionBatchCount = 0;
  std::vector<P<CKpObject>> mChangedSymbols;
  std::vector<CDbPendingInstanceUpdate> mPendingInstanceUpdates;
  P<IVector> mLibrarySelection;
  int32_t mCurrentLayerIndex = 0;
  CDbDatabase* mOwner = nullptr;  // not counted: the main database holds this page
  uint8_t mDragCaching = 0;
  int32_t mWebChangeCount = 0;
  uint8_t mWebObjectsDirty = 0;
  uint8_t mPathAttrsChanged = 0;
  uint8_t mBitmapEditMode = 0;
  uint8_t mChangeReasonsValid = 0;
  uint8_t mPixelsChanged = 0;
  uint8_t mLayerListChanged = 0;
  uint8_t mExportPreviewsStale = 0;
  uint8_t mExportOptionsChanged = 0;
  uint8_t mModified = 0;
  uint8_t mStylesChanged = 0;
  uint8_t mToolUpdatePending = 0;
  uint8_t mGammaPreview = 0;
  uint8_t mPreviewUpdatePending = 0;
  uint8_t mCurrentLayerChanged = 0;
  uint8_t mExportDialogFlag = 0;
  uint16_t mChangeReasons = 0;
  int32_t mCurrentExportSet = 0;
  int32_t mExportSetsInUse = 1;
  CDbFrameRecord mDefaultFrame;
  CExportSettings mExportSettings;
  uint32_t mCanvasColor = 0xFFFFFFFF;  // opaque white
  uint8_t mCanvasColorSet = 0;
  P<CKpObject> mGridRecord;  // the page's slice grid for export, rebuilt on demand
  P<CKpString> mFileName;
  int32_t mFileSize = 0;
  P<CSimpleObserver> mAppObserver;     // application notifier, kind 2
  P<CSimpleObserver> mToolObserver;    // tool manager, kind 6
  P<CSimpleObserver> mLookObserver;    // look manager, kinds 17 and 37
  P<CSimpleObserver> mLookObserver18;  // look manager, kind 18
  P<CSimpleObserver> mLookObserver19;  // look manager, kind 19
  CPathAttrs mPathAttrs[2];            // normal drawing, mask editing
  P<IVector> mPreviewStates;
  uint8_t mSeveralExportSets = 0;
  CDbExportSetSlot mExportSets[kExportSetCount];
  uint8_t mShowWebObjects = 0;
  P<CDbElement> mSymbolEditInstance;
  uint8_t mRefreshPending = 0;
  uint8_t mNudging = 0;
  P<CKpObject> mSelectionExportCache;
  P<IVector> mRememberedSelection;
  bool mSelectionTouched = false;
  P<CDbElement> mCurrentLayer;
  char* mXmpText = nullptr;  // heap copy, freed with the C library
  uint8_t mIncludeMetadata = 0;
  int32_t mCurrentPage = 0;
  P<IVector> mPages;
  P<IVector> mPagePreviewStates;
  P<CDbDatabase> mMasterPage;
  uint8_t mPageSwitchPending = 0;
  P<CKpString> mPageName;
  uint8_t mIsMasterPage = 0;
  std::string mUniqueId;
  uint8_t mMasterPageLinked = 0;
  std::unordered_map<const void*, P<CKpObject>> mThumbnailCache;
  P<CKpObject> mThumbnailInfo;
  uint8_t mKeepModifiedOnOpen = 0;
  int32_t mFileVersion = kCurrentFileVersion;
  int32_t mFileRevision = 0;  // meaningful only once a reader has set it
  int32_t mVectorOperation = 0;
  P<CKpObject> mPendingImportFile;

  // Beside the record.
  bool mClosed = false;
  bool mDetached = false;
  // Every database whose main-database link points here, listed in mPages or not.
  std::vector<CDbDatabase*> mLinkedPages;

  // --- Page list: naming ---
  // A linked page with a name another listed page of its main database bears takes a free one.
  void AdmitPageName();
  // The current layer becomes the last layer below the web layer; the web objects are shown when
  // the web layer is visible in every state.
  void FindCurrentLayerAndWebObjects(CDbRootElem* root);
  // A target colour chosen in the look manager (kinds 17 and 18) becomes the brush or fill colour
  // of the current attributes, by its well; other wells and targets still being edited change
  // nothing.
  void TakeTargetColor(CKpObject* value);
  // The attribute set in use after recomputing it from this database's selection.
  CPathAttrs& ChooseAttrsSet();
};

// Guide orientations: 0 horizontal guides (y positions), 1 vertical guides (x positions).
inline constexpr int32_t kHorizontalGuides = 0;
inline constexpr int32_t kVerticalGuides = 1;

// The kind a database broadcasts to its views to have everything redrawn.
inline constexpr uint32_t kDatabaseRedrawKind = 16;
// A coordinate that is not set, in points given to and answered by CDbDatabase::SnapToGuides.
inline constexpr float kNoSnapPosition = 32000000.0f;
// Commands of CDbDatabase::SendByEmail.
inline constexpr int32_t kSendAsNativeDocument = 44801;
inline constexpr int32_t kSendAsJpeg = 44802;
inline constexpr int32_t kSendWithExportOptions = 44803;

// Points the page's master-page layer at the master page (null detaches it), making the layer at
// the bottom of the page when it has none. Nothing for a null page; EBadParam for a page without
// a root or for showing a page beneath itself.
void LinkMasterPageLayer(CDbDatabase* masterPage, CDbDatabase* page);

// The target page takes the source page's states, frame records and current state; nothing when
// either is missing or both are one page.
void CopyStatesAndFrames(CDbDatabase* source, CDbDatabase* target);

// A new database over the root (which learns its database); the elements already in the root's
// layers are given the database.
P<CDbDatabase> NewDbDatabase(CDbRootElem* root);
