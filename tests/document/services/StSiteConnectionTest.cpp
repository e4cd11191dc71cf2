#include "document/services/StSiteConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/EVekErr.h"
#include "base/threads/MainThread.h"
#include "document/services/CReadContext.h"

namespace {

// A site whose first `refusals` connects fail; Connect succeeds afterwards only with the password
// when one is required.
class FakeSite : public ISiteConnection {
 public:
  WideString GetName() const override { return u"Staging"; }
  bool IsConnected() const override { return connected; }
  bool Connect() override {
    ++connects;
    if (needsPassword && password != u"secret") return false;
    connected = true;
    return true;
  }
  void Disconnect() override {
    ++disconnects;
    connected = false;
  }
  bool UsesFtp() const override { return ftp; }
  void SetFtpPassword(const WideString& p) override { password = p; }

  bool connected = false, ftp = true, needsPassword = false;
  int connects = 0, disconnects = 0;
  WideString password;
};

class FakePrompt : public IPasswordPrompt {
 public:
  bool CanAsk() override { return true; }
  std::optional<WideString> ShowPasswordDialog(const WideString& prompt) override {
    prompts.push_back(prompt);
    return answer;
  }
  std::optional<WideString> answer;
  std::vector<WideString> prompts;
};

struct PromptInstalled {
  explicit PromptInstalled(IPasswordPrompt* p) { SetPasswordPrompt(p); }
  ~PromptInstalled() { SetPasswordPrompt(nullptr); }
};

TEST(StSiteConnection, ConnectsForTheScopeAndLeavesAnOpenConnectionOpen) {
  P<FakeSite> site = MakeObject<FakeSite>();
  bool connected = false, cancelled = true;
  {
    StSiteConnection scope(site.get(), false, &connected, &cancelled);
    EXPECT_TRUE(connected);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(site->IsConnected());
  }
  EXPECT_EQ(site->disconnects, 1);  // ours: closed again

  site->connected = true;
  {
    StSiteConnection scope(site.get(), false, &connected, &cancelled);
    EXPECT_TRUE(connected);
  }
  EXPECT_EQ(site->disconnects, 1);  // someone else's: left open
  EXPECT_EQ(site->connects, 1);

  EXPECT_THROW(StSiteConnection(nullptr, true, &connected, &cancelled), EOutOfMem);

  // Without a password dialog installed nothing is asked and nothing counts as cancelled.
  P<FakeSite> locked = MakeObject<FakeSite>();
  locked->needsPassword = true;
  {
    StSiteConnection scope(locked.get(), true, &connected, &cancelled);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(cancelled);
  }
  EXPECT_EQ(locked->connects, 1);
  EXPECT_EQ(locked->disconnects, 0);
}

TEST(StSiteConnection, AsksForTheFtpPasswordOnlyWhenAllowed) {
  FakePrompt prompt;
  PromptInstalled installed(&prompt);
  struct Case {
    bool ftp, mayAsk;
    std::optional<WideString> answer;
    bool connected, cancelled, asked;
  };
  const Case cases[] = {
      {true, true, u"secret", true, false, true},
      {true, true, std::nullopt, false, true, true},
      {true, true, u"wrong", false, false, true},
      {true, false, u"secret", false, false, false},
      {false, true, u"secret", false, false, false},
  };
  for (const Case& c : cases) {
    P<FakeSite> site = MakeObject<FakeSite>();
    site->ftp = c.ftp;
    site->needsPassword = true;
    prompt.answer = c.answer;
    prompt.prompts.clear();
    bool connected = !c.connected, cancelled = !c.cancelled;
    {
      StSiteConnection scope(site.get(), c.mayAsk, &connected, &cancelled);
      EXPECT_EQ(connected, c.connected);
      EXPECT_EQ(cancelled, c.cancelled);
    }
    EXPECT_EQ(prompt.prompts.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(prompt.prompts[0], u"Staging");
    }
    EXPECT_EQ(site->disconnects, c.connected ? 1 : 0);
  }
}

TEST(LockDocMgrUnlessMainThread, LocksOnlyOffTheMainThread) {
  RecordMainThread();
  CKpMutex mutex;
  std::unique_ptr<StKpMutexLock> holder;
  LockDocMgrUnlessMainThread(holder, mutex);
  EXPECT_FALSE(holder);

  std::atomic<bool> workerHolds{false}, release{false}, mainGotIt{false};
  std::thread worker([&] {
    std::unique_ptr<StKpMutexLock> held;
    LockDocMgrUnlessMainThread(held, mutex);
    workerHolds = static_cast<bool>(held);
    while (!release) std::this_thread::yield();
  });
  while (!workerHolds) std::this_thread::yield();
  std::thread waiter([&] {
    StKpMutexLock lock(mutex);  // blocks while the worker holds the open lock
    mainGotIt = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(mainGotIt);
  release = true;
  worker.join();
  waiter.join();
  EXPECT_TRUE(mainGotIt);
}

// Counts its own destruction.
class Tracked : public CKpObject {
 public:
  explicit Tracked(int* gone) : gone(gone) {}
  ~Tracked() override { ++*gone; }
  int* gone;
};

TEST(CReadContext, ReleasesWhatTheReaderLeftInIt) {
  int gone = 0;
  {
    CReadContext context(nullptr, nullptr, 1);
    EXPECT_EQ(context.mode, 1);
    for (P<CKpObject>& slot : context.results) slot = MakeObject<Tracked>(&gone);
    context.handle = MakeObject<Tracked>(&gone);
    context.thumbnail = MakeObject<Tracked>(&gone);
    context.textResources = MakeObject<Tracked>(&gone);
    context.objects[7] = MakeObject<Tracked>(&gone);
    context.buffer.reset(std::malloc(64));
    EXPECT_EQ(gone, 0);
  }
  EXPECT_EQ(gone, kReadResultSlots + 4);
}

}  // namespace
