#pragma once
// Site and file operations on a whole selection of file-system items. Each operation walks the
// selection (for most of them everything inside selected folders too), asks the user about items
// in a special state (locked, checked out, checked out by someone else...) with a three-choice
// question that can be answered once for the remaining items, and stops when the user cancels.
//
// Walks never follow links (a link to a folder is a leaf) and enter a folder at most once, so a
// link loop or a link to a folder outside the selection cannot make a walk loop or act there.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/files/CKpFsItem.h"
#include "libs/widetext/WideChar.h"

class CKpString;

// The dialogs the operations show. The application installs an implementation over its dialogs;
// the defaults answer as a session without windows would: every question is cancelled, every
// confirmation declined, notices are not shown, and the message texts are built-in English.
class ISelectionDialogs {
 public:
  virtual ~ISelectionDialogs() = default;
  // The format text of a string resource (the wide formatter's conversions, %ls for names).
  virtual WideString GetResourceText(int32_t id);
  // The three-choice dialog: 0 first button, 1 second button, 2 cancelled; `ticked` reports the
  // check box.
  virtual int32_t RunConfirm3(const CKpString* /*message*/, const CKpString* /*first*/,
                              const CKpString* /*second*/, const CKpString* /*box*/, bool* ticked) {
    if (ticked) *ticked = false;
    return 2;
  }
  // The standard confirmation of a message string; true for the first button.
  virtual bool AskStandardConfirm(int32_t /*messageId*/) { return false; }
  // A stop alert with two buttons; true for the first.
  virtual bool ShowErrorAlertConfirm(const CKpString* /*text*/) { return false; }
  virtual void ShowFriendlyWarning(int32_t /*messageId*/) {}
};

ISelectionDialogs& GetSelectionDialogs();
// Not owned; null puts the defaults back.
void SetSelectionDialogs(ISelectionDialogs* dialogs);

using FsItemList = std::vector<CKpFsItem>;

// The entries.
void DeleteSelectedItems(const FsItemList& selection);
void DeleteSelectedItemsAskingCheckedOut(const FsItemList& selection);
void CheckInSelectedItems(const FsItemList& selection);
void CheckOutSelectedItems(const FsItemList& selection);
void PutSelectedItems(const FsItemList& selection);
void UndoCheckOutSelectedItems(const FsItemList& selection);
void OpenSelectedItemsOfferingUnlock(const FsItemList& selection);
void OpenSelectedItemsOfferingCheckOut(const FsItemList& selection);

// The walks; each returns its remembered answers (2 for a question never answered for all).
std::vector<int32_t> DeleteItems(const FsItemList& selection);
std::vector<int32_t> DeleteItemsAskingCheckedOut(const FsItemList& selection, bool recurse);
std::vector<int32_t> DeleteItemsAsking(const FsItemList& selection, bool recurse);
// The ask flag, and whether some item was checked out by the user.
std::pair<int32_t, bool> UndoCheckOutItems(const FsItemList& selection);
std::vector<int32_t> OpenItemsOfferingUnlock(const FsItemList& selection);
std::vector<int32_t> OpenItemsOfferingCheckOut(const FsItemList& selection);
std::vector<int32_t> CheckInItems(const FsItemList& selection);
std::vector<int32_t> CheckOutItems(const FsItemList& selection);
std::vector<int32_t> PutItems(const FsItemList& selection);
