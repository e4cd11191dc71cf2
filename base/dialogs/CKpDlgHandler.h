#pragma once
// CKpDlgHandler: the base of every dialog handler. A handler is made on a dialog layout, registers
// the items it works with in SetupItems and answers their hits in ItemHit. Each item carries a
// CKpObject value, an enabled state and, for list items (rosters), rows of entries (value, title,
// icon) with a selection of rows.
//
// The dialog runs modally through the platform's modal run (platform/ui/HeadlessDialog.h): the
// run delivers the user's hits to HitItem, which passes them to ItemHit unless the item is
// disabled, until an item ends the dialog (EndModal). Main thread.

#include <cstdint>
#include <map>
#include <vector>

#include "base/CKpIconRef.h"
#include "base/CKpObject.h"
#include "platform/ui/HeadlessDialog.h"

class CKpString;
class IVector;

// The items every layout keeps for accepting and cancelling.
inline constexpr int32_t kDlgItemOk = 900;
inline constexpr int32_t kDlgItemCancel = headless::kCancelItem;

// Item types.
inline constexpr int32_t kDlgItemControl = 6;
inline constexpr int32_t kDlgItemRoster = 11;

class CKpDlgHandler : public virtual CKpObject, public headless::ModalDialog {
 public:
  // The owner word is kept for the layer that places the dialog (-1: no owner window).
  CKpDlgHandler(int32_t layoutId, int32_t owner);
  ~CKpDlgHandler() override;

  // --- Operations a dialog overrides ------------------------------------------------------------

  // Registers the dialog's items; called once, when the modal run starts.
  virtual void SetupItems();
  // Ends the dialog on OK and Cancel and answers true; answers false for every other item.
  virtual bool ItemHit(int32_t item);
  // Whether the values may be accepted: EndModal refuses OK when they may not. True by default.
  virtual bool Validate();

  // --- Items ------------------------------------------------------------------------------------
  // Every operation on an item that is not registered, and every roster operation on an item
  // that is no roster, throws EBadParam.

  // Registers the item with the value 0 (a null value), enabled; registering it again resets it.
  void AddItemWithZero(int32_t item, int32_t type, int32_t options);
  bool HasItem(int32_t item) const;
  int32_t GetItemType(int32_t item) const;
  P<CKpObject> GetItemValue(int32_t item) const;
  void SetItemValue(int32_t item, CKpObject* value);
  void EnableItem(int32_t item, bool enable);
  bool IsItemEnabled(int32_t item) const;

  // --- Rosters ----------------------------------------------------------------------------------

  void AddRosterEntry(int32_t item, CKpObject* value, CKpString* title, const CKpIconRef& icon);
  // Removes every entry and the selection.
  void ClearItemRoster(int32_t item);
  int32_t CountRosterEntries(int32_t item) const;
  // The entry's value or title at the row; EBadParam for a row outside the roster.
  P<CKpObject> GetRosterEntryValue(int32_t item, int32_t row) const;
  P<CKpString> GetRosterEntryTitle(int32_t item, int32_t row) const;
  // The selected rows, in the order they were selected.
  std::vector<int32_t> GetItemRosterSelection(int32_t item) const;
  // Clears the selection, then selects every row whose entry value is in the vector (null or
  // empty: nothing), in row order.
  void SetItemSelection(int32_t item, IVector* values);
  // What a user's clicks in the list leave selected (rows outside the roster are EBadParam); the
  // click itself reaches the dialog as a hit of the item.
  void SelectRosterRows(int32_t item, const std::vector<int32_t>& rows);

  // --- The modal run ----------------------------------------------------------------------------

  // Ends the run with the item. OK is refused (the dialog stays open) when Validate says no.
  void EndModal(int32_t item);
  // Sets up the items, runs the dialog and answers the item that ended it.
  int32_t DoModal();
  // The item that ended the run; 0 while none has.
  int32_t GetEndItem() const { return mEndItem; }
  int32_t GetOwner() const { return mOwner; }

  // --- headless::ModalDialog --------------------------------------------------------------------
  int32_t GetLayoutId() const override { return mLayoutId; }
  // A disabled item takes no hit; any other id reaches ItemHit (keys stand for unlisted items).
  void HitItem(int32_t item) override;
  bool IsModalDone() const override { return mEndItem != 0; }

 private:
  struct RosterEntry {
    P<CKpObject> value;
    P<CKpString> title;
    CKpIconRef icon;
  };
  struct Item {
    int32_t type = 0;
    int32_t options = 0;
    P<CKpObject> value;
    bool enabled = true;
    std::vector<RosterEntry> roster;
    std::vector<int32_t> selection;
  };

  const Item& Find(int32_t item) const;
  Item& Find(int32_t item);
  const Item& FindRoster(int32_t item) const;
  Item& FindRoster(int32_t item);

  int32_t mLayoutId;
  int32_t mOwner;
  int32_t mEndItem = 0;
  std::map<int32_t, Item> mItems;
};
