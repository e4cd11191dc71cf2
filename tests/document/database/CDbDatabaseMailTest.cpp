// Sending a page by mail: the file's name, what is written for each command, and the temporary
// folder that other parts of the program share.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/database/DatabaseServices.h"
#include "platform/MailDelivery.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace database_test;

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') names.insert(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

// The document's name and a writer that records what it was asked to write.
class MailServices : public IDatabaseServices {
 public:
  explicit MailServices(const TempFolder& folder) : folder(folder) {}
  P<CKpString> GetDocumentName(CDbDatabase*) override { return name; }
  std::string GetUserConfigFolder() override { return folder.Path(); }
  void WritePageForMail(CDbDatabase*, int32_t command, const CExportSettings&,
                        const CDbExportSetOptions* options, const std::string& path) override {
    std::ofstream(path) << "page " << command;
    writtenFormat = options ? options->options.formatKind : -1;
    if (failWriting) throw EDiskFull();
  }

  const TempFolder& folder;
  P<CKpString> name;
  int32_t writtenFormat = -2;
  bool failWriting = false;
};

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDatabaseServices(&services);
    SetMailOutboxFolder(folder.Path("outbox").c_str());
  }
  void TearDown() override {
    SetMailOutboxFolder(nullptr);
    SetDatabaseServices(nullptr);
  }
  std::string Temporary() const { return folder.Path("QVTemp"); }

  TempFolder folder;
  MailServices services{folder};
  Page page{1, {{}}};
};

TEST_F(MailTest, RegressionSendingLeavesOtherTemporaryFilesInPlace) {
  ASSERT_EQ(::mkdir(Temporary().c_str(), 0700), 0);
  folder.Write("QVTemp/clipboard.png", "clipboard");
  folder.Write("QVTemp/preview.htm", "<html/>");
  services.name = InternString(u"Home.png");

  page.database->SendByEmail(kSendAsJpeg);
  page.database->SendByEmail(kSendAsNativeDocument);
  // The first send's file is gone, the second one's is there, and nobody else's was touched.
  EXPECT_EQ(FilesIn(Temporary()),
            (std::set<std::string>{"Home.png", "clipboard.png", "preview.htm"}));
  EXPECT_EQ(folder.Read("QVTemp/clipboard.png"), "clipboard");
  EXPECT_EQ(folder.Read("QVTemp/Home.png"), "page 44801");
  EXPECT_EQ(FilesIn(folder.Path("outbox")).size(), 2u);
}

TEST_F(MailTest, TheFileIsNamedAfterTheDocumentWhenItsNameCanBeMailed) {
  const struct {
    const char16_t* name;  // null: no open document shows the page
    const char* file;
  } cases[] = {
      {u"Banner.png", "Banner.jpg"}, {u"a.png", "a.jpg"},     {u"Logo", "Logo.jpg"},
      {u"me@home.png", "Untitled.jpg"}, {u"Caf\u00e9.png", "Untitled.jpg"},
      {u"tab\there.png", "Untitled.jpg"},
      // A name that would leave the folder is not used.
      {u"../../escape", "Untitled.jpg"}, {u"..", "Untitled.jpg"}, {nullptr, "Untitled.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    services.name = c.name ? InternString(c.name) : nullptr;
    page.database->SendByEmail(kSendAsJpeg);
    EXPECT_EQ(FilesIn(Temporary()), std::set<std::string>{c.file});
    EXPECT_EQ(services.writtenFormat, -1);
  }
  EXPECT_EQ(FilesIn(folder.Path()), (std::set<std::string>{"QVTemp", "outbox"}));
  struct stat st;
  ASSERT_EQ(::stat(Temporary().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // the send made it, for the owner alone
}

TEST_F(MailTest, ExportSettingsSendsTakeTheCurrentSetsFormat) {
  services.name = InternString(u"Site.png");
  CDbExportSetOptions png;
  png.options.formatKind = kExportPNG;
  page.database->SetExportOptionsAt(&png, 0, false);
  page.database->SendByEmail(kSendWithExportOptions);
  EXPECT_EQ(FilesIn(Temporary()), std::set<std::string>{"Site.png"});
  EXPECT_EQ(services.writtenFormat, kExportPNG);

  EXPECT_THROW(page.database->SendByEmail(44804), EBadParam);
  EXPECT_EQ(FilesIn(folder.Path("outbox")).size(), 1u);
}

TEST_F(MailTest, AFailedWriteIsNotMailedAndItsFileIsClearedNextTime) {
  services.name = InternString(u"Site.png");
  services.failWriting = true;
  EXPECT_THROW(page.database->SendByEmail(kSendAsJpeg), EDiskFull);
  EXPECT_TRUE(FilesIn(folder.Path("outbox")).empty());
  services.failWriting = false;
  page.database->SendByEmail(kSendAsNativeDocument);
  EXPECT_EQ(FilesIn(Temporary()), std::set<std::string>{"Site.png"});
}

TEST_F(MailTest, ALinkInPlaceOfTheTemporaryFolderIsRefused) {
  ASSERT_EQ(::mkdir(folder.Path("elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(folder.Path("elsewhere").c_str(), Temporary().c_str()), 0);
  services.name = InternString(u"Site.png");
  EXPECT_THROW(page.database->SendByEmail(kSendAsJpeg), EFileNotFound);
  EXPECT_TRUE(FilesIn(folder.Path("elsewhere")).empty());
}

}  // namespace
