#pragma once
// CDbRootElem: the root of the content of one document database (a page, a master page or a
// symbol). It is not an element: it owns the top-level layers, which are, and keeps a plain
// pointer back to the database that holds it.
//
// Besides the layers it carries what belongs to the page as a whole: the state count and the
// current state, the canvas, grid, guides and their options, onion skinning, the page's HTML
// settings, its last export, the text entries saved with it, the JPEG quality mask, the named
// saved selections, the look, pattern and texture tables, the symbol and style lists and the
// registries of shared layers.
//
// Document-wide settings (the grid, the guide options, the symbol and style lists and the symbol
// lookups) live in the root of the main database: the root of any other page forwards them there.
//
// Layers are kept twice: the top-level vector (bottom first) and a flat list of every layer of one
// state (each top-level layer followed by the layers inside it, depth first), which the rest of
// the program indexes layers by. The flat list is a cache, rebuilt when the current state changes
// and by the code that changes layers.
//
// Elements hold a counted reference to their database and the database holds this root, so an
// open document is a reference cycle: Close detaches the whole tree (every state's cels, the
// shared content and the symbols' content) and lets it go.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CKpObject.h"
#include "base/CKpDict.h"
#include "base/FloatRect.h"
#include "base/IVector.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CPathAttrs.h"
#include "document/services/CExportOptions.h"

class CDbDatabase;
class CFeedbackContext;
class CDbEffectVector;
class CDbGradientLook;
class CDbGroup;
class CDbImage;
class CDbMask;
class CGuidesHandle;
class IDbPathLook;
class CUniqueName;
class CDbPattern;
class CDbTexture;
class IDbLook;
class CKpString;
class CPickInfo;
class CRenderRequest;
class IEnumeration;

// The page's HTML settings.
struct CDbHtmlSettings {
  P<CKpObject> backgroundUrl;  // the page's background link, a web object
  P<CKpString> defaultAltText;
  int32_t imageMapType = 1;  // 1 "client", 2 "server", 3 "both"
};

// What the paste-attributes command takes from the first element of the clipboard document, each
// part with its found flag.
struct CDbPasteAttributes {
  CDbPasteAttributes();
  ~CDbPasteAttributes();
  CDbPasteAttributes(const CDbPasteAttributes&) = delete;
  CDbPasteAttributes& operator=(const CDbPasteAttributes&) = delete;

  CPathAttrs pathAttrs;
  bool hasPathAttrs = false;
  bool hasPathAttrsAlso = false;
  P<IDbLook> effects;
  P<CDbDatabase> database;
  bool hasText = false;
  P<CKpString> font;
  double fontSize = 0.0;
  int32_t styleBits = 0;  // 1 bold, 2 italic, 4 underline
  uint32_t textColor = 0;
  bool autoKern = false;
  bool antiAliased = false;
  int32_t antiAliasMode = 0;
  bool hasElement = false;
  uint8_t blendMode = 0;
  double opacity = 255.0;
  P<IVector> behaviors;
  bool hasBehaviors = false;
  CExportOptions exportOptions;
  bool hasExportOptions = false;
};

// Layer-type masks of the walks.
inline constexpr int32_t kOrdinaryLayers = 1;
inline constexpr int32_t kWebLayers = 2;
inline constexpr int32_t kAllLayers = 3;

// The application's runtime preferences that the root reads ("MultiFrameEditing", "LockGuides",
// "GuideColor", "NineSliceGuideColor", the selective JPEG overlay's colour and opacity). Colours
// are kept as their 32-bit words.
bool ReadRootBoolPreference(const char16_t* key, bool missing);
int32_t ReadRootIntegerPreference(const char16_t* key, int32_t missing);

// The colour every transparent canvas colour is stored as: transparent white.
inline constexpr uint32_t kTransparentCanvasColor = 0xFFFFFF00;

class CDbRootElem : public virtual CKpObject {
 public:
  // A root with every default and no layers (a reader fills it, or InitNewDocument).
  static P<CDbRootElem> Create();
  // A root initialised as a new document with the values.
  static P<CDbRootElem> NewRootElem(const FloatRect* canvas, const TResolution* resolution,
                                    CKpDict* pngText, uint32_t canvasColor);
  ~CDbRootElem() override;

  // --- Virtual operations (a symbol's root overrides some) --------------------------------------
  virtual uint32_t GetCanvasColor();
  // A colour whose alpha byte is 0 is stored as transparent white; announces kind 58.
  virtual void SetCanvasColor(uint32_t color);
  // The document's symbols (symbol roots) and styles; forwarded to the main database's root.
  virtual P<IVector> GetSymbols();
  // A null vector stores a new empty one; marks kind 28 pending.
  virtual void SetSymbols(IVector* symbols);
  virtual P<IVector> GetStyles();
  virtual void SetStyles(IVector* styles);
  // Symbol lookups over the document's symbol list (forwarded). By unique name (null for a null
  // name or id 0); by link path (compared with case) and linked name; by label (compared with
  // case, the first), by label and type (the last).
  virtual P<CDbRootElem> FindSymbolById(const CUniqueName* name);
  virtual P<CDbRootElem> FindLinkedSymbol(const CKpString* path, const CUniqueName* name);
  P<CDbRootElem> FindSymbolByName(const CKpString* label);
  P<CDbRootElem> FindSymbolByNameAndType(const CKpString* label, int32_t type);
  // The named symbol and every symbol it uses, in list order; empty when no symbol has the name.
  virtual P<IVector> GetSymbolsUsedBy(const CUniqueName* name);
  // The larger of the state count and the greatest state count of a button in the page.
  virtual int32_t GetRequiredStateCount();
  virtual P<CDbMask> GetJpegMask();
  virtual void SetJpegMask(CDbMask* mask);
  using SavedSelections = std::unordered_map<std::u16string, P<CDbMask>>;
  // Copies: callers change the copy and set it back, so that the change can be undone.
  virtual SavedSelections GetSavedSelections();
  virtual void SetSavedSelections(const SavedSelections& selections);
  // Adds the root's own marks to the tool feedback of its renderer, once, when the renderer is
  // made. A page has none.
  virtual void DrawFeedback(CFeedbackContext& /*feedback*/) {}
  // Whether this root is the root of a symbol (symbol roots always build fresh layer lists).
  virtual bool IsSymbolRoot() const { return false; }

  // --- Document and lifetime --------------------------------------------------------------------

  // Fills a new document: the canvas, resolution and colour given, a framed ordinary layer below
  // the unframed web layer, one state, empty symbol and style lists, the text table given or one
  // with "Software" and "CreationTime", the look tables, and the flat list of state 0. EBadParam
  // for a null rectangle (nothing changed) or a null resolution (after the rectangle was stored).
  void InitNewDocument(const FloatRect* canvas, const TResolution* resolution, CKpDict* pngText,
                       uint32_t canvasColor);
  // Stores the database; no reference is taken.
  void SetDatabase(CDbDatabase* database) { mDatabase = database; }
  CDbDatabase* GetDatabase() const { return mDatabase; }
  // Detaches the tree from the database: every element of every layer, of the shared content and
  // of the symbols that names the database forgets it; then the layers, lists and registries are
  // let go and the symbols cut loose. Closing twice does nothing more.
  void Close();
  bool IsClosed() const { return mClosed; }

  // --- States -----------------------------------------------------------------------------------
  int32_t GetStateCount() const { return mStateCount; }
  // Stores the count without touching the layers (the database replacing its per-state records).
  // EBadParam for a negative count.
  void StoreStateCount(int32_t count);
  // Gives every top-level layer that many states, then stores it. EBadParam for a negative count
  // or one past the layers' limit.
  void SetStateCount(int32_t count);
  int32_t GetCurrentState() const { return mCurrentState; }
  // EBadParam for a state outside 0 .. count - 1 (a root without states takes only 0). Rebuilds
  // the flat list when the state differs from the one it was built for.
  void SetCurrentState(int32_t state);

  // --- Canvas, grid and guides ------------------------------------------------------------------
  const FloatRect& GetCanvasRect() const { return mCanvasRect; }
  void SetCanvasRect(const FloatRect& rect) { mCanvasRect = rect; }
  TResolution GetResolution() const { return {mResolution, mResolutionUnits}; }
  void SetResolution(const TResolution& resolution);
  // Forwarded.
  void GetGrid(FloatPoint* origin, FloatPoint* spacing, uint32_t* color);
  void SetGrid(const FloatPoint& origin, const FloatPoint& spacing, uint32_t color);
  // Orientation 0 horizontal, 1 vertical; any other is ignored (null).
  P<CGuidesHandle> GetGuides(int32_t orientation) const;
  void SetGuides(int32_t orientation, CGuidesHandle* guides);
  // The preferences "LockGuides" and "GuideColor", not the root; a null pointer skips its value.
  void GetGuideOptions(bool* locked, uint32_t* color) const;
  // Forwarded.
  void SetGuideOptions(bool locked, uint32_t color);
  // Reloads the colour from "NineSliceGuideColor" first.
  void GetNineSliceGuideOptions(bool* shown, uint32_t* color);
  // Writes the colour into "NineSliceGuideColor".
  void SetNineSliceGuideOptions(bool shown, uint32_t color);

  // --- Onion skinning ---------------------------------------------------------------------------
  int32_t GetOnionSkinBefore() const { return mOnionSkinBefore; }
  int32_t GetOnionSkinAfter() const { return mOnionSkinAfter; }
  // Negative values store 0.
  void SetOnionSkin(int32_t before, int32_t after);
  // The states drawn dimmed around the state; with `checkPreference`, only while the preference
  // "MultiFrameEditing" is on. Nothing when an output is null.
  void GetOnionSkinRange(int32_t state, int32_t* first, int32_t* last, bool checkPreference);

  // The page's unique name: a new random one at construction.
  P<CUniqueName> GetUniqueName() const;
  void SetUniqueName(CUniqueName* name);
  // The name of the document window that shows the page (its title, the file name without
  // extension, or the numbered untitled name); null until a window names it. Automatic slice
  // names start from it.
  P<CKpString> GetDocumentName() const;
  void SetDocumentName(CKpString* name);

  // --- Page settings ----------------------------------------------------------------------------
  void GetHtmlSettings(CDbHtmlSettings& out) const;
  void SetHtmlSettings(const CDbHtmlSettings& settings);
  // The folder and file of the page's last export; null when none.
  P<CKpString> GetLastExportFolder() const;
  void SetLastExportFolder(CKpString* folder);
  P<CKpString> GetLastExportFile() const;
  void SetLastExportFile(CKpString* file);
  // The table itself: callers change it in place.
  P<CKpDict> GetPngText() const;
  // A block of bytes kept with the document and written back unchanged: a 4-byte big-endian
  // length, then that many bytes. Empty when the document has none. A block read from a file is
  // checked: EBadParam (nothing changed) when it is shorter than its length says or longer.
  const std::vector<uint8_t>& GetOpaqueBlock() const { return mOpaqueBlock; }
  void SetOpaqueBlock(const uint8_t* bytes, size_t size);

  // --- Top-level layers -------------------------------------------------------------------------
  // The vector itself (bottom first); null before the first layer.
  P<IVector> GetLayers() const;
  // Below the web layer when that is on top; a shared layer goes just below the top layer and
  // keeps its own states. Gives the layer its serial.
  void AddLayer(CDbElement* layer);
  // Gives the layer the state count and inserts it at the position (9999999 or the count
  // appends); EBadParam for another position outside 0 .. count.
  void InsertLayer(CDbElement* layer, int32_t position);
  // EInternalError when the layer is not a top-level layer (its serial is dropped even then).
  void RemoveLayer(CDbElement* layer);
  // Keeps the position; EInternalError when the old layer is absent.
  bool ReplaceLayer(CDbElement* newLayer, CDbElement* oldLayer);
  // Replaces the top-level vector with a copy of the one given (the caller, an undo record,
  // keeps its vector as it was). EBadParam for a null or empty vector.
  void SetLayers(IVector* layers);
  // The lowest web layer; its position counted from the top. EInternalError (position -1) when
  // the page has none.
  P<CDbLayer> GetWebLayer(int32_t* position = nullptr);
  // From the top down, the first ordinary layer; null when none.
  P<CDbLayer> FindTopOrdinaryLayer();
  // The web layer's cel for state 0; null when `visibleOnly` and the web layer is hidden in
  // state 0. Throws as GetWebLayer.
  P<CDbCel> GetWebCel(bool visibleOnly);
  bool HasVisibleWebCel();
  // Sets the share mode of the layers after a change of sharing (reset: plain everywhere).
  void RefreshLayers(bool reset);
  // The lowest top-level layer that shows the master page; null when none.
  P<CDbLayer> GetMasterPageLayer();
  // The lowest top-level shared layer with the identifier, respectively the first one among the
  // children of the web layer's state-0 cel; null when none.
  P<CDbLayer> FindSharedLayer(const std::string& id);
  P<CDbLayer> FindSharedLayerInWebLayer(const std::string& id);

  // Layer serials: handed out in order, never reused within one root; 0 for a layer that has none.
  int32_t GetLayerSerial(const CDbElement* layer) const;
  CDbLayer* FindLayerBySerial(int32_t serial) const;
  void UnregisterLayerSerial(CDbElement* layer);

  // --- Flat layer list --------------------------------------------------------------------------
  // A new flat list of the state; the root's fields are untouched.
  P<IVector> BuildLayerList(int32_t state);
  void RebuildLayerList(int32_t state);
  int32_t GetLayerListState() const { return mLayerListState; }
  int32_t GetLayerCount();
  P<CDbLayer> GetLayer(int32_t index);
  int32_t IndexOfLayer(const CDbElement* layer);

  // --- Shared layer registries ------------------------------------------------------------------
  void AddSharedContent(const std::string& id, CDbLayer* content);
  // A lookup of an absent identifier leaves an empty entry under it.
  P<CDbLayer> FindSharedContent(const std::string& id);
  bool RemoveSharedContent(const std::string& id);
  std::map<std::string, CDbLayer*>& GetSharedContentMap() { return mSharedContents; }
  P<IVector> GetSharedContentList() const { return mSharedContentList; }
  // Registers a shared layer shown on every page under its identifier; others are ignored.
  void AddSharedWebLayer(CDbLayer* sharedLayer);
  // False for null; otherwise the layer's identifier is dropped and the answer is true.
  bool RemoveSharedWebLayer(CDbLayer* sharedLayer);
  bool HasSharedWebLayer(const std::string& id);
  void ClearSharedWebLayers() { mSharedWebLayers.clear(); }
  std::map<std::string, P<CDbLayer>>& GetSharedWebLayerMap() { return mSharedWebLayers; }

  // --- Enumerations -----------------------------------------------------------------------------
  // Over a snapshot of the top-level vector, respectively of the flat list of the current state
  // (built first when it never was).
  P<IEnumeration> GetTopLayerEnumeration(int32_t typeMask);
  P<IEnumeration> GetLayerEnumeration(int32_t typeMask);
  // The web layers of the flat list, in list order.
  P<IVector> GetWebLayers();
  // A layer name no layer of the page bears: the base, else the base with its spaces turned into
  // underscores, an underscore and a counter.
  P<CKpString> MakeUniqueLayerName(CKpString* base);
  // The cels of one state with the six walk options, over the flat list, respectively the
  // top-level layers.
  P<IEnumeration> NewCelEnumeration(int32_t typeMask, bool visibleOnly, bool skipLocked,
                                    int32_t state, bool topFirst, bool framedOnly);
  P<IEnumeration> NewTopCelEnumeration(int32_t typeMask, bool visibleOnly, bool skipLocked,
                                       int32_t state, bool topFirst, bool framedOnly);
  P<IEnumeration> GetStateCels(int32_t typeMask, int32_t state, bool topFirst);

  // --- Element visitors -------------------------------------------------------------------------
  // Every element of every state's cels (a cel shown in every state is visited once per state),
  // then, with `includeSymbols`, the content of this root's own symbols.
  void ForEachElement(ElementMapFunction visitor, void* context, bool includeSymbols);
  // Every state once, cels shown in every state only in state 0; never the symbols.
  void VisitAllStates(ElementMapFunction visitor, void* context, bool visibleOnly);
  // Runs the visitor over the state-0 cel of every unframed layer of the flat list.
  void ForEachUnframedElement(ElementMapFunction visitor, void* data, int32_t typeMask);

  // --- Text upkeep -------------------------------------------------------------------------------
  // Texts (IDbText) have their layout brought up to date before they are measured: every text the
  // enumeration yields, entering groups. Other elements are passed over.
  static void LayOutTexts(IEnumeration* elements);
  // The texts of every state (not the symbols) read with stored attribute runs are realized; with
  // `skipMissingFonts` those that name a missing font are left as they are.
  void RealizeStoredTexts(bool skipMissingFonts);
  bool HasUnrealizedTexts();
  // Every text of every state naming a missing font replaces it through the mapping.
  void ReplaceMissingFonts(CKpObject* mapping, bool flag);
  bool HasMissingFonts();

  // --- Queries ----------------------------------------------------------------------------------
  // A new group holding the elements themselves (not copies) of the state, or of every state for
  // -1, layer by layer over the flat list of the range's first state; null for a state out of
  // range or a range without elements.
  P<CDbGroup> GetStateAsGroup(int32_t state);
  // The cels of the normal and web layers of every state, state by state, bottom first.
  P<IVector> GetAllCels();
  P<IVector> FindElementsByName(CKpString* name, IVector* into);
  // Null unless exactly one element bears the name.
  P<CDbElement> FindElementByName(CKpString* name);
  bool ContainsImage();
  void InvalidateGroupCaches();
  // Every group met (a group shown in every state once per state).
  P<IVector> GetGroups();
  // Exceptions of the elements are ignored.
  void RefreshAllThumbnails();
  // Whether the page holds one plain bitmap (strict: a bitmap per state and nothing else).
  bool IsPlainImageDocument(bool strict);
  // The elements from `start` on (collecting switches on there and off at `stop`); with
  // `selectedOnly`, only selected elements and everything inside them.
  static void CollectElementsFrom(CDbElement* element, IVector* into, bool selectedOnly,
                                  bool& collecting, CDbElement* start, CDbElement* stop);
  // The direct holder of the element, or the element whose mask it is; EBadParam for a null start.
  static P<CDbElement> FindParentOf(CDbElement* start, const CDbElement* target);
  // A bitmap whose pixels are all transparent.
  static bool IsEmptyImage(CDbElement* element);
  // Every button container of every state (on the layers visible there) draws its web objects
  // once; nothing for a null request.
  void DrawButtonWebObjects(CRenderRequest* request);
  // Draws the elements of the picks whose layer is `owner` and whose cel is not `cel`.
  static void DrawStateSpanningInstances(IVector* picks, CRenderRequest& request,
                                         CKpObject* owner, CDbElement* cel);
  // The instances of the named symbol, in the page and in the document's symbols, each once.
  P<IVector> FindSymbolInstances(const CUniqueName* name, IVector* into);
  // The instances of every symbol of the vector, symbol by symbol; empty for null.
  P<IVector> FindInstancesOfSymbols(IVector* symbols);
  // Whether the page holds an instance of a wanted kind, also inside graphic symbols.
  bool ContainsSymbolInstanceOfType(bool buttons, bool graphics, bool animations);
  // The instances of the wanted kinds over all states, each once; the walk runs only while the
  // document has symbols and a kind is wanted.
  P<IVector> FindElements(IVector* into, bool buttons, bool graphics, bool animations,
                          bool ignored, bool visibleOnly);
  // The instances that span states: buttons, animations when asked, and graphics whose symbol
  // holds a button at any depth.
  P<IVector> GetStateSpanningInstances(bool animations, bool ignored, bool visibleOnly);
  // The page's only element when it is a text (an IDbText); null otherwise.
  P<CDbElement> GetOnlyTextElement();

  // --- Cel walks and picks ----------------------------------------------------------------------
  void PickInState(const FloatRect& area, IVector* picks, bool exact, double tolerance,
                   int32_t state, int32_t option);
  void CollectSnapGuidesInState(const FloatRect& areaA, const FloatRect& areaB, IVector* listA,
                                IVector* listB, int32_t value, int32_t state, bool flagA,
                                bool flagB);
  void CollectOutsidePicks(const FloatRect& area, IVector* picks);
  void CollectCrossingPicks(const FloatRect& area, IVector* picks);
  void CollectHiddenInState(IVector* into, int32_t state);
  void CollectPicksForElements(IVector* picks, IVector* elements, bool withSymbols);
  P<IVector> NewPicksForElements(IVector* elements, bool withSymbols);
  // The selected elements of the state, of its onion-skin range, or of all states (state < 0).
  // Kind 0 leaves the web layer out.
  void CollectSelected(IVector* picks, bool options, int32_t state, bool exactState,
                       int32_t selectionKind);
  bool HasSelectionInState(int32_t state);
  P<IVector> GetTopLevelElementPicks();
  // The picks of the text elements and of the button instances with a text of their own, in the
  // page and in this root's symbols.
  P<IVector> GetTextPicks();
  bool HasText();

  // --- Element enumerations and lookups ---------------------------------------------------------
  // Elements in find order from the selected one on, wrapping round; locked cels left out unless
  // `inclLocked`. A negative start state s means state ~s and all states.
  P<IEnumeration> NewElementEnumeration(bool selectedOnly, int32_t startState);
  P<IEnumeration> NewElementEnumerationInclLocked(bool selectedOnly, int32_t startState);
  // The first state whose cels hold the element, and the cel's position in that walk.
  bool LocateElement(const CDbElement* element, int32_t* state, int32_t* celIndex);
  P<CDbElement> GetParentOf(const CDbElement* element);
  // One text per state at most, the first from the topmost layer down, each once.
  P<IVector> GetFirstTextPerState();
  // The whole text of the first of them; null when the page has no text.
  P<CKpString> GetFirstTextString();

  // --- Web objects ------------------------------------------------------------------------------
  // The page's web objects appended to `into` (a new vector without one): the web layer's, the
  // button instances', and the master page's when the page shows it.
  P<IVector> GetUrlObjects(IVector* into, bool fromWebLayer, bool fromButtons, bool visibleOnly);
  // Picks of the slices, respectively of every web object, of the web layer's state-0 cel.
  void CollectSlicePicks(IVector* into);
  void CollectWebObjectPicks(IVector* into);
  // The slices of the button instances of the page (visible in state 0), and the largest state
  // count of those instances.
  P<IVector> GetButtonSlices(IVector* into, int32_t* largestStateCount);
  // Those slices when they apply to the state (above 0, below both counts); null otherwise.
  P<IVector> GetButtonSlicesForState(int32_t state);
  // Gives the slices whose export options name a format that cannot be written the first
  // built-in preset instead; answers whether anything changed.
  bool ReplaceUnusableExportOptions(CDbDatabase* database);

  // --- Drawing ----------------------------------------------------------------------------------
  // The ordinary layers visible in the state; a state past the last draws the state-0 content.
  void DrawState(CRenderRequest& request, int32_t state);
  void DrawFirstStateContent(CRenderRequest& request, int32_t state);
  // The renderer's pass: with `overlays`, the web layer and the selective JPEG overlay too.
  void RenderState(CRenderRequest& request, int32_t state, bool overlays);
  // Fills the areas of the slices of the list in the image with the state's content over the
  // background colour.
  void PaintSliceAreas(CDbImage* image, IVector* slices, uint32_t background, int32_t state);

  // --- Content tests and bounds -----------------------------------------------------------------
  bool StateHasContent(int32_t state);
  bool IsStateEmpty(int32_t state);
  // 0 for a state outside the document.
  int32_t CountStateElements(int32_t state, bool includeWebLayers);
  void UnionStateBounds(FloatRect& rect, int32_t state, int32_t kind, const P<CKpObject>& context);
  void UnionAllStatesBounds(int32_t kind, FloatRect& rect);
  // The painted bounds of the state clamped into the document's states.
  void GetStateContentBounds(FloatRect& rect, int32_t state, const P<CKpObject>& context);
  void GetFirstStateContentBounds(FloatRect& rect);

  // Whether an element was found to take attributes from: the first element of the state-0 cels
  // of the flat list that is not a cel or an empty bitmap. Only the behaviours flag is cleared
  // first; the other flags keep what the caller put in them when nothing is found.
  bool GetPasteAttributes(CDbPasteAttributes& out);

  // --- Look, pattern and texture tables ---------------------------------------------------------
  // Category -> internal name -> look. Null before a new document or a reader fills them.
  P<CKpDict> GetBrushLooks() const { return mBrushLooks; }
  P<CKpDict> GetFillLooks() const { return mFillLooks; }
  P<CKpDict> GetEffectLooks() const { return mEffectLooks; }
  P<CKpDict> GetGradientLooks() const { return mGradientLooks; }
  void SetLookTables(CKpDict* brushes, CKpDict* fills, CKpDict* effects, CKpDict* gradients);
  // Private copies of the effect and brush tables and of the pattern and texture tables, so that
  // changing the document's looks never reaches into another document.
  void CloneSharedLooks();
  // The table's equal look replaces the given one, so that elements painted alike share one look
  // object; a look the table lacks is added with `add` unless its display name is empty or
  // another look of its category bears it. Answers the result.
  static P<IDbLook> InternLookInCategoryDict(CKpDict* dictionary, IDbLook* look, bool add);
  P<IDbPathLook> InternBrushLook(IDbLook* look, bool add);
  P<IDbPathLook> InternFillLook(IDbLook* look, bool add);
  P<CDbEffectVector> InternEffectList(IDbLook* list, bool add);
  P<CDbGradientLook> InternGradientLook(IDbLook* look, bool add);
  // Interns a copy of the list; null for null.
  P<CDbEffectVector> InternEffectListCopy(CDbEffectVector* list, bool add);
  // Interns the looks and textures of the attributes in place (parts: 0x01 stroke look,
  // 0x04 fill look, 0x10 stroke texture, 0x20 fill texture).
  void InternPathAttrs(CPathAttrs& attrs, int32_t parts, bool add, bool addFill,
                       bool addGradient);
  // The application's patterns again, with those the document added put back.
  void ReloadPatterns();
  // Name -> pattern, respectively texture; those the document brought in beyond the application's
  // are listed again in the added tables. Null before a new document or a reader fills them.
  P<CKpDict> GetPatterns() const { return mPatterns; }
  P<CKpDict> GetTextures() const { return mTextures; }
  P<CKpDict> GetAddedPatterns() const { return mAddedPatterns; }
  P<CKpDict> GetAddedTextures() const { return mAddedTextures; }
  void SetPatternTables(CKpDict* patterns, CKpDict* added);
  void SetTextureTables(CKpDict* textures, CKpDict* added);
  // The document's own object for the same pattern replaces the given one, so that equal fills
  // share one; a pattern the document lacks is added (to both tables) with `add`. Answers the
  // result.
  P<CDbPattern> InternPattern(P<CDbPattern>& pattern, bool add);
  P<CDbTexture> InternTexture(P<CDbTexture>& texture, bool add);
  // The textures of the attributes (parts 0x10 stroke texture, 0x20 fill texture) are made known
  // to the document; the attributes keep their own objects.

  // --- Copying ----------------------------------------------------------------------------------
  // Makes this root a new document with the source's settings and a copy of each of its layers
  // (clones with the mode and flag, duplicates for mode 0 without the flag).
  void CopyFrom(CDbRootElem* source, int32_t copyMode, bool shareBehaviors,
                P<CNineSliceGuideHandle>& guides);
  // Clones of the source's layers through the matrix; the source is not changed.
  P<IVector> CloneLayersTransformed(CDbRootElem* source, const CKpMatrix* transform,
                                    P<CNineSliceGuideHandle>& guides);
  // Cuts this root's symbols loose from it (the main database's root only).
  void DetachSymbols();

 protected:
  CDbRootElem();

 private:
  // The root of the main database when this root's database is another page; else null (this
  // root answers itself). `missing` is set when the main root cannot be had.
  CDbRootElem* ForwardTarget(bool& missing) const;
  void RegisterLayerSerial(CDbElement* layer);
  void InsertLayerQuietly(CDbElement* layer, int32_t position);
  P<IVector> AllStatesSnapshotFor(int32_t state);
  P<IEnumeration> ElementEnumeration(bool selectedOnly, int32_t startState, bool skipLocked);
  // The pattern and ramp of the attributes' fill look, interned (see InternPathAttrs).
  void InternFillParts(CPathAttrs& attrs, bool addGradient);

  FloatRect mCanvasRect = FloatRect::EmptyBounds();
  FloatPoint mGridOrigin{0.0f, 0.0f};
  FloatPoint mGridSpacing{36.0f, 36.0f};
  uint32_t mGridColor = 0x666666FF;
  P<CGuidesHandle> mVerticalGuides;
  P<CGuidesHandle> mHorizontalGuides;
  bool mGuidesLocked = false;
  uint32_t mGuideColor = 0xFFFF00FF;
  bool mNineSliceGuidesShown = false;
  uint32_t mNineSliceGuideColor = 0xFF0000FF;
  float mResolution = 0.0f;
  int32_t mResolutionUnits = 0;
  P<IVector> mLayers;
  int32_t mStateCount = 1;
  P<CKpString> mDefaultAltText;
  P<CKpObject> mBackgroundUrl;
  int32_t mImageMapType = 1;
  uint32_t mCanvasColor = 0xFFFFFFFF;
  P<CKpDict> mPngText;
  P<CKpString> mLastExportFolder;
  P<CKpString> mLastExportFile;
  P<CUniqueName> mUniqueName;
  P<CKpString> mDocumentName;
  int32_t mOnionSkinBefore = 0;
  int32_t mOnionSkinAfter = 0;
  SavedSelections mSavedSelections;
  P<CDbMask> mJpegMask;
  std::unordered_map<int32_t, CDbLayer*> mLayersBySerial;  // not retained: mLayers keeps them
  std::unordered_map<const CDbElement*, int32_t> mSerialOfLayer;
  int32_t mNextLayerSerial = 1;
  std::vector<uint8_t> mOpaqueBlock;
  P<CKpDict> mBrushLooks;
  P<CKpDict> mFillLooks;
  P<CKpDict> mEffectLooks;
  P<CKpDict> mGradientLooks;
  P<IVector> mSymbols;
  P<IVector> mStyles;
  P<CKpDict> mTextures;
  P<CKpDict> mPatterns;
  P<CKpDict> mAddedPatterns;
  P<CKpDict> mAddedTextures;
  CDbDatabase* mDatabase = nullptr;  // not retained: the database holds the root
  std::map<std::string, CDbLayer*> mSharedContents;  // kept alive by mSharedContentList
  P<IVector> mSharedContentList;
  std::map<std::string, P<CDbLayer>> mSharedWebLayers;
  int32_t mLayerListState = -1;
  P<IVector> mLayerList;
  int32_t mCurrentState = 0;
  bool mClosed = false;
};
