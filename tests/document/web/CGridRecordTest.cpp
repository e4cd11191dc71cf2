// The slice grid of a page: edges at the slices, the slices placed in the cells, equal cells
// merged into table cells, and the spacer row and column of the two-pass build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/database/CExportSettings.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CGridRecord.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

// A 100 x 100 page with an ordinary layer and a web layer.
class SlicedPage : public Page {
 public:
  SlicedPage() : Page(1, {{}, {kWebLayer}}) { root->SetCanvasRect({0, 0, 100, 100}); }
  template <typename Kind>
  P<Kind> Add(P<Kind> object) {
    layers[1]->GetCel(0)->InsertChild(object.get(), kAppendChild);
    database->AdoptTree(object.get());
    return object;
  }
  P<CDbSliceURL> Slice(const FloatRect& area) { return Add(CDbSliceURL::NewFromRect(area)); }
};

std::vector<float> ColumnEdges(IGridRecord& grid) {
  std::vector<float> edges;
  for (int32_t c = 0; c < grid.GetColumnCount(); ++c)
    edges.push_back(grid.GetCell(0, c)->rect.left);
  edges.push_back(grid.GetCell(0, grid.GetColumnCount() - 1)->rect.right);
  return edges;
}

std::vector<float> RowEdges(IGridRecord& grid) {
  std::vector<float> edges;
  for (int32_t r = 0; r < grid.GetRowCount(); ++r) edges.push_back(grid.GetCell(r, 0)->rect.top);
  edges.push_back(grid.GetCell(grid.GetRowCount() - 1, 0)->rect.bottom);
  return edges;
}

// Each row of the grid as text: the spans of an anchor cell ("c x r"), "-" for a merged cell.
std::vector<std::string> Layout(IGridRecord& grid) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < grid.GetRowCount(); ++r) {
    std::string row;
    for (int32_t c = 0; c < grid.GetColumnCount(); ++c) {
      const TGridCell& cell = *grid.GetCell(r, c);
      if (c > 0) row += ' ';
      row += cell.isAnchor ? std::to_string(cell.colSpan) + "x" + std::to_string(cell.rowSpan)
                           : "-";
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(SliceGrid, APageWithoutSlicesIsOneCellOverTheCanvas) {
  SlicedPage page;
  page.Add(CDbURL::NewFromRect({10, 10, 40, 40}));  // a hotspot adds no edges
  P<IGridRecord> grid = NewGridRecord(page.database.get(), nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRowCount(), 1);
  EXPECT_EQ(grid->GetColumnCount(), 1);
  const TGridCell& cell = *grid->GetCell(0, 0);
  EXPECT_EQ(cell.rect, (FloatRect{0, 0, 100, 100}));
  EXPECT_TRUE(cell.touchesHotspot);
  EXPECT_EQ(GetCellSlice(&cell), nullptr);
  EXPECT_EQ(cell.cellNumber, 1);
  EXPECT_EQ(cell.cellCount, 1);
  EXPECT_EQ(NewGridRecord(nullptr, nullptr), nullptr);
  EXPECT_EQ(GetCellSlice(nullptr), nullptr);
}

TEST(SliceGrid, SliceEdgesCutThePageAndEqualCellsMerge) {
  SlicedPage page;
  P<CDbSliceURL> slice = page.Slice({20, 20, 60, 50});
  P<IGridRecord> grid = NewGridRecord(page.database.get(), nullptr);
  EXPECT_EQ(ColumnEdges(*grid), (std::vector<float>{0, 20, 60, 100}));
  EXPECT_EQ(RowEdges(*grid), (std::vector<float>{0, 20, 50, 100}));
  EXPECT_EQ(Layout(*grid), (std::vector<std::string>{"3x1 - -", "1x2 1x1 1x2", "- 1x1 -"}));
  const TGridCell& middle = *grid->GetCell(1, 1);
  EXPECT_EQ(GetCellSlice(&middle), slice);
  EXPECT_EQ(middle.primarySlice, 0);
  EXPECT_EQ(middle.cellNumber, 3);
  EXPECT_EQ(middle.cellCount, 5);
  EXPECT_EQ(middle.rowNumber, 2);
  EXPECT_EQ(middle.columnNumber, 2);
  // Cells outside the grid fall back to row 0 and column 0.
  EXPECT_EQ(grid->GetCell(-1, 2), grid->GetCell(0, 2));
  EXPECT_EQ(grid->GetCell(1, 3), grid->GetCell(1, 0));
  EXPECT_FALSE(grid->IsSliceInSeveralCells(slice.get()));
}

TEST(SliceGrid, EdgesAreRoundedAndKeptInsideTheCanvasOnce) {
  SlicedPage page;
  page.Slice({10.5f, -0.5f, 30.4f, 99.5f});  // top and bottom round onto the border
  page.Slice({30.0f, 0, 100, 40});           // shares the edge at 30
  P<IGridRecord> grid = NewGridRecord(page.database.get(), nullptr);
  EXPECT_EQ(ColumnEdges(*grid), (std::vector<float>{0, 11, 30, 100}));
  EXPECT_EQ(RowEdges(*grid), (std::vector<float>{0, 40, 100}));
}

TEST(SliceGrid, TheFirstOrdinarySliceKeepsACellAnotherOneOverlaps) {
  SlicedPage page;
  P<CDbSliceURL> whole = page.Slice({0, 0, 100, 100});
  P<CDbSliceURL> inner = page.Slice({40, 40, 60, 60});
  P<IGridRecord> grid = NewGridRecord(page.database.get(), nullptr);
  for (int32_t r = 0; r < grid->GetRowCount(); ++r)
    for (int32_t c = 0; c < grid->GetColumnCount(); ++c)
      EXPECT_EQ(grid->GetCell(r, c)->slices[0], whole) << r << "," << c;
  EXPECT_EQ(grid->GetCell(1, 1)->slices[1], nullptr);
  // One slice over everything merges into one cell, whatever edges the other one made.
  EXPECT_EQ(grid->GetRowCount(), 1);
  EXPECT_EQ(grid->GetColumnCount(), 1);
  EXPECT_EQ(grid->GetCell(0, 0)->rect, (FloatRect{0, 0, 100, 100}));
}

TEST(SliceGrid, ASliceOverSeveralTableCellsIsReported) {
  SlicedPage page;
  P<CDbSliceURL> wide = page.Slice({0, 0, 100, 50});
  P<CDbSliceURL> cut = page.Slice({40, 0, 60, 100});  // its edges cut the wide slice's row
  P<IGridRecord> grid = NewGridRecord(page.database.get(), nullptr);
  EXPECT_EQ(Layout(*grid), (std::vector<std::string>{"3x1 - -", "1x1 1x1 1x1"}));
  EXPECT_FALSE(grid->IsSliceInSeveralCells(wide.get()));  // one anchor, however wide
  EXPECT_EQ(GetCellSlice(grid->GetCell(1, 1)), cut);
  EXPECT_FALSE(grid->IsSliceInSeveralCells(cut.get()));

  SlicedPage split;
  P<CDbSliceURL> left = split.Slice({0, 0, 50, 50});
  P<CDbSliceURL> under = split.Slice({0, 0, 100, 100});  // placed where `left` is not
  P<IGridRecord> grid2 = NewGridRecord(split.database.get(), nullptr);
  EXPECT_EQ(GetCellSlice(grid2->GetCell(0, 0)), left);
  EXPECT_TRUE(grid2->IsSliceInSeveralCells(under.get()));
}

TEST(SliceGrid, TheTwoPassBuildAddsSpacersWhereAColumnHasNoCellOfItsOwn) {
  SlicedPage page;
  page.Slice({0, 0, 60, 50});
  page.Slice({40, 50, 100, 100});
  P<IGridRecord> plain = NewGridRecord(page.database.get(), nullptr);
  EXPECT_EQ(Layout(*plain), (std::vector<std::string>{"2x1 - 1x1", "1x1 2x1 -"}));

  P<IGridRecord> spaced = NewGridRecordTwoPass(page.database.get(), nullptr);
  EXPECT_EQ(ColumnEdges(*spaced), (std::vector<float>{0, 40, 60, 99, 100}));
  EXPECT_EQ(RowEdges(*spaced), (std::vector<float>{0, 1, 50, 100}));
  // The spacer row's cells of the unpinned column stay apart from their neighbours.
  EXPECT_TRUE(spaced->GetCell(0, 1)->keepColumnBoundary);
  EXPECT_EQ(spaced->GetCell(0, 1)->colSpan, 1);

  // A grid that needs no spacers is the plain one.
  SlicedPage simple;
  simple.Slice({20, 20, 60, 50});
  P<IGridRecord> same = NewGridRecordTwoPass(simple.database.get(), nullptr);
  EXPECT_EQ(same->GetColumnCount(), 3);
  EXPECT_EQ(same->GetRowCount(), 3);
}

}  // namespace
