#include "document/symbols/CDbSymbolDatabase.h"

#include <new>

#include "base/CKpDict.h"
#include "base/EVekErr.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbElement.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/elements/SymbolUpdate.h"
#include "base/IVector.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/CFeedbackRegistry.h"
#include "document/services/DocumentPreferences.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CModifyMastersListUndoable.h"
#include "document/undo/CUndoBufferSession.h"

// The database's side of in-place editing: its instance being edited.
P<CDbElement> CDbDatabase::GetInPlaceInstance() const { return mSymbolEditInstance; }
void CDbDatabase::SetInPlaceInstance(CDbElement* instance) { mSymbolEditInstance = instance; }

CDbSymbolDatabase::~CDbSymbolDatabase() = default;

P<CDbImage> CDbSymbolDatabase::GetBackground() const { return mBackground; }

P<CDbDatabase> CDbSymbolDatabase::GetInPlaceHost() const {
  P<CDbDatabase> host;
  if (mParentDatabase && mParentDatabase->GetInPlaceInstance()) host = mParentDatabase;
  for (P<CDbDatabase> each = mParentDatabase;;) {
    auto* editor = dynamic_cast<CDbSymbolDatabase*>(each.get());
    if (!editor || !editor->mParentDatabase || !editor->mParentDatabase->GetInPlaceInstance())
      break;
    host = editor->mParentDatabase;
    each = host;
  }
  return host;
}

namespace {

void RedrawElement(CDbDatabase& database, CDbElement* element) {
  database.NotifyChanged(element, nullptr);
}

}  // namespace

void CDbSymbolDatabase::UpdateInPlaceBackground() {
  P<CDbDatabase> parent = mParentDatabase;
  P<CDbElement> instance = parent ? parent->GetInPlaceInstance() : nullptr;
  if (!instance) return;
  P<CDbDatabase> host = GetInPlaceHost();
  if (!host) return;
  // The instance stands for the symbol being edited: the background shows the document without
  // it, and it shows again whatever the drawing does.
  struct StHidden {
    CDbDatabase& database;
    CDbElement& element;
    ~StHidden() {
      element.SetVisible(true);
      RedrawElement(database, &element);
    }
  } hidden{*parent, *instance};
  instance->SetVisible(false);
  RedrawElement(*parent, instance.get());
  // The host lies further up: each enclosing in-place instance between here and the host is given
  // its symbol's content as it now stands (with the edited instance hidden), so that the host
  // draws the edit in progress around the hole the symbol being edited leaves.
  if (host != parent) RebindEnclosingInstances();

  P<CDbRenderer> renderer = host->GetRenderer();
  if (!renderer) return;
  FloatRect invalid;
  renderer->GetInvalidRect(invalid);
  if (mBackgroundDirty.IsEmpty())
    mBackgroundDirty = invalid;
  else if (!invalid.IsEmpty())
    mBackgroundDirty = UnionFloatRects(mBackgroundDirty, invalid);
  P<CDbRootElem> hostRoot = host->GetRootElem();
  const FloatRect canvas = hostRoot ? hostRoot->GetCanvasRect() : FloatRect::EmptyBounds();
  mBackgroundDirty = mBackgroundDirty.IsEmpty() || canvas.IsEmpty()
                         ? FloatRect::EmptyBounds()
                         : IntersectFloatRects(mBackgroundDirty, canvas);
  const int32_t state = hostRoot ? hostRoot->GetCurrentState() : 0;
  if (!mBackgroundDirty.IsEmpty()) renderer->Update(state, false, false, false, false);
  if (CDbImage* image = renderer->GetImage()) mBackground = NewDbImage(*image);
  // This database's next render takes the redrawn part of the background in.
  if (!mBackgroundDirty.IsEmpty() && mBackground)
    if (P<CDbRenderer> own = GetRenderer(); own && GetRootElem()) {
      const FloatRect canvas = GetRootElem()->GetCanvasRect();
      const IntRect pixels = mBackground->GetPixelBounds();
      const float dx = canvas.left - static_cast<float>(pixels.left);
      const float dy = canvas.top - static_cast<float>(pixels.top);
      const FloatRect area{mBackgroundDirty.left + dx, mBackgroundDirty.top + dy,
                           mBackgroundDirty.right + dx, mBackgroundDirty.bottom + dy};
      own->InvalidateArea(nullptr, &area);
    }
}

FloatRect CDbSymbolDatabase::TakeBackgroundDirtyRect() {
  P<CDbRootElem> root = GetRootElem();
  if (mBackground && root) {
    const FloatRect canvas = root->GetCanvasRect();
    const IntRect pixels = mBackground->GetPixelBounds();
    const double dx = canvas.left - static_cast<float>(pixels.left);
    const double dy = canvas.top - static_cast<float>(pixels.top);
    if (dx != 0 || dy != 0) {
      mBackground->Offset(dx, dy, 0);
      if (!mBackgroundDirty.IsEmpty()) {
        mBackgroundDirty.left += static_cast<float>(dx);
        mBackgroundDirty.right += static_cast<float>(dx);
        mBackgroundDirty.top += static_cast<float>(dy);
        mBackgroundDirty.bottom += static_cast<float>(dy);
      }
    }
  }
  const FloatRect dirty = mBackgroundDirty;
  mBackgroundDirty = FloatRect::EmptyBounds();
  return dirty;
}

P<CDbSymbolDatabase> CDbSymbolDatabase::Create(CDbMaster* symbol, CDbDatabase* parent) {
  if (!symbol || !parent) throw EBadParam();
  P<CDbSymbolDatabase> database =
      P<CDbSymbolDatabase>::Adopt(ThrowIfNull(new (std::nothrow) CDbSymbolDatabase()));
  database->mParentDatabase = parent;
  symbol->PrepareForEditing(parent);
  // Building the database is no change of the symbol.
  database->mForwardingSuspended = true;
  database->AdoptRoot(symbol);
  database->mForwardingSuspended = false;
  // The attributes of the database preparing the edit stay in force while the symbol is edited.
  database->GetPathAttrs(0) = parent->GetPathAttrs(0);
  database->GetPathAttrs(1) = parent->GetPathAttrs(1);
  if (symbol->GetSymbolType() == kSymbolButton) {
    database->mSliceMode = false;
    if (symbol->UpdateButtonSlice()) database->CountWebObjectChange();
    symbol->RememberButtonStateCounts(true, true);
  }
  symbol->RebuildLayerList(0);
  database->InvalidateChangedSymbols();
  return database;
}

P<CDbMaster> CDbSymbolDatabase::GetMaster() const {
  P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(GetRootElem());
  if (!symbol) throw EOutOfMem();
  return symbol;
}

P<CDbDatabase> CDbSymbolDatabase::GetOutermostDatabase() const {
  P<CDbDatabase> database = mParentDatabase;
  while (auto* symbolDatabase = dynamic_cast<CDbSymbolDatabase*>(database.get()))
    database = symbolDatabase->mParentDatabase;
  return database;
}

bool CDbSymbolDatabase::IsOwnedBy(const CDbDatabase* database) const {
  return database && GetOutermostDatabase().get() == database;
}

void CDbSymbolDatabase::Detach() {
  mParentDatabase = nullptr;
  if (P<CDbRootElem> root = GetRootElem(); root && root->GetDatabase() == this)
    root->SetDatabase(nullptr);
}

void CDbSymbolDatabase::RebindEnclosingInstances() {
  P<CDbDatabase> inner(this);
  P<CDbDatabase> outer = mParentDatabase;
  while (outer) {
    P<CDbAlias> instance = DynamicPointerCast<CDbAlias>(outer->GetInPlaceInstance());
    if (!instance) break;
    instance->InvalidateCache(3);
    if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(inner->GetRootElem())) {
      symbol->DropCachedCurrentState();
      instance->BindToSymbol(symbol.get(), true);
      instance->BuildFrameCache(symbol.get());
      // The frames hold the state as it is now; the symbol's own cache must not keep it.
      symbol->DropCachedCurrentState();
    }
    auto* editor = dynamic_cast<CDbSymbolDatabase*>(outer.get());
    if (!editor) break;
    inner = outer;
    outer = editor->mParentDatabase;
  }
}

void CDbSymbolDatabase::Refresh() {
  mRefreshPending = true;
  InvalidateChangedSymbols();
  if (mParentDatabase) {
    if (mParentDatabase->GetInPlaceInstance()) {
      UpdateInPlaceBackground();
    } else {
      SymbolChanged(GetRootElem().get());
      if (P<CDbDatabase> outermost = GetOutermostDatabase()) outermost->InvalidateChangedSymbols();
    }
  }
  CDbDatabase::Refresh();
}

void CDbSymbolDatabase::SymbolChanged(CKpObject* symbol) {
  CDbDatabase::SymbolChanged(symbol);
  if (!mForwardingSuspended && mParentDatabase) mParentDatabase->SymbolChanged(symbol);
}

P<CDbRootElem> CDbSymbolDatabase::GetDocumentRootElem() {
  P<CDbDatabase> outermost = GetOutermostDatabase();
  return outermost ? outermost->GetDocumentRootElem() : nullptr;
}

bool CDbSymbolDatabase::IsModified() {
  P<CDbDatabase> outermost = GetOutermostDatabase();
  return outermost && outermost->IsModified();
}

void CDbSymbolDatabase::SetModified() {
  if (P<CDbDatabase> outermost = GetOutermostDatabase()) outermost->SetModified();
}

void CDbSymbolDatabase::ClearModified() {
  if (P<CDbDatabase> outermost = GetOutermostDatabase()) outermost->ClearModified();
}

namespace {

int32_t KindOf(const CDbDatabase& database) {
  auto* symbol = dynamic_cast<CDbMaster*>(database.GetRootElem().get());
  return symbol ? symbol->GetSymbolType() : -1;
}

}  // namespace

bool CDbSymbolDatabase::IsGraphicOrAnimationSymbol() const {
  const int32_t kind = KindOf(*this);
  return kind == kSymbolGraphic || kind == kSymbolAnimation;
}

bool CDbSymbolDatabase::IsButtonSymbol() const { return KindOf(*this) == kSymbolButton; }
bool CDbSymbolDatabase::IsAnimationSymbol() const { return KindOf(*this) == kSymbolAnimation; }
bool CDbSymbolDatabase::IsWidgetSymbol() const { return KindOf(*this) == kSymbolWidget; }

// --- Edit transform ------------------------------------------------------------------------------

namespace {

// The content is turned like a selection under the transform tool: attributes and bitmap trimming
// follow the user's settings for that tool.
int32_t EditTransformFlags() {
  P<CKpDict> preferences = GetDocumentRuntimePreferences();
  int32_t flags = 0xC80;
  if (ReadBooleanPreference(preferences.get(), u"XformToolXformsBFE", false)) flags |= 1;
  if (ReadBooleanPreference(preferences.get(), u"TransformToolsAutoTrim", false)) flags |= 2;
  return flags;
}

}  // namespace

void CDbSymbolDatabase::ConcatEditTransform(const CKpMatrix& m) {
  CKpMatrix::Multiply(mEditTransform, mEditTransform, m);
  if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(GetRootElem()))
    symbol->ConcatTransform(m);
}

void CDbSymbolDatabase::UndoEditTransform() {
  if (mEditTransform.IsIdentity()) return;
  // Showing turned the content through the linear part only, so the way back is the inverse of
  // that part: the inverse of the whole transform with its translation put back in front.
  CKpMatrix undo;
  if (!CKpMatrix::Invert(undo, mEditTransform)) return;
  FloatPoint moved;
  mEditTransform.TransformPoint({0.0f, 0.0f}, moved);
  undo.Translate(moved.x, moved.y);
  if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(GetRootElem()))
    symbol->TransformContent(undo, EditTransformFlags());
  mEditTransform = CKpMatrix();
}

// --- Switching and leaving -----------------------------------------------------------------------

void CDbSymbolDatabase::ShowForEditing(CDbDatabase* previous) {
  P<CDbDatabase> outermost = GetOutermostDatabase();
  const bool wasModified = outermost && outermost->IsModified();
  P<CDbMaster> symbol = GetMaster();
  symbol->SetCurrentState(0);
  // The linear part of the edit transform: the content turns and scales in place.
  CKpMatrix linear = mEditTransform;
  CKpMatrix untranslate;
  FloatPoint origin{0.0f, 0.0f};
  FloatPoint moved;
  mEditTransform.TransformPoint(origin, moved);
  untranslate.SetToTranslation(-moved.x, -moved.y);
  CKpMatrix::Multiply(linear, linear, untranslate);
  symbol->TransformContent(linear, EditTransformFlags());
  SwitchToDatabase(this, previous);
  if (dynamic_cast<CDbSymbolDatabase*>(previous)) mRefreshPending = true;
  UpdateInPlaceBackground();
  if (outermost && !wasModified) outermost->ClearModified();
}

void CDbSymbolDatabase::SwitchToDatabase(CDbDatabase* target, CDbDatabase* previous) {
  if (target == previous) return;
  P<CDbDatabase> next(target);
  P<CDbDatabase> left(previous);
  const bool modified = left && left->IsModified();
  CDocMgr* manager = GetDocMgr();
  // Only the document being left changes: when another document is in front it stays current.
  if (manager && (!left || manager->GetCurrentDatabase() == left)) {
    manager->SetCurrentDatabase(next.get(), left.get());
    manager->Notify(kDocMgrCurrentPageChanged, next.get());
  }
  if (!next) return;
  if (P<CDbRootElem> root = next->GetRootElem()) root->SetDatabase(next.get());
  next->SelectNone(1);
  if (modified) next->SetModified();
  if (P<CDbRenderer> renderer = next->GetRenderer()) renderer->InvalidateAll();
}

void CDbSymbolDatabase::Notify(IObservable* source, CKpObject* message) {
  // Text elements hold back while the symbol's change is passed on.
  StSymbolUpdate updating;
  CDbDatabase::Notify(source, message);
}

void CDbSymbolDatabase::Observe(int32_t kind, CKpObject* value) {
  StSymbolUpdate updating;
  // The application's idle notification: the first after a refresh checks the button's states.
  constexpr int32_t kIdleKind = 2;
  if (kind == kIdleKind && mRefreshPending) {
    mRefreshPending = false;
    if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(GetRootElem()))
      symbol->AutoEnableButtonStates(this);
  }
  CDbDatabase::Observe(kind, value);
}

void CDbSymbolDatabase::ExitSymbolEdit(CDbDatabase* database, int32_t levels) {
  // Writing the symbol back into its instances is one update for the text elements.
  StSymbolUpdate updating;
  if (!database || levels <= 0) return;
  auto* first = dynamic_cast<CDbSymbolDatabase*>(database);
  if (!first) return;
  P<CDbDatabase> leaving(database);
  P<CDbMaster> symbol = first->GetMaster();
  first->mSliceMode = false;
  P<CDbDatabase> outermost = first->GetOutermostDatabase();
  P<CDbRootElem> documentRoot = outermost ? outermost->GetDocumentRootElem() : nullptr;
  P<IVector> documentSymbols = documentRoot ? documentRoot->GetSymbols() : nullptr;
  const bool wasModified = outermost && outermost->IsModified();

  P<CDbDatabase> current(database);
  for (int32_t level = 0; level < levels; ++level) {
    auto* editing = dynamic_cast<CDbSymbolDatabase*>(current.get());
    if (!editing) break;
    if (editing->IsBitmapEditMode()) editing->EndBitmapEdit();
    editing->UndoEditTransform();
    P<CDbMaster> edited = editing->GetMaster();
    if (edited->IsNineSliceEnabled() && edited->GetSymbolType() != kSymbolAnimation)
      if (P<CNineSliceGuideHandle> guides = edited->GetNineSliceGuides())
        edited->GetStateBounds(guides->bounds, 0, false);
    P<CDbDatabase> parent = editing->mParentDatabase;
    editing->Detach();
    // A broken chain ends at the last database reached: never at nothing.
    if (!parent) break;
    if (P<CDbElement> instance = parent->GetInPlaceInstance()) {
      // The instance edited in place shows the symbol as it was left.
      if (auto* alias = dynamic_cast<CDbAlias*>(instance.get())) alias->BindToSymbol(edited.get(), true);
      parent->SetInPlaceInstance(nullptr);
      RedrawElement(*parent, instance.get());
    }
    current = parent;
  }
  SwitchToDatabase(current.get(), leaving.get());
  if (symbol->GetDatabase() == leaving.get()) symbol->SetDatabase(nullptr);
  // A change of the symbol list recorded last keeps the list it installed; the editor may have
  // given the document another list object since. Redoing it must install what the document
  // shows now.
  if (P<CUndoBufferSession> record = current->GetLastRecord())
    if (auto* change = dynamic_cast<CModifyMastersListUndoable*>(record->GetLastUndoable().get()))
      if (P<IVector> held = change->GetList(); held && documentSymbols && held != documentSymbols) {
        held->Clear();
        held->AssignFrom(documentSymbols.get());
      }
  // Every instance of the edited symbol is drawn afresh. A symbol deleted while it was edited is
  // the document's no longer: nothing of it is written back and no instance is touched.
  if (P<CDbRootElem> root = current->GetRootElem())
    if (root->FindSymbolById(symbol->GetName().get()) == symbol) {
      symbol->DropCachedStates();
      P<IVector> instances = root->FindSymbolInstances(symbol->GetName().get(), nullptr);
      for (int32_t i = 0; i < instances->Count(); ++i)
        if (P<CDbElement> instance = DynamicPointerCast<CDbElement>(instances->At(i))) {
          instance->InvalidateCache(3);
          RedrawElement(*current, instance.get());
        }
    }
  current->SymbolChanged(symbol.get());
  current->InvalidateChangedSymbols();
  current->DropGridRecord();
  CFeedbackRegistry& feedback = GetFeedbackRegistry();
  if (feedback.IsRegistered(current.get())) EraseAllFeedback(feedback, current.get());
  if (auto* reached = dynamic_cast<CDbSymbolDatabase*>(current.get()))
    reached->UpdateInPlaceBackground();
  if (outermost && !wasModified) outermost->ClearModified();
}

void CDbSymbolDatabase::ExitAllSymbolEdits(CDbDatabase* database) {
  int32_t levels = 0;
  for (P<CDbDatabase> each(database); auto* editing = dynamic_cast<CDbSymbolDatabase*>(each.get());
       each = editing->mParentDatabase)
    ++levels;
  ExitSymbolEdit(database, levels);
}
