// The four export-option sets of a page, their frame records, the page's export settings and the
// preview displays of the sets.

#include "document/database/CDbDatabase.h"

#include <algorithm>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/database/DatabaseServices.h"
#include "document/database/MissingExportFormats.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/ExportOptionsChecks.h"
#include "document/symbols/CDbMaster.h"
#include "document/services/IKpDoc.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CGridRecord.h"

namespace {

bool IsSetIndex(int32_t index) { return static_cast<uint32_t>(index) < kExportSetCount; }

// The palette entries agree apart from their two mark bytes (selected and locked).
bool SameApartFromMarks(const TExportColorRecord& a, const TExportColorRecord& b) {
  return a.newColorValue == b.newColorValue && a.pixelCount == b.pixelCount &&
         a.indexWord == b.indexWord && a.modified == b.modified &&
         a.transparent == b.transparent && a.notInPalette == b.notInPalette;
}

// The new options differ from the held ones only in the marks of palette entries, and mark at
// least one entry selected: the user picked colours in the palette, and nothing needs to be
// exported again.
bool IsPaletteMarkChange(const CExportOptions& held, const CExportOptions& next) {
  if (!held.SameImageSettings(next) || held.colors != next.colors) return false;
  bool anySelected = false;
  for (size_t i = 0; i < held.colorRecords.size(); ++i) {
    if (!SameApartFromMarks(held.colorRecords[i], next.colorRecords[i])) return false;
    anySelected = anySelected || next.colorRecords[i].selected != 0;
  }
  return anySelected;
}

// The slice of a page exported as one slice (a grid of one cell), when it keeps its own options
// for the set.
P<CDbSliceURL> SingleSliceWithOwnOptions(CDbDatabase& page, int32_t index) {
  if (!page.GetRootElem() || !IsSetIndex(index)) return nullptr;
  P<IGridRecord> grid = page.GetGridRecord();
  if (!grid || grid->GetRowCount() != 1 || grid->GetColumnCount() != 1) return nullptr;
  P<CDbSliceURL> slice = GetCellSlice(grid->GetCell(0, 0));
  return slice && slice->HasOwnExportOptions(index) ? slice : nullptr;
}

}  // namespace

P<CDbExportOptionsHolder> CDbDatabase::GetExportOptionsHolder(int32_t index) const {
  if (!IsSetIndex(index)) return nullptr;
  return mExportSets[index].options;
}

bool CDbDatabase::GetExportOptionsAt(CDbExportSetOptions& out, int32_t index) const {
  if (!IsSetIndex(index)) return false;
  const P<CDbExportOptionsHolder>& held =
      mExportSets[index].options ? mExportSets[index].options : mExportSets[0].options;
  // A page exported as one slice answers with that slice's own options for the set; the frame
  // records stay the page's.
  if (P<CDbSliceURL> slice = SingleSliceWithOwnOptions(*const_cast<CDbDatabase*>(this), index)) {
    CDbExportSetOptions fromSlice = held ? held->GetOptions() : CDbExportSetOptions{};
    if (slice->GetExportOptions(fromSlice.options, const_cast<CDbDatabase*>(this), index)) {
      out = std::move(fromSlice);
      return true;
    }
  }
  if (!held) return false;
  out = held->GetOptions();
  return true;
}

P<IGridRecord> CDbDatabase::GetGridRecord() {
  if (P<IGridRecord> grid = DynamicPointerCast<IGridRecord>(mGridRecord)) return grid;
  P<IGridRecord> grid = mExportSettings.shimGeneration == kShimInternal
                            ? NewGridRecordTwoPass(this, &mExportSettings)
                            : NewGridRecord(this, &mExportSettings);
  mGridRecord = grid;
  return grid;
}


void CDbDatabase::SetExportOptionsAt(const CDbExportSetOptions* options, int32_t index,
                                     bool propagate) {
  if (!IsSetIndex(index)) return;
  P<CDbDatabase> self(this);
  mSelectionExportCache = nullptr;
  if (options) {
    if (P<CDbSliceURL> slice = SingleSliceWithOwnOptions(*this, index))
      slice->SetExportOptions(options->options, index);
    CDbExportSetOptions copy = *options;
    if (mRoot) {
      const size_t states = static_cast<size_t>(std::max(0, mRoot->GetStateCount()));
      if (copy.frames.size() > states) copy.frames.resize(states);
    }
    CDbExportOptionsHolder* held = mExportSets[index].options.get();
    const bool markChange = held && IsPaletteMarkChange(held->Options().options, copy.options);
    if (markChange) {
      held->TakePaletteMarks(copy.options);
      copy.options.colorRecords = held->Options().options.colorRecords;
    }
    if (mExportSetsInUse > 1 || index > 0) mSeveralExportSets = 1;
    mExportSets[index].options = NewDbExportOptionsHolder(copy, &copy.frames);
    // While only set 0 has been used, the other sets follow it.
    if (!mSeveralExportSets)
      for (int32_t other = 1; other < kExportSetCount; ++other) {
        mExportSets[other].options = NewDbExportOptionsHolder(copy, &copy.frames);
        NoteExportOptionsChanged(other, nullptr);
      }
    if (markChange) {
      mExportOptionsChanged = 1;
      return;
    }
  }
  NoteExportOptionsChanged(index, nullptr);
  RebuildLayerList();
  if (!mIsMasterPage || !propagate) return;
  P<CDbDatabase> main = GetMainDatabase();
  P<IVector> pages = main->GetPageList();
  for (int32_t i = 0; i < pages->Count(); ++i) {
    P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i));
    if (page && page.get() != this && page->IsMasterPageLinked())
      page->SetExportOptionsAt(options, index, false);
  }
}

void CDbDatabase::NoteExportOptionsChanged(int32_t set, CDbElement* element) {
  if (!IsSetIndex(set)) return;
  mExportOptionsChanged = 1;
  P<IVector>& changed = mExportSets[set].changedElements;
  if (!changed) changed = NewVector();
  if (!changed->Contains(element)) changed->Append(element);
}

void CDbDatabase::SetFrameInfo(int32_t index, const CDbFrameRecord& frame, int32_t set) {
  if (!IsSetIndex(set) || index < 0) return;
  CDbExportSetOptions copy;
  // Without options to start from nothing sound can be stored.
  if (!GetExportOptionsAt(copy, set)) return;
  while (copy.frames.size() < static_cast<size_t>(index) + 1) copy.frames.push_back(mDefaultFrame);
  copy.frames[index] = frame;
  SetExportOptionsAt(&copy, set, true);
}

CDbFrameRecord CDbDatabase::GetFrameInfo(int32_t index) const {
  const P<CDbExportOptionsHolder>& held = mExportSets[mCurrentExportSet].options
                                              ? mExportSets[mCurrentExportSet].options
                                              : mExportSets[0].options;
  if (held && index >= 0 && static_cast<size_t>(index) < held->Options().frames.size())
    return held->Options().frames[index];
  return mDefaultFrame;
}

int32_t CDbDatabase::CountShownFrames() {
  const int32_t states = mRoot ? mRoot->GetStateCount() : 0;
  int32_t shown = 0;
  for (int32_t s = 0; s < states; ++s)
    if (GetFrameInfo(s).shown) ++shown;
  return shown;
}

bool CDbDatabase::IsFrameSkippedAndEmpty(int32_t index) {
  return GetFrameInfo(index).secondFlag && (!mRoot || mRoot->IsStateEmpty(index));
}

bool CDbDatabase::AreTrailingFramesSkipped(int32_t index) {
  if (index <= 0) return false;
  const int32_t states = mRoot ? mRoot->GetStateCount() : 0;
  for (int32_t s = index; s < states; ++s)
    if (!IsFrameSkippedAndEmpty(s)) return false;
  return true;
}

std::vector<CDbFrameRecord> CDbDatabase::BuildFrameList() {
  CDbExportSetOptions current;
  std::vector<CDbFrameRecord> frames;
  if (GetExportOptionsAt(current, mCurrentExportSet)) frames = std::move(current.frames);
  const size_t states = static_cast<size_t>(mRoot ? std::max(0, mRoot->GetStateCount()) : 0);
  frames.resize(std::min(frames.size(), states));
  while (frames.size() < states) frames.push_back(mDefaultFrame);
  return frames;
}

void CDbDatabase::SetFrameList(const std::vector<CDbFrameRecord>& frames) {
  for (CDbExportSetSlot& set : mExportSets)
    if (set.options) set.options->SetFrames(frames);
  if (!mRoot) return;
  const int32_t count = static_cast<int32_t>(frames.size());
  mRoot->StoreStateCount(count);
  // Fewer frames than states: the current state stays one the page has.
  if (mRoot->GetCurrentState() >= std::max(count, 1)) SetCurrentState(count - 1);
}

void CDbDatabase::GetExportOptions(CExportSettings* out) const {
  if (out) *out = mExportSettings;
}

void CDbDatabase::SetExportOptions(const CExportSettings* settings) {
  if (!settings) return;
  const bool own = settings == &mExportSettings;
  SetExportOptionsQuiet(settings);
  if (!own) CountWebObjectChange();
}

void CDbDatabase::SetExportOptionsQuiet(const CExportSettings* settings) {
  if (!settings) return;
  mExportOptionsChanged = 1;
  if (settings == &mExportSettings) return;
  mExportSettings = *settings;
  mGridRecord = nullptr;
  GetGridRecord();
  RedrawAll();
}

void CDbDatabase::SetCanvasRect(const FloatRect& rect) {
  if (mRenderer) mRenderer->SetCanvasRect(rect);
  if (mRoot) mRoot->SetCanvasRect(rect);
  ClearExportAreaRestrictions();
  // A symbol's 9-slice guides are laid over its measured content; a new canvas (the symbol editor
  // resizing around the content) measures it again so the guides' area follows.
  if (!IsSymbolDatabase()) return;
  P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(mRoot);
  if (!symbol || !symbol->IsNineSliceEnabled() || symbol->GetSymbolType() == kSymbolAnimation)
    return;
  if (P<CNineSliceGuideHandle> guides = symbol->GetNineSliceGuides())
    symbol->GetStateBounds(guides->bounds, 0, false);
}

void CDbDatabase::ClearExportAreaRestrictions() {
  for (CDbExportSetSlot& set : mExportSets) {
    if (!set.options) continue;
    CDbExportSetOptions copy = set.options->GetOptions();
    copy.areaRestricted = 0;
    set.options = NewDbExportOptionsHolder(copy, &copy.frames);
  }
}

void CopyStatesAndFrames(CDbDatabase* source, CDbDatabase* target) {
  if (!source || !target || source == target) return;
  P<CDbRootElem> from = source->GetRootElem();
  P<CDbRootElem> to = target->GetRootElem();
  if (!from || !to) return;
  to->SetStateCount(from->GetStateCount());
  target->SetFrameList(source->BuildFrameList());
  target->SetCurrentState(source->GetCurrentState());
}

// --- Preview displays ----------------------------------------------------------------------------

namespace {

// A display has drawn once it holds a preview image.
bool HasDrawn(const CPreviewDisplay& display) {
  return static_cast<bool>(display.GetCurrentPreviewImage());
}

}  // namespace

P<CPreviewDisplay> CDbDatabase::GetPreviewDisplay(int32_t index) {
  if (!IsSetIndex(index)) index = 0;
  CDbExportSetSlot& set = mExportSets[index];
  if (set.preview) return set.preview;
  // The window shows as many panes as the highest set asked for; asking for a lower set shows
  // fewer.
  if (index < mExportSetsInUse) mExportSetsInUse = index + 1;
  const int32_t frames = mRoot ? std::max(0, mRoot->GetStateCount()) : 0;
  mPreviewStates->Resize(frames);
  CDbExportSetSlot& current = mExportSets[mCurrentExportSet];
  set.preview = MakeObject<CPreviewDisplay>();
  // A pane shown beside the current one starts from the options in use.
  if (current.preview) set.options = current.options;
  return set.preview;
}

void CDbDatabase::InvalidatePreviewDisplays() {
  for (int32_t n = 0; n < kExportSetCount; ++n)
    if (P<CPreviewDisplay> display = GetPreviewDisplay(n); display && HasDrawn(*display))
      display->SetOutOfDate(true);
}

void CDbDatabase::UpdateCurrentPreviewDisplay() {
  P<CPreviewDisplay> display = GetPreviewDisplay(mCurrentExportSet);
  if (!display) return;
  mSelectionExportCache = nullptr;
  GetDatabaseServices().UpdatePreviewDisplay(display.get(), this, nullptr,
                                             mExportSets[mCurrentExportSet].options.get());
}

void CDbDatabase::ResetPreviewDisplays() {
  // Redrawn in full at the next update: the rendering goes.
  for (CDbExportSetSlot& set : mExportSets)
    if (set.preview) {
      set.preview->SetPreviewImage(nullptr);
      set.preview->SetOutOfDate(true);
    }
  mPreviewUpdatePending = 1;
}

// --- Formats that cannot be written --------------------------------------------------------

void ReplaceMissingExportFormats(CDbDatabase* database) {
  if (!database) return;
  P<CDbDatabase> page(database);
  CDbExportSetOptions preset;
  preset.options = FirstBuiltInExportPreset();
  bool replaced = false;
  for (int32_t set = 0; set < kExportSetCount; ++set) {
    CDbExportSetOptions current;
    if (!database->GetExportOptionsAt(current, set)) continue;
    if (!ExportOptionsNeedReplacement(current.options)) continue;
    // The set's frame records are the page's, whatever its format.
    CDbExportSetOptions replacement = preset;
    replacement.frames = current.frames;
    database->SetExportOptionsAt(&replacement, set, true);
    replaced = true;
  }
  P<CDbRootElem> root = database->GetRootElem();
  const bool slicesReplaced = root && root->ReplaceUnusableExportOptions(database);
  if (!replaced && !slicesReplaced) return;
  if (P<IKpDoc> document = GetDocMgr()->FindDocForModel(database)) document->SetModified(true);
}
