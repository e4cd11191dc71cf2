// The canvas overlays read a page's canvas and slice grid from the page once the application is
// wired: anchor cells are drawn with their spans, covered cells are not, nested grids come along.

#include <gtest/gtest.h>

#include "app/OverlaySources.h"
#include "app/Wiring.h"
#include "base/CKpPrefs.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CGridRecord.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

TEST(OverlaySources, AGridRecordBecomesTheOverlaysGridCellByCell) {
  P<IGridRecord> record = NewGridRecordBase();
  record->SetCounts(1, 3);
  record->AllocateCells();
  for (int32_t c = 0; c < 3; ++c)
    record->GetCell(0, c)->rect = {c * 10.0f, 0, c * 10.0f + 10, 20};
  // The first cell spans the second; the third holds a slice and a nested grid of one cell.
  TGridCell& first = *record->GetCell(0, 0);
  first.colSpan = 2;
  TGridCell& covered = *record->GetCell(0, 1);
  covered.isAnchor = false;
  covered.colSpan = 0;
  covered.rowSpan = 0;
  TGridCell& third = *record->GetCell(0, 2);
  third.slices[0] = CDbSliceURL::NewFromRect({20, 0, 30, 20});
  third.nestedGrid = NewGridRecordBase();
  third.nestedGrid->SetCounts(1, 1);
  third.nestedGrid->AllocateCells();

  const OverlayGrid grid = OverlayGridFromRecord(record.get());
  EXPECT_EQ(grid.rows, 1);
  EXPECT_EQ(grid.columns, 3);
  ASSERT_EQ(grid.cells.size(), 3u);
  EXPECT_TRUE(grid.cells[0].drawn);
  EXPECT_EQ(grid.cells[0].columnSpan, 2);
  EXPECT_EQ(grid.cells[0].rowSpan, 1);
  EXPECT_FALSE(grid.cells[0].hasSlice);
  EXPECT_FALSE(grid.cells[1].drawn);
  EXPECT_TRUE(grid.cells[2].hasSlice);
  EXPECT_EQ(grid.cells[2].rect, (FloatRect{20, 0, 30, 20}));
  ASSERT_NE(grid.cells[2].nested, nullptr);
  EXPECT_EQ(grid.cells[2].nested->cells.size(), 1u);

  // No record, or one without cells, is the one-cell grid that draws nothing.
  for (IGridRecord* empty : {static_cast<IGridRecord*>(nullptr), NewGridRecordBase().get()}) {
    const OverlayGrid none = OverlayGridFromRecord(empty);
    EXPECT_EQ(none.rows, 1);
    EXPECT_EQ(none.columns, 1);
    EXPECT_TRUE(none.cells.empty());
  }
}

TEST(OverlaySources, OnceWiredTheOverlaysAskThePageForItsCanvasAndSliceGrid) {
  gPrefs = MakeObject<CKpPrefs>();
  gRuntimePrefs = NewRuntimePrefs();
  Page page(1, {{}, {kWebLayer}});
  page.root->SetCanvasRect({0, 0, 100, 80});
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 50, 40});
  page.layers[1]->GetCel(0)->InsertChild(slice.get(), kAppendChild);
  page.database->AdoptTree(slice.get());

  EXPECT_TRUE(GetOverlaySources().GetGridRecord(page.database.get()).cells.empty());
  WireApplication();
  const OverlayGrid grid = GetOverlaySources().GetGridRecord(page.database.get());
  const FloatRect canvas = GetOverlaySources().GetCanvasRect(page.database.get());
  const OverlayGrid none = GetOverlaySources().GetGridRecord(nullptr);
  UnwireApplication();
  gPrefs = nullptr;
  gRuntimePrefs = nullptr;

  EXPECT_EQ(canvas, (FloatRect{0, 0, 100, 80}));
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.columns, 2);
  ASSERT_EQ(grid.cells.size(), 4u);
  EXPECT_TRUE(grid.cells[0].hasSlice);
  EXPECT_EQ(grid.cells[0].rect, (FloatRect{0, 0, 50, 40}));
  EXPECT_TRUE(none.cells.empty());
}

}  // namespace
