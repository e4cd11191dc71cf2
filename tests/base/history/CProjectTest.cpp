#include "base/history/CProject.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>
#include <vector>

#include "base/CKpFile.h"
#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/PrefKeys.h"
#include "tests/base/EVekErrTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

P<CKpFile> FileAt(const std::string& path) {
  return CKpFile::FromPath(MakeStringFromCString(path.c_str()).get(), false);
}

class TestServices : public IReplaceLogServices {
 public:
  P<CKpFile> GetUserConfigFolder(bool) override { return folder; }
  int64_t Now() override { return clock ? clock : IReplaceLogServices::Now(); }
  P<CKpFile> folder;
  int64_t clock = 0;
};

class ReplaceLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gPrefs;
    gPrefs = MakeObject<CKpPrefs>();
    gPrefs->SetString(prefkey::ReplaceLogFileName.get(), MakeString(u"Replace Log.html").get());
    services.folder = FileAt(dir.Path());
    SetReplaceLogServices(&services);
    CProject::ResetForTesting();
    for (const char* name : {"a.html", "b.html", "c.html"}) dir.Write(name, "x");
  }
  void TearDown() override {
    CProject::ResetForTesting();
    SetReplaceLogServices(nullptr);
    gPrefs = saved;
  }
  P<CKpFile> Doc(const char* name) { return FileAt(dir.Path(name)); }
  // "name:count:text" per entry, in list order.
  static std::vector<std::string> Lines(const CProject* log) {
    std::vector<std::string> lines;
    P<IVector> entries = log->GetEntries();
    for (int32_t i = 0; i < entries->Count(); ++i) {
      P<CProjectEntry> e = DynamicPointerCast<CProjectEntry, CKpObject>(entries->At(i));
      lines.push_back(e->GetFile()->GetName()->ToNarrowStdString() + ":" + std::to_string(e->GetCount()) + ":" +
                      e->GetText()->ToNarrowStdString());
    }
    return lines;
  }
  // Moves the log file's modification time forward, as a write by someone else would.
  void AgeLogFile(int seconds) {
    std::string path = dir.Path("Replace Log.html");
    struct utimbuf times{};
    times.actime = times.modtime = ::time(nullptr) + seconds;
    ::utime(path.c_str(), &times);
  }

  TempFolder dir;
  TestServices services;
  P<CKpPrefs> saved;
};

}  // namespace

TEST_F(ReplaceLogTest, TouchKeepsOneEntryPerFileAndCountInOrderAcrossSaveAndLoad) {
  P<CProject> log = CProject::Get();
  log->Touch(Doc("a.html"), 3, MakeString(u"first").get());
  log->Touch(Doc("b.html"), 1, MakeString(u"<b> & \"c\"").get());
  log->Touch(Doc("a.html"), 3, MakeString(u"second").get());
  log->Touch(Doc("a.html"), 4, MakeString(u"other count").get());
  std::vector<std::string> expected{"b.html:1:<b> & \"c\"", "a.html:3:second", "a.html:4:other count"};
  EXPECT_EQ(Lines(log.get()), expected);
  EXPECT_EQ(Lines(CProject::New(CProject::GetLogFile()).get()), expected);
  std::string page = dir.Read("Replace Log.html");
  EXPECT_NE(page.find("Replace History Log"), std::string::npos);
}

TEST_F(ReplaceLogTest, ChangesByAnotherWriterAreTakenInFirst) {
  P<CProject> mine = CProject::Get();
  mine->Touch(Doc("a.html"), 1, MakeString(u"mine").get());
  {
    P<CProject> theirs = CProject::New(CProject::GetLogFile());
    theirs->Touch(Doc("b.html"), 2, MakeString(u"theirs").get());
  }
  AgeLogFile(60);
  mine->Touch(Doc("c.html"), 3, MakeString(u"later").get());
  std::vector<std::string> expected{"a.html:1:mine", "b.html:2:theirs", "c.html:3:later"};
  EXPECT_EQ(Lines(mine.get()), expected);
  EXPECT_EQ(Lines(CProject::New(CProject::GetLogFile()).get()), expected);
}

TEST_F(ReplaceLogTest, DestructionSavesOnlyANewerList) {
  {
    P<CProject> log = CProject::New(CProject::GetLogFile());
    log->Add(Doc("a.html"), 1, MakeString(u"unsaved").get());
    services.clock = log->GetFileTime() + 100;
    log->Add(Doc("b.html"), 2, MakeString(u"unsaved").get());
  }
  EXPECT_EQ(Lines(CProject::New(CProject::GetLogFile()).get()).size(), 2u);
  std::string before = dir.Read("Replace Log.html");
  AgeLogFile(300);
  { P<CProject> log = CProject::New(CProject::GetLogFile()); }
  EXPECT_EQ(dir.Read("Replace Log.html"), before);
}

// A list time kept in 32 bits wraps negative after 2038, so the list looked older than its file:
// nothing was saved and the next reader lost the entry.
TEST_F(ReplaceLogTest, ListTimesAfter2038StillSave) {
  services.clock = 2208988800LL;  // 2040
  {
    P<CProject> log = CProject::New(CProject::GetLogFile());
    log->Add(Doc("a.html"), 5, MakeString(u"future").get());
    EXPECT_EQ(log->GetListTime(), services.clock);
    EXPECT_FALSE(log->Sync(true, false));  // the file is older: nothing to take in
  }
  EXPECT_EQ(Lines(CProject::New(CProject::GetLogFile()).get()), (std::vector<std::string>{"a.html:5:future"}));
}

TEST_F(ReplaceLogTest, GetAfterShutDownThrows) {
  CProject::ShutDown();
  EXPECT_EQ(CodeOf([] { CProject::Get(); }), kEInternalError);
}
