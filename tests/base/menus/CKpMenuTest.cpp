#include "base/menus/CKpMenu.h"

#include <gtest/gtest.h>

#include "base/CKpFile.h"
#include "base/CKpNotificationCenter.h"
#include "base/CKpString.h"
#include "base/menus/CKpBevelButton.h"
#include "platform/ui/HeadlessMenu.h"

namespace {

// Every test leaves no chooser behind.
class MenuTest : public ::testing::Test {
 protected:
  void TearDown() override { headless::SetPopUpChooser(nullptr); }
};

class RecordingButton : public CKpBevelButton {
 public:
  static P<RecordingButton> Make() { return P<RecordingButton>::Adopt(new RecordingButton()); }
  void OnMenuCommand(int32_t commandId) override { commands.push_back(commandId); }
  std::vector<int32_t> commands;
};

}  // namespace

TEST_F(MenuTest, ItemsSeparatorsAndCommands) {
  P<CKpMenu> menu = CKpMenu::Create();
  EXPECT_EQ(menu->AppendItem(u"One", nullptr, 101), 0);
  EXPECT_EQ(menu->AppendItem(u"Two", nullptr, 102), 1);
  EXPECT_EQ(menu->AddSeparator(), 2);
  menu->AppendSeparator();
  EXPECT_EQ(menu->InsertItem(0, u"Zero", CKpIconRef(CKpIconRef::kSystemIcon, 0x666F6C64, 0), 100), 0);
  EXPECT_EQ(menu->AppendObjectItem(u"Obj", MakeString(u"x").get(), true, 103), 5);
  EXPECT_EQ(menu->CountItems(), 6);
  EXPECT_EQ(menu->IndexOfCommand(102), 2);
  EXPECT_EQ(menu->IndexOfCommand(999), -1);
  menu->DeleteItem(0);
  EXPECT_EQ(menu->IndexOfCommand(102), 1);
  EXPECT_NE(menu->GetMenuId(), 0);
}

TEST_F(MenuTest, MenuFromResourceTakesItsCommands) {
  headless::MenuItem a, b;
  a.text = u"A";
  a.commandId = 7;
  b.text = u"B";
  b.commandId = 8;
  headless::RegisterMenuResource(321, {a, b});
  P<CKpMenu> menu = CKpMenu::CreateFromResource(321);
  EXPECT_EQ(menu->GetMenuId(), 321);
  EXPECT_EQ(menu->IndexOfCommand(8), 1);
  headless::ForgetMenuResources();
}

TEST_F(MenuTest, SubmenusLiveAsLongAsTheMenu) {
  P<CKpMenu> menu = CKpMenu::Create();
  menu->AppendItem(u"Sub", nullptr, 1);
  P<CKpMenu> first = CKpMenu::Create();
  P<CKpMenu> second = CKpMenu::Create();
  menu->SetSubmenu(0, first.get());
  menu->SetSubmenu(0, second.get());
  EXPECT_EQ(CKpObject::CountOf(first.get()), 2);
  EXPECT_EQ(CKpObject::CountOf(second.get()), 2);
  auto* platform = static_cast<headless::Menu*>(menu->GetPlatformMenu());
  EXPECT_EQ(platform->ItemAt(0).submenu, second->GetPlatformMenu());
  menu = nullptr;
  EXPECT_EQ(CKpObject::CountOf(first.get()), 1);
}

TEST_F(MenuTest, PopUpReportsTheChosenItem) {
  P<CKpMenu> menu = CKpMenu::Create();
  menu->AppendItem(u"One", nullptr, 11);
  menu->AppendItem(u"Two", nullptr, 12);
  headless::SetPopUpChooser([](const headless::Menu&, float, float, int32_t) { return 1; });
  P<CKpString> text;
  int32_t index = 0;
  EXPECT_EQ(menu->PopUp(FloatPoint{5, 6}, 0, &text, &index), 12);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(text->Equals(u"Two"));
  headless::SetPopUpChooser(nullptr);
  EXPECT_EQ(menu->PopUp(FloatPoint{5, 6}, 0, &text, &index), 0);
  EXPECT_EQ(index, -1);
}

TEST(IconRef, CopiesShareTheFileAndHolderKeepsFields) {
  P<CKpFile> file = CKpFile::New();
  {
    CKpIconRef ref(file.get(), 1);
    EXPECT_EQ(CKpObject::CountOf(file.get()), 2);
    CKpIconRef copy = ref;
    EXPECT_EQ(CKpObject::CountOf(file.get()), 3);
  }
  EXPECT_EQ(CKpObject::CountOf(file.get()), 1);

  CKpIconRef empty;
  EXPECT_EQ(empty.GetKind(), CKpIconRef::kNone);
  EXPECT_TRUE(empty.GetName().empty());
  P<CKpIconRefHolder> holder = CKpIconRefHolder::New(CKpIconRef(CKpIconRef::kFolderNameIcon, u"Site", 3));
  CKpIconRef back = holder->GetIconRef();
  EXPECT_EQ(back.GetKind(), CKpIconRef::kFolderNameIcon);
  EXPECT_EQ(back.GetName(), u"Site");
  EXPECT_EQ(back.GetFlag(), 3);
}

TEST_F(MenuTest, BevelButtonPopsUpBelowItsFrame) {
  headless::BevelButton control(10, 20, 110, 40);
  P<RecordingButton> button = RecordingButton::Make();
  button->SetControl(&control);
  P<CKpNotificationCenter> center = CKpNotificationCenter::Get();

  center->PostNew(SenderOf(&control), kButtonPressedNotification, nullptr);  // no menu yet
  EXPECT_TRUE(button->commands.empty());

  P<CKpMenu> menu = CKpMenu::Create();
  menu->AppendItem(u"Go", nullptr, 77);
  button->SetMenu(menu.get());
  float seenX = 0, seenY = 0;
  int32_t choice = -1;  // nothing chosen first
  headless::SetPopUpChooser([&](const headless::Menu&, float x, float y, int32_t) {
    seenX = x;
    seenY = y;
    return choice;
  });
  center->PostNew(SenderOf(&control), kButtonPressedNotification, nullptr);
  EXPECT_TRUE(button->commands.empty());
  EXPECT_EQ(seenX, 10);
  EXPECT_EQ(seenY, 40);
  choice = 0;
  center->PostNew(SenderOf(&control), kButtonPressedNotification, nullptr);
  center->PostNew(SenderOf(&menu), kButtonPressedNotification, nullptr);  // another sender
  EXPECT_EQ(button->commands, std::vector<int32_t>{77});
}
