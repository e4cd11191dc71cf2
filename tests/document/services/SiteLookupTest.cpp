#include "document/services/SiteLookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/CKpString.h"
#include "tests/platform/TempFolder.h"

namespace {

class FolderSite : public SiteShareSite {
 public:
  explicit FolderSite(WideString root) : root(std::move(root)) {}
  WideString GetLocalFolderPath() const override { return root; }
  WideString LocalPathToRemoteURL(const WideString&) const override { return WideString(); }
  WideString root;
};

class SiteLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { ::mkdir(dir.Path("site").c_str(), 0700), ::mkdir(dir.Path("site/inner").c_str(), 0700); }
  void TearDown() override { SetDefinedSites({}); }
  P<CKpFile> FileAt(const std::string& relative) {
    return CKpFile::FromPath(MakeStringFromCString(dir.Path(relative).c_str()).get(), false);
  }
  // A folder's path as sites hold it: the full path with the trailing separator.
  WideString FolderPath(const std::string& relative) {
    const WideString probe = FileAt(relative + "/x")->GetFullPath()->ToStdString();
    return probe.substr(0, probe.size() - 1);
  }
  TempFolder dir;
};

TEST_F(SiteLookupTest, FirstSiteHoldingThePlainAsciiFileWins) {
  P<SiteShareSite> outer = MakeObject<FolderSite>(FolderPath("site"));
  P<SiteShareSite> inner = MakeObject<FolderSite>(FolderPath("site/inner"));
  SetDefinedSites({inner, outer});
  EXPECT_EQ(FindSiteForFile(FileAt("site/inner/page.png").get()), inner);
  EXPECT_EQ(FindSiteForFile(FileAt("site/page.png").get()), outer);
  SetDefinedSites({outer, inner});
  EXPECT_EQ(FindSiteForFile(FileAt("site/inner/page.png").get()), outer);
}

TEST_F(SiteLookupTest, NoSiteForUnsavedOutsideOrNonPlainNames) {
  SetDefinedSites({MakeObject<FolderSite>(FolderPath("site"))});
  EXPECT_EQ(FindSiteForFile(nullptr), nullptr);
  EXPECT_EQ(FindSiteForFile(FileAt("elsewhere.png").get()), nullptr);
  for (const char* name : {"site/caf\xC3\xA9.png", "site/price$.png", "site/me@home.png"})
    EXPECT_EQ(FindSiteForFile(FileAt(name).get()), nullptr) << name;
}

}  // namespace
