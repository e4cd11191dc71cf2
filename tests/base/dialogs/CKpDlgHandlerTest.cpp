#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/dialogs/CKpDlgHandler.h"
#include "platform/ui/HeadlessDialog.h"

namespace {

constexpr int32_t kList = 10;
constexpr int32_t kButton = 11;

// A dialog with a list and a button that refuses OK while the list has no selection.
class PickDialog : public CKpDlgHandler {
 public:
  PickDialog() : CKpDlgHandler(77, -1) {}
  void SetupItems() override {
    AddItemWithZero(kDlgItemOk, kDlgItemControl, 0);
    AddItemWithZero(kDlgItemCancel, kDlgItemControl, 0);
    AddItemWithZero(kButton, kDlgItemControl, 0);
    AddItemWithZero(kList, kDlgItemRoster, 0);
    for (const char16_t* name : {u"a", u"b", u"c"})
      AddRosterEntry(kList, InternString(name).get(), InternString(name).get(), CKpIconRef());
  }
  bool ItemHit(int32_t item) override {
    if (item == kButton) ++buttonHits;
    return CKpDlgHandler::ItemHit(item);
  }
  bool Validate() override { return !GetItemRosterSelection(kList).empty(); }
  int buttonHits = 0;
};

struct StDriver {
  explicit StDriver(headless::ModalDriver driver) { headless::SetModalDriver(std::move(driver)); }
  ~StDriver() { headless::SetModalDriver(nullptr); }
};

TEST(CKpDlgHandler, OkIsRefusedUntilTheDialogValidates) {
  P<PickDialog> dialog = MakeObject<PickDialog>();
  StDriver driver([](headless::ModalDialog& modal) {
    auto& pick = dynamic_cast<PickDialog&>(modal);
    pick.HitItem(kDlgItemOk);
    EXPECT_FALSE(pick.IsModalDone());
    pick.SelectRosterRows(kList, {1});
    pick.HitItem(kDlgItemOk);
  });
  EXPECT_EQ(dialog->DoModal(), kDlgItemOk);
}

TEST(CKpDlgHandler, DisabledItemsTakeNoHitsAndUnansweredRunsCancel) {
  P<PickDialog> dialog = MakeObject<PickDialog>();
  StDriver driver([](headless::ModalDialog& modal) {
    auto& pick = dynamic_cast<PickDialog&>(modal);
    pick.HitItem(kButton);
    pick.EnableItem(kButton, false);
    pick.HitItem(kButton);
  });
  EXPECT_EQ(dialog->DoModal(), kDlgItemCancel);
  EXPECT_EQ(dialog->buttonHits, 1);
}

TEST(CKpDlgHandler, SelectionBySetFollowsRowOrder) {
  P<PickDialog> dialog = MakeObject<PickDialog>();
  dialog->SetupItems();
  P<IVector> values = NewVector();
  values->Append(InternString(u"c").get());
  values->Append(InternString(u"a").get());
  dialog->SetItemSelection(kList, values.get());
  EXPECT_EQ(dialog->GetItemRosterSelection(kList), (std::vector<int32_t>{0, 2}));
  dialog->SetItemSelection(kList, nullptr);
  EXPECT_TRUE(dialog->GetItemRosterSelection(kList).empty());
  dialog->ClearItemRoster(kList);
  EXPECT_EQ(dialog->CountRosterEntries(kList), 0);
}

TEST(CKpDlgHandler, UnknownItemsAndRowsAreRefused) {
  P<PickDialog> dialog = MakeObject<PickDialog>();
  dialog->SetupItems();
  EXPECT_THROW(dialog->EnableItem(12345, true), EBadParam);
  EXPECT_THROW(dialog->ClearItemRoster(kButton), EBadParam);
  EXPECT_THROW(dialog->GetRosterEntryValue(kList, 3), EBadParam);
  EXPECT_THROW(dialog->GetRosterEntryValue(kList, -1), EBadParam);
  EXPECT_THROW(dialog->SelectRosterRows(kList, {0, 3}), EBadParam);
  EXPECT_EQ(ToString(dialog->GetRosterEntryValue(kList, 2).get())->View(), u"c");
}

}  // namespace
