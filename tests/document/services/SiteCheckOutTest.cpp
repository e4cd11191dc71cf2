// The check-out before opening a site file: which files go through the site checks, the
// questions, when a file is checked out, cancelling, and the connections opened and closed.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/files/SiteShare.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocReadServices.h"
#include "document/services/DocumentPreferences.h"
#include "document/services/SiteCheckOutServices.h"
#include "document/services/StSiteConnection.h"
#include "tests/document/io/ReaderTestSupport.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace reader_test;


struct ServerState {
  bool checkedOut = false;
  bool byMe = false;
  bool statusKnown = true;
  // After a refresh (an offline start fetches the status when it checks out).
  bool knownAfterRefresh = true;
  std::vector<std::string>* log = nullptr;
};

class TestItem : public ISiteFileItem {
 public:
  explicit TestItem(ServerState& state) : state(state) {}
  bool IsCheckedOut() override { return state.checkedOut; }
  bool IsCheckedOutByMe() override { return state.byMe; }
  WideString GetCheckedOutBy() override { return u"Ana"; }
  bool IsStatusKnown() override { return state.statusKnown; }
  void RefreshStatus() override {
    state.log->push_back("refresh");
    state.statusKnown = state.knownAfterRefresh;
  }
  void CheckOut(bool getLatest) override {
    state.log->push_back(getLatest ? "check-out:latest" : "check-out");
  }
  ServerState& state;
};

// How a connection attempt ends.
enum class Attempt { kConnected, kPromptCancelled, kFailed };

// A defined site that holds the test's files (when `holds` is set) and connects to its server
// as the queue says; an attempt whose prompt is cancelled fails first and then offers the FTP
// password dialog.
class TestSite : public SiteShareSite, public ISiteConnection {
 public:
  bool IsCheckInOutEnabled() const override { return checkInOut; }
  WideString GetLocalFolderPath() const override { return u"Test:site:"; }
  WideString LocalPathToRemoteURL(const WideString&) const override { return u""; }
  bool ContainsLocalPath(const WideString&) const override {
    log->push_back("lookup");
    return holds;
  }

  WideString GetName() const override { return u"Test site"; }
  bool IsConnected() const override { return false; }
  bool Connect() override {
    log->push_back("connect");
    Attempt attempt = attempts->empty() ? Attempt::kConnected : attempts->front();
    if (!attempts->empty()) attempts->pop_front();
    ftp = attempt == Attempt::kPromptCancelled;
    return attempt == Attempt::kConnected;
  }
  void Disconnect() override { log->push_back("disconnect"); }
  bool UsesFtp() const override { return ftp; }
  void SetFtpPassword(const WideString&) override {}

  bool checkInOut = true;
  bool holds = true;
  std::vector<std::string>* log = nullptr;
  std::deque<Attempt>* attempts = nullptr;
  bool ftp = false;
};

// The FTP password dialog, cancelled.
class CancelledPrompt : public IPasswordPrompt {
 public:
  bool CanAsk() override { return true; }
  std::optional<WideString> ShowPasswordDialog(const WideString&) override {
    log->push_back("password");
    return std::nullopt;
  }
  std::vector<std::string>* log = nullptr;
};

class FakeSites : public ISiteCheckOutServices {
 public:
  bool ChecksOutWhenOpening(SiteShareSite*) override { return onOpen; }
  std::unique_ptr<ISiteFileItem> GetSiteFileItem(SiteShareSite*, CKpFile*) override {
    server.log = &log;
    return std::make_unique<TestItem>(server);
  }
  int32_t RunSiteDialog(int32_t dialogId, CKpString* message) override {
    log.push_back("dialog:" + std::to_string(dialogId));
    messages.push_back(message ? message->ToNarrowStdString() : "");
    int32_t answer = answers.empty() ? 900 : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }

  bool onOpen = false;
  ServerState server;
  std::deque<Attempt> connections;
  std::deque<int32_t> answers;
  std::vector<std::string> log;
  std::vector<std::string> messages;
};

class Interaction : public IDocReadServices {
 public:
  bool AllowInteraction(bool requested) override { return requested && allowed; }
  bool allowed = true;
};

class CheckOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = NewDict();
    preferences->SetLong(u"CheckSiteInfo", 1);
    given.emplace(preferences.get(), nullptr);
    SetSiteCheckOutServices(&sites);
    SetDocReadServices(&interaction);
    prompt.log = &sites.log;
    SetPasswordPrompt(&prompt);
    site = MakeObject<TestSite>();
    site->log = &sites.log;
    site->attempts = &sites.connections;
    SetDefinedSites({site});
    reader = MakeReader("PAGE", u"Emberlane test pages", FourCC("tPAG"), {u".page"});
    readers.Add(reader.get());
    folder.Write("doc.page", "PAGE");
    folder.Write("notes.unknownkind", "?");
  }
  void TearDown() override {
    for (const char* name : {"doc.page", "notes.unknownkind"})
      ::chmod(folder.Path(name).c_str(), 0644);
    SetSiteCheckOutServices(nullptr);
    SetDocReadServices(nullptr);
    SetPasswordPrompt(nullptr);
    SetDefinedSites({});
    given.reset();
  }

  P<CKpFile> File(const char* name, bool locked) {
    ::chmod(folder.Path(name).c_str(), locked ? 0444 : 0644);
    return CKpFile::FromPath(MakeStringFromUtf8(folder.Path(name).c_str()).get(), false);
  }
  // "ok", "cancelled" or the error's code.
  std::string Run(const char* name = "doc.page", bool locked = true) {
    try {
      GetDocMgr()->CheckOutBeforeOpen(File(name, locked).get());
      return "ok";
    } catch (const EVekErr& error) {
      return error.GetCode() == kEUserCanceled ? "cancelled" : std::to_string(error.GetCode());
    }
  }

  P<CKpDict> preferences;
  std::optional<StDocumentPreferences> given;
  FakeSites sites;
  Interaction interaction;
  CancelledPrompt prompt;
  P<TestSite> site;
  P<TestReader> reader;
  StRegistryReaders readers;
  TempFolder folder;
};

using Log = std::vector<std::string>;

TEST_F(CheckOutTest, WhichFilesGoThroughTheSiteChecks) {
  struct Case {
    int32_t mode;
    const char* file;
    bool locked;
    bool lookedUp;
  };
  const Case cases[] = {
      {0, "doc.page", true, false},           {1, "doc.page", false, false},
      {1, "doc.page", true, true},            {2, "doc.page", false, true},
      {2, "notes.unknownkind", true, false},  // a format nobody reads
  };
  for (const Case& c : cases) {
    preferences->SetLong(u"CheckSiteInfo", c.mode);
    sites.log.clear();
    site->holds = false;  // outside every site: no question either way
    EXPECT_EQ(Run(c.file, c.locked), "ok");
    EXPECT_EQ(sites.log, c.lookedUp ? Log{"lookup"} : Log{}) << c.mode << " " << c.file;
  }
}

TEST_F(CheckOutTest, ASiteWithoutCheckOutAsksOnlyAboutLockedFilesInteractively) {
  site->checkInOut = false;
  sites.answers = {900};
  EXPECT_EQ(Run(), "ok");
  EXPECT_EQ(sites.log, (Log{"lookup", "dialog:975"}));
  EXPECT_EQ(sites.messages[0], "doc.page is locked.");
  sites.answers = {901};
  EXPECT_EQ(Run(), "cancelled");

  preferences->SetLong(u"CheckSiteInfo", 2);
  sites.log.clear();
  EXPECT_EQ(Run("doc.page", false), "ok");
  interaction.allowed = false;
  EXPECT_EQ(Run(), "ok");
  EXPECT_EQ(sites.log, (Log{"lookup", "lookup"})) << "no dialog for either";
}

TEST_F(CheckOutTest, SiteStatesAndAnswersDecideTheCheckOut) {
  struct Case {
    const char* what;
    bool interactive;
    bool onOpen;
    ServerState server;
    std::deque<Attempt> connections;
    std::deque<int32_t> answers;
    std::string result;
    Log log;
  };
  using enum Attempt;
  const Case cases[] = {
      {"known status, check out on opening: no question", true, true, {false, false, true}, {}, {},
       "ok", {"lookup", "connect", "connect", "check-out:latest", "disconnect",
              "disconnect"}},
      {"checked out by this user", true, true, {true, true, true}, {}, {}, "ok",
       {"lookup", "connect", "disconnect"}},
      {"somebody else's lock while a script disallows questions", false, false,
       {true, false, true}, {}, {}, "ok", {"lookup", "connect", "disconnect"}},
      {"somebody else's lock, the user checks out anyway", true, false, {true, false, true}, {},
       {1101}, "ok",
       {"lookup", "connect", "dialog:976", "connect", "check-out:latest",
        "disconnect", "disconnect"}},
      {"somebody else's lock, the user cancels", true, false, {true, false, true}, {}, {901},
       "cancelled", {"lookup", "connect", "dialog:976", "disconnect"}},
      {"the user opens without checking out", true, false, {false, false, true}, {}, {900}, "ok",
       {"lookup", "connect", "dialog:976", "disconnect"}},
      {"no questions, not on opening: checked out after connecting", false, false,
       {false, false, true}, {}, {}, "ok",
       {"lookup", "connect", "connect", "check-out:latest", "disconnect", "disconnect"}},
      {"no questions, on opening, offline: nothing", false, true, {false, false, true},
       {kFailed}, {}, "ok", {"lookup", "connect"}},
      {"offline, the user checks out: the status is fetched first", true, false,
       {false, false, false, true}, {kFailed, kConnected}, {1101}, "ok",
       {"lookup", "connect", "dialog:976", "connect", "refresh", "check-out:latest",
        "disconnect"}},
      {"the status cannot be had: nothing is checked out", true, false,
       {false, false, false, false}, {kFailed, kConnected}, {1101}, "ok",
       {"lookup", "connect", "dialog:976", "connect", "refresh", "disconnect"}},
      {"password prompt cancelled at first: the open goes on", true, true, {false, false, true},
       {kPromptCancelled}, {}, "ok", {"lookup", "connect", "password"}},
      {"the connection for the check-out fails", true, true, {false, false, true},
       {kConnected, kFailed}, {}, std::to_string(static_cast<int32_t>(0x80041427)),
       {"lookup", "connect", "connect", "disconnect"}},
      {"password prompt cancelled for the check-out", true, true, {false, false, true},
       {kConnected, kPromptCancelled}, {}, "cancelled",
       {"lookup", "connect", "connect", "password", "disconnect"}},
      {"without interaction the check-out's connection asks no password", false, false,
       {false, false, true}, {kConnected, kPromptCancelled}, {},
       std::to_string(static_cast<int32_t>(0x80041427)),
       {"lookup", "connect", "connect", "disconnect"}},
  };
  for (const Case& c : cases) {
    interaction.allowed = c.interactive;
    sites.onOpen = c.onOpen;
    sites.server = c.server;
    sites.connections = c.connections;
    sites.answers = c.answers;
    sites.log.clear();
    EXPECT_EQ(Run(), c.result) << c.what;
    EXPECT_EQ(sites.log, c.log) << c.what;
  }
}

TEST_F(CheckOutTest, TheLockQuestionNamesTheFileAndTheHolder) {
  sites.server = {true, false, true};
  sites.answers = {900};
  EXPECT_EQ(Run(), "ok");
  ASSERT_EQ(sites.messages.size(), 1u);
  EXPECT_NE(sites.messages[0].find("doc.page"), std::string::npos) << sites.messages[0];
  EXPECT_NE(sites.messages[0].find("Ana"), std::string::npos) << sites.messages[0];
}

}  // namespace
