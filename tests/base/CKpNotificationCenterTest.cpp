#include "base/CKpNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

constexpr NotificationSender kX = 0x1000;
constexpr NotificationSender kY = 0x2000;

std::string Narrow(const WideChar* name) {
  if (!name) return "(none)";
  std::string out;
  for (; *name; ++name) out += static_cast<char>(*name);
  return out;
}

// Records "name@sender" for each notification, then runs its action.
class CRecorder : public IKpNotificationObserver {
 public:
  ~CRecorder() override { CKpNotificationCenter::Get()->RemoveObserver(this); }
  void Notify(CKpNotification* notification) override {
    received.push_back(Narrow(notification->GetName()) + "@" +
                       std::to_string(notification->GetSender()));
    if (action) action(notification);
  }

  std::vector<std::string> received;
  std::function<void(CKpNotification*)> action;
};

struct CenterFixture : ::testing::Test {
  P<CKpNotificationCenter> center = CKpNotificationCenter::Get();
};

TEST_F(CenterFixture, RegistrationsMatchByNameAndSender) {
  struct Case {
    const char16_t* registeredName;
    NotificationSender registeredSender;
    const char16_t* postedName;
    NotificationSender postedSender;
    bool told;
  } cases[] = {
      {u"ScreenMode", 0, u"ScreenMode", kX, true},
      {u"ScreenMode", 0, u"ScreenMode", 0, true},
      {u"ScreenMode", 0, u"ScreenModes", kX, false},
      {u"ScreenMode", 0, u"screenmode", kX, false},
      {u"ScreenMode", kX, u"ScreenMode", kX, true},
      {u"ScreenMode", kX, u"ScreenMode", kY, false},
      {u"ScreenMode", kX, u"ScreenMode", 0, false},
      {nullptr, kX, u"Anything", kX, true},
      {nullptr, kX, nullptr, kX, true},
      {nullptr, kX, u"Anything", kY, false},
      {nullptr, 0, nullptr, kY, true},
      {nullptr, 0, u"Anything", 0, true},
      {nullptr, 0, u"Anything", kX, false},
      {u"ScreenMode", kX, nullptr, kX, false},
  };
  for (const Case& c : cases) {
    CRecorder recorder;
    center->AddObserver(&recorder, c.registeredName, c.registeredSender);
    center->PostNew(c.postedSender, c.postedName, nullptr);
    EXPECT_EQ(c.told ? 1u : 0u, recorder.received.size())
        << Narrow(c.registeredName) << "@" << c.registeredSender << " <- "
        << Narrow(c.postedName) << "@" << c.postedSender;
  }
}

TEST_F(CenterFixture, PayloadAndOrderOfDelivery) {
  CRecorder first, second;
  std::vector<std::string> order;
  first.action = [&](CKpNotification* n) {
    order.push_back("first");
    EXPECT_EQ(MakeString(u"payload"), n->GetPayload());
  };
  second.action = [&](CKpNotification*) { order.push_back("second"); };
  center->AddObserver(&second, u"Ordered", kX);
  center->AddObserver(&first, u"Ordered", kX);
  center->AddObserver(nullptr, u"Ordered", kX);  // not registered
  center->PostNew(kX, u"Ordered", MakeString(u"payload"));
  EXPECT_EQ((std::vector<std::string>{"second", "first"}), order);
  center->Post(nullptr);
}

TEST_F(CenterFixture, DuplicatesAreToldTwiceAndRemovedTogether) {
  CRecorder recorder;
  center->AddObserver(&recorder, u"Twice", kX);
  center->AddObserver(&recorder, u"Twice", kX);
  center->AddObserver(&recorder, u"Other", kX);
  center->PostNew(kX, u"Twice", nullptr);
  EXPECT_EQ(2u, recorder.received.size());
  center->RemoveObserver(&recorder);
  center->PostNew(kX, u"Twice", nullptr);
  center->PostNew(kX, u"Other", nullptr);
  EXPECT_EQ(2u, recorder.received.size());
}

TEST_F(CenterFixture, RemoveObserversKnowsThreeFormsOnly) {
  CRecorder a, b;
  auto registerAll = [&] {
    center->AddObserver(&a, u"N", kX);
    center->AddObserver(&a, u"M", kX);
    center->AddObserver(&b, u"N", kX);
    center->AddObserver(&b, u"N", kY);
  };
  auto told = [&] {
    a.received.clear();
    b.received.clear();
    center->PostNew(kX, u"N", nullptr);
    center->PostNew(kX, u"M", nullptr);
    center->PostNew(kY, u"N", nullptr);
    return std::to_string(a.received.size()) + "," + std::to_string(b.received.size());
  };
  registerAll();
  EXPECT_EQ("2,2", told());
  center->RemoveObservers(&a, u"N", 0);  // not one of the forms
  center->RemoveObservers(nullptr, u"N", kX);
  center->RemoveObservers(&a, nullptr, kX);
  EXPECT_EQ("2,2", told());
  center->RemoveObservers(&a, u"N", kX);
  EXPECT_EQ("1,2", told());
  center->RemoveObservers(nullptr, nullptr, kX);  // every observer of sender X
  EXPECT_EQ("0,1", told());
  center->RemoveObservers(&b, nullptr, 0);
  EXPECT_EQ("0,0", told());
}

class COwner : public IKpNotificationObserver {
 public:
  explicit COwner(std::vector<std::string>& log) : log(log) {}
  ~COwner() override { CKpNotificationCenter::Get()->RemoveObserver(this); }
  void Pressed(CKpNotification* n) { log.push_back("pressed " + Narrow(n->GetName())); }
  void Closed(CKpNotification*) { log.push_back("closed"); }
  std::vector<std::string>& log;
};

TEST_F(CenterFixture, AdaptersAreOwnedByTheCenterAndGoWithTheirOwner) {
  std::vector<std::string> log;
  auto owner = std::make_unique<COwner>(log);
  AddNotificationObserver(center.get(), owner.get(), &COwner::Pressed, u"ButtonPressed", kX);
  AddNotificationObserver(center.get(), owner.get(), &COwner::Closed, u"Closed", 0);
  center->PostNew(kX, u"ButtonPressed", nullptr);
  center->PostNew(kY, u"Closed", nullptr);
  EXPECT_EQ((std::vector<std::string>{"pressed ButtonPressed", "closed"}), log);
  owner.reset();  // removes and deletes both adapters
  center->PostNew(kX, u"ButtonPressed", nullptr);
  center->PostNew(kY, u"Closed", nullptr);
  EXPECT_EQ(2u, log.size());
}

struct CPlainOwner {
  int calls = 0;
  void Handle(CKpNotification*) { ++calls; }
};

TEST_F(CenterFixture, AdaptersOfPlainOwnersAreRemovedThroughThemselves) {
  CPlainOwner owner;
  IKpNotificationObserver* adapter =
      AddNotificationObserver(center.get(), &owner, &CPlainOwner::Handle, u"Plain", kX);
  EXPECT_EQ(static_cast<const void*>(&owner), adapter->GetOwner());
  center->PostNew(kX, u"Plain", nullptr);
  center->RemoveObservers(adapter, u"Plain", kX);  // deletes the adapter
  center->PostNew(kX, u"Plain", nullptr);
  EXPECT_EQ(1, owner.calls);
}

class CPoster : public IKpNotifier {};

TEST_F(CenterFixture, ANotifierTakesTheRegistrationsNamingItAlong) {
  CRecorder recorder;
  auto poster = std::make_unique<CPoster>();
  const NotificationSender sender = poster->NotifierSender();
  center->AddObserver(&recorder, u"FromPoster", sender);
  center->AddObserver(&recorder, u"FromPoster", 0);
  center->PostNew(sender, u"FromPoster", nullptr);
  EXPECT_EQ(2u, recorder.received.size());
  poster.reset();
  center->PostNew(sender, u"FromPoster", nullptr);  // an address may be used again
  EXPECT_EQ(3u, recorder.received.size());
}

TEST_F(CenterFixture, ChangesDuringAPostApplyToItsRemainder) {
  CRecorder first, second, added;
  first.action = [&](CKpNotification*) {
    center->AddObserver(&added, u"Live", kX);
    center->RemoveObserver(&second);
    center->RemoveObserver(&first);
  };
  center->AddObserver(&first, u"Live", kX);
  center->AddObserver(&second, u"Live", kX);
  center->PostNew(kX, u"Live", nullptr);
  EXPECT_EQ(1u, first.received.size());
  EXPECT_EQ(0u, second.received.size());
  EXPECT_EQ(0u, added.received.size());  // added during the post
  center->PostNew(kX, u"Live", nullptr);
  EXPECT_EQ(1u, first.received.size());
  EXPECT_EQ(1u, added.received.size());
}

TEST_F(CenterFixture, AnOwnerMayDestroyItselfFromItsOwnHandler) {
  struct CSelfDestroying : IKpNotificationObserver {
    ~CSelfDestroying() override { CKpNotificationCenter::Get()->RemoveObserver(this); }
    void Handle(CKpNotification*) { delete this; }
  };
  auto* owner = new CSelfDestroying;
  AddNotificationObserver(CKpNotificationCenter::Get().get(), owner, &CSelfDestroying::Handle,
                          u"Goodbye", kX);
  CRecorder later;
  center->AddObserver(&later, u"Goodbye", kX);
  center->PostNew(kX, u"Goodbye", nullptr);  // the adapter is deleted once its call returns
  center->PostNew(kX, u"Goodbye", nullptr);
  EXPECT_EQ(2u, later.received.size());
}

TEST_F(CenterFixture, AnExceptionLeavesThePost) {
  CRecorder thrower, after;
  thrower.action = [](CKpNotification*) { throw EBadParam(); };
  center->AddObserver(&thrower, u"Throws", kX);
  center->AddObserver(&after, u"Throws", kX);
  EXPECT_THROW(center->PostNew(kX, u"Throws", nullptr), EBadParam);
  EXPECT_EQ(0u, after.received.size());
  thrower.action = nullptr;
  center->PostNew(kX, u"Throws", nullptr);
  EXPECT_EQ(1u, after.received.size());
}

TEST_F(CenterFixture, RemovalWaitsForADeliveryOnAnotherThread) {
  std::atomic<bool> entered{false}, release{false}, removed{false};
  CRecorder slow;
  slow.action = [&](CKpNotification*) {
    entered = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  center->AddObserver(&slow, u"Slow", kX);
  std::thread poster([&] { center->PostNew(kX, u"Slow", nullptr); });
  while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::thread remover([&] {
    center->RemoveObserver(&slow);
    removed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(removed);  // still inside Notify on the poster's thread
  release = true;
  remover.join();
  poster.join();
  EXPECT_TRUE(removed);
  EXPECT_EQ(1u, slow.received.size());
}

// The remote-scripting server's pattern: connection threads post while the main thread adds
// and removes observers; removed observers are destroyed at once.
class CClientCounter : public IKpNotificationObserver {
 public:
  ~CClientCounter() override { CKpNotificationCenter::Get()->RemoveObserver(this); }
  void Increment(CKpNotification*) { ++clients; }
  void Decrement(CKpNotification*) { --clients; }
  std::atomic<int> clients{0};
};

class CTransient : public IKpNotificationObserver {
 public:
  ~CTransient() override { CKpNotificationCenter::Get()->RemoveObserver(this); }
  void Notify(CKpNotification*) override { ++calls; }
  std::vector<int> padding = std::vector<int>(16);  // something for a stale call to touch
  std::atomic<int> calls{0};  // several posting threads may be inside Notify at once
};

TEST_F(CenterFixture, PostsFromSeveralThreadsWhileObserversComeAndGo) {
  CClientCounter server;
  AddNotificationObserver(center.get(), &server, &CClientCounter::Increment,
                          u"IncrementRPCClient", 0);
  AddNotificationObserver(center.get(), &server, &CClientCounter::Decrement,
                          u"DecrementRPCClient", 0);
  constexpr int kThreads = 4;
  constexpr int kPosts = 500;
  std::atomic<int> maximum{0};
  std::vector<std::thread> connections;
  for (int t = 0; t < kThreads; ++t) {
    connections.emplace_back([&] {
      for (int i = 0; i < kPosts; ++i) {
        CKpNotificationCenter::Get()->PostNew(0, u"IncrementRPCClient", nullptr);
        int now = server.clients.load();
        int seen = maximum.load();
        while (now > seen && !maximum.compare_exchange_weak(seen, now)) {
        }
        CKpNotificationCenter::Get()->PostNew(0, u"DecrementRPCClient", nullptr);
      }
    });
  }
  for (int round = 0; round < 300; ++round) {
    auto transient = std::make_unique<CTransient>();
    center->AddObserver(transient.get(), u"IncrementRPCClient", 0);
    center->AddObserver(transient.get(), nullptr, 0);
    transient.reset();  // removed, then destroyed while posts continue
  }
  for (std::thread& connection : connections) connection.join();
  EXPECT_EQ(0, server.clients.load());
  EXPECT_GE(maximum.load(), 1);
}

}  // namespace
