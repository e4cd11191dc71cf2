#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "document/root/CSharePagesHandler.h"
#include "platform/ui/HeadlessDialog.h"

namespace {

P<IVector> Names(std::initializer_list<const char16_t*> names) {
  P<IVector> vector = NewVector();
  for (const char16_t* name : names) vector->Append(InternString(name).get());
  return vector;
}

std::u16string Joined(IVector* names) {
  std::u16string joined;
  for (int32_t i = 0; i < names->Count(); ++i) {
    if (i) joined += u' ';
    joined += DynamicPointerCast<CKpString>(names->At(i))->View();
  }
  return joined;
}

std::u16string ListTitles(const CKpDlgHandler& dialog, int32_t list) {
  std::u16string joined;
  for (int32_t row = 0; row < dialog.CountRosterEntries(list); ++row) {
    if (row) joined += u' ';
    joined += dialog.GetRosterEntryTitle(list, row)->View();
  }
  return joined;
}

// Installs a driver that plays the user on the share-pages dialog for one test.
struct StDriver {
  explicit StDriver(std::function<void(CSharePagesHandler&)> play) {
    headless::SetModalDriver([play](headless::ModalDialog& dialog) {
      ASSERT_EQ(dialog.GetLayoutId(), kSharePagesLayoutId);
      play(dynamic_cast<CSharePagesHandler&>(dialog));
    });
  }
  ~StDriver() { headless::SetModalDriver(nullptr); }
};

TEST(SharePagesDialog, ListsStartWithTheirFirstEntrySelectedAndButtonsFollowThem) {
  P<IVector> without = Names({});
  P<IVector> with = Names({u"Page 1", u"Page 2"});
  bool checked = false;
  StDriver driver([&](CSharePagesHandler& dialog) {
    EXPECT_EQ(dialog.CountRosterEntries(kSharePagesListWithout), 0);
    EXPECT_EQ(ListTitles(dialog, kSharePagesListWith), u"Page 1 Page 2");
    EXPECT_EQ(dialog.GetItemRosterSelection(kSharePagesListWith), std::vector<int32_t>{0});
    EXPECT_FALSE(dialog.IsItemEnabled(kSharePagesMoveRight));
    EXPECT_TRUE(dialog.IsItemEnabled(kSharePagesMoveLeft));
    // A disabled button takes no press.
    dialog.HitItem(kSharePagesMoveRight);
    EXPECT_EQ(Joined(with.get()), u"Page 1 Page 2");
    checked = true;
    dialog.HitItem(kDlgItemOk);
  });
  EXPECT_TRUE(RunSharePagesDialog(without.get(), with.get()));
  EXPECT_TRUE(checked);
}

TEST(SharePagesDialog, SelectedNamesMoveInSelectionOrderAndComeBackAtTheEnd) {
  P<IVector> without = Names({u"A", u"B", u"C"});
  P<IVector> with = Names({u"Home"});
  StDriver driver([&](CSharePagesHandler& dialog) {
    dialog.SelectRosterRows(kSharePagesListWithout, {2, 0});
    dialog.HitItem(kSharePagesMoveRight);
    EXPECT_EQ(Joined(with.get()), u"Home C A");
    EXPECT_EQ(ListTitles(dialog, kSharePagesListWithout), u"B");
    EXPECT_EQ(ListTitles(dialog, kSharePagesListWith), u"Home C A");
    // The lists are rebuilt: their first entries are selected again.
    EXPECT_EQ(dialog.GetItemRosterSelection(kSharePagesListWith), std::vector<int32_t>{0});

    dialog.SelectRosterRows(kSharePagesListWith, {1});
    dialog.HitItem(kSharePagesMoveLeft);
    dialog.HitItem(kDlgItemOk);
  });
  EXPECT_TRUE(RunSharePagesDialog(without.get(), with.get()));
  EXPECT_EQ(Joined(without.get()), u"B C");
  EXPECT_EQ(Joined(with.get()), u"Home A");
}

TEST(SharePagesDialog, ClickInAListUpdatesOnlyTheButtonThatMovesOutOfIt) {
  P<IVector> without = Names({u"A"});
  P<IVector> with = Names({u"B"});
  StDriver driver([&](CSharePagesHandler& dialog) {
    dialog.SelectRosterRows(kSharePagesListWithout, {});
    dialog.HitItem(kSharePagesListWithout);
    EXPECT_FALSE(dialog.IsItemEnabled(kSharePagesMoveRight));
    EXPECT_TRUE(dialog.IsItemEnabled(kSharePagesMoveLeft));
    dialog.SelectRosterRows(kSharePagesListWithout, {0});
    dialog.HitItem(kSharePagesListWithout);
    EXPECT_TRUE(dialog.IsItemEnabled(kSharePagesMoveRight));
    dialog.HitItem(kDlgItemCancel);
  });
  EXPECT_FALSE(RunSharePagesDialog(without.get(), with.get()));
}

TEST(SharePagesDialog, CancelAnswersFalseEvenAfterMoves) {
  P<IVector> without = Names({u"A"});
  P<IVector> with = Names({u"B"});
  StDriver driver([&](CSharePagesHandler& dialog) {
    dialog.HitItem(kSharePagesMoveRight);
    dialog.HitItem(kDlgItemCancel);
  });
  EXPECT_FALSE(RunSharePagesDialog(without.get(), with.get()));
  EXPECT_EQ(Joined(with.get()), u"B A");
}

TEST(SharePagesDialog, UnansweredRunIsCancelled) {
  P<IVector> without = Names({u"A"});
  P<IVector> with = Names({u"B"});
  EXPECT_FALSE(RunSharePagesDialog(without.get(), with.get()));
}

TEST(SharePagesDialog, MovingANameNotInTheSourceStillAppendsIt) {
  P<IVector> source = Names({u"a", u"X", u"x"});
  P<IVector> target = Names({});
  // The comparison is case-sensitive: "x" leaves, "X" stays.
  P<CKpString> name = MakeString(u"x");
  CSharePagesHandler::MoveName(name.get(), source.get(), target.get());
  EXPECT_EQ(Joined(source.get()), u"a X");
  CSharePagesHandler::MoveName(MakeString(u"zz").get(), source.get(), target.get());
  EXPECT_EQ(Joined(target.get()), u"x zz");
  EXPECT_EQ(Joined(source.get()), u"a X");
}

TEST(SharePagesDialog, EntriesThatAreNoStringsAreNotListed) {
  P<IVector> without = Names({u"A"});
  without->Append(nullptr);
  without->Append(NewVector().get());
  P<IVector> with = Names({u"B"});
  StDriver driver([&](CSharePagesHandler& dialog) {
    EXPECT_EQ(ListTitles(dialog, kSharePagesListWithout), u"A");
    dialog.HitItem(kDlgItemOk);
  });
  EXPECT_TRUE(RunSharePagesDialog(without.get(), with.get()));
}

}  // namespace
