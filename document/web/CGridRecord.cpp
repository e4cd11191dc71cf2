#include "document/web/CGridRecord.h"

#include <algorithm>
#include <cmath>

#include "base/IVector.h"
#include "base/OutOfMem.h"
#include "document/database/CDbDatabase.h"
#include "document/database/CExportSettings.h"
#include "document/root/CDbRootElem.h"
#include "document/web/CDbSliceURL.h"

P<CDbSliceURL> TGridCell::GetPrimarySlice() const {
  if (primarySlice >= 0 && primarySlice < kMaxSlices && slices[primarySlice])
    return slices[primarySlice];
  return slices[0];
}

int32_t TGridCell::CountSlices() const {
  int32_t count = 0;
  while (count < kMaxSlices && slices[count]) ++count;
  return count;
}

IGridRecord::~IGridRecord() = default;

TGridCell* IGridRecord::GetCell(int32_t row, int32_t column) {
  if (mCells.empty()) return nullptr;
  if (row < 0 || row >= mRows) row = 0;
  if (column < 0 || column >= mColumns) column = 0;
  return &mCells[static_cast<size_t>(row) * mColumns + column];
}

bool IGridRecord::IsSliceInSeveralCells(const CDbSliceURL* slice) const {
  int32_t count = 0;
  for (const TGridCell& cell : mCells) {
    if (!cell.isAnchor) continue;
    if (std::any_of(cell.slices.begin(), cell.slices.end(),
                    [&](const P<CDbSliceURL>& s) { return s.get() == slice; }))
      ++count;
  }
  return count > 1;
}

void IGridRecord::SetCounts(int32_t rows, int32_t columns) {
  mRows = std::max(0, rows);
  mColumns = std::max(0, columns);
}

void IGridRecord::AllocateCells() {
  WithOutOfMem([&] {
    mCells.assign(static_cast<size_t>(mRows) * mColumns, TGridCell{});
  });
}

P<IGridRecord> NewGridRecordBase() {
  return WithOutOfMem([] { return MakeObject<IGridRecord>(); });
}

P<CDbSliceURL> GetCellSlice(const TGridCell* cell) {
  return cell ? cell->GetPrimarySlice() : nullptr;
}

namespace {

// Edges beyond these counts are not added; the slices are still placed over the cells there are.
constexpr size_t kMaxColumnEdges = 396;
constexpr size_t kMaxRowEdges = 395;

// To the nearest whole number, halves away from zero.
float RoundEdge(double v) {
  return static_cast<float>(v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

// Inserts the edge in order, strictly inside the area and once.
void InsertEdge(std::vector<float>& edges, float x) {
  if (!(x > edges.front() && x < edges.back())) return;
  auto at = std::lower_bound(edges.begin(), edges.end(), x);
  if (at != edges.end() && *at == x) return;
  edges.insert(at, x);
}

// The cells [first, last) whose span along the edges overlaps [low, high).
void CellRange(const std::vector<float>& edges, float low, float high, int32_t& first,
               int32_t& last) {
  const int32_t count = static_cast<int32_t>(edges.size()) - 1;
  first = count;
  last = 0;
  for (int32_t j = 0; j < count; ++j)
    if (edges[j + 1] > low) {
      first = j;
      break;
    }
  for (int32_t j = count - 1; j >= 0; --j)
    if (edges[j] < high) {
      last = j + 1;
      break;
    }
}

bool SameSlices(const TGridCell& a, const TGridCell& b) {
  if (a.nestedGrid || b.nestedGrid) return false;
  const int32_t n = a.CountSlices();
  if (n != b.CountSlices()) return false;
  for (int32_t i = 0; i < n; ++i)
    if (std::find(b.slices.begin(), b.slices.begin() + n, a.slices[i]) == b.slices.begin() + n)
      return false;
  return true;
}

void MergeInto(TGridCell& anchor, TGridCell& merged) {
  if (merged.touchesHotspot) anchor.touchesHotspot = true;
  merged.isAnchor = false;
  merged.colSpan = 0;
  merged.rowSpan = 0;
}

void MergeEqualCells(IGridRecord& grid) {
  const int32_t rows = grid.GetRowCount();
  const int32_t columns = grid.GetColumnCount();
  auto cell = [&](int32_t r, int32_t c) -> TGridCell& { return *grid.GetCell(r, c); };
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < columns; ++i) {
      TGridCell& a = cell(j, i);
      if (!a.isAnchor) continue;
      a.topEdgeFree = true;
      int32_t k = i;
      int32_t b = k + 1;
      for (;; b = k + 1) {
        if (b == columns) break;
        cell(j, k).topEdgeFree = true;
        TGridCell& next = cell(j, b);
        if (!next.isAnchor) break;
        next.topEdgeFree = true;
        if (cell(j, k).keepColumnBoundary || next.keepColumnBoundary) break;
        if (!SameSlices(next, a)) break;
        MergeInto(a, next);
        k = b;
      }
      a.colSpan = b - i;
      a.leftEdgeFree = true;
      int32_t l = j;
      int32_t c = l + 1;
      for (;; c = l + 1) {
        if (c == rows) break;
        bool all = true;
        for (int32_t m = i; m <= k && all; ++m) {
          const TGridCell& below = cell(c, m);
          all = below.isAnchor && !cell(l, m).keepRowBoundary && !below.keepRowBoundary &&
                SameSlices(below, a);
        }
        if (!all) break;
        cell(c, i).leftEdgeFree = true;
        for (int32_t m = i; m <= k; ++m) MergeInto(a, cell(c, m));
        l = c;
      }
      a.rowSpan = c - j;
    }
  // One table cell covering everything is one cell.
  TGridCell& first = cell(0, 0);
  if (rows > 0 && columns > 0 && first.colSpan == columns && first.rowSpan == rows &&
      (rows > 1 || columns > 1)) {
    TGridCell whole = first;
    whole.rect.right = cell(0, columns - 1).rect.right;
    whole.rect.bottom = cell(rows - 1, 0).rect.bottom;
    whole.colSpan = 1;
    whole.rowSpan = 1;
    grid.SetCounts(1, 1);
    grid.AllocateCells();
    *grid.GetCell(0, 0) = whole;
  }
}

void NumberCells(IGridRecord& grid) {
  const int32_t rows = grid.GetRowCount();
  const int32_t columns = grid.GetColumnCount();
  int32_t anchors = 0;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      TGridCell& cell = *grid.GetCell(r, c);
      cell.rowNumber = r + 1;
      cell.columnNumber = c + 1;
      if (cell.isAnchor) cell.cellNumber = ++anchors;
    }
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) grid.GetCell(r, c)->cellCount = anchors;
}

// Places the web object in the cells it covers: a hotspot marks them, a slice takes the cells no
// other slice reached first.
void Place(IGridRecord& grid, const std::vector<float>& columnEdges,
           const std::vector<float>& rowEdges, CDbElement& object) {
  FloatRect bounds = FloatRect::EmptyBounds();
  object.GetBounds(1, bounds, nullptr);
  if (bounds.IsEmpty()) return;
  int32_t r0, r1, c0, c1;
  CellRange(rowEdges, RoundEdge(bounds.top), RoundEdge(bounds.bottom), r0, r1);
  CellRange(columnEdges, RoundEdge(bounds.left), RoundEdge(bounds.right), c0, c1);
  auto* slice = dynamic_cast<CDbSliceURL*>(&object);
  for (int32_t r = r0; r < r1; ++r)
    for (int32_t c = c0; c < c1; ++c) {
      TGridCell& cell = *grid.GetCell(r, c);
      if (!slice) {
        cell.touchesHotspot = true;
        continue;
      }
      if (cell.slices[0] && cell.slices[0].get() != slice) continue;
      cell.slices[0] = P<CDbSliceURL>(slice);
      if (r == r0 && c == c0) cell.primarySlice = 0;
    }
}

void BuildSliceGrid(IGridRecord& grid, CDbRootElem& root, bool withSpacers) {
  const FloatRect area = root.GetCanvasRect();
  const float left = RoundEdge(area.left);
  const float right = RoundEdge(area.right);
  const float top = RoundEdge(area.top);
  const float bottom = RoundEdge(area.bottom);
  std::vector<float> columnEdges{left, right};
  std::vector<float> rowEdges{top, bottom};
  if (withSpacers) {
    columnEdges.insert(columnEdges.begin() + 1, right - 1.0f);
    rowEdges.insert(rowEdges.begin() + 1, top + 1.0f);
  }

  P<IVector> objects = root.GetUrlObjects(nullptr, true, true, false);
  std::vector<CDbElement*> webObjects;
  for (int32_t i = 0; i < objects->Count(); ++i)
    if (auto* element = dynamic_cast<CDbElement*>(objects->At(i).get()))
      webObjects.push_back(element);

  // Only slices cut the page; hotspots add no edges.
  for (CDbElement* object : webObjects) {
    if (!dynamic_cast<CDbSliceURL*>(object)) continue;
    if (columnEdges.size() - 1 > kMaxColumnEdges && rowEdges.size() - 1 > kMaxRowEdges) break;
    FloatRect bounds = FloatRect::EmptyBounds();
    object->GetBounds(1, bounds, nullptr);
    if (bounds.IsEmpty()) continue;
    if (columnEdges.size() - 1 <= kMaxColumnEdges) {
      InsertEdge(columnEdges, RoundEdge(bounds.left));
      InsertEdge(columnEdges, RoundEdge(bounds.right));
    }
    if (rowEdges.size() - 1 <= kMaxRowEdges) {
      InsertEdge(rowEdges, RoundEdge(bounds.top));
      InsertEdge(rowEdges, RoundEdge(bounds.bottom));
    }
  }

  const int32_t rows = static_cast<int32_t>(rowEdges.size()) - 1;
  const int32_t columns = static_cast<int32_t>(columnEdges.size()) - 1;
  grid.SetCounts(rows, columns);
  grid.AllocateCells();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      grid.GetCell(r, c)->rect = {columnEdges[c], rowEdges[r], columnEdges[c + 1],
                                  rowEdges[r + 1]};
  for (CDbElement* object : webObjects) Place(grid, columnEdges, rowEdges, *object);
  MergeEqualCells(grid);
  NumberCells(grid);
}

// Pins every interior column and row that no cell of span 1 fixes; true when one needed it, and
// then the grid is merged again with those boundaries kept.
bool MarkSpacerBoundaries(IGridRecord& grid) {
  const int32_t rows = grid.GetRowCount();
  const int32_t columns = grid.GetColumnCount();
  bool marked = false;
  for (int32_t i = 1; i <= columns - 2; ++i) {
    bool pinned = false;
    for (int32_t r = 0; r <= rows - 2 && !pinned; ++r) {
      const TGridCell& cell = *grid.GetCell(r, i);
      pinned = cell.isAnchor && cell.colSpan == 1;
    }
    if (!pinned) {
      grid.GetCell(0, i)->keepColumnBoundary = true;
      marked = true;
    }
  }
  for (int32_t i = 1; i <= rows - 2; ++i) {
    bool pinned = false;
    for (int32_t c = 0; c < columns && !pinned; ++c) {
      const TGridCell& cell = *grid.GetCell(i, c);
      pinned = cell.isAnchor && cell.rowSpan == 1;
    }
    if (!pinned) {
      grid.GetCell(i, columns - 1)->keepRowBoundary = true;
      marked = true;
    }
  }
  if (!marked) return false;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      TGridCell& cell = *grid.GetCell(r, c);
      cell.isAnchor = true;
      cell.colSpan = 1;
      cell.rowSpan = 1;
    }
  MergeEqualCells(grid);
  return true;
}

P<CDbRootElem> RootOf(CDbDatabase* page) { return page ? page->GetRootElem() : nullptr; }

}  // namespace

P<IGridRecord> NewGridRecord(CDbDatabase* page, const CExportSettings*) {
  P<CDbRootElem> root = RootOf(page);
  if (!root) return nullptr;
  P<IGridRecord> grid = NewGridRecordBase();
  BuildSliceGrid(*grid, *root, false);
  return grid;
}

P<IGridRecord> NewGridRecordTwoPass(CDbDatabase* page, const CExportSettings* settings) {
  P<CDbRootElem> root = RootOf(page);
  if (!root) return nullptr;
  P<IGridRecord> grid = NewGridRecord(page, settings);
  if (!MarkSpacerBoundaries(*grid)) return grid;
  grid = NewGridRecordBase();
  BuildSliceGrid(*grid, *root, true);
  MarkSpacerBoundaries(*grid);
  return grid;
}
