#include "base/CObservable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CObservableThing.h"

namespace {

// Writes "<name>:<message text>" into a shared log and runs an optional action.
class LoggingObserver : public CObserver {
 public:
  LoggingObserver(std::string name, std::vector<std::string>* log)
      : name(std::move(name)), log(log) {}
  void Notify(IObservable*, CKpObject* message) override {
    auto* text = dynamic_cast<CKpString*>(message);
    log->push_back(name + ":" + (text ? text->ToNarrowStdString() : "-"));
    if (action) action();
  }
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> action;
};

class ObservableTest : public ::testing::Test {
 protected:
  P<LoggingObserver> Make(const char* name) { return MakeObject<LoggingObserver>(name, &log); }
  void Fire(const char16_t* message) {
    observable->SetChanged();
    observable->Broadcast(MakeString(message));
  }

  std::vector<std::string> log;
  P<IObservable> observable = NewObservable(0x12345);
};

TEST_F(ObservableTest, KindKeepsTheLowSixteenBitsSignExtended) {
  EXPECT_EQ(observable->GetKind(), 0x2345);
  EXPECT_EQ(NewObservable(0xFFFF)->GetKind(), -1);
}

TEST_F(ObservableTest, ObserversAreUniqueAndOrdered) {
  auto a = Make("a"), b = Make("b");
  observable->AddObserver(a);
  observable->AddObserver(a);
  observable->AddObserver(nullptr);
  EXPECT_EQ(observable->ObserverCount(), 1);
  observable->AddObserver(b);
  observable->AddObserverFirst(b);  // already last: moves to the front
  Fire(u"m");
  EXPECT_EQ(log, (std::vector<std::string>{"b:m", "a:m"}));
  EXPECT_FALSE(observable->HasChanged());
}

TEST_F(ObservableTest, NothingIsDeliveredWithoutAChange) {
  auto a = Make("a");
  observable->AddObserver(a);
  observable->Broadcast(nullptr);
  EXPECT_TRUE(log.empty());
}

TEST_F(ObservableTest, ChangesToTheListDuringABroadcast) {
  auto a = Make("a"), b = Make("b"), c = Make("c"), late = Make("late");
  for (auto& o : {a, b, c}) observable->AddObserver(o);
  a->action = [&] {
    observable->RemoveObserver(b);   // the next one is not told
    observable->AddObserver(late);   // told from the next broadcast on
  };
  c->action = [&] { observable->RemoveObserver(c); };  // removes itself
  Fire(u"1");
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1"}));
  a->action = nullptr;
  log.clear();
  Fire(u"2");
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "late:2"}));
}

TEST_F(ObservableTest, NestedBroadcastReachesEveryoneAndEndsTheOuterOne) {
  auto a = Make("a"), b = Make("b"), c = Make("c");
  for (auto& o : {a, b, c}) observable->AddObserver(o);
  a->action = [&] {
    a->action = nullptr;
    observable->Broadcast(MakeString(u"B"));  // the flag is still set
  };
  Fire(u"A");
  EXPECT_EQ(log, (std::vector<std::string>{"a:A", "a:B", "b:B", "c:B"}));
  EXPECT_FALSE(observable->HasChanged());
}

TEST_F(ObservableTest, AThrowingObserverStopsTheBroadcastAndKeepsTheFlag) {
  auto a = Make("a"), b = Make("b");
  observable->AddObserver(a);
  observable->AddObserver(b);
  a->action = [] { throw 7; };
  observable->SetChanged();
  EXPECT_THROW(observable->Broadcast(nullptr), int);
  EXPECT_EQ(log, (std::vector<std::string>{"a:-"}));
  EXPECT_TRUE(observable->HasChanged());
  a->action = nullptr;
  observable->Broadcast(nullptr);
  EXPECT_EQ(log.size(), 3u);
}

class TwoAspects : public CObservableThing {
 public:
  TwoAspects() {
    EnsureAspect(1);
    EnsureAspect(3);
    EnsureAspect(3);
  }
};

TEST(CObservableThing, AspectsBroadcastSeparately) {
  std::vector<std::string> log;
  P<TwoAspects> thing = MakeObject<TwoAspects>();
  auto a = MakeObject<LoggingObserver>("a", &log);
  EXPECT_TRUE(thing->AddObserver(1, a));
  EXPECT_FALSE(thing->AddObserver(2, a)) << "an aspect never registered";
  EXPECT_EQ(thing->GetObservable(2), nullptr);

  thing->Broadcast(1, MakeString(u"x"));
  thing->Broadcast(3, MakeString(u"y"));
  thing->Broadcast(2, MakeString(u"z"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:x"}));

  // Without observers the flag is not set, so a later BroadcastIfChanged delivers nothing.
  thing->Broadcast(3, nullptr);
  EXPECT_FALSE(thing->GetObservable(3)->HasChanged());
  EXPECT_TRUE(thing->AddObserver(3, a));
  thing->BroadcastIfChanged(3, MakeString(u"w"));
  EXPECT_EQ(log.size(), 1u);
  thing->SetChanged(3);
  thing->BroadcastIfChanged(3, MakeString(u"w"));
  EXPECT_EQ(log.back(), "a:w");

  thing->DetachAllObservers();
  EXPECT_EQ(thing->GetObservable(1)->ObserverCount(), 0);
  EXPECT_NE(thing->GetObservable(3), nullptr) << "the aspects stay";
  EXPECT_TRUE(thing->RemoveObserver(1, a));
}

}  // namespace
