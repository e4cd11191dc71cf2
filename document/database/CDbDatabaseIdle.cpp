// The database's observer callback: the idle update that turns an edit's change flags into the
// document manager's notifications, the tool manager's tool change and the look manager's
// colours.

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/IObservable.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/database/DatabaseServices.h"
#include "document/database/IdleServices.h"
#include "document/elements/CDbElement.h"
#include "document/pixels/CPreviewDisplay.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"

namespace {

IDatabaseIdleServices gIdleDefaults;
IDatabaseIdleServices* gIdleInstalled = nullptr;

// Kinds of the managers' observables a database hears.
constexpr int32_t kIdleKind = 2;
constexpr int32_t kToolChangedKind = 6;
constexpr int32_t kTargetColorReplacedKind = 17;
constexpr int32_t kTargetColorChangedKind = 18;
constexpr int32_t kColorAppliedKind = 19;
constexpr int32_t kColorAppliedAlsoKind = 37;

// The change reason under which the drawing attributes do not follow the selection.
constexpr uint16_t kReasonKeepsAttributes = 6;

// Idle work never fails: a step whose observers throw is given up, and the steps after it still
// run (their flags would otherwise wait for an edit that may never come).
template <typename Step>
void RunIdleStep(Step step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

// Reads and clears a change flag.
bool Take(uint8_t& flag) {
  const bool was = flag != 0;
  flag = 0;
  return was;
}

}  // namespace

IDatabaseIdleServices& GetDatabaseIdleServices() {
  return gIdleInstalled ? *gIdleInstalled : gIdleDefaults;
}

void SetDatabaseIdleServices(IDatabaseIdleServices* services) { gIdleInstalled = services; }

void CDbDatabase::Observe(int32_t kind, CKpObject* value) {
  P<CDbDatabase> self(this);
  switch (kind) {
    case kIdleKind:
      IdleUpdate();
      break;
    case kToolChangedKind:
      if (mRenderer) mRenderer->RequestFeedbackRedraw();
      break;
    case kTargetColorReplacedKind:
    case kTargetColorChangedKind:
      RunIdleStep([&] { TakeTargetColor(value); });
      break;
    case kColorAppliedKind:
    case kColorAppliedAlsoKind:
      RunIdleStep([&] { GetDatabaseIdleServices().HandleColorEvent(this, kind, value); });
      break;
    default:
      break;
  }
}

void CDbDatabase::TakeTargetColor(CKpObject* value) {
  TargetColor target;
  const bool isTarget = GetDatabaseIdleServices().ReadTargetColor(value, target);
  UpdateMaskEditingState();
  // A flagged target is being edited by its well and is not a choice yet.
  if (!isTarget || target.flags != 0) return;
  CPathAttrs attributes;
  GetCurrentPathAttrs(&attributes);
  if (target.well == kBrushWell) {
    attributes.brushColor = target.color;
    SetCurrentPathAttrs(&attributes, kPathAttrBrushColor);
  } else if (target.well == kFillWell) {
    attributes.fillColor = target.color;
    SetCurrentPathAttrs(&attributes, kPathAttrFillColor);
  }
}

void CDbDatabase::IdleUpdate() {
  P<CDbDatabase> self(this);
  CDocMgr* manager = GetDocMgr();
  IDatabaseServices& services = GetDatabaseServices();
  IDatabaseIdleServices& idle = GetDatabaseIdleServices();
  const auto exportedFrames = [&] { return mRoot ? mRoot->GetRequiredStateCount() : 0; };

  RunIdleStep([&] {
    if (Take(mLayerListChanged)) manager->Notify(kDocMgrLayerListChanged, this);
  });
  RunIdleStep([&] { manager->NotifyIfPending(kDocMgrCurrentStateChanged, this); });
  RunIdleStep([&] {
    if (Take(mCurrentLayerChanged)) manager->Notify(kDocMgrCurrentLayerChanged, this);
  });
  RunIdleStep([&] {
    if (!Take(mExportPreviewsStale)) return;
    mPreviewStates->Clear();
    mPreviewStates->Resize(exportedFrames());
    for (CDbExportSetSlot& set : mExportSets)
      if (set.preview) {
        set.preview->SetOutOfDate(true);
        mPreviewUpdatePending = 1;
      }
  });
  RunIdleStep([&] {
    // The flag stays set for the announcement below.
    if (!mExportOptionsChanged) return;
    for (CDbExportSetSlot& set : mExportSets) {
      if (set.preview && set.changedElements) {
        P<IVector> elements = set.changedElements;
        for (int32_t i = 0; i < elements->Count(); ++i)
          services.UpdatePreviewDisplay(set.preview.get(), this,
                                        DynamicPointerCast<CDbElement>(elements->At(i)).get(),
                                        set.options.get());
        mPreviewUpdatePending = 1;
      }
      set.changedElements = nullptr;
    }
  });
  RunIdleStep([&] {
    if (!Take(mPreviewUpdatePending)) return;
    mPreviewStates->Resize(exportedFrames());
    for (CDbExportSetSlot& set : mExportSets) {
      if (!set.preview) continue;
      mSelectionExportCache = nullptr;
      services.UpdatePreviewDisplay(set.preview.get(), this, nullptr, set.options.get());
      if (set.options) set.options->SetPreviewCurrent(true);
    }
    manager->Notify(kDocMgrExportPreviewsUpdated, this);
  });
  RunIdleStep([&] {
    if (Take(mExportOptionsChanged)) manager->Notify(kDocMgrExportSettingsReplaced, this);
  });
  RunIdleStep([&] {
    if (!Take(mChangeReasonsValid)) return;
    const uint16_t reasons = mChangeReasons;
    mChangeReasons = 0;
    if (reasons != kReasonKeepsAttributes) SyncPathAttrsFromSelection();
    P<CKpDict> change = MakeObject<CKpDict>();
    change->SetValue(u"db", this);
    change->SetValue(u"reason", MakeStringFromLong(reasons).get());
    manager->Notify(kDocMgrSelectionChanged, change.get());
  });
  RunIdleStep([&] {
    if (Take(mPixelsChanged)) manager->Notify(kDocMgrPixelSelectionChanged, this);
  });
  RunIdleStep([&] {
    if (Take(mPathAttrsChanged)) manager->Notify(kDocMgrDrawingAttributesChanged, nullptr);
  });
  RunIdleStep([&] { manager->NotifyIfPending(kDocMgrOnionSkinChanged, this); });
  // Symbols that hold each other are dropped from the queue by the update itself; the error it
  // raises then ends here.
  RunIdleStep([&] { UpdateChangedSymbols(true); });
  RunIdleStep([&] {
    if (mRenderer)
      mRenderer->Update(GetCurrentState(), !idle.IsEditingTextInPlace(), true, true, false);
  });
  RunIdleStep([&] {
    if (Take(mToolUpdatePending)) idle.SelectFallbackTool();
  });
}
