#pragma once
// CPreviewDisplay: the record a pane of the export preview keeps for one export-option set of a
// page: which set it shows, the per-state list it was made over, the options it last computed
// its preview from and whether that preview is drawn, out of date or to be redrawn in full. The
// pixels of the preview come with the export pipeline's preview renderer, which draws from this
// record; the database only makes, copies and marks displays.

#include <cstdint>

#include "base/CKpObject.h"

class CDbDatabase;
class CDbElement;
class CDbExportOptionsHolder;
class IVector;

class CPreviewDisplay final : public virtual CKpObject {
 public:
  ~CPreviewDisplay() override;

  int32_t GetKind() const { return mKind; }
  int32_t GetSet() const { return mSet; }
  P<IVector> GetStates() const;
  // The options the preview was last computed from; null before the first update.
  P<CDbExportOptionsHolder> GetOptions() const;
  bool HasDrawn() const { return mDrawn; }
  bool IsStale() const { return mStale; }
  bool NeedsFullRedraw() const { return mFullRedraw; }
  int32_t GetUpdateCount() const { return mUpdateCount; }

  // Out of date, only once it has drawn (a display that never drew has nothing to refresh).
  void MarkStale();
  // Redraw in full at the next update; the rendering is dropped.
  void Reset();
  // Recomputes the preview of the database (or of the element alone) with the options.
  void Update(CDbDatabase* database, CDbElement* element, CDbExportOptionsHolder* options);
  // A display for another set that starts from this one's options and states.
  P<CPreviewDisplay> CopyFor(int32_t set, CDbDatabase* database) const;

 private:
  friend P<CPreviewDisplay> NewPreviewDisplay(CDbDatabase* database, int32_t kind, int32_t set,
                                              IVector* states);
  CPreviewDisplay() = default;

  int32_t mKind = 1;
  int32_t mSet = 0;
  P<IVector> mStates;
  P<CDbExportOptionsHolder> mOptions;
  bool mDrawn = false;
  bool mStale = false;
  bool mFullRedraw = true;
  int32_t mUpdateCount = 0;
};

// A fresh display of the set over the database's per-state list.
P<CPreviewDisplay> NewPreviewDisplay(CDbDatabase* database, int32_t kind, int32_t set,
                                     IVector* states);
