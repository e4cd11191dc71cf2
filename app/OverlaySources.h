#pragma once
// The canvas overlays' view of a page, answered from the page itself: its canvas and its export
// slice grid. WireApplication installs it; what it does not answer keeps the overlays' defaults.

#include "document/services/CFeedbackRegistry.h"

class IGridRecord;

// The grid as the overlays draw it: cells row by row, each anchor cell drawn with its spans,
// every cell covered by an anchor left undrawn, nested grids converted alike. A grid without
// cells gives the one-cell grid, which draws nothing.
OverlayGrid OverlayGridFromRecord(IGridRecord* record);

class CDocumentOverlaySources final : public IOverlaySources {
 public:
  FloatRect GetCanvasRect(CDbDatabase* database) override;
  OverlayGrid GetGridRecord(CDbDatabase* database) override;
};
