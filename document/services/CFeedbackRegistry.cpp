#include "document/services/CFeedbackRegistry.h"

#include <cmath>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "document/services/DocumentPreferences.h"

namespace {

IOverlaySources gDefaultSources;
IOverlaySources* gSources = &gDefaultSources;

// The feedback mode web objects draw their overlay in.
constexpr int32_t kWebObjectFeedbackMode = 7;
constexpr uint32_t kSliceTextColor = 0x000000FF;  // opaque black

uint32_t PreferenceColor(const char16_t* key) {
  P<CKpDict> preferences = GetDocumentPreferenceSource().GetPreferences();
  return preferences ? preferences->GetColor(key) : kFeedbackNoColor;
}

// Builds the slot's list unless it is built. The flag is set only after the build succeeded, so
// a failed build runs again at the next request.
template <typename Build>
CFeedbackRange BuildOnce(FeedbackSet::Slot& slot, Build&& build) {
  if (!slot.built) {
    build(slot.list);
    slot.built = true;
  }
  return GetFeedbackRange(slot.list);
}

// Room for this many databases before the table grows.
constexpr size_t kInitialDatabaseRoom = 100;

// The lists whose area changes reach the renderer's observers.
constexpr int32_t kNotifyingLists[] = {1, 3, 5, 6};

void EraseSlot(FeedbackSet::Slot& slot) {
  slot.list.Erase(true);
  slot.built = false;
}

}  // namespace

CFeedbackRegistry::CFeedbackRegistry() { mSets.reserve(kInitialDatabaseRoom); }

void CFeedbackRegistry::Add(const CDbDatabase* database) {
  if (!database) throw EBadParam();
  mSets.insert_or_assign(database, FeedbackSet());
}

void CFeedbackRegistry::Remove(const CDbDatabase* database) {
  if (!database) throw EBadParam();
  mSets.erase(database);
}

FeedbackSet& CFeedbackRegistry::Lookup(const CDbDatabase* database) {
  if (!database) throw EBadParam();
  auto found = mSets.find(database);
  if (found == mSets.end()) throw EBadParam();
  return found->second;
}

bool CFeedbackRegistry::IsRegistered(const CDbDatabase* database) const {
  return database && mSets.count(database) != 0;
}

void CFeedbackRegistry::SetRenderer(IMultiObservable* renderer, const CDbDatabase* database) {
  FeedbackSet& set = Lookup(database);
  for (int32_t list : kNotifyingLists) set.slots[list].list.SetRenderer(renderer);
}

void CFeedbackRegistry::EraseNineSliceFeedback(const CDbDatabase* database) {
  EraseSlot(Lookup(database).slots[kNineSliceFeedbackList]);
}

IOverlaySources& GetOverlaySources() { return *gSources; }

void SetOverlaySources(IOverlaySources* sources) {
  gSources = sources ? sources : &gDefaultSources;
}

CFeedbackRange CFeedbackRegistry::GetWebObjectFeedback(CDbDatabase* database) {
  return BuildOnce(Lookup(database).slots[kWebObjectFeedbackList], [&](CFeedbackContext& list) {
    for (const OverlayWebObject& object : gSources->GetUrlObjects(database, true, true, false, false))
      if (object.isUrl && object.element)
        object.element->DrawFeedback(list, kWebObjectFeedbackMode, 0, false);
  });
}

CFeedbackRange CFeedbackRegistry::GetSliceGridFeedback(CDbDatabase* database) {
  return BuildOnce(Lookup(database).slots[kSliceGridFeedbackList], [&](CFeedbackContext& list) {
    const uint32_t color = PreferenceColor(u"SliceGuideColor");
    const OverlayGrid grid = gSources->GetGridRecord(database);
    // Cells that carry a slice come second, so their lines are drawn over the others.
    AddGridCellLines(grid, 0, color, list);
    AddGridCellLines(grid, 1, color, list);
  });
}

void CFeedbackRegistry::AddGridCellLines(const OverlayGrid& grid, int32_t pass, uint32_t color,
                                         CFeedbackContext& list) {
  if (grid.rows == 1 && grid.columns == 1) return;
  if (grid.rows <= 0 || grid.columns <= 0) return;
  const size_t expected = static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns);
  if (grid.cells.size() < expected) throw EBadParam();  // a damaged record: no guessing
  auto cellAt = [&](int32_t row, int32_t column) -> const OverlayGridCell& {
    return grid.cells[static_cast<size_t>(row) * grid.columns + column];
  };
  // The row or column whose far edge a span reaches: the cell's own when the span is 0 or runs
  // past the grid.
  auto spanEnd = [](int32_t index, int32_t span, int32_t count) {
    const int64_t end = int64_t{index} + span - 1;
    return span == 0 || end < 0 || end >= count ? index : static_cast<int32_t>(end);
  };
  for (int32_t row = 0; row < grid.rows; ++row)
    for (int32_t column = 0; column < grid.columns; ++column) {
      const OverlayGridCell& cell = cellAt(row, column);
      if (cell.nested) AddGridCellLines(*cell.nested, pass, color, list);
      if (cell.hasSlice != (pass == 1) || !cell.drawn) continue;
      const float right = cellAt(row, spanEnd(column, cell.columnSpan, grid.columns)).rect.right;
      const float bottom = cellAt(spanEnd(row, cell.rowSpan, grid.rows), column).rect.bottom;
      FloatRect r = cell.rect;
      r.right = r.left + std::trunc(right - r.left);
      r.bottom = r.top + std::trunc(bottom - r.top);
      list.AddGuideLine(r, r.top, color, true);
      list.AddGuideLine(r, r.bottom, color, true);
      list.AddGuideLine(r, r.left, color, false);
      list.AddGuideLine(r, r.right, color, false);
    }
}

CFeedbackRange CFeedbackRegistry::GetSliceTextFeedback(CDbDatabase* database) {
  return BuildOnce(Lookup(database).slots[kSliceTextFeedbackList], [&](CFeedbackContext& list) {
    for (const OverlayWebObject& object : gSources->GetUrlObjects(database, true, true, true, false))
      if (object.isSlice && object.hasHtmlText && object.visible && object.sliceKind != 0)
        list.AddTextBlock(object.paintedBounds, object.overlayLines, kSliceTextColor,
                          kFeedbackNoColor);
  });
}

bool CFeedbackRegistry::AddSliceOutline(const OverlayWebObject* slice, CFeedbackContext& list) {
  if (!slice) return false;
  if (!slice->paintedBounds.IsEmpty())
    list.AddSliceRect(slice->paintedBounds, kFeedbackHighlightColor, true);
  return true;
}

CFeedbackRange CFeedbackRegistry::GetSliceOutlineFeedback(CDbDatabase* database) {
  FeedbackSet::Slot& slot = Lookup(database).slots[kSliceOutlineFeedbackList];
  slot.list.Erase(true);
  bool lastWasSlice = false;
  for (const OverlaySelectionEntry& entry : gSources->GetSelection(database)) {
    for (const OverlayWebObject& inner : entry.instanceWebObjects)
      if (inner.isSlice) AddSliceOutline(&inner, slot.list);
    lastWasSlice = AddSliceOutline(entry.element.isSlice ? &entry.element : nullptr, slot.list);
  }
  if (!lastWasSlice)
    for (const OverlayWebObject& object : gSources->GetUrlObjects(database, true, true, true, false))
      if (object.isSlice && !object.paintedBounds.IsEmpty())
        slot.list.AddSliceRect(object.paintedBounds, kFeedbackSecondColor, false);
  return GetFeedbackRange(slot.list);
}

CFeedbackRange CFeedbackRegistry::GetGuideFeedback(CDbDatabase* database) {
  return BuildOnce(Lookup(database).slots[kGuideFeedbackList], [&](CFeedbackContext& list) {
    const uint32_t color = PreferenceColor(u"GuideColor");
    const FloatRect extent = gSources->GetCanvasRect(database);
    const std::vector<OverlayGuide> guides = gSources->GetGuides(database);
    for (const OverlayGuide& guide : guides)
      if (guide.orientation == 0) list.AddGuideLine(extent, guide.position, color, true);
    for (const OverlayGuide& guide : guides)
      if (guide.orientation == 1) list.AddGuideLine(extent, guide.position, color, false);
  });
}

CFeedbackRange CFeedbackRegistry::GetNineSliceFeedback(CDbDatabase* database) {
  return BuildOnce(Lookup(database).slots[kNineSliceFeedbackList], [&](CFeedbackContext& list) {
    const OverlayNineSliceGuides guides = gSources->GetNineSliceGuides(database);
    if (guides.source == OverlayNineSliceGuides::kSymbol) {
      for (const auto& line : guides.lines) list.AddNineSliceGuide(line[0], line[1], guides.color);
    } else if (guides.source == OverlayNineSliceGuides::kTool) {
      list.EraseAfterNineSliceGuide();
      for (const auto& line : guides.lines) list.AddNineSliceGuide(line[1], line[0], guides.color);
    }
    gSources->RedrawWholeCanvas(database);
  });
}

CFeedbackRegistry& GetFeedbackRegistry() {
  // Never destroyed: databases held by other process-wide objects (the document manager's
  // current database) leave the registry while those objects are torn down at exit.
  static CFeedbackRegistry* const registry = new CFeedbackRegistry();
  return *registry;
}

void EraseAllFeedback(CFeedbackRegistry& registry, const CDbDatabase* database) {
  for (FeedbackSet::Slot& slot : registry.Lookup(database).slots) EraseSlot(slot);
}
