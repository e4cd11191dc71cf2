#include "document/database/CDbDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "document/services/ThumbnailNotices.h"
#include "base/session/AppNotifier.h"
#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"
#include "document/database/DatabaseServices.h"
#include "document/elements/CDbElement.h"
#include "document/elements/ElementTreeWalk.h"
#include "document/root/CDbRootElem.h"
#include "document/root/CDbRenderer.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackRegistry.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/IKpDoc.h"
#include "document/services/RandomNumbers.h"

namespace {

// The thumbnail manager's cache starts with this many buckets.
constexpr size_t kThumbnailCacheBuckets = 100;

// Kinds of the managers' observables a database listens to.
constexpr uint32_t kAppPanelRefreshKind = 2;
constexpr uint32_t kToolChangedKind = 6;
constexpr uint32_t kLooksChangedKind = 17;
constexpr uint32_t kLooksChangedAlsoKind = 37;
constexpr uint32_t kLooks18Kind = 18;
constexpr uint32_t kLooks19Kind = 19;

template <typename Visit>
void ForEachLayerTree(CDbRootElem* root, Visit visit) {
  P<IVector> layers = root ? root->GetLayers() : nullptr;
  if (!layers) return;
  for (int32_t i = 0; i < layers->Count(); ++i)
    ForEachInTree(DynamicPointerCast<CDbElement>(layers->At(i)).get(), visit);
}

}  // namespace

P<CDbDatabase> NewDbDatabase(CDbRootElem* root) {
  P<CDbDatabase> database = P<CDbDatabase>::Adopt(ThrowIfNull(new (std::nothrow) CDbDatabase()));
  database->Initialize(root);
  return database;
}

void CDbDatabase::AdoptRoot(CDbRootElem* root) {
  if (mRoot) throw EInternalError();
  mRoot = root;
  if (!root) return;
  root->SetDatabase(this);
  ForEachLayerTree(root, [&](CDbElement& e) { e.SetDatabase(this); });
  mRenderer = NewDbRenderer(root, this);
}

CDbDatabase::CDbDatabase() {
  mSelectionHistory = NewVector();
  P<CKpDict> preferences = GetDocumentPreferences();
  mSelectionHistory->Reserve(std::max(
      ReadIntegerPreference(preferences.get(), u"MaxUndos", 0), kMinSelectionHistoryRoom));
  mPreviewStates = NewVector();
  mPages = NewVector();
  mPagePreviewStates = NewVector();
  mUniqueId = NewUuidText();
  mThumbnailCache.rehash(kThumbnailCacheBuckets);
  EnsureAspect(kDatabaseRedrawKind);
  // The last step: from here on the database is known to the overlays of its views.
  GetFeedbackRegistry().Add(this);
}

CDbExportSetSlot::~CDbExportSetSlot() {
  changedElements = nullptr;
  preview = nullptr;
  options = nullptr;
}

CDbDatabase::~CDbDatabase() {
  mSelectionHistory->Clear();
  if (mRoot) {
    if (mRoot->GetDatabase() == this) mRoot->SetDatabase(nullptr);
    mRoot = nullptr;
  }
  std::free(mXmpText);
  mXmpText = nullptr;
  // No page may keep a link to a main database that is gone: every linked page, listed or not,
  // loses its link, and its undo buffer refuses further commands.
  std::vector<CDbDatabase*> linked = std::move(mLinkedPages);
  for (CDbDatabase* page : linked) {
    page->mOwner = nullptr;
    page->mDetached = true;
    page->SetParent(nullptr);
  }
  if (mOwner) mOwner->NoteUnlinked(this);
  mOwner = nullptr;
  mPages->Clear();
  mPagePreviewStates->Clear();
  mMasterPage = nullptr;
  mThumbnailCache.clear();
  GetFeedbackRegistry().Remove(this);
  NoteDatabaseGone(this);
  AttachObservers(false);
}

P<CDbRootElem> CDbDatabase::GetRootElem() const { return mRoot; }

void CDbDatabase::AdoptTree(CDbElement* element) {
  ForEachInTree(element, [&](CDbElement& e) { e.SetDatabase(this); });
}

void CDbDatabase::Close() {
  if (mClosed) return;
  mClosed = true;
  // The last links may be the tree's: stay alive until the walk is done.
  P<CDbDatabase> self(this);
  // A closed document hears no more from the application's managers.
  AttachObservers(false);
  if (mRoot) {
    // The root detaches every element of the document (all states, shared content, symbols).
    if (mRoot->GetDatabase() == this) mRoot->Close();
    mRoot = nullptr;
  }
  DiscardHistory();
  // The layers that show the master page let it go before the pages close: none keeps a closed
  // page alive or shows its content.
  if (mMasterPage) SetMasterPage(nullptr);
  P<IVector> pages = mPages->Copy();
  for (int32_t i = 0; i < pages->Count(); ++i)
    if (P<CDbDatabase> page = DynamicPointerCast<CDbDatabase>(pages->At(i))) page->Close();
}

bool CDbDatabase::IsModified() {
  if (mOwner) return mOwner->IsModified();
  return mModified != 0;
}

void CDbDatabase::SetModified() {
  if (mOwner) return mOwner->SetModified();
  if (mModified) return;
  mModified = 1;
  GetDocMgr()->Notify(kDocMgrDocumentModified, nullptr);
}

void CDbDatabase::ClearModified() {
  if (mOwner) return mOwner->ClearModified();
  mModified = 0;
}

void CDbDatabase::CountWebObjectChange() {
  mWebChangeCount += 1;
  mWebObjectsDirty = 1;
}

void CDbDatabase::UncountWebObjectChange() {
  mWebChangeCount -= 1;
  mWebObjectsDirty = 1;
}

void CDbDatabase::InvalidateExportPreviews() {
  mExportPreviewsStale = 1;
  for (CDbExportSetSlot& set : mExportSets)
    if (set.options) set.options->SetPreviewCurrent(false);
}

void CDbDatabase::Refresh() {
  if (mNudging && !mRefreshPending) return;
  mWebObjectsDirty = 0;
  mGridRecord = nullptr;
  CFeedbackRegistry& registry = GetFeedbackRegistry();
  if (registry.IsRegistered(this)) EraseAllFeedback(registry, this);
  // The selection highlight is rebuilt from the selection as it stands after the change.
  InvalidateRenderer();
  ApplyPendingPageSwitch();
  GetDatabaseServices().NotifyDatabaseRefreshed(this);
}

bool CDbDatabase::IsSymbolDatabase() const { return false; }

P<CDbDatabase> CDbDatabase::GetMainDatabase() {
  if (IsSymbolDatabase() || !mOwner) return P<CDbDatabase>(this);
  return P<CDbDatabase>(mOwner);
}

void CDbDatabase::SetMainDatabase(CDbDatabase* owner) {
  // A database may not be its own main database, directly or through the owner's links: the
  // forwarding of values and undo would go round for ever.
  for (CDbDatabase* link = owner; link; link = link->mOwner)
    if (link == this) throw EBadParam();
  if (owner != mOwner) {
    if (mOwner) mOwner->NoteUnlinked(this);
    mOwner = owner;
    if (owner) owner->NoteLinked(this);
  }
  if (owner) mDetached = false;
  LinkParent(owner);
}

void CDbDatabase::NoteLinked(CDbDatabase* page) {
  if (std::find(mLinkedPages.begin(), mLinkedPages.end(), page) == mLinkedPages.end())
    mLinkedPages.push_back(page);
}

void CDbDatabase::NoteUnlinked(CDbDatabase* page) {
  auto at = std::find(mLinkedPages.begin(), mLinkedPages.end(), page);
  if (at != mLinkedPages.end()) mLinkedPages.erase(at);
}

P<IVector> CDbDatabase::GetPageList() const { return mPages->Copy(); }

int32_t CDbDatabase::GetPageCount() const { return mPages->Count(); }

P<CDbDatabase> CDbDatabase::GetPage(int32_t index) {
  if (IsSymbolDatabase()) return P<CDbDatabase>(this);
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return DynamicPointerCast<CDbDatabase>(mPages->At(index));
}

P<CDbDatabase> CDbDatabase::GetCurrentPage() {
  if (IsSymbolDatabase() || GetPageCount() == 0) return P<CDbDatabase>(this);
  return GetPage(mCurrentPage);
}

void CDbDatabase::SetCurrentPage(int32_t index) {
  if (IsSymbolDatabase()) return;
  if (index < 0 || index >= GetPageCount()) index = GetPageCount() - 1;
  if (index != mCurrentPage)
    if (P<CDbDatabase> page = GetPage(index)) page->RebuildLayerList();
  mCurrentPage = index;
  mPageSwitchPending = 1;
}

void CDbDatabase::AppendPage(CDbDatabase* page) {
  if (!page) return;
  TakeSymbolsOfPage(page);
  // Linked first: a page that would loop back is refused before the list changes.
  page->SetMainDatabase(this);
  if (!page->mPageName) NamePage(page, -1);
  page->AdmitPageName();
  if (!mPages->Contains(page)) mPages->Append(page);
  SetPageSwitchPending(true);
}

void CDbDatabase::SetPageSwitchPending(bool pending) {
  if (!IsSymbolDatabase()) mPageSwitchPending = pending;
}

void CDbDatabase::ApplyPendingPageSwitch() {
  // While widgets are rebuilt the switch waits for a later refresh.
  if (IsSymbolDatabase() || !GetDatabaseServices().IsWidgetManagerIdle()) return;
  P<CDbDatabase> self(this);
  P<CDbDatabase> main = GetMainDatabase();
  CDocMgr* manager = GetDocMgr();
  P<CDbDatabase> current = manager->GetCurrentDatabase();
  if (current && current->GetMainDatabase() != main) {
    // Another document is in front: its pages are not this document's to switch.
    mPageSwitchPending = 0;
  } else if (mPageSwitchPending) {
    mPageSwitchPending = 0;
    P<CDbDatabase> page = main->GetCurrentPage();
    manager->SetCurrentDatabase(page.get(), nullptr);
    manager->Notify(kDocMgrCurrentPageChanged, page.get());
    manager->Notify(kDocMgrCurrentDatabaseChanged, page.get());
  }
  if (mOwner) mOwner->ApplyPendingPageSwitch();
}

// --- Listening to the application's managers -----------------------------------------------------

void CDbDatabase::AttachObservers(bool attach) {
  P<IMultiObservable> application =
      attach ? P<IMultiObservable>(GetAppNotifier()) : P<IMultiObservable>(FindAppNotifier());
  IDatabaseServices& services = GetDatabaseServices();
  P<IMultiObservable> tools = services.GetToolManagerObservable();
  P<IMultiObservable> looks = services.GetLookManagerObservable();
  struct Forwarder {
    P<CSimpleObserver>& field;
    IMultiObservable* observable;
    std::initializer_list<uint32_t> kinds;
  };
  const Forwarder forwarders[] = {
      {mAppObserver, application.get(), {kAppPanelRefreshKind}},
      {mToolObserver, tools.get(), {kToolChangedKind}},
      {mLookObserver, looks.get(), {kLooksChangedKind, kLooksChangedAlsoKind}},
      {mLookObserver18, looks.get(), {kLooks18Kind}},
      {mLookObserver19, looks.get(), {kLooks19Kind}},
  };
  for (const Forwarder& forwarder : forwarders) {
    if (attach) {
      // A manager that does not exist has nobody to forward from.
      if (forwarder.field || !forwarder.observable) continue;
      forwarder.field = NewSimpleObserver(this);
      for (uint32_t kind : forwarder.kinds)
        forwarder.observable->AddObserverFirst(kind, forwarder.field.get());
    } else if (forwarder.field) {
      P<CSimpleObserver> dropped = std::move(forwarder.field);
      if (forwarder.observable)
        for (uint32_t kind : forwarder.kinds)
          forwarder.observable->RemoveObserver(kind, dropped.get());
    }
  }
}

void CDbDatabase::Notify(IObservable* source, CKpObject* message) {
  // The forwarders are told by one manager's observable each; its kind says what happened.
  if (source) Observe(source->GetKind(), message);
}

// --- Identity, file and document-wide values -----------------------------------------------------

CDbDatabase* CDbDatabase::Outermost() {
  CDbDatabase* database = this;
  while (database->mOwner) database = database->mOwner;
  return database;
}

P<CKpString> CDbDatabase::GetFileName() { return GetMainDatabase()->mFileName; }

void CDbDatabase::SetFileName(CKpString* name) { GetMainDatabase()->mFileName = name; }

P<CKpFile> CDbDatabase::GetDocumentFile() {
  P<IKpDoc> document = GetDocMgr()->FindDocForModel(this);
  return document ? document->GetFile() : nullptr;
}

P<CKpString> CDbDatabase::GetDocumentUrl() {
  P<CKpFile> file = GetDocumentFile();
  return file ? file->GetURL() : nullptr;
}

uint32_t CDbDatabase::GetCanvasColor(bool* set) {
  if (!mCanvasColorSet) {
    const uint32_t rootColor = mRoot ? mRoot->GetCanvasColor() : 0xFFFFFFFF;
    mCanvasColor = (rootColor & 0xFF) != 0 ? 0xFFFFFFFF : 0xFFFFFF00;
  }
  if (set) *set = mCanvasColorSet != 0;
  return mCanvasColor;
}

const char* CDbDatabase::GetXmpMetadata() { return Outermost()->mXmpText; }

void CDbDatabase::SetXmpMetadata(const char* text) {
  CDbDatabase* holder = Outermost();
  std::free(holder->mXmpText);
  holder->mXmpText = nullptr;
  if (!text) return;
  const size_t size = std::strlen(text) + 1;
  // When the copy cannot be made the document simply has no metadata.
  if (auto* copy = static_cast<char*>(std::malloc(size))) {
    std::memcpy(copy, text, size);
    holder->mXmpText = copy;
  }
}

bool CDbDatabase::GetKeepModifiedOnOpen() { return Outermost()->mKeepModifiedOnOpen != 0; }

void CDbDatabase::SetKeepModifiedOnOpen() { Outermost()->mKeepModifiedOnOpen = 1; }

int32_t CDbDatabase::GetVectorOperation() { return GetMainDatabase()->mVectorOperation; }

void CDbDatabase::SetVectorOperation(int32_t operation) {
  GetMainDatabase()->mVectorOperation = operation;
}

// --- Per-page records ----------------------------------------------------------------------------

CDbExportSetSlot& CDbDatabase::GetExportSet(int32_t index) {
  if (index < 0 || index >= kExportSetCount) throw EBadParam();
  return mExportSets[index];
}

CPathAttrs& CDbDatabase::GetPathAttrs(int32_t index) {
  if (index < 0 || index > 1) throw EBadParam();
  return mPathAttrs[index];
}

P<CDbRenderer> CDbDatabase::GetRenderer() const { return mRenderer; }

P<IVector> CDbDatabase::GetSelectionHistory() const { return mSelectionHistory; }

P<CDbElement> CDbDatabase::GetCurrentLayer() const { return mCurrentLayer; }

void CDbDatabase::SetCurrentLayer(CDbElement* layer) { mCurrentLayer = layer; }
