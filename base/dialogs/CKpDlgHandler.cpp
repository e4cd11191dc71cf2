#include "base/dialogs/CKpDlgHandler.h"

#include <algorithm>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IVector.h"

CKpDlgHandler::CKpDlgHandler(int32_t layoutId, int32_t owner)
    : mLayoutId(layoutId), mOwner(owner) {}

CKpDlgHandler::~CKpDlgHandler() = default;

void CKpDlgHandler::SetupItems() {}

bool CKpDlgHandler::ItemHit(int32_t item) {
  if (item != kDlgItemOk && item != kDlgItemCancel) return false;
  EndModal(item);
  return true;
}

bool CKpDlgHandler::Validate() { return true; }

// --- Items -----------------------------------------------------------------------------------

const CKpDlgHandler::Item& CKpDlgHandler::Find(int32_t item) const {
  auto found = mItems.find(item);
  if (found == mItems.end()) throw EBadParam();
  return found->second;
}

CKpDlgHandler::Item& CKpDlgHandler::Find(int32_t item) {
  return const_cast<Item&>(static_cast<const CKpDlgHandler*>(this)->Find(item));
}

const CKpDlgHandler::Item& CKpDlgHandler::FindRoster(int32_t item) const {
  const Item& found = Find(item);
  if (found.type != kDlgItemRoster) throw EBadParam();
  return found;
}

CKpDlgHandler::Item& CKpDlgHandler::FindRoster(int32_t item) {
  return const_cast<Item&>(static_cast<const CKpDlgHandler*>(this)->FindRoster(item));
}

void CKpDlgHandler::AddItemWithZero(int32_t item, int32_t type, int32_t options) {
  Item fresh;
  fresh.type = type;
  fresh.options = options;
  mItems[item] = std::move(fresh);
}

bool CKpDlgHandler::HasItem(int32_t item) const { return mItems.count(item) != 0; }

int32_t CKpDlgHandler::GetItemType(int32_t item) const { return Find(item).type; }

P<CKpObject> CKpDlgHandler::GetItemValue(int32_t item) const { return Find(item).value; }

void CKpDlgHandler::SetItemValue(int32_t item, CKpObject* value) {
  Find(item).value = P<CKpObject>(value);
}

void CKpDlgHandler::EnableItem(int32_t item, bool enable) { Find(item).enabled = enable; }

bool CKpDlgHandler::IsItemEnabled(int32_t item) const { return Find(item).enabled; }

// --- Rosters ---------------------------------------------------------------------------------

void CKpDlgHandler::AddRosterEntry(int32_t item, CKpObject* value, CKpString* title,
                                   const CKpIconRef& icon) {
  FindRoster(item).roster.push_back({P<CKpObject>(value), P<CKpString>(title), icon});
}

void CKpDlgHandler::ClearItemRoster(int32_t item) {
  Item& roster = FindRoster(item);
  roster.roster.clear();
  roster.selection.clear();
}

int32_t CKpDlgHandler::CountRosterEntries(int32_t item) const {
  return static_cast<int32_t>(FindRoster(item).roster.size());
}

P<CKpObject> CKpDlgHandler::GetRosterEntryValue(int32_t item, int32_t row) const {
  const Item& roster = FindRoster(item);
  if (row < 0 || row >= static_cast<int32_t>(roster.roster.size())) throw EBadParam();
  return roster.roster[static_cast<size_t>(row)].value;
}

P<CKpString> CKpDlgHandler::GetRosterEntryTitle(int32_t item, int32_t row) const {
  const Item& roster = FindRoster(item);
  if (row < 0 || row >= static_cast<int32_t>(roster.roster.size())) throw EBadParam();
  return roster.roster[static_cast<size_t>(row)].title;
}

std::vector<int32_t> CKpDlgHandler::GetItemRosterSelection(int32_t item) const {
  return FindRoster(item).selection;
}

void CKpDlgHandler::SetItemSelection(int32_t item, IVector* values) {
  Item& roster = FindRoster(item);
  roster.selection.clear();
  if (!values) return;
  for (size_t row = 0; row < roster.roster.size(); ++row)
    if (values->Contains(roster.roster[row].value.get()))
      roster.selection.push_back(static_cast<int32_t>(row));
}

void CKpDlgHandler::SelectRosterRows(int32_t item, const std::vector<int32_t>& rows) {
  Item& roster = FindRoster(item);
  const auto count = static_cast<int32_t>(roster.roster.size());
  for (int32_t row : rows)
    if (row < 0 || row >= count) throw EBadParam();
  roster.selection.clear();
  // A row clicked twice stays selected once.
  for (int32_t row : rows)
    if (std::find(roster.selection.begin(), roster.selection.end(), row) == roster.selection.end())
      roster.selection.push_back(row);
}

// --- The modal run ---------------------------------------------------------------------------

void CKpDlgHandler::EndModal(int32_t item) {
  if (item == kDlgItemOk && !Validate()) return;
  mEndItem = item;
}

int32_t CKpDlgHandler::DoModal() {
  mEndItem = 0;
  SetupItems();
  headless::RunModal(*this);
  // A dialog that refused even to be cancelled counts as cancelled: its caller gets no OK.
  if (mEndItem == 0) mEndItem = kDlgItemCancel;
  return mEndItem;
}

void CKpDlgHandler::HitItem(int32_t item) {
  if (IsModalDone()) return;
  auto found = mItems.find(item);
  if (found != mItems.end() && !found->second.enabled) return;
  ItemHit(item);
}
