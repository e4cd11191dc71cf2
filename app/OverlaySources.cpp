#include "app/OverlaySources.h"

#include <memory>

#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CGridRecord.h"

OverlayGrid OverlayGridFromRecord(IGridRecord* record) {
  OverlayGrid grid;
  if (!record || record->GetRowCount() <= 0 || record->GetColumnCount() <= 0 ||
      !record->GetCell(0, 0))
    return grid;
  grid.rows = record->GetRowCount();
  grid.columns = record->GetColumnCount();
  grid.cells.reserve(static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns));
  for (int32_t row = 0; row < grid.rows; ++row)
    for (int32_t column = 0; column < grid.columns; ++column) {
      const TGridCell& source = *record->GetCell(row, column);
      OverlayGridCell cell;
      cell.rect = source.rect;
      cell.rowSpan = source.rowSpan;
      cell.columnSpan = source.colSpan;
      cell.hasSlice = static_cast<bool>(GetCellSlice(&source));
      cell.drawn = source.isAnchor;
      if (source.nestedGrid)
        cell.nested = std::make_shared<const OverlayGrid>(
            OverlayGridFromRecord(source.nestedGrid.get()));
      grid.cells.push_back(std::move(cell));
    }
  return grid;
}

FloatRect CDocumentOverlaySources::GetCanvasRect(CDbDatabase* database) {
  P<CDbRootElem> root = database ? database->GetRootElem() : nullptr;
  return root ? root->GetCanvasRect() : FloatRect::EmptyBounds();
}

OverlayGrid CDocumentOverlaySources::GetGridRecord(CDbDatabase* database) {
  if (!database || !database->GetRootElem()) return {};
  P<IGridRecord> record = database->GetGridRecord();
  return OverlayGridFromRecord(record.get());
}
