#include "base/CKpObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "base/CKpString.h"
#include "base/CKpUndefinedObject.h"
#include "base/CountedHandle.h"
#include "base/EVekErr.h"
#include "base/ReadSection.h"
#include "base/xml/CXMLData.h"
#include "base/script/CKpJsObject.h"

namespace {

// Counts its own destructions so tests can see exactly-once deletion.
class Tracked : public virtual CKpObject {
 public:
  explicit Tracked(std::atomic<int>* destroyed) : destroyed(destroyed) {}
  ~Tracked() override { ++*destroyed; }

 private:
  std::atomic<int>* destroyed;
};

class TrackedDerived : public Tracked {
 public:
  using Tracked::Tracked;
};

class Other : public virtual CKpObject {};

int32_t Count(const CKpObject* object) { return CKpObject::CountOf(object); }

// Both steps of unbiasing, with the wait for readers between them.
void Unbias(const CKpObject* object) {
  CKpObject::BeginUnbias(object);
  read_section::WaitForReaders();
  CKpObject::FinishUnbias(object);
}

TEST(PointerCounting, CopiesResetsMovesAndCasts) {
  std::atomic<int> destroyed{0};
  {
    P<TrackedDerived> a = MakeObject<TrackedDerived>(&destroyed);
    EXPECT_EQ(1, Count(a.get()));
    P<TrackedDerived> b = a;
    P<Tracked> up = a;  // converting copy
    P<CKpObject> root(a);
    EXPECT_EQ(4, Count(a.get()));

    P<TrackedDerived> down = DynamicPointerCast<TrackedDerived>(root);
    EXPECT_EQ(a.get(), down.get());
    EXPECT_EQ(5, Count(a.get()));
    P<Other> wrong = DynamicPointerCast<Other>(root);
    EXPECT_FALSE(wrong);
    EXPECT_EQ(5, Count(a.get()));

    P<TrackedDerived> moved = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(5, Count(a.get()));
    down.reset();
    up = nullptr;
    root = P<CKpObject>();
    EXPECT_EQ(2, Count(a.get()));
    a = a;  // self-assignment keeps the object
    moved = moved;
    EXPECT_EQ(2, Count(a.get()));
    EXPECT_EQ(0, destroyed.load());
  }
  EXPECT_EQ(1, destroyed.load());
}

TEST(PointerCounting, ReleasingFromTwoToZeroDestroysExactlyOnce) {
  std::atomic<int> destroyed{0};
  Tracked* object = new Tracked(&destroyed);
  CKpObject::Retain(object);
  CKpObject::Release(object);
  EXPECT_EQ(0, destroyed.load());
  EXPECT_EQ(1, Count(object));
  CKpObject::Release(object);
  EXPECT_EQ(1, destroyed.load());
}

TEST(PointerCounting, ManyThreadsSharingOneObjectDestroyItOnce) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> destroyed{0};
    P<Tracked> shared = MakeObject<Tracked>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([copy = shared]() mutable {
        for (int i = 0; i < 1000; ++i) {
          P<Tracked> more = copy;
          P<CKpObject> root = more;
        }
      });
    }
    shared.reset();
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(1, destroyed.load());
  }
}

// A holder's reference keeps a biased object alive. The owner's count changes and everybody
// else's land in different counters; after unbiasing the count is whole again and the last
// release destroys the object at once.
TEST(BiasedCounting, ReferencesTravellingBetweenThreadsAddUpAfterUnbiasing) {
  std::atomic<int> destroyed{0};
  P<Tracked> holder = MakeObject<Tracked>(&destroyed);
  const CKpObject* object = holder.get();
  read_section::Slot* owner = read_section::AcquireThreadSlot();
  CKpObject::Bias(object, owner);
  EXPECT_EQ(1, Count(object));

  std::vector<P<Tracked>> madeHere;
  for (int i = 0; i < 1000; ++i) madeHere.push_back(holder);  // counted by the owner
  EXPECT_EQ(1001, Count(object));
  std::vector<P<Tracked>> madeThere;
  std::thread other([&] {
    // References the owner counted are released here, and new ones made here.
    madeHere.clear();
    for (int i = 0; i < 300; ++i) madeThere.push_back(holder);
  });
  other.join();
  EXPECT_EQ(301, Count(object));
  madeThere.resize(100);  // released by the owner, counted elsewhere
  EXPECT_EQ(101, Count(object));

  EXPECT_EQ(owner, CKpObject::BeginUnbias(object));
  read_section::WaitForReaders();
  CKpObject::FinishUnbias(object);
  EXPECT_EQ(nullptr, CKpObject::BeginUnbias(object));
  EXPECT_EQ(101, Count(object));
  madeThere.clear();
  EXPECT_EQ(1, Count(object));
  EXPECT_EQ(0, destroyed.load());
  holder.reset();
  EXPECT_EQ(1, destroyed.load());
}

// The owner's own counter never grows without bound: references it makes that other threads
// release go over into the shared word, and the sum stays exact.
TEST(BiasedCounting, OneWayTrafficPastTheOwnersLimitKeepsTheCountExact) {
  std::atomic<int> destroyed{0};
  P<Tracked> holder = MakeObject<Tracked>(&destroyed);
  const CKpObject* object = holder.get();
  CKpObject::Bias(object, read_section::AcquireThreadSlot());
  constexpr int kBatch = 1 << 16;
  for (int round = 0; round < 40; ++round) {
    std::vector<P<Tracked>> batch(kBatch, holder);
    std::thread([moved = std::move(batch)]() mutable { moved.clear(); }).join();
  }
  EXPECT_EQ(1, Count(object));
  Unbias(object);
  EXPECT_EQ(1, Count(object));
  holder.reset();
  EXPECT_EQ(1, destroyed.load());
}

// Unbiasing while the owner and others keep counting: nothing is lost or destroyed early.
TEST(BiasedCounting, UnbiasingRacesTheOwnersCounting) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> destroyed{0};
    P<Tracked> holder = MakeObject<Tracked>(&destroyed);
    const CKpObject* object = holder.get();
    std::atomic<bool> biased{false};
    std::atomic<bool> unbiased{false};
    std::thread ownerThread([&] {
      CKpObject::Bias(object, read_section::AcquireThreadSlot());
      biased = true;
      std::vector<P<Tracked>> mine;
      for (int i = 0; i < 20000 && !unbiased.load(); ++i) {
        mine.push_back(holder);
        if (i % 3 == 0) mine.pop_back();
      }
      for (int i = 0; i < 2000; ++i) mine.push_back(holder);
      mine.clear();
    });
    std::thread otherThread([&] {
      while (!biased.load()) std::this_thread::yield();
      for (int i = 0; i < 20000; ++i) P<Tracked> copy = holder;
    });
    while (!biased.load()) std::this_thread::yield();
    Unbias(object);
    unbiased = true;
    ownerThread.join();
    otherThread.join();
    EXPECT_EQ(1, Count(object));
    EXPECT_EQ(0, destroyed.load());
    holder.reset();
    EXPECT_EQ(1, destroyed.load());
  }
}

TEST(PointerCounting, CopyingAValueNeverCopiesCountOrLink) {
  std::atomic<int> destroyed{0};
  P<Tracked> a = MakeObject<Tracked>(&destroyed);
  P<Tracked> b = MakeObject<Tracked>(&destroyed);
  P<Tracked> extra = a;
  a->SetLink(b.get());
  Tracked copy(*a);
  EXPECT_EQ(1, Count(&copy));
  EXPECT_EQ(nullptr, copy.GetLink());
  *b = *a;  // assignment keeps the target's count and link
  EXPECT_EQ(1, Count(b.get()));
  EXPECT_EQ(nullptr, b->GetLink());
  EXPECT_EQ(2, Count(a.get()));
  EXPECT_EQ(b.get(), a->GetLink());
}

// An object whose storage can never be had: the plain form of new throws the library's
// exception, the nothrow form answers null.
class Unallocatable : public virtual CKpObject {
 public:
  static void* operator new(size_t) { throw std::bad_alloc(); }
  static void* operator new(size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete(void* block) noexcept { ::operator delete(block); }
};

TEST(PointerCounting, RunningOutOfMemoryWhileMakingAnObjectIsOutOfMem) {
  EXPECT_THROW(MakeObject<Unallocatable>(), EOutOfMem);
}

TEST(ObjectRoot, RootOperationsAndNullSafeForms) {
  P<Other> object = MakeObject<Other>();
  EXPECT_EQ(GetEmptyString(), object->ToString());
  EXPECT_FALSE(object->AsBool());
  EXPECT_EQ(0, object->AsLong());
  EXPECT_EQ(0.0, object->AsDouble());
  EXPECT_EQ(kJsVoidValue, object->ToJsValue());
  EXPECT_TRUE(object->MatchesScriptObject(nullptr));
  EXPECT_EQ(nullptr, object->AsTile());

  class ScriptThing : public CKpJsObject {};
  P<CKpJsObject> slot = MakeObject<ScriptThing>();
  CXMLData record = object->ToXMLData(slot);
  EXPECT_EQ(u"void", record.GetName());
  EXPECT_EQ(0, record.GetAttributeCount());
  EXPECT_EQ(0, record.GetChildCount());
  EXPECT_FALSE(slot);

  EXPECT_EQ(GetEmptyString(), ToString(nullptr));
  EXPECT_FALSE(AsBool(nullptr));
  EXPECT_EQ(0, AsLong(nullptr));
  EXPECT_EQ(0.0, AsDouble(nullptr));
  EXPECT_EQ(kJsNullValue, ToJsValue(nullptr));
  EXPECT_NE(kJsNullValue, kJsVoidValue);
}

TEST(ObjectRoot, UndefinedObjectSaysUndefinedAndIsOtherwiseTheRoot) {
  P<CKpUndefinedObject> undefined = NewUndefinedObject();
  EXPECT_EQ(1, Count(undefined.get()));
  P<CKpString> text = undefined->ToString();
  EXPECT_EQ(u"undefined", text->View());
  EXPECT_EQ(1, text->GetFlag());
  EXPECT_EQ(text, NewUndefinedObject()->ToString());
  EXPECT_EQ(kJsVoidValue, undefined->ToJsValue());
  EXPECT_EQ(0, undefined->AsLong());
}

struct Payload {
  explicit Payload(std::atomic<int>* destroyed) : destroyed(destroyed) {}
  ~Payload() { ++*destroyed; }
  std::atomic<int>* destroyed;
};

TEST(CountedHandle, LastHandleDestroysTheObjectOnceEvenUnderRaces) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> destroyed{0};
    CountedHandle<Payload> handle(new Payload(&destroyed));
    CountedHandle<Payload> a = handle;
    CountedHandle<Payload> b = handle;
    EXPECT_EQ(3, handle.UseCount());
    handle = CountedHandle<Payload>();
    std::thread first([h = std::move(a)]() mutable { CountedHandle<Payload> gone = std::move(h); });
    std::thread second([h = std::move(b)]() mutable { CountedHandle<Payload> gone = std::move(h); });
    first.join();
    second.join();
    EXPECT_EQ(1, destroyed.load());
  }
}

}  // namespace
