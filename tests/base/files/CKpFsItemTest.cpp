#include "base/files/CKpFsItem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <set>
#include <string>
#include <vector>

#include "base/CKpDate.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/files/CKpFsItemFileImp.h"
#include "base/files/CKpFsItemSiteFileImp.h"
#include "base/files/CSiteMetafolioCache.h"
#include "base/files/FsItemServices.h"
#include "base/files/SelectionOperations.h"
#include "tests/platform/TempFolder.h"

namespace {

P<CKpFile> FileAt(const std::string& path) {
  return CKpFile::FromPath(MakeStringFromCString(path.c_str()).get(), false);
}

std::string Narrow(const WideString& text) {
  std::string out;
  for (WideChar unit : text) out += static_cast<char>(unit);
  return out;
}

bool IsWritable(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// Records the files opened through the items.
class RecordingServices : public IFsItemServices {
 public:
  bool OpenDocument(CKpFile* file) override {
    opened.push_back(file->GetName()->ToNarrowStdString());
    return true;
  }
  std::vector<std::string> opened;
};

// Answers every question with a fixed choice and counts the questions.
class ScriptedDialogs : public ISelectionDialogs {
 public:
  int32_t RunConfirm3(const CKpString* message, const CKpString*, const CKpString*, const CKpString*,
                      bool* ticked) override {
    messages.push_back(message->ToNarrowStdString());
    size_t at = messages.size() - 1;
    *ticked = tick;
    return at < choices.size() ? choices[at] : fallback;
  }
  bool AskStandardConfirm(int32_t) override { return ++confirms, confirmAnswer; }
  std::vector<int32_t> choices;
  int32_t fallback = 0;
  bool tick = false;
  std::vector<std::string> messages;
  int confirms = 0;
  bool confirmAnswer = true;
};

// A site whose commands record what they were asked.
class FakeSite : public SiteShareSite {
 public:
  explicit FakeSite(WideString root) : root(std::move(root)) {}
  WideString GetLocalFolderPath() const override { return root; }
  WideString LocalPathToRemoteURL(const WideString& path) const override {
    return u"ftp://site/" + (path.size() > root.size() ? path.substr(root.size()) : WideString());
  }
  bool ReloadEntries(SiteShareSiteFile& folder, ISiteProgress*) override {
    folder.children = listing;
    return true;
  }
  bool Refresh(SiteShareSiteFile&, ISiteProgress*) override { return true; }
  bool CheckIn(SiteShareSiteFile& file, int32_t, ISiteProgress*) override {
    checkedIn.push_back(Narrow(file.GetLeafName()));
    return true;
  }
  bool TransferToLocal(const WideString&, const WideString& local, bool, int32_t, ISiteProgress*) override {
    transfers.push_back(Narrow(local));
    return true;
  }
  bool Rename(SiteShareSiteFile&, const WideString&, ISiteProgress*) override { return true; }

  WideString root;
  std::vector<SiteShareSiteFile> listing;
  std::vector<std::string> checkedIn;
  std::vector<std::string> transfers;
};

class FsItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFsItemServices(&services);
    SetSelectionDialogs(&dialogs);
  }
  void TearDown() override {
    SetFsItemServices(nullptr);
    SetSelectionDialogs(nullptr);
    SetDefinedSites({});
    CSiteMetafolioCache::Get().Clear();
  }
  WideString Root() const { return FileAt(dir.Path())->GetFullPath()->ToStdString(); }
  CKpFsItem SiteItem(FakeSite* site, const WideString& leaf, bool folder, bool checkedOutByOther = false) {
    SiteShareSiteFile file(folder, Root() + leaf + (folder ? u":" : u""), u"ftp://site/" + leaf);
    file.info.flags[0] = checkedOutByOther;
    file.info.checkedOutBy = u"ann";
    return CKpFsItem(new CKpFsItemSiteFileImp(site, file));
  }

  TempFolder dir;
  RecordingServices services;
  ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(FsItemTest, LocalItemOutsideSitesAnswersNeutrally) {
  dir.Write("report.txt", "x");
  CKpFsItem item(FileAt(dir.Path("report.txt")));
  EXPECT_FALSE(item.IsInSite());
  EXPECT_FALSE(item.IsCheckedOut());
  EXPECT_TRUE(item.TestSiteFlag5());
  EXPECT_FALSE(item.TestSiteFlag6());
  EXPECT_TRUE(item.GetSiteURLText().empty());
  EXPECT_FALSE(item.Put());
  EXPECT_FALSE(item.CheckOut(true));
  EXPECT_TRUE(item.GetChildren().empty());
  EXPECT_TRUE(item.CreateNew(2).IsEmpty());
  EXPECT_FALSE(CKpFsItem(FileAt(dir.Path("missing"))).HasChildren());

  CKpFsItem copy(item);
  { CKpFsItem gone(std::move(item)); }
  EXPECT_EQ(Narrow(copy.GetDisplayName()), "report.txt");
}

TEST_F(FsItemTest, NewItemsTakeTheFirstFreeUntitledName) {
  ASSERT_EQ(::mkdir(dir.Path("untitled").c_str(), 0755), 0);
  CKpFsItem folder(FileAt(dir.Path()));
  CKpFsItem made = folder.CreateNew(1);
  ASSERT_FALSE(made.IsEmpty());
  EXPECT_EQ(Narrow(made.GetDisplayName()), "untitled 1");
  EXPECT_TRUE(CKpFile::IsFolder(FileAt(dir.Path("untitled 1"))));
  // Documents are made by the services, and these make none.
  EXPECT_TRUE(folder.CreateNew(0).IsEmpty());
  EXPECT_FALSE(CKpFile::Exists(FileAt(dir.Path("untitled.png"))));
}

// File times already count local seconds; splitting them as UTC seconds shifted the date by the
// zone's offset a second time.
TEST_F(FsItemTest, ModificationDateIsTheFilesLocalTime) {
  dir.Write("dated.txt", "x");
  struct stat st;
  ASSERT_EQ(::lstat(dir.Path("dated.txt").c_str(), &st), 0);
  std::time_t t = std::max(st.st_mtime, st.st_ctime);  // the later of content and attributes
  std::tm local{};
  localtime_r(&t, &local);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y%m%d%H%M%S", &local);
  P<CKpDate> date = CKpFsItem(FileAt(dir.Path("dated.txt"))).GetModificationDate();
  EXPECT_EQ(date->Format()->ToNarrowStdString(), expected);
}

TEST_F(FsItemTest, DuplicateTakesTheFirstFreeName) {
  dir.Write("report.txt", "x");
  dir.Write("report copy.txt", "y");
  CKpFsItem copy = CKpFsItem(FileAt(dir.Path("report.txt"))).Duplicate();
  EXPECT_EQ(Narrow(copy.GetDisplayName()), "report copy 1.txt");
  EXPECT_EQ(dir.Read("report copy 1.txt"), "x");
}

// A link back into the tree and a link to a locked folder elsewhere: the walk ends, and nothing
// outside the tree is unlocked or opened.
TEST_F(FsItemTest, SymlinkLoopAndOutsideLinkAreLeavesInWalks) {
  TempFolder outside;
  ::mkdir(outside.Path("locked").c_str(), 0700);
  outside.Write("locked/secret.txt", "s");
  ::chmod(outside.Path("locked/secret.txt").c_str(), 0400);
  ::mkdir(dir.Path("tree").c_str(), 0700);
  dir.Write("tree/a.txt", "a");
  ::chmod(dir.Path("tree/a.txt").c_str(), 0400);
  ASSERT_EQ(::symlink(dir.Path("tree").c_str(), dir.Path("tree/loop").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path("locked").c_str(), dir.Path("tree/away").c_str()), 0);

  CKpFsItem tree(FileAt(dir.Path("tree")));
  EXPECT_TRUE(tree.IsFolder());
  EXPECT_FALSE(CKpFsItem(FileAt(dir.Path("tree/loop"))).IsFolder());

  tree.Unlock();
  EXPECT_TRUE(IsWritable(dir.Path("tree/a.txt")));
  EXPECT_FALSE(IsWritable(outside.Path("locked/secret.txt")));

  ::chmod(dir.Path("tree/a.txt").c_str(), 0400);
  dialogs.fallback = 1;  // unlock
  OpenSelectedItemsOfferingUnlock({tree});
  EXPECT_TRUE(IsWritable(dir.Path("tree/a.txt")));
  EXPECT_FALSE(IsWritable(outside.Path("locked/secret.txt")));
  std::multiset<std::string> opened(services.opened.begin(), services.opened.end());
  EXPECT_EQ(opened, (std::multiset<std::string>{"a.txt", "loop", "away"}));
}

// Deleting a link, or a folder holding links, moves only the link or the folder: the locked folder
// the link points to keeps its contents.
TEST_F(FsItemTest, DeletingLinksLeavesTheirTargetsAlone) {
  std::string savedData = ::getenv("XDG_DATA_HOME") ? ::getenv("XDG_DATA_HOME") : "";
  ::setenv("XDG_DATA_HOME", dir.Path("data").c_str(), 1);
  ::mkdir(dir.Path("data").c_str(), 0700);
  ::mkdir(dir.Path("outside").c_str(), 0700);
  dir.Write("outside/keep.txt", "k");
  ::chmod(dir.Path("outside").c_str(), 0500);
  ::mkdir(dir.Path("tree").c_str(), 0700);
  dir.Write("tree/a.txt", "a");
  ASSERT_EQ(::symlink(dir.Path("outside").c_str(), dir.Path("tree/away").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Path("tree").c_str(), dir.Path("tree/loop").c_str()), 0);

  DeleteSelectedItems({CKpFsItem(FileAt(dir.Path("tree/away")))});
  EXPECT_FALSE(dir.ExistsOnDisk("tree/away"));
  DeleteSelectedItems({CKpFsItem(FileAt(dir.Path("tree")))});
  EXPECT_FALSE(dir.ExistsOnDisk("tree"));
  EXPECT_EQ(dir.Read("outside/keep.txt"), "k");
  EXPECT_EQ(dialogs.confirms, 2);

  ::chmod(dir.Path("outside").c_str(), 0700);
  if (savedData.empty()) ::unsetenv("XDG_DATA_HOME");
  else ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
}

TEST_F(FsItemTest, SiteListingRefusesNamesThatLeaveTheFolder) {
  P<FakeSite> site = MakeObject<FakeSite>(Root());
  CKpFsItem folder = SiteItem(site.get(), u"docs", true);
  WideString base = Root() + u"docs:";
  for (const char16_t* leaf : {u"good.html", u"index.html.LCK", u"notes.lck"}) {
    site->listing.emplace_back(false, base + leaf, WideString(u"ftp://site/docs/") + leaf);
  }
  // Hostile entries: a parent reference, names with separators, and one whose path is elsewhere.
  site->listing.emplace_back(true, base + u"..:", u"ftp://site/docs/../", u"..");
  site->listing.emplace_back(false, base + u"a:b", u"ftp://site/docs/a:b", u"a:b");
  site->listing.emplace_back(false, base + u"x/y", u"ftp://site/docs/x/y", u"x/y");
  site->listing.emplace_back(false, Root() + u"other:evil.txt", u"ftp://site/docs/evil.txt", u"evil.txt");

  std::vector<std::string> names;
  for (const CKpFsItem& child : folder.GetChildren()) names.push_back(Narrow(child.GetDisplayName()));
  EXPECT_EQ(names, (std::vector<std::string>{"good.html", "notes.lck"}));
}

TEST_F(FsItemTest, SiteTransfersAndRenamesRefuseUnsafeNames) {
  P<FakeSite> site = MakeObject<FakeSite>(Root());
  ::mkdir(dir.Path("target").c_str(), 0700);
  CKpFsItem target(FileAt(dir.Path("target")));
  for (const char16_t* leaf : {u"..", u"a:b", u"x/y", u"."}) {
    SiteShareSiteFile file(false, Root() + u"docs:x", WideString(u"ftp://site/docs/") + leaf, leaf);
    CKpFsItem item(new CKpFsItemSiteFileImp(site.get(), file));
    EXPECT_FALSE(item.GetInto(target)) << Narrow(leaf);
  }
  EXPECT_TRUE(site->transfers.empty());
  CKpFsItem plain = SiteItem(site.get(), u"page.html", false);
  EXPECT_TRUE(plain.GetInto(target));
  ASSERT_EQ(site->transfers.size(), 1u);
  EXPECT_EQ(site->transfers[0], Narrow(FileAt(dir.Path("target"))->GetFullPath()->ToStdString()) + "page.html");
  EXPECT_FALSE(plain.Rename(u"..:escape"));
  EXPECT_TRUE(plain.Rename(u"renamed.html"));
}

TEST_F(FsItemTest, LocalItemsInASiteFindTheirCounterpart) {
  P<FakeSite> site = MakeObject<FakeSite>(Root());
  SetDefinedSites({site});
  dir.Write("page.html", "p");
  CKpFsItem item(FileAt(dir.Path("page.html")));
  EXPECT_TRUE(item.IsInSite());
  EXPECT_EQ(Narrow(item.GetSiteURLText()), "ftp://site/page.html");
  // The local folder itself, with or without its trailing ':'.
  std::unique_ptr<CKpFsItem> self(FindSiteItemForPath(Root(), true));
  EXPECT_NE(self, nullptr);
  WideString bare = Root().substr(0, Root().size() - 1);
  std::unique_ptr<CKpFsItem> found(FindSiteItemForPath(bare, true));
  EXPECT_NE(found, nullptr);
  std::unique_ptr<CKpFsItem> escaped(FindSiteItemForPath(Root() + u"..:x", false));
  EXPECT_EQ(escaped, nullptr);

  // Special folders of a site are hidden, by exact name, and only folders.
  ::mkdir(dir.Path("_notes").c_str(), 0700);
  ::mkdir(dir.Path("_NOTES2").c_str(), 0700);
  EXPECT_FALSE(CKpFsItem(FileAt(dir.Path("_notes"))).IsShown());
  EXPECT_TRUE(CKpFsItem(FileAt(dir.Path("_NOTES2"))).IsShown());
  EXPECT_FALSE(SiteItem(site.get(), u"_baks", true).IsShown());
  EXPECT_TRUE(SiteItem(site.get(), u"_baks", false).IsShown());
  EXPECT_EQ(SiteItem(site.get(), u"_baks", true).GetModificationDate(), nullptr);
  EXPECT_TRUE(SiteItem(site.get(), u"_baks", true).GetSizeText().empty());
}

TEST_F(FsItemTest, CheckInAsksOnceWhenAnsweredForAll) {
  P<FakeSite> site = MakeObject<FakeSite>(Root());
  FsItemList selection{SiteItem(site.get(), u"a", false, true), SiteItem(site.get(), u"b", false, true),
                       SiteItem(site.get(), u"c", false, true)};
  dialogs.tick = true;
  CheckInSelectedItems(selection);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].find("ann"), std::string::npos);
  EXPECT_EQ(site->checkedIn, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(FsItemTest, CancelStopsTheWholeOperation) {
  P<FakeSite> site = MakeObject<FakeSite>(Root());
  FsItemList selection;
  for (const char16_t* leaf : {u"1", u"2", u"3", u"4", u"5"}) selection.push_back(SiteItem(site.get(), leaf, false, true));
  dialogs.choices = {0, 2};
  CheckInSelectedItems(selection);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(site->checkedIn, (std::vector<std::string>{"1"}));
}

TEST_F(FsItemTest, DeleteWithoutSpecialItemsConfirmsOnce) {
  P<FakeSite> site = MakeObject<FakeSite>(Root());
  FsItemList selection{SiteItem(site.get(), u"a", false), SiteItem(site.get(), u"b", false)};
  dialogs.confirmAnswer = false;
  DeleteSelectedItems(selection);
  EXPECT_EQ(dialogs.confirms, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  selection.push_back(SiteItem(site.get(), u"c", false, true));
  DeleteSelectedItems(selection);
  EXPECT_EQ(dialogs.confirms, 1);  // per-item questions instead; "c" is not a folder nor by me
  EXPECT_TRUE(dialogs.messages.empty());
}

// Duplicating a folder copies the links inside it as links: a loop back into the folder does not
// make the copy recurse, and the folder a link points to is not copied into the duplicate.
TEST_F(FsItemTest, DuplicatingAFolderCopiesLinksAsLinks) {
  TempFolder outside;
  outside.Write("big.txt", "b");
  ::mkdir(dir.Path("tree").c_str(), 0700);
  dir.Write("tree/a.txt", "a");
  ASSERT_EQ(::symlink(dir.Path("tree").c_str(), dir.Path("tree/loop").c_str()), 0);
  ASSERT_EQ(::symlink(outside.Path().c_str(), dir.Path("tree/away").c_str()), 0);

  CKpFsItem copy = CKpFsItem(FileAt(dir.Path("tree"))).Duplicate();
  ASSERT_EQ(Narrow(copy.GetDisplayName()), "tree copy");
  EXPECT_EQ(dir.Read("tree copy/a.txt"), "a");
  for (const char* link : {"tree copy/loop", "tree copy/away"}) {
    struct stat st;
    ASSERT_EQ(::lstat(dir.Path(link).c_str(), &st), 0) << link;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
}
