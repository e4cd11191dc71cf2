#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/CMultiObserver.h"
#include "base/CObservable.h"
#include "base/CObservableThing.h"
#include "base/CSimpleObserver.h"
#include "base/EVekErr.h"

namespace {

using Log = std::vector<std::string>;

std::string TextOf(const CKpObject* message) {
  if (!message) return "-";
  std::string out;
  for (WideChar unit : ToString(message)->View()) out += static_cast<char>(unit);
  return out;
}

// Logs "name:message" for each notification, then runs its action.
class CRecorder : public CObserver {
 public:
  CRecorder(std::string name, Log& log) : name(std::move(name)), log(log) {}
  void Notify(IObservable* source, CKpObject* message) override {
    log.push_back(name + ":" + TextOf(message));
    lastSource = source;
    if (action) action(source, message);
  }

  std::string name;
  Log& log;
  IObservable* lastSource = nullptr;
  std::function<void(IObservable*, CKpObject*)> action;
};

struct ObservableFixture : ::testing::Test {
  Log log;
  P<IObservable> observable = NewObservable(7);
  P<CRecorder> first = MakeObject<CRecorder>("first", log);
  P<CRecorder> second = MakeObject<CRecorder>("second", log);
  P<CRecorder> third = MakeObject<CRecorder>("third", log);

  void AttachAll() {
    for (CRecorder* recorder : {first.get(), second.get(), third.get()})
      observable->AddObserver(recorder);
  }
  void Broadcast(const char16_t* message) {
    observable->SetChanged();
    observable->Broadcast(MakeString(message));
  }
};

TEST_F(ObservableFixture, AddingKeepsOneEntryPerObserver) {
  AttachAll();
  observable->AddObserver(second);
  observable->AddObserver(nullptr);
  EXPECT_EQ(3, observable->ObserverCount());
  observable->AddObserverFirst(third);
  observable->AddObserverFirst(nullptr);
  EXPECT_EQ(3, observable->ObserverCount());
  Broadcast(u"m");
  EXPECT_EQ((Log{"third:m", "first:m", "second:m"}), log);
  EXPECT_EQ(observable.get(), first->lastSource);
  EXPECT_EQ(7, observable->GetKind());
  observable->RemoveObserver(nullptr);
  observable->RemoveObserver(second);
  EXPECT_EQ(2, observable->ObserverCount());
}

TEST_F(ObservableFixture, NothingIsDeliveredUnlessChanged) {
  AttachAll();
  observable->Broadcast(MakeString(u"m"));
  EXPECT_TRUE(log.empty());
  Broadcast(u"m");
  EXPECT_EQ(3u, log.size());
  EXPECT_FALSE(observable->HasChanged());
}

TEST_F(ObservableFixture, RemovalDuringABroadcast) {
  AttachAll();
  first->action = [&](IObservable* source, CKpObject*) {
    source->RemoveObserver(first);
    source->RemoveObserver(second);
  };
  Broadcast(u"a");
  EXPECT_EQ((Log{"first:a", "third:a"}), log);
  EXPECT_EQ(1, observable->ObserverCount());
}

TEST_F(ObservableFixture, AnObserverHeldOnlyByTheObservableMayRemoveItself) {
  bool destroyed = false;
  struct CSelfRemover : CRecorder {
    using CRecorder::CRecorder;
    bool* destroyed = nullptr;
    ~CSelfRemover() override { *destroyed = true; }
  };
  P<CSelfRemover> remover = MakeObject<CSelfRemover>("remover", log);
  remover->destroyed = &destroyed;
  remover->action = [raw = remover.get()](IObservable* source, CKpObject*) {
    source->RemoveObserver(raw);
  };
  observable->AddObserver(remover);
  observable->AddObserver(second);
  remover.reset();
  EXPECT_FALSE(destroyed);
  Broadcast(u"x");
  EXPECT_TRUE(destroyed);
  EXPECT_EQ((Log{"remover:x", "second:x"}), log);
}

TEST_F(ObservableFixture, AnObserverAddedDuringABroadcastIsToldFromTheNextOne) {
  observable->AddObserver(first);
  first->action = [&](IObservable* source, CKpObject*) { source->AddObserver(second); };
  Broadcast(u"a");
  EXPECT_EQ((Log{"first:a"}), log);
  Broadcast(u"b");
  EXPECT_EQ((Log{"first:a", "first:b", "second:b"}), log);
}

TEST_F(ObservableFixture, RemovingAllEndsTheBroadcastAfterTheCurrentObserver) {
  AttachAll();
  second->action = [&](IObservable* source, CKpObject*) { source->RemoveAllObservers(); };
  Broadcast(u"a");
  EXPECT_EQ((Log{"first:a", "second:a"}), log);
  EXPECT_EQ(0, observable->ObserverCount());
}

TEST_F(ObservableFixture, ANestedBroadcastTellsEveryoneAndEndsTheOuterOne) {
  AttachAll();
  bool nested = false;
  first->action = [&](IObservable* source, CKpObject*) {
    if (nested) return;
    nested = true;
    source->Broadcast(MakeString(u"B"));  // the flag is still set
  };
  Broadcast(u"A");
  EXPECT_EQ((Log{"first:A", "first:B", "second:B", "third:B"}), log);
  EXPECT_FALSE(observable->HasChanged());
}

TEST_F(ObservableFixture, AnExceptionLeavesTheBroadcastAndTheFlagSet) {
  AttachAll();
  second->action = [](IObservable*, CKpObject*) { throw EBadParam(); };
  EXPECT_THROW(Broadcast(u"a"), EBadParam);
  EXPECT_EQ((Log{"first:a", "second:a"}), log);
  EXPECT_TRUE(observable->HasChanged());
  second->action = nullptr;
  log.clear();
  observable->Broadcast(nullptr);
  EXPECT_EQ((Log{"first:-", "second:-", "third:-"}), log);
}

class CAspects : public CObservableThing {
 public:
  using CObservableThing::EnsureAspect;
};

TEST(MultiObservable, AspectsWithoutObservablesRefuseQuietly) {
  Log log;
  P<CAspects> thing = MakeObject<CAspects>();
  P<CRecorder> recorder = MakeObject<CRecorder>("r", log);
  EXPECT_FALSE(thing->AddObserver(3, recorder));
  EXPECT_FALSE(thing->RemoveObserver(3, recorder));
  EXPECT_FALSE(thing->AddObserverFirst(3, recorder));
  thing->Broadcast(3, nullptr);
  EXPECT_EQ(nullptr, thing->GetObservable(3));

  thing->EnsureAspect(3);
  P<IObservable> aspect = thing->GetObservable(3);
  thing->EnsureAspect(3);
  EXPECT_EQ(aspect, thing->GetObservable(3));
  thing->Broadcast(3, nullptr);  // no observer: the flag is not set
  EXPECT_FALSE(aspect->HasChanged());
  EXPECT_TRUE(thing->AddObserver(3, recorder));
  thing->BroadcastIfChanged(3, MakeString(u"x"));
  EXPECT_TRUE(log.empty());
  thing->SetChanged(3);
  thing->SetChanged(3);
  thing->BroadcastIfChanged(3, MakeString(u"once"));
  thing->BroadcastIfChanged(3, MakeString(u"twice"));
  thing->Broadcast(3, MakeString(u"now"));
  EXPECT_EQ((Log{"r:once", "r:now"}), log);

  thing->DetachAllObservers();
  EXPECT_EQ(0, aspect->ObserverCount());
  EXPECT_EQ(aspect, thing->GetObservable(3));
}

TEST(MultiObservable, KindKeepsTheLowSixteenBitsSignExtended) {
  P<CAspects> thing = MakeObject<CAspects>();
  thing->EnsureAspect(0x18001);
  EXPECT_EQ(-32767, thing->GetObservable(0x18001)->GetKind());
}

class CPanelObserver : public CMultiObserver {
 public:
  explicit CPanelObserver(Log& log) : log(log) {}
  void Notify(IObservable* source, CKpObject* message) override {
    log.push_back(std::to_string(source->GetKind()) + ":" + TextOf(message));
  }
  Log& log;
};

TEST(MultiObserver, ObservesAttachesAndDetachesByAspect) {
  Log log;
  P<CAspects> replaced = MakeObject<CAspects>();
  P<CAspects> kept = MakeObject<CAspects>();
  for (CAspects* thing : {replaced.get(), kept.get()})
    for (uint32_t aspect : {3u, 4u}) thing->EnsureAspect(aspect);
  P<CPanelObserver> panel = MakeObject<CPanelObserver>(log);
  panel->AttachAll();  // nothing recorded yet
  panel->Observe(3, replaced);
  panel->Observe(3, kept);
  panel->Observe(4, kept);
  panel->AttachAll();
  EXPECT_EQ(0, replaced->GetObservable(3)->ObserverCount());
  EXPECT_EQ(1, kept->GetObservable(3)->ObserverCount());
  kept->Broadcast(4, MakeString(u"m"));
  EXPECT_EQ((Log{"4:m"}), log);

  panel->DetachAll();
  EXPECT_EQ(0, kept->GetObservable(3)->ObserverCount());
  EXPECT_EQ(0, kept->GetObservable(4)->ObserverCount());
  panel->AttachAll();  // the record stays
  EXPECT_EQ(1, kept->GetObservable(4)->ObserverCount());
  panel->DetachAll();
  panel.reset();  // destroyed, detaching again on the way
}

class CPlainView : public INonRefcountedObserver {
 public:
  explicit CPlainView(Log& log) : log(log) {}
  void Notify(IObservable*, CKpObject* message) override { log.push_back("view:" + TextOf(message)); }
  Log& log;
};

TEST(SimpleObserver, ForwardsUntilItsTargetIsGone) {
  Log log;
  P<IObservable> observable = NewObservable(1);
  auto view = std::make_unique<CPlainView>(log);
  P<CSimpleObserver> proxy = NewSimpleObserver(view.get());
  view->RegisterProxy(proxy);  // already listed: nothing
  observable->AddObserver(proxy);
  observable->SetChanged();
  observable->Broadcast(MakeString(u"a"));
  EXPECT_EQ((Log{"view:a"}), log);

  view.reset();
  EXPECT_EQ(nullptr, proxy->GetTarget());
  observable->SetChanged();
  observable->Broadcast(MakeString(u"b"));
  EXPECT_EQ((Log{"view:a"}), log);

  // A proxy that goes first unregisters, so the target's destructor does not reach it.
  auto other = std::make_unique<CPlainView>(log);
  P<CSimpleObserver> shortLived = NewSimpleObserver(other.get());
  shortLived.reset();
  other.reset();
  EXPECT_EQ(nullptr, NewSimpleObserver(nullptr)->GetTarget());
}

}  // namespace
