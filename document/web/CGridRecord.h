#pragma once
// The slice grid of a page: the page cut into rows and columns at the edges of its slices, each
// cell knowing which slices cover it, and neighbouring cells with the same slices merged into
// table cells with row and column spans. A page keeps one for its slice feedback, for the export
// dialog and for the export options of a page exported as one slice.
//
// Cells are stored row by row. An anchor cell with spans (c, r) stands for the r x c block of
// grid cells it starts; every other cell of the block is not an anchor and has both spans 0.
// The grid is in document coordinates (no export image is involved). A grid is filled once by its
// builder and then shared read-only.

#include <array>
#include <cstdint>
#include <vector>

#include "base/CKpObject.h"
#include "base/FloatRect.h"

class CDbDatabase;
class CDbSliceURL;
class CExportSettings;
class IGridRecord;

// One cell of a slice grid.
struct TGridCell {
  static constexpr int32_t kMaxSlices = 8;

  bool topEdgeFree = false;
  bool leftEdgeFree = false;
  bool holdsSwapTarget = false;
  // The merge must not join this cell with a left or right neighbour, respectively with the cell
  // above or below (spacer boundaries).
  bool keepColumnBoundary = false;
  bool keepRowBoundary = false;
  P<IGridRecord> nestedGrid;
  // The slices covering the cell, from the front; the first null ends the list.
  std::array<P<CDbSliceURL>, kMaxSlices> slices;
  // The entry of `slices` whose top-left cell this is; -1 when none.
  int32_t primarySlice = -1;
  FloatRect rect = FloatRect::EmptyBounds();
  int32_t colSpan = 1;
  int32_t rowSpan = 1;
  bool isAnchor = true;
  bool touchesHotspot = false;
  bool noImageSlice = false;
  // 1-based; cellNumber counts the anchor cells row by row, cellCount is their number.
  int32_t rowNumber = 0;
  int32_t columnNumber = 0;
  int32_t cellNumber = 0;
  int32_t cellCount = 0;

  // The entry at primarySlice when that is set and filled, else the first entry (maybe null).
  P<CDbSliceURL> GetPrimarySlice() const;
  int32_t CountSlices() const;
};

class IGridRecord : public virtual CKpObject {
 public:
  ~IGridRecord() override;

  int32_t GetRowCount() const { return mRows; }
  int32_t GetColumnCount() const { return mColumns; }
  // The cell at (row, column); a row or column outside the grid is taken as 0. Null when the grid
  // has no cells. The cell belongs to the grid.
  TGridCell* GetCell(int32_t row, int32_t column);
  // Whether more than one anchor cell lists the slice.
  bool IsSliceInSeveralCells(const CDbSliceURL* slice) const;

  // For the builder: the counts, then the cells (every cell as a new one). EOutOfMem when the
  // cells cannot be made.
  void SetCounts(int32_t rows, int32_t columns);
  void AllocateCells();

 private:
  int32_t mColumns = 0;
  int32_t mRows = 0;
  std::vector<TGridCell> mCells;
};

// A new, empty grid record.
P<IGridRecord> NewGridRecordBase();

// The slice of the cell (its primary slice), or null for none or a null cell.
P<CDbSliceURL> GetCellSlice(const TGridCell* cell);

// The page's grid over its canvas from its slices and hotspots, cells of equal slices merged and
// numbered. Null for a null page or a page without a root.
P<IGridRecord> NewGridRecord(CDbDatabase* page, const CExportSettings* settings);
// The same with a spacer row (the first, one unit high) and a spacer column (the last, one unit
// wide) added when some interior row or column would otherwise have no cell of its own size to
// fix it; the spacer cells of such rows and columns are kept apart.
P<IGridRecord> NewGridRecordTwoPass(CDbDatabase* page, const CExportSettings* settings);
