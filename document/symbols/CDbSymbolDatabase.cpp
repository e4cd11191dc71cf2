#include "document/symbols/CDbSymbolDatabase.h"

#include <new>

#include "base/EVekErr.h"
#include "document/elements/CNineSliceGuideHandle.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/elements/IDbSymbolKind.h"
#include "document/root/CDbRenderer.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/symbols/CDbMaster.h"

CDbSymbolDatabase::~CDbSymbolDatabase() = default;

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
    symbol->RememberButtonStateCounts(true, true);
  }
  symbol->RebuildLayerList(0);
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

void CDbSymbolDatabase::ConcatEditTransform(const CKpMatrix& m) {
  CKpMatrix::Multiply(mEditTransform, mEditTransform, m);
  if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(GetRootElem()))
    symbol->ConcatTransform(m);
}

void CDbSymbolDatabase::UndoEditTransform() {
  if (mEditTransform.IsIdentity()) return;
  CKpMatrix undo;
  if (!CKpMatrix::Invert(undo, mEditTransform)) return;
  if (P<CDbMaster> symbol = DynamicPointerCast<CDbMaster>(GetRootElem()))
    symbol->TransformContent(undo, 0xC80);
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
  symbol->TransformContent(linear, 0xC80);
  SwitchToDatabase(this, previous);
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

void CDbSymbolDatabase::ExitSymbolEdit(CDbDatabase* database, int32_t levels) {
  if (!database || levels <= 0) return;
  auto* first = dynamic_cast<CDbSymbolDatabase*>(database);
  if (!first) return;
  P<CDbDatabase> leaving(database);
  P<CDbMaster> symbol = first->GetMaster();
  first->mSliceMode = false;
  P<CDbDatabase> outermost = first->GetOutermostDatabase();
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
    current = parent;
  }
  SwitchToDatabase(current.get(), leaving.get());
  // The symbol is the document's no longer once it was deleted while edited: nothing of it is
  // written back, and it keeps no link to a database.
  if (symbol->GetDatabase() == leaving.get()) symbol->SetDatabase(nullptr);
  if (outermost && !wasModified) outermost->ClearModified();
}

void CDbSymbolDatabase::ExitAllSymbolEdits(CDbDatabase* database) {
  int32_t levels = 0;
  for (P<CDbDatabase> each(database); auto* editing = dynamic_cast<CDbSymbolDatabase*>(each.get());
       each = editing->mParentDatabase)
    ++levels;
  ExitSymbolEdit(database, levels);
}
