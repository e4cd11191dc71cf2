#include "document/services/CDocMgr.h"

#include <atomic>
#include <iterator>
#include <new>

#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpGView.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/services/DocMgrServices.h"
#include "document/services/DocumentPreferences.h"

namespace {

// Registration order of the kinds; observers may rely on every one of them existing.
constexpr uint32_t kRegisteredKinds[] = {
    kDocMgrCurrentDatabaseChanged,    kDocMgrDocumentDeactivated,
    kDocMgrSelectionChanged,          kDocMgrCurrentViewChanged,
    kDocMgrCurrentStateChanged,       kDocMgrCurrentLayerChanged,
    kDocMgrDrawingAttributesChanged,  kDocMgrDocumentNamed,
    kDocMgrExportSettingsListChanged, kDocMgrExportSettingsReplaced,
    kDocMgrLayerListChanged,          kDocMgrLooksChanged,
    kDocMgrOnionSkinChanged,          kDocMgrPixelSelectionChanged,
    kDocMgrExportPreviewDone,         kDocMgrSymbolsChanged,
    kDocMgrSymbolListsChanged,        kDocMgrCommonLibraryChanged,
    kDocMgrTextAttributesChanged,     kDocMgrTextSettings,
    kDocMgrExportPreviewsUpdated,     kDocMgrRulerUnitsChanged,
    kDocMgrHistoryChanged,            kDocMgrZoomChanged,
    kDocMgrDocumentOpened,            kDocMgrDocumentClosing,
    kDocMgrDocumentWriting,           kDocMgrDocumentModified,
    kDocMgrCanvasColorChanged,        kDocMgrCurrentPageChanged,
    kDocMgrNineSliceChanged,
};
static_assert(std::size(kRegisteredKinds) == 31);

// Opacity and blend mode that a new object gets after the current document changed.
constexpr int32_t kNewObjectOpacity = 100;
constexpr int32_t kNewObjectBlendMode = 0;

std::atomic<bool> gInteractiveOpen{false};

}  // namespace

CDocMgrMultiObservable::CDocMgrMultiObservable() {
  for (uint32_t kind : kRegisteredKinds) EnsureAspect(kind);
}

CDocMgrMultiObservable::~CDocMgrMultiObservable() = default;

CDocMgr* GetDocMgr() {
  static CDocMgr manager;
  return &manager;
}

CDocMgr::CDocMgr() = default;

CDocMgr::~CDocMgr() = default;

void CDocMgr::Initialize() {
  mObservable = CreateObservable();
  mCurrentView = nullptr;
  mCurrentDatabase = nullptr;
  mLoadingDatabase = nullptr;
  P<CKpDict> preferences = GetDocumentPreferences();
  mSingleLayerEditing = ReadBooleanPreference(preferences.get(), u"SingleLayerEditing", false);
  SetInteractiveOpen(true);
  if (ReadBooleanPreference(preferences.get(), u"TurnOnAutoSave", false))
    GetDocMgrServices().StartAutoSave();
}

void CDocMgr::Shutdown() {
  GetDocMgrServices().DisarmSaveOnCrash();
  if (P<CDocMgrMultiObservable> observable = std::move(mObservable))
    observable->DetachAllObservers();
  mCurrentView = nullptr;
  mCurrentDatabase = nullptr;
}

P<CDocMgrMultiObservable> CDocMgr::CreateObservable() {
  return P<CDocMgrMultiObservable>::Adopt(ThrowIfNull(new (std::nothrow) CDocMgrMultiObservable()));
}

P<CDocMgrMultiObservable> CDocMgr::GetObservable() const { return mObservable; }

void CDocMgr::Notify(uint32_t kind, CKpObject* data) {
  // Held for the delivery: an observer may shut the manager down.
  if (P<CDocMgrMultiObservable> observable = mObservable) observable->Broadcast(kind, data);
}

void CDocMgr::MarkPending(uint32_t kind) {
  if (P<CDocMgrMultiObservable> observable = mObservable) observable->MarkPending(kind);
}

bool CDocMgr::NotifyIfPending(uint32_t kind, CKpObject* data) {
  P<CDocMgrMultiObservable> observable = mObservable;
  return observable && observable->NotifyIfPending(kind, data);
}

void CDocMgr::NotifyLooksChanged(CDbRootElem* root) { Notify(kDocMgrLooksChanged, root); }

namespace {

// Each open document in the list's order; a slot that holds none is passed over.
template <typename Tell>
void TellOpenDocuments(Tell tell) {
  for (int32_t i = 0; i < CountOpenDocs(); ++i)
    if (P<IKpDoc> document = GetNthOpenDoc(i)) tell(*document);
}

}  // namespace

void CDocMgr::NotifyTexturesReloaded() {
  TellOpenDocuments([](IKpDoc& document) { document.TexturesReloaded(); });
}

void CDocMgr::NotifyPatternsReloaded() {
  TellOpenDocuments([](IKpDoc& document) { document.PatternsReloaded(); });
}

void CDocMgr::NotifyFileMoved(CKpFile* from, CKpFile* to) {
  if (!from || !to) return;
  TellOpenDocuments([from, to](IKpDoc& document) { document.FileMoved(from, to); });
}

void PrepareDocumentForUndo(CDbDatabase* document) {
  if (document) document->FinishPendingEdits();
}

P<CKpGView> CDocMgr::GetCurrentView() const { return mCurrentView; }

void CDocMgr::SetCurrentView(CKpGView* view) {
  if (view) GetDocMgrServices().EndTextEditingOutside(view);
  mCurrentView = view;
  Notify(kDocMgrCurrentViewChanged, view);
}

P<CDbDatabase> CDocMgr::GetCurrentDatabase() const {
  if (!mCurrentDatabase) return nullptr;
  return mCurrentDatabase->GetMainDatabase()->GetCurrentPage();
}

void CDocMgr::SetCurrentDatabase(CDbDatabase* database, CDbDatabase* deactivated) {
  IDocMgrServices& services = GetDocMgrServices();
  services.ArmSaveOnCrash();
  // Both held for the call: observers may drop the last other references.
  P<CDbDatabase> next(database);
  P<CDbDatabase> previous = mCurrentDatabase;
  if (next != previous) {
    if (previous && previous->IsSymbolDatabase()) Notify(kDocMgrSymbolsChanged, nullptr);
    services.DropPendingToolEdit();
    mCurrentDatabase = next;
    if (previous) previous->SetActive(false);
    if (next) next->SetActive(true);
    P<CKpDict> runtime = GetDocumentRuntimePreferences();
    runtime->SetLong(u"NewObjectOpacity", kNewObjectOpacity);
    runtime->SetLong(u"NewObjectBlendMode", kNewObjectBlendMode);
    Notify(kDocMgrCurrentDatabaseChanged, next.get());
    Notify(kDocMgrSymbolListsChanged, next.get());
    services.CurrentDatabaseChanged(next.get());
    if (next) {
      if (next->IsSymbolDatabase()) services.SelectSelectionTool();
      // A switch made by a command, an undo or a redo leaves bitmap edit mode to them.
      if (!next->IsPerforming() && !next->IsUndoing() && !next->IsRedoing()) {
        if (services.ActiveToolEditsPixels())
          services.EnterBitmapEditOfSelection(next.get());
        else
          services.ExitPaintModeIfActive(next.get());
      }
    }
  }
  if (previous) services.UpdateInspectorDocumentPanel(previous.get(), next.get());
  if (deactivated) Notify(kDocMgrDocumentDeactivated, deactivated);
}

void CDocMgr::SetCurrentDatabaseQuietly(CDbDatabase* database) { mCurrentDatabase = database; }

P<CDbDatabase> CDocMgr::GetLoadingDatabase() const { return mLoadingDatabase; }

void CDocMgr::SetLoadingDatabase(CDbDatabase* database) { mLoadingDatabase = database; }

P<CDbDatabase> CDocMgr::ExchangeLoadingDatabase(CDbDatabase* database) {
  P<CDbDatabase> previous = std::move(mLoadingDatabase);
  mLoadingDatabase = database;
  return previous;
}

P<IVector> CDocMgr::GetOpenDocumentFiles() const {
  P<IVector> files = NewVector();
  for (int32_t i = 0; i < CountOpenDocs(); ++i) {
    P<IKpDoc> document = GetNthOpenDoc(i);
    if (!document) continue;
    if (P<CKpFile> file = document->GetOpenedFromFile()) files->Append(file.get());
  }
  return files;
}

void CDocMgr::SetSingleLayerEditing(bool on) {
  mSingleLayerEditing = on;
  GetDocumentPreferences()->SetBool(u"SingleLayerEditing", on);
}

bool CDocMgr::IsInteractiveOpen() { return gInteractiveOpen.load(); }

void CDocMgr::SetInteractiveOpen(bool interactive) { gInteractiveOpen.store(interactive); }
