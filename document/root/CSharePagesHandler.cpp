#include "document/root/CSharePagesHandler.h"

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

CSharePagesHandler::CSharePagesHandler(IVector* pagesWithout, IVector* pagesWith)
    : CKpDlgHandler(kSharePagesLayoutId, -1), mPagesWith(pagesWith), mPagesWithout(pagesWithout) {
  if (!pagesWithout || !pagesWith) throw EBadParam();
}

CSharePagesHandler::~CSharePagesHandler() = default;

void CSharePagesHandler::SetupItems() {
  for (int32_t item : {kDlgItemOk, kDlgItemCancel, kSharePagesMoveRight, kSharePagesMoveLeft})
    AddItemWithZero(item, kDlgItemControl, 0);
  AddItemWithZero(kSharePagesListWithout, kDlgItemRoster, 0);
  AddItemWithZero(kSharePagesListWith, kDlgItemRoster, 0);
  FillLists();
}

namespace {

// Fills the list from the vector's strings and selects its first entry; true when it got any.
bool FillList(CKpDlgHandler& dialog, int32_t list, const IVector& names) {
  dialog.ClearItemRoster(list);
  P<CKpString> first;
  for (int32_t i = 0; i < names.Count(); ++i) {
    P<CKpString> name = DynamicPointerCast<CKpString>(names.At(i));
    if (!name) continue;
    dialog.AddRosterEntry(list, name.get(), name.get(), CKpIconRef());
    if (!first) first = name;
  }
  P<IVector> selection = NewVector();
  if (first) selection->Append(first.get());
  dialog.SetItemSelection(list, selection.get());
  return first != nullptr;
}

}  // namespace

void CSharePagesHandler::FillLists() {
  const bool anyWithout = FillList(*this, kSharePagesListWithout, *mPagesWithout);
  const bool anyWith = FillList(*this, kSharePagesListWith, *mPagesWith);
  EnableItem(kSharePagesMoveRight, anyWithout);
  EnableItem(kSharePagesMoveLeft, anyWith);
}

void CSharePagesHandler::MoveName(CKpString* name, IVector* source, IVector* target) {
  for (int32_t i = 0; i < source->Count(); ++i) {
    P<CKpString> entry = DynamicPointerCast<CKpString>(source->At(i));
    if (entry && entry->Compare(name, true) == 0) {
      source->RemoveAt(i);
      break;
    }
  }
  target->Append(name);
}

void CSharePagesHandler::MoveSelected(int32_t list, IVector* source, IVector* target) {
  // The rows are read before any name moves: the list is rebuilt only afterwards.
  for (int32_t row : GetItemRosterSelection(list)) {
    P<CKpString> name = DynamicPointerCast<CKpString>(GetRosterEntryValue(list, row));
    if (name && name->GetLength() > 0) MoveName(name.get(), source, target);
  }
  FillLists();
}

bool CSharePagesHandler::ItemHit(int32_t item) {
  switch (item) {
    case kSharePagesMoveRight:
      MoveSelected(kSharePagesListWithout, mPagesWithout.get(), mPagesWith.get());
      return true;
    case kSharePagesMoveLeft:
      MoveSelected(kSharePagesListWith, mPagesWith.get(), mPagesWithout.get());
      return true;
    case kSharePagesListWithout:
      EnableItem(kSharePagesMoveRight, !GetItemRosterSelection(item).empty());
      return true;
    case kSharePagesListWith:
      EnableItem(kSharePagesMoveLeft, !GetItemRosterSelection(item).empty());
      return true;
    default:
      return CKpDlgHandler::ItemHit(item);
  }
}

bool RunSharePagesDialog(IVector* pagesWithout, IVector* pagesWith) {
  P<CSharePagesHandler> handler = MakeObject<CSharePagesHandler>(pagesWithout, pagesWith);
  return handler->DoModal() == kDlgItemOk;
}
