#include "document/services/CommandPanels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/panels/CPanelMgr.h"
#include "tests/platform/TempFolder.h"

namespace {

P<CKpFile> FileAt(const std::string& path) {
  return CKpFile::FromPath(MakeStringFromCString(path.c_str()).get(), false);
}

class PanelFolders : public IPanelMenuServices {
 public:
  P<CKpFile> GetUserPanelsFolder() override { return user; }
  P<CKpFile> GetAppPanelsFolder() override { return app; }
  P<CKpFile> user, app;
};

// Counts reinitialisations, as the player's panel would load its movie.
class CountingPanel : public CSwfPanel {
 public:
  using CSwfPanel::CSwfPanel;
  void Reinitialize(int32_t flags) override {
    EXPECT_EQ(flags, 0);
    ++reinitialized;
  }
  int32_t reinitialized = 0;
};

class CountingFactory : public ICommandPanelFactory {
 public:
  P<CSwfPanel> NewPanel(int32_t commandId, CKpFile* file) override {
    return MakeObject<CountingPanel>(commandId, file);
  }
};

class CommandPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gPrefs;
    gPrefs = MakeObject<CKpPrefs>();
    ::mkdir(dir.Path("app").c_str(), 0700);
    ::mkdir(dir.Path("user").c_str(), 0700);
    folders.app = FileAt(dir.Path("app"));
    folders.user = FileAt(dir.Path("user"));
    SetPanelMenuServices(&folders);
    SetCommandPanelFactory(&factory);
  }
  void TearDown() override {
    SetCommandPanelFactory(nullptr);
    SetPanelMenuServices(nullptr);
    gPrefs = saved;
  }

  // "folder:name" of each panel's file, relative to the temporary folder, in vector order.
  std::vector<std::string> Names(IVector* panels) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < panels->Count(); ++i) {
      P<CountingPanel> panel = DynamicPointerCast<CountingPanel, CKpObject>(panels->At(i));
      EXPECT_TRUE(panel);
      if (!panel) continue;
      EXPECT_EQ(panel->reinitialized, 1);
      const std::string path = panel->GetFile()->GetFullPath()->ToNarrowStdString();
      names.push_back(path.substr(path.rfind(':', path.rfind(':') - 1) + 1));
    }
    return names;
  }

  TempFolder dir;
  PanelFolders folders;
  CountingFactory factory;
  P<CKpPrefs> saved;
};

}  // namespace

TEST_F(CommandPanelsTest, FindsSwfFilesDepthFirstApplicationsFirst) {
  dir.Write("app/Align.swf", "");
  ::mkdir(dir.Path("app/B-tools").c_str(), 0700);
  dir.Write("app/B-tools/Nested.swf", "");
  dir.Write("app/C.swf", "");
  dir.Write("app/panel.SWF", "");  // the extension is compared exactly
  dir.Write("app/notes.txt", "");
  dir.Write("app/.hidden.swf", "");
  dir.Write("user/Align.swf", "");

  P<IVector> panels = GetCommandPanels();
  const std::vector<std::string> expected{"app:Align.swf", "B-tools:Nested.swf", "app:C.swf", "user:Align.swf"};
  EXPECT_EQ(Names(panels.get()), expected);
  // The same file name in both folders is two panels; they share the command id the panel
  // manager keys by the path within the panels folder, so the user's panel stands for the
  // application's in the menu.
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < panels->Count(); ++i)
    ids.push_back(static_cast<CSwfPanel*>(dynamic_cast<CountingPanel*>(panels->At(i).get()))->GetCommandId());
  EXPECT_EQ(ids[0], ids[3]);
  EXPECT_NE(ids[0], ids[1]);
  for (int32_t id : ids) EXPECT_GE(id, kFirstPanelCommandId);
  // Ids survive a second scan.
  P<IVector> again = GetCommandPanels();
  auto* last = dynamic_cast<CSwfPanel*>(again->At(3).get());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetCommandId(), ids[3]);
}

TEST_F(CommandPanelsTest, LinkLoopsEndTheWalkAndLinksToFilesCount) {
  ::mkdir(dir.Path("user/sub").c_str(), 0700);
  dir.Write("user/sub/Deep.swf", "");
  dir.Write("user/Top.swf", "");
  ASSERT_EQ(::symlink(dir.Path("user").c_str(), dir.Path("user/sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("user/sub").c_str(), dir.Path("user/again").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("user/missing.swf").c_str(), dir.Path("user/dangling.swf").c_str()), 0);
  ::mkdir(dir.Path("outside").c_str(), 0700);
  dir.Write("outside/Linked.swf", "");
  ASSERT_EQ(::symlink(dir.Path("outside/Linked.swf").c_str(), dir.Path("user/Link.swf").c_str()), 0);

  P<IVector> panels = NewVector();
  CollectCommandPanels(folders.user.get(), panels.get());
  const std::vector<std::string> expected{"outside:Linked.swf", "user:Top.swf", "sub:Deep.swf"};
  EXPECT_EQ(Names(panels.get()), expected);
}

TEST_F(CommandPanelsTest, MissingFoldersAddNothingAndBadArgumentsAreRefused) {
  folders.user = FileAt(dir.Path("user/none"));
  folders.app = nullptr;
  EXPECT_EQ(GetCommandPanels()->Count(), 0);
  P<IVector> panels = NewVector();
  EXPECT_THROW(CollectCommandPanels(nullptr, panels.get()), EVekErr);
}
