#include <gtest/gtest.h>

#include <functional>

#include "base/CKpString.h"
#include "document/root/CWindoidRenamePage.h"
#include "platform/ui/HeadlessDialog.h"

namespace {

struct StDriver {
  explicit StDriver(std::function<void(CWindoidRenamePage&)> play) {
    headless::SetModalDriver([play](headless::ModalDialog& dialog) {
      ASSERT_EQ(dialog.GetLayoutId(), kRenamePageLayoutId);
      play(dynamic_cast<CWindoidRenamePage&>(dialog));
    });
  }
  ~StDriver() { headless::SetModalDriver(nullptr); }
};

// The user replaces the selected name by the text and presses the button.
std::function<void(CWindoidRenamePage&)> Type(const char16_t* text, int32_t button) {
  return [text, button](CWindoidRenamePage& window) {
    SetPaneText(&window, kRenamePageNamePane, MakeString(text).get());
    window.HitItem(button);
  };
}

struct CheckLog {
  int calls = 0;
  bool closedOnDeactivate = true;
  std::u16string last;
};

bool Refuse(const P<CKpString>& name, intptr_t data) {
  auto* log = reinterpret_cast<CheckLog*>(data);
  ++log->calls;
  log->last = name->View();
  return false;
}

std::u16string Text(const P<CKpString>& s) { return s ? std::u16string(s->View()) : u"<null>"; }

TEST(RenamePageWindow, OpensWithTheOldNameSelectedInItsField) {
  P<CWindoidRenamePage> window = NewRenamePageWindow(MakeString(u"Page 3").get(), nullptr);
  EXPECT_EQ(Text(GetPaneText(window.get(), kRenamePageNamePane)), u"Page 3");
  EXPECT_EQ(window->GetTarget(), kRenamePageNamePane);
  EXPECT_TRUE(window->IsAllTextSelected());
  EXPECT_TRUE(window->IsVisible());
}

TEST(RenamePageWindow, ItsLayoutsClassIdMakesARenamePageWindow) {
  RegisterRenamePageWindowClass();
  ASSERT_TRUE(IsPopupClassRegistered(kRenamePageClassId));
  P<CPopupWindoid> made = CreatePopupOfClass(kRenamePageClassId);
  ASSERT_TRUE(dynamic_cast<CWindoidRenamePage*>(made.get()));
  EXPECT_EQ(made->GetLayoutId(), kRenamePageLayoutId);
  EXPECT_TRUE(made->HasPane(kRenamePageNamePane));
}

TEST(RenamePageWindow, AcceptingGivesTheTypedNameEvenEmpty) {
  for (const char16_t* typed : {u"Home", u""}) {
    StDriver driver(Type(typed, 900));
    P<CKpString> name = RunRenamePageWindow(MakeString(u"Page 1").get(), nullptr, 0, nullptr);
    EXPECT_EQ(Text(name), typed);
  }
}

TEST(RenamePageWindow, CancellingGivesNullWhateverWasTyped) {
  StDriver driver(Type(u"Typed", 901));
  EXPECT_FALSE(RunRenamePageWindow(MakeString(u"Page 1").get(), nullptr, 0, nullptr));
}

TEST(RenamePageWindow, OtherMessagesLeaveTheWindowOpen) {
  bool stillOpen = false;
  StDriver driver([&](CWindoidRenamePage& window) {
    window.HitItem(129);
    stillOpen = !window.IsModalDone();
  });
  EXPECT_FALSE(RunRenamePageWindow(MakeString(u"Page 1").get(), nullptr, 0, nullptr));
  EXPECT_TRUE(stillOpen);
}

TEST(RenamePageWindow, RefusedNameGivesTheOldName) {
  CheckLog log;
  StDriver driver(Type(u"Bad", 900));
  P<CKpString> name = RunRenamePageWindow(MakeString(u"Page 1").get(), &Refuse,
                                          reinterpret_cast<intptr_t>(&log), nullptr);
  EXPECT_EQ(Text(name), u"Page 1");
  EXPECT_GE(log.calls, 1);
  EXPECT_EQ(log.last, u"Bad");
}

CWindoidRenamePage* gChecked = nullptr;

bool RecordFocusSwitch(const P<CKpString>&, intptr_t data) {
  reinterpret_cast<CheckLog*>(data)->closedOnDeactivate = gChecked->ClosesOnDeactivate();
  // An alert raised by the check takes the focus: the window must not cancel itself.
  gChecked->Deactivate();
  return true;
}

TEST(RenamePageWindow, CheckRunsWithoutClosingOnDeactivation) {
  CheckLog log;
  StDriver driver([&](CWindoidRenamePage& window) {
    gChecked = &window;
    Type(u"Fine", 900)(window);
  });
  P<CKpString> name = RunRenamePageWindow(MakeString(u"Old").get(), &RecordFocusSwitch,
                                          reinterpret_cast<intptr_t>(&log), nullptr);
  EXPECT_EQ(Text(name), u"Fine");
  EXPECT_FALSE(log.closedOnDeactivate);
}

TEST(RenamePageWindow, LosingFocusOutsideTheCheckCancels) {
  StDriver driver([](CWindoidRenamePage& window) { window.Deactivate(); });
  EXPECT_FALSE(RunRenamePageWindow(MakeString(u"Old").get(), nullptr, 0, nullptr));
}

struct PlacementCase {
  FloatRect row;
  IntRect frame;
};

TEST(RenamePageWindow, PlacedOverTheRowCentredVertically) {
  const PlacementCase cases[] = {
      // Wider than the window: the row's width.
      {{10.7f, 100, 300.9f, 130}, {10, 104, 300, 126}},
      // Narrower: the window's own width from the row's left.
      {{10, 100, 50, 130}, {10, 104, 10 + kRenamePageWidth, 126}},
      // Lower than the window: centred all the same, overhanging both edges.
      {{0, 100, 200, 110}, {0, 94, 200, 116}},
  };
  for (const PlacementCase& c : cases) {
    P<CWindoidRenamePage> window = NewRenamePageWindow(MakeString(u"P").get(), &c.row);
    EXPECT_EQ(window->GetFrame(), c.frame);
  }
}

}  // namespace
