#pragma once
// CFeedbackRegistry: the overlays of the canvas that depend on the document alone (its ruler
// guides, the cells of the export slice grid, slice outlines and texts, the feedback of hotspots
// and slices, the 9-slice guides of a symbol being edited), kept per document database in seven
// display lists that are built on first request and kept until something discards them.
//
// A database registers itself when it is made and leaves when it goes; it is identified by its
// address and not retained. The list builders come with the guides, the slice grid and the web
// objects they draw. Main thread only.
//
// The lists:
//   0 feedback of the document's web objects            kept until discarded
//   1 cell lines of the export slice grid (notifies)    kept until discarded
//   2 overlay texts of HTML slices                      kept until discarded
//   3 no builder; stays empty (notifies)
//   4 outlines of selected slices, or of all slices     rebuilt at every request
//   5 ruler guides (notifies)                           kept until discarded
//   6 9-slice guide lines (notifies)                    kept until discarded

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/elements/CDbElement.h"
#include "document/services/CFeedbackContext.h"

class CDbDatabase;
class CDbElement;
class IMultiObservable;

// --- What the lists are built from ------------------------------------------------------------

// A ruler guide: orientation 0 horizontal, 1 vertical.
struct OverlayGuide {
  int32_t orientation = 0;
  float position = 0.0f;
};

struct OverlayGrid;

// A cell of the export slice grid. Spans of 0 count as 1.
struct OverlayGridCell {
  FloatRect rect;
  int32_t rowSpan = 1;
  int32_t columnSpan = 1;
  bool hasSlice = false;
  bool drawn = true;
  std::shared_ptr<const OverlayGrid> nested;
};

// The grid, its cells row by row.
struct OverlayGrid {
  int32_t rows = 1;
  int32_t columns = 1;
  std::vector<OverlayGridCell> cells;
};

// A web object of the document (a hotspot or a slice) as the overlays see it.
struct OverlayWebObject {
  P<CDbElement> element;
  bool isUrl = true;
  bool isSlice = false;
  bool visible = true;
  bool hasHtmlText = false;
  int32_t sliceKind = 0;
  FloatRect paintedBounds = FloatRect::EmptyBounds();
  P<CKpObject> overlayLines;  // a vector of strings
};

// An entry of the selection: the element as a web object, and the web objects it lists when it
// is a symbol instance.
struct OverlaySelectionEntry {
  OverlayWebObject element;
  std::vector<OverlayWebObject> instanceWebObjects;
};

// The 9-slice guides to show: none, a symbol's guides, or the scale tool's guide handle.
struct OverlayNineSliceGuides {
  enum Source { kNone, kSymbol, kTool };
  Source source = kNone;
  uint32_t color = kFeedbackNoColor;
  // First horizontal, first vertical, second horizontal, second vertical; each its two ends.
  FloatPoint lines[4][2] = {};
};

// What the builders read of the document, the tools and the renderer. The application installs
// the implementation once the root's guides and web objects, the slice grid, the selection and
// the 9-slice tools are reachable; until then the defaults answer as a document without any of
// them: no guides, a grid of one cell, no web objects, nothing selected, no 9-slice guides.
class IOverlaySources {
 public:
  virtual ~IOverlaySources() = default;
  virtual std::vector<OverlayGuide> GetGuides(CDbDatabase*) { return {}; }
  virtual FloatRect GetCanvasRect(CDbDatabase*) { return FloatRect::EmptyBounds(); }
  virtual OverlayGrid GetGridRecord(CDbDatabase*) { return {}; }
  // The root's web objects with the four selection flags of the query.
  virtual std::vector<OverlayWebObject> GetUrlObjects(CDbDatabase*, bool, bool, bool, bool) {
    return {};
  }
  // The selection of kind 1, in order.
  virtual std::vector<OverlaySelectionEntry> GetSelection(CDbDatabase*) { return {}; }
  virtual OverlayNineSliceGuides GetNineSliceGuides(CDbDatabase*) { return {}; }
  // Marks the whole canvas for redrawing and consults the edit-permission hook.
  virtual void RedrawWholeCanvas(CDbDatabase*) {}
};

IOverlaySources& GetOverlaySources();
// Null restores the defaults.
void SetOverlaySources(IOverlaySources* sources);

inline constexpr int32_t kWebObjectFeedbackList = 0;
inline constexpr int32_t kSliceGridFeedbackList = 1;
inline constexpr int32_t kSliceTextFeedbackList = 2;
inline constexpr int32_t kSliceOutlineFeedbackList = 4;
inline constexpr int32_t kGuideFeedbackList = 5;

inline constexpr int32_t kFeedbackListCount = 7;
inline constexpr int32_t kNineSliceFeedbackList = 6;

struct FeedbackSet {
  struct Slot {
    CFeedbackContext list{1};
    bool built = false;
  };
  std::array<Slot, kFeedbackListCount> slots;
};

class CFeedbackRegistry {
 public:
  CFeedbackRegistry();
  CFeedbackRegistry(const CFeedbackRegistry&) = delete;
  CFeedbackRegistry& operator=(const CFeedbackRegistry&) = delete;

  // Registers the database with a fresh set (a registered one gets its set reset to fresh).
  // EBadParam for null.
  void Add(const CDbDatabase* database);
  // Removes and destroys the database's set; nothing when it is not registered. EBadParam for
  // null.
  void Remove(const CDbDatabase* database);
  // The database's set. EBadParam for null or an unregistered database.
  FeedbackSet& Lookup(const CDbDatabase* database);
  bool IsRegistered(const CDbDatabase* database) const;
  // Lists 1, 3, 5 and 6 of the database's set tell the renderer's observers of their areas.
  void SetRenderer(IMultiObservable* renderer, const CDbDatabase* database);
  // Erases list 6 of the database's set and clears its built flag.
  void EraseNineSliceFeedback(const CDbDatabase* database);

  // The builders: each answers a range over its list, built first when it is not built yet
  // (list 4 at every call). A builder that fails leaves its list unbuilt, so the next request
  // builds again (after the records already appended). EBadParam for an unregistered database.
  CFeedbackRange GetWebObjectFeedback(CDbDatabase* database);
  CFeedbackRange GetSliceGridFeedback(CDbDatabase* database);
  CFeedbackRange GetSliceTextFeedback(CDbDatabase* database);
  CFeedbackRange GetSliceOutlineFeedback(CDbDatabase* database);
  CFeedbackRange GetGuideFeedback(CDbDatabase* database);
  CFeedbackRange GetNineSliceFeedback(CDbDatabase* database);

  // Appends the guide lines of the grid's drawn cells of the pass (0 cells without a slice, 1
  // cells with one), nested grids first.
  static void AddGridCellLines(const OverlayGrid& grid, int32_t pass, uint32_t color,
                               CFeedbackContext& list);
  // Outlines the slice in the highlight colour; false for none (true also when its bounds are
  // empty and nothing was added).
  static bool AddSliceOutline(const OverlayWebObject* slice, CFeedbackContext& list);

 private:
  std::unordered_map<const CDbDatabase*, FeedbackSet> mSets;
};

// The process-wide registry, made on first use and kept to the end of the process.
CFeedbackRegistry& GetFeedbackRegistry();
// Erases all seven lists of the database's set and clears their built flags; the lists that
// notify invalidate the areas they covered. EBadParam for an unregistered database.
void EraseAllFeedback(CFeedbackRegistry& registry, const CDbDatabase* database);
