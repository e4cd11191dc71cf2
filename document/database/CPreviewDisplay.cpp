#include "document/database/CPreviewDisplay.h"

#include <new>

#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbExportOptionsHolder.h"

CPreviewDisplay::~CPreviewDisplay() = default;

P<IVector> CPreviewDisplay::GetStates() const { return mStates; }

P<CDbExportOptionsHolder> CPreviewDisplay::GetOptions() const { return mOptions; }

void CPreviewDisplay::MarkStale() {
  if (mDrawn) mStale = true;
}

void CPreviewDisplay::Reset() {
  mFullRedraw = true;
  mDrawn = false;
  mStale = false;
}

void CPreviewDisplay::Update(CDbDatabase*, CDbElement*, CDbExportOptionsHolder* options) {
  mOptions = options;
  mDrawn = true;
  mStale = false;
  mFullRedraw = false;
  ++mUpdateCount;
}

P<CPreviewDisplay> CPreviewDisplay::CopyFor(int32_t set, CDbDatabase* database) const {
  P<CPreviewDisplay> copy = NewPreviewDisplay(database, mKind, set, mStates.get());
  copy->mOptions = mOptions;
  return copy;
}

P<CPreviewDisplay> NewPreviewDisplay(CDbDatabase*, int32_t kind, int32_t set, IVector* states) {
  auto* made = new (std::nothrow) CPreviewDisplay();
  if (!made) ThrowOutOfMemory();
  P<CPreviewDisplay> display = P<CPreviewDisplay>::Adopt(made);
  display->mKind = kind;
  display->mSet = set;
  display->mStates = states;
  return display;
}
