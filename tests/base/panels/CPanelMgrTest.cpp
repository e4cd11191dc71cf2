#include "base/panels/CPanelMgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/PrefKeys.h"
#include "base/menus/CKpMenu.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

P<CKpFile> FileAt(const std::string& path) {
  return CKpFile::FromPath(MakeStringFromCString(path.c_str()).get(), false);
}

// Records the menu as the operations build it, one line per entry with its nesting.
class RecordingMenus : public IPanelMenuServices {
 public:
  void AddSeparator(CKpMenu* submenu) override { Record(submenu, "-"); }
  void AddItem(CKpMenu* submenu, const CKpString* name, int32_t id) override {
    Record(submenu, name->ToNarrowStdString() + "=" + std::to_string(id));
  }
  P<CKpMenu> AddSubmenu(CKpMenu* submenu, const CKpString* name) override {
    Record(submenu, name->ToNarrowStdString() + ">");
    P<CKpMenu> made = CKpMenu::Create();
    names[made.get()] = name->ToNarrowStdString();
    kept.push_back(made);
    return made;
  }
  P<CKpFile> GetUserPanelsFolder() override { return user; }
  P<CKpFile> GetAppPanelsFolder() override { return app; }
  void Record(CKpMenu* submenu, const std::string& entry) {
    lines.push_back((submenu ? names[submenu] + "/" : std::string()) + entry);
  }

  P<CKpFile> user, app;
  std::vector<std::string> lines;
  std::map<CKpMenu*, std::string> names;
  std::vector<P<CKpMenu>> kept;
};

class PanelMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gPrefs;
    gPrefs = MakeObject<CKpPrefs>();
    ::mkdir(dir.Path("user").c_str(), 0700);
    ::mkdir(dir.Path("app").c_str(), 0700);
    menus.user = FileAt(dir.Path("user"));
    menus.app = FileAt(dir.Path("app"));
    SetPanelMenuServices(&menus);
  }
  void TearDown() override {
    SetPanelMenuServices(nullptr);
    gPrefs = saved;
  }
  P<CKpDict> Map() { return DynamicPointerCast<CKpDict, CKpObject>(gPrefs->GetValue(prefkey::SwfPanelMap.get())); }

  TempFolder dir;
  RecordingMenus menus;
  P<CKpPrefs> saved;
};

}  // namespace

TEST(PanelFiles, ExtensionIsSwfWithoutRegardToCase) {
  TempFolder dir;
  struct Case {
    const char* name;
    bool panel;
  } cases[] = {{"a.swf", true}, {"b.SWF", true}, {"c.swf.bak", false}, {"noext", false}, {"d.swfx", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPanelFile(FileAt(dir.Path(c.name))), c.panel) << c.name;
  EXPECT_FALSE(IsPanelFile(nullptr));
}

TEST_F(PanelMgrTest, MenusListPanelsInNameOrderOnceEach) {
  for (const char* name : {"app/beta.swf", "app/Alpha.SWF", "app/shared.swf", "app/readme.txt"}) dir.Write(name, "");
  ::mkdir(dir.Path("app/Group").c_str(), 0700);
  dir.Write("app/Group/inner.swf", "");
  ::mkdir(dir.Path("app/Deep").c_str(), 0700);
  ::mkdir(dir.Path("app/Deep/below").c_str(), 0700);
  dir.Write("app/Deep/below/hidden.swf", "");
  ::mkdir(dir.Path("user/mine").c_str(), 0700);
  dir.Write("user/mine/shared.swf", "");
  dir.Write("user/own.swf", "");

  GetPanelMgr().RebuildPanelMenus();
  // Entries arrive in descending order: each goes in at the top, so the menu reads ascending. The
  // application's shared.swf is left out for the user's; Deep holds no panel directly.
  std::vector<std::string> expected{"-", "Group>", "Group/inner=44000", "beta=44001", "Alpha=44002",
                                    "-", "own=44003", "mine>", "mine/shared=44004"};
  EXPECT_EQ(menus.lines, expected);

  // Ids survive a rebuild; a renamed panel gets a new id and the old one stays taken.
  menus.lines.clear();
  ::rename(dir.Path("user/own.swf").c_str(), dir.Path("user/own2.swf").c_str());
  GetPanelMgr().RebuildPanelMenus();
  ASSERT_EQ(menus.lines.size(), expected.size());
  EXPECT_EQ(menus.lines[2], "Group/inner=44000");
  EXPECT_EQ(menus.lines[6], "own2=44005");
  EXPECT_TRUE(Map()->Contains(MakeStringFromLong(44003).get()));
}

// A full map used to hand every new panel 44050, each overwriting the previous one's entry.
TEST_F(PanelMgrTest, FiftyFirstPanelGetsNoSharedId) {
  P<CKpDict> map = NewDict();
  for (int32_t id = 44000; id < 44050; ++id) {
    map->SetValue(MakeStringFromLong(id).get(), MakeFormattedString(u"p%d.swf", id).get());
  }
  gPrefs->SetValue(prefkey::SwfPanelMap.get(), map.get());
  P<CKpString> path = MakeStringFromCString((dir.Path("user") + "/new.swf").c_str());
  bool isNew = true;
  EXPECT_EQ(CodeOf([&] { GetPanelMgr().GetPanelCommandId(FileAt(dir.Path("user/new.swf"))->GetFullPath().get(), &isNew); }),
            kEOutOfBounds);
  EXPECT_EQ(Map()->Count(), 50);
  EXPECT_FALSE(Map()->Contains(MakeStringFromLong(44050).get()));

  // The menu lists the panels that have ids and leaves the new ones out.
  dir.Write("user/p44000.swf", "");
  dir.Write("user/new.swf", "");
  dir.Write("user/newer.swf", "");
  GetPanelMgr().RebuildPanelMenus();
  EXPECT_EQ(menus.lines, (std::vector<std::string>{"-", "p44000=44000"}));
}

TEST_F(PanelMgrTest, LinkLoopsInPanelFoldersAreNotFollowed) {
  dir.Write("user/a.swf", "");
  ::mkdir(dir.Path("user/sub").c_str(), 0700);
  dir.Write("user/sub/b.swf", "");
  ASSERT_EQ(::symlink(dir.Path("user").c_str(), dir.Path("user/sub/up").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("user/a.swf").c_str(), dir.Path("user/alias.swf").c_str()), 0);
  P<IVector> names = NewVector();
  CollectPanelNames(FileAt(dir.Path("user")).get(), names.get());
  EXPECT_EQ(names->Count(), 3);  // a.swf, the alias's target a.swf, b.swf
  GetPanelMgr().RebuildPanelMenus();
  EXPECT_EQ(menus.lines.size(), 5u);
}

TEST_F(PanelMgrTest, ObservableAndInfoPanelFollowTheLifecycle) {
  CPanelMgr& manager = GetPanelMgr();
  manager.Initialize();
  ASSERT_TRUE(manager.GetObservable());
  EXPECT_TRUE(manager.GetObservable()->GetObservable(kPanelMgrAspect));
  P<IInfoPanel> panel = MakeObject<IInfoPanel>();
  manager.SetInfoPanel(panel.get());
  EXPECT_EQ(manager.GetInfoPanel(), panel);
  manager.Shutdown();
  EXPECT_FALSE(manager.GetObservable());
  EXPECT_FALSE(manager.GetInfoPanel());
  EXPECT_EQ(CKpObject::CountOf(panel.get()), 1);
}
