#include "base/CKpString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/session/AppActivity.h"
#include "base/session/AppNotifier.h"
#include "base/CKpStringFactory.h"
#include "base/EVekErr.h"
#include "base/FloatRect.h"
#include "base/xml/CXMLData.h"
#include "platform/CFString.h"
#include "platform/MacMemory.h"
#include "base/script/CKpJsObject.h"
#include "base/script/JsRunDepth.h"

namespace {

TEST(StringFactory, EmptyAndNullAreTheSharedEmptyStringWhichIsNotInTheTable) {
  P<CKpString> empty = MakeString(u"");
  EXPECT_EQ(empty, MakeString(nullptr));
  EXPECT_EQ(empty, GetEmptyString());
  EXPECT_EQ(0, empty->GetLength());
  EXPECT_EQ(1, empty->GetFlag());
  EXPECT_FALSE(CKpStringFactory::Get().Find(u""));
}

TEST(StringFactory, SameTextIsOneObjectUntilNobodyHoldsItAndAPurgeRuns) {
  P<CKpString> first = MakeString(u"factory-test-alpha");
  EXPECT_EQ(first, MakeString(u"factory-test-alpha"));
  EXPECT_EQ(first, MakeStringFromChars(u"factory-test-alphabet", 18));
  EXPECT_EQ(0, first->GetFlag());
  EXPECT_EQ(first, CKpStringFactory::Get().Find(u"factory-test-alpha"));

  CKpStringFactory::Get().Purge();
  EXPECT_TRUE(CKpStringFactory::Get().Find(u"factory-test-alpha"));  // still held here
  first.reset();
  EXPECT_TRUE(CKpStringFactory::Get().Purge());
  EXPECT_FALSE(CKpStringFactory::Get().Find(u"factory-test-alpha"));
}

TEST(StringFactory, PurgeRemovesNothingDuringBackgroundWorkOrCrashSaving) {
  MakeString(u"factory-test-beta");
  {
    StBackgroundDocOperation operation;
    EXPECT_FALSE(CKpStringFactory::Get().Purge());
  }
  {
    StAppRunMode crashSave(CEventMgr::kSavingAfterCrash);
    EXPECT_FALSE(CKpStringFactory::Get().Purge());
  }
  EXPECT_TRUE(CKpStringFactory::Get().Find(u"factory-test-beta"));
  CKpStringFactory::Get().Purge();
  EXPECT_FALSE(CKpStringFactory::Get().Find(u"factory-test-beta"));
}

TEST(StringFactory, GarbageCollectionMessagePurgesOnlyWhenNotBusy) {
  MakeString(u"factory-test-gamma");
  {
    StJsRun running;
    CKpStringFactory::Get().HandleMessage(4);
    EXPECT_TRUE(CKpStringFactory::Get().Find(u"factory-test-gamma"));
  }
  CKpStringFactory::Get().HandleMessage(3);
  EXPECT_TRUE(CKpStringFactory::Get().Find(u"factory-test-gamma"));
  CKpStringFactory::Get().HandleMessage(4);
  EXPECT_FALSE(CKpStringFactory::Get().Find(u"factory-test-gamma"));
}

TEST(StringFactory, RegisteredFactoryPurgesOnTheNotifiersGarbageCollectionMessage) {
  CKpStringFactory& factory = CKpStringFactory::Get();
  P<CVantrelObservableThing> notifier = GetAppNotifier();
  auto made = [] { MakeString(u"factory-test-registered"); };
  auto found = [&] { return bool(factory.Find(u"factory-test-registered")); };

  made();
  notifier->Broadcast(kAppNotifyPurge, nullptr);
  EXPECT_TRUE(found()) << "not registered yet";

  RegisterStringFactory();
  RegisterStringFactory();  // a second registration adds no second observer
  EXPECT_EQ(1, notifier->GetObservable(kAppNotifyPurge)->ObserverCount());
  notifier->Broadcast(kAppNotifyPanelRefresh, nullptr);
  EXPECT_TRUE(found()) << "other aspects do not purge";
  {
    StJsRun running;
    notifier->Broadcast(kAppNotifyPurge, nullptr);
    EXPECT_TRUE(found()) << "busy: no purge";
  }
  notifier->Broadcast(kAppNotifyPurge, nullptr);
  EXPECT_FALSE(found());

  UnregisterStringFactory();
  EXPECT_EQ(0, notifier->GetObservable(kAppNotifyPurge)->ObserverCount());
  made();
  notifier->Broadcast(kAppNotifyPurge, nullptr);
  EXPECT_TRUE(found());
  factory.Purge();
}

TEST(StringFactory, ReleasedNotifierLetsTheFactoryGoAndANewOneIsMadeOnRequest) {
  P<CVantrelObservableThing> first = GetAppNotifier();
  RegisterStringFactory();
  ReleaseAppNotifier();
  EXPECT_EQ(0, first->GetObservable(kAppNotifyPurge)->ObserverCount());
  EXPECT_EQ(nullptr, FindAppNotifier());
  ReleaseAppNotifier();  // nothing to release
  UnregisterStringFactory();  // makes no notifier
  EXPECT_EQ(nullptr, FindAppNotifier());
  EXPECT_FALSE(CKpStringFactory::Get().IsObservingNotifier());

  P<CVantrelObservableThing> second = GetAppNotifier();
  EXPECT_NE(first, second);
  RegisterStringFactory();
  EXPECT_EQ(1, second->GetObservable(kAppNotifyPurge)->ObserverCount());
  UnregisterStringFactory();
}

// Equivalent texts are one entry whatever their raw hashes: composed and decomposed letters,
// full-width and ordinary forms. The first text made is the one kept.
TEST(StringFactory, EquivalentTextsAlwaysMerge) {
  const char16_t* pairs[][2] = {
      {u"caf\u00e9-key", u"cafe\u0301-key"},
      {u"\uff21\uff22\uff23-key", u"ABC-key"},
      {u"\u00c5ngstr\u00f6m", u"A\u030angstro\u0308m"},
  };
  for (auto& pair : pairs) {
    P<CKpString> a = MakeString(pair[0]);
    P<CKpString> b = MakeString(pair[1]);
    EXPECT_EQ(a, b);
    EXPECT_EQ(WideStringView(pair[0]), b->View());
    EXPECT_TRUE(a->Equals(pair[1]));
  }
  EXPECT_NE(MakeString(u"Case-key"), MakeString(u"case-key"));
  EXPECT_NE(MakeString(u"m\u00b2-key"), MakeString(u"m2-key"));
}

// Whichever form comes first is kept, and the other finds it: through the key when the first
// form is its own key (plain or inert text), and through the key again on every later lookup.
TEST(StringFactory, EquivalentTextsMergeWhicheverFormComesFirst) {
  const char16_t* pairs[][2] = {
      {u"ABC-first", u"\uff21\uff22\uff23-first"},
      {u"cafe\u0301-first", u"caf\u00e9-first"},
      {u"\u30ab\u30ca-first", u"\uff76\uff85-first"},  // katakana, then its half-width form
      {u"\u03b1\u03b2\u03b3", u"\u03b1\u03b2\u03b3"},  // inert text: its own key
  };
  for (auto& pair : pairs) {
    P<CKpString> a = MakeString(pair[0]);
    for (int again = 0; again < 3; ++again) {
      P<CKpString> b = MakeString(pair[1]);
      EXPECT_EQ(a, b);
      EXPECT_EQ(WideStringView(pair[0]), b->View());
    }
  }
}

// Past many doublings of the table, every text and every equivalent form still finds its one
// object; after a purge the dropped ones are made anew and the held ones stay.
TEST(StringFactory, TableGrowthAndPurgeKeepOneObjectPerEquivalentText) {
  CKpStringFactory& factory = CKpStringFactory::Get();
  constexpr int kCount = 40000;
  std::vector<P<CKpString>> held;
  for (int i = 0; i < kCount; ++i) {
    P<CKpString> made = MakeFormattedString(u"grow-\uff21%d-caf\u00e9", i);
    if (i % 2 == 0) held.push_back(made);
  }
  for (int i = 0; i < kCount; i += 2) {
    ASSERT_EQ(held[i / 2], MakeFormattedString(u"grow-A%d-cafe\u0301", i)) << i;
    ASSERT_EQ(held[i / 2], MakeFormattedString(u"grow-\uff21%d-caf\u00e9", i)) << i;
  }
  factory.Purge();
  for (int i = 0; i < kCount; ++i) {
    P<CKpString> again = MakeFormattedString(u"grow-A%d-cafe\u0301", i);
    if (i % 2 == 0) {
      ASSERT_EQ(held[i / 2], again) << i;
    } else {
      // The odd ones were dropped: the form asked for now is the one kept.
      const std::string digits = std::to_string(i);
      const WideString expected =
          u"grow-A" + WideString(digits.begin(), digits.end()) + u"-cafe\u0301";
      ASSERT_EQ(WideStringView(expected), again->View()) << i;
      ASSERT_EQ(again, MakeFormattedString(u"grow-\uff21%d-caf\u00e9", i)) << i;
    }
  }
}

TEST(StringFactory, GrowthPurgesUnheldStringsWhileTheApplicationIsBusy) {
  CKpStringFactory& factory = CKpStringFactory::Get();
  P<CKpString> kept = MakeString(u"growth-kept");
  {
    StJsRun running;  // busy: the purge after garbage collections would be skipped
    const uint32_t limit = 3 * CKpStringFactory::kBucketCount;
    const uint32_t before = factory.GetCount();
    for (uint32_t i = 0; i <= limit; ++i) MakeFormattedString(u"growth-%u", i);
    // Without the purge on crossing the limit the table would hold them all.
    EXPECT_LT(factory.GetCount(), before + limit);
  }
  EXPECT_EQ(kept, factory.Find(u"growth-kept"));
}

TEST(StringFactory, OneTextInternedFromManyThreadsIsOneObject) {
  for (int round = 0; round < 10; ++round) {
    const WideString text = u"threaded-" + WideString(1, static_cast<char16_t>(u'a' + round));
    std::vector<P<CKpString>> results(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < 200; ++i) results[t] = MakeString(text.c_str());
      });
    for (std::thread& thread : threads) thread.join();
    for (const P<CKpString>& result : results) EXPECT_EQ(results[0], result);
  }
}

// Look-ups take no lock: they race purges and the table's growth here. Every answer has the text
// asked for, a text somebody holds stays its one object, and a dropped text is made anew whole.
TEST(StringFactory, LookupsRacingPurgesAndGrowthKeepOneObjectPerText) {
  CKpStringFactory& factory = CKpStringFactory::Get();
  auto text = [](const char* prefix, int a, int b) {
    const std::string narrow = prefix + std::to_string(a) + "-" + std::to_string(b);
    return WideString(narrow.begin(), narrow.end());
  };
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 40; ++i) {
          const WideString kept = text("race-kept-", t, i);
          P<CKpString> held = MakeStringFromStdString(kept);
          P<CKpString> again = MakeStringFromStdString(kept);
          if (again != held || again->View() != WideStringView(kept)) ++faults;
          const WideString passing = text("race-passing-", t, round * 40 + i % 3);
          if (MakeStringFromStdString(passing)->View() != WideStringView(passing)) ++faults;
        }
      }
    });
  // Held new texts make the table grow while the others look up.
  threads.emplace_back([&] {
    std::vector<P<CKpString>> grown;
    for (int i = 0; i < 20000; ++i)
      grown.push_back(MakeStringFromStdString(text("race-grow-", i, 0)));
    for (int i = 0; i < 20000; i += 7)
      if (MakeStringFromStdString(text("race-grow-", i, 0)) != grown[i]) ++faults;
  });
  // A purge holds the table for a walk of every entry: back to back, they would starve the
  // others, so the purger pauses between them.
  std::thread purger([&] {
    while (!stop.load()) {
      factory.Purge();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (std::thread& thread : threads) thread.join();
  stop = true;
  purger.join();
  EXPECT_EQ(0, faults.load());
}

// Each string counts on the thread that interned it apart from the others; references that
// travel between threads still add up for a purge, which drops exactly the strings nobody holds.
TEST(StringFactory, PurgeCountsReferencesTakenAndDroppedOnOtherThreads) {
  CKpStringFactory& factory = CKpStringFactory::Get();
  P<CKpString> kept = MakeString(u"travel-kept");
  P<CKpString> passed = MakeString(u"travel-passed");
  EXPECT_EQ(3, CKpObject::CountOf(P<CKpString>(kept).get()));  // here, the table and the copy
  std::vector<P<CKpString>> elsewhere;
  std::thread([&] {
    for (int i = 0; i < 100; ++i) {
      elsewhere.push_back(MakeString(u"travel-kept"));
      elsewhere.push_back(passed);
    }
    elsewhere.push_back(MakeString(u"travel-made-elsewhere"));
  }).join();
  passed.reset();
  factory.Purge();
  EXPECT_TRUE(factory.Find(u"travel-passed"));
  EXPECT_TRUE(factory.Find(u"travel-made-elsewhere"));
  EXPECT_EQ(102, CKpObject::CountOf(kept.get()));
  // Released here: among them those the other thread counted as their string's own thread.
  elsewhere.clear();
  EXPECT_EQ(2, CKpObject::CountOf(kept.get()));
  EXPECT_TRUE(factory.Purge());
  EXPECT_FALSE(factory.Find(u"travel-passed"));
  EXPECT_FALSE(factory.Find(u"travel-made-elsewhere"));
  EXPECT_EQ(kept, factory.Find(u"travel-kept"));
  EXPECT_EQ(kept, MakeString(u"travel-kept"));
}

// A text with a 0 unit inside is one object however it is asked for, though only texts without
// one are found by the exact look-up.
TEST(StringFactory, TextsWithAZeroUnitInsideAreInternedToo) {
  const WideChar parts[] = u"nul\0inside";
  P<CKpString> joined = CKpStringFactory::Get().MakeJoined(parts, 10, nullptr, 0, nullptr, 0);
  EXPECT_EQ(10, joined->GetLength());
  EXPECT_EQ(joined, CKpStringFactory::Get().MakeJoined(parts, 10, nullptr, 0, nullptr, 0));
  EXPECT_EQ(joined, CKpStringFactory::Get().MakeCountedString(parts, 10, 0));
  // A view ends at its first 0 unit.
  P<CKpString> viewed = MakeStringFromStdString(WideStringView(parts, 10));
  EXPECT_EQ(u"nul", viewed->View());
  EXPECT_EQ(viewed, MakeString(u"nul"));
}

TEST(StringFactory, JoinedAndNarrowSourcesAreInterned) {
  P<CKpString> joined = CKpStringFactory::Get().MakeJoined(u"ab", 2, nullptr, 5, u"cdX", 2);
  EXPECT_EQ(u"abcd", joined->View());
  EXPECT_EQ(joined, MakeString(u"abcd"));
  EXPECT_EQ(MakeString(u"caf\u00e9"), MakeStringFromCString("caf\x8E"));  // Mac Roman e-acute
  const unsigned char pascal[] = {3, 'x', 'y', 'z', 'w'};
  EXPECT_EQ(MakeString(u"xyz"), MakeStringFromPString(pascal));
  EXPECT_EQ(MakeString(u"caf\u00e9\U0001F600"), MakeStringFromUtf8("caf\xC3\xA9\xF0\x9F\x98\x80"));
  EXPECT_THROW(MakeStringFromUtf8("bad\xC3"), ECharConversionFailed);
  EXPECT_EQ(GetEmptyString(), MakeStringFromBytes(nullptr, 4));
  EXPECT_EQ(MakeString(u"a b"), MakeStringFromStdString(WideString(u"a b")));
  const WideChar terminated[] = u"term";
  EXPECT_EQ(MakeString(u"term"), MakeStringFromTerminatedChars(terminated, 4));
}

TEST(StringFactory, CoreFoundationStringsAndHandles) {
  EXPECT_EQ(GetEmptyString(), MakeStringFromCFString(nullptr));
  CFStringRef cf = CFStringCreateWithCharacters(kCFAllocatorDefault, u"caf\u00e9", 4);
  EXPECT_EQ(MakeString(u"caf\u00e9"), MakeStringFromCFString(cf));
  CFRelease(cf);
  // A mutable string has no direct pointer to its units; a 0 unit ends the text.
  CFMutableStringRef mutableString = CFStringCreateMutable(kCFAllocatorDefault, 0);
  CFStringAppendCharacters(mutableString, u"ab\0cd", 5);
  EXPECT_EQ(MakeString(u"ab"), MakeStringFromCFString(mutableString));
  CFRelease(mutableString);

  P<CKpString> text = MakeString(u"x\u20acy");
  CFStringRef made = text->CreateCFString();
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(3, CFStringGetLength(made));
  EXPECT_EQ(u'\u20ac', CFStringGetCharacterAtIndex(made, 1));
  EXPECT_EQ(text, MakeStringFromCFString(made));
  CFRelease(made);
  CFStringRef copied = nullptr;
  EXPECT_TRUE(GetEmptyString()->CopyCFString(copied));
  EXPECT_EQ(0, CFStringGetLength(copied));
  CFRelease(copied);

  EXPECT_EQ(GetEmptyString(), MakeStringFromHandle(nullptr));
  Handle empty = NewHandle(0);
  EXPECT_EQ(GetEmptyString(), MakeStringFromHandle(empty));
  DisposeHandle(empty);
  Handle bytes = nullptr;
  ASSERT_EQ(noErr, PtrToHand("na\x8Eve", &bytes, 5));  // Mac Roman e-acute, no terminator
  EXPECT_EQ(MakeString(u"na\u00e9ve"), MakeStringFromHandle(bytes));
  EXPECT_EQ(0, HGetState(bytes) & (1 << kHandleLockedBit)) << "the lock state is restored";
  HLock(bytes);
  MakeStringFromHandle(bytes);
  EXPECT_NE(0, HGetState(bytes) & (1 << kHandleLockedBit)) << "a locked handle stays locked";
  DisposeHandle(bytes);
}

TEST(StringFactory, NumbersAndBooleans) {
  EXPECT_EQ(u"-2147483648", MakeStringFromLong(INT32_MIN)->View());
  EXPECT_EQ(u"0", MakeStringFromLong(0)->View());
  EXPECT_EQ(u"0.5", MakeStringFromDouble(0.5)->View());
  EXPECT_EQ(u"x=12 y=ab", MakeFormattedString(u"x=%d y=%ls", 12, u"ab")->View());
  EXPECT_EQ(GetTrueString(), BoolToString(true));
  EXPECT_EQ(GetFalseString(), BoolToString(false));
  EXPECT_EQ(GetTrueString(), MakeString(u"true"));
  EXPECT_EQ(u"\r\n", GetCrLfString()->View());
  EXPECT_EQ(1, GetSpaceString()->GetFlag());
}

TEST(StringBlock, ObjectAndTextAreOneBlockSizedFromTheRealHeader) {
  P<CKpString> text = CKpString::Create(u"abc", 3, u"de", 2, nullptr, 0, 0);
  EXPECT_EQ(u"abcde", text->View());
  EXPECT_EQ(0, text->GetText()[5]);
  const char* block = reinterpret_cast<const char*>(static_cast<const CKpObject*>(text.get()));
  const char* units = reinterpret_cast<const char*>(text->GetText());
  EXPECT_GE(units, block);
  EXPECT_EQ(sizeof(CKpString) + 12, CKpString::BlockSize(5));
  EXPECT_FALSE(CKpStringFactory::Get().Find(u"abcde") == text);
  EXPECT_EQ(1, CKpString::CreateUninterned(u"k")->GetFlag());
}

TEST(StringReading, CompareOrdersByUnitsAndPrefix) {
  P<CKpString> abc = MakeString(u"abc");
  EXPECT_EQ(-1, abc->Compare(MakeString(u"ABD"), false));
  EXPECT_EQ(1, abc->Compare(MakeString(u"ABD"), true));
  EXPECT_EQ(-1, MakeString(u"ab")->Compare(abc, true));
  EXPECT_EQ(1, abc->Compare(MakeString(u"ab"), true));
  EXPECT_EQ(0, abc->Compare(abc, true));
  EXPECT_EQ(1, abc->Compare(nullptr, true));
  EXPECT_EQ(0, MakeString(u"\u00c9t\u00e9")->Compare(MakeString(u"\u00e9T\u00c9"), false));
  EXPECT_FALSE(abc->Equals(static_cast<const CKpString*>(nullptr)));
  EXPECT_EQ(0u, GetEmptyString()->Hash());
  EXPECT_EQ(static_cast<uint32_t>(('a' * 33 + 'b') * 33 + 'c'), abc->Hash());
}

TEST(StringReading, CopiesIntoBuffers) {
  P<CKpString> text = MakeString(u"abcdef");
  WideChar buffer[8];
  EXPECT_TRUE(text->GetUniChars(buffer, 4));
  EXPECT_EQ(WideString(u"abc"), WideString(buffer));
  EXPECT_FALSE(text->GetUniChars(buffer, 0));

  WideChar fixed[8];
  std::fill(std::begin(fixed), std::end(fixed), u'#');
  EXPECT_EQ(1, MakeString(u"ab")->CopyTo(fixed, 5));
  EXPECT_EQ(WideString(u"ab\0\0\0##", 7), WideString(fixed, 7));
  EXPECT_EQ(1, text->CopyTo(fixed, 3));
  EXPECT_EQ(WideString(u"abc\0\0##", 7), WideString(fixed, 7));

  uint16_t count = 99;
  EXPECT_TRUE(text->GetCountedUniChars(buffer, 4, &count));
  EXPECT_EQ(4, count);
  EXPECT_FALSE(text->GetCountedUniChars(buffer, 0, &count));
  EXPECT_EQ(0, count);

  char narrow[8];
  EXPECT_TRUE(MakeString(u"caf\u00e9")->GetCString(narrow, sizeof narrow));
  EXPECT_STREQ("caf\x8E", narrow);
  EXPECT_FALSE(text->GetCString(narrow, 4));
  // A one-byte buffer takes the terminator and nothing else: no byte behind it is touched.
  std::fill(std::begin(narrow), std::end(narrow), '#');
  EXPECT_FALSE(text->GetCString(narrow, 1));
  EXPECT_EQ(std::string("\0#######", 8), std::string(narrow, 8));
  EXPECT_TRUE(GetEmptyString()->GetCString(narrow, 1));
  unsigned char pascal[8];
  EXPECT_TRUE(MakeString(u"xyz")->GetPascalString(pascal, sizeof pascal));
  EXPECT_EQ(3, pascal[0]);
  EXPECT_EQ(0, std::memcmp(pascal + 1, "xyz", 3));
  char utf8[8];
  EXPECT_TRUE(MakeString(u"\u00e9\u20ac")->GetUtf8(utf8, sizeof utf8));
  EXPECT_STREQ("\xC3\xA9\xE2\x82\xAC", utf8);
  EXPECT_FALSE(MakeString(u"\u00e9\u20ac")->GetUtf8(utf8, 5));
  EXPECT_EQ(5, MakeString(u"\u00e9\u20ac")->Utf8Length());
  EXPECT_FALSE(GetUniChars(nullptr, buffer, 8));
  EXPECT_EQ(0, buffer[0]);
  EXPECT_FALSE(GetCString(nullptr, narrow, 8));
  EXPECT_STREQ("", narrow);
  EXPECT_EQ(0, Utf8Length(nullptr));
  EXPECT_EQ(0u, HashString(nullptr));
  EXPECT_FALSE(EqualStrings(nullptr, text));
  uint32_t type = 0;
  EXPECT_TRUE(MakeString(u"TEXT")->ToOSType(&type));
  EXPECT_EQ(0x54584554u, type);  // first character in the least significant byte
  EXPECT_FALSE(text->ToOSType(&type));
}

TEST(StringReading, NarrowStandardStringHasNoLengthLimitAndIsThreadSafe) {
  WideString longText(300, u'\u00e9');
  std::string expected(300, '\x8E');
  EXPECT_EQ(expected, MakeString(longText.c_str())->ToNarrowStdString());
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      WideString mine(100 + t, static_cast<char16_t>(u'a' + t));
      P<CKpString> string = MakeString(mine.c_str());
      for (int i = 0; i < 300; ++i)
        if (string->ToNarrowStdString() != std::string(100 + t, static_cast<char>('a' + t))) ++wrong;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load());
}

struct ValueCase {
  const char16_t* text;
  bool asBool;
  int32_t asLong;
  double asDouble;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  for (const char16_t* p = c.text; *p; ++p) *os << static_cast<char>(*p);
}

class StringValues : public testing::TestWithParam<ValueCase> {};

TEST_P(StringValues, RootOperations) {
  const ValueCase& c = GetParam();
  P<CKpString> text = MakeString(c.text);
  EXPECT_EQ(c.asBool, text->AsBool());
  EXPECT_EQ(c.asLong, text->AsLong());
  EXPECT_DOUBLE_EQ(c.asDouble, text->AsDouble());
  EXPECT_EQ(text, text->ToString());
}

INSTANTIATE_TEST_SUITE_P(Texts, StringValues,
                         testing::Values(ValueCase{u"1", true, 1, 1.0},
                                         ValueCase{u"01", false, 1, 1.0},
                                         ValueCase{u"yes", false, 0, 0.0},
                                         ValueCase{u"true", true, 1, 0.0},
                                         ValueCase{u"false", false, 0, 0.0},
                                         ValueCase{u"0x1F", false, 31, 0.0},
                                         ValueCase{u"12abc", false, 12, 12.0},
                                         ValueCase{u"-2.5", false, -2, -2.5}));

TEST(StringNumbers, CanonicalNumbersBecomeEngineNumbers) {
  EXPECT_EQ(JsValueFromInt(12), MakeString(u"12")->ToJsValue());
  EXPECT_EQ(JsValueFromInt(-3), MakeString(u"-3")->ToScriptPrimitive());
  EXPECT_EQ(JsValueFromDouble(0.5), MakeString(u"0.5")->ToJsValue());
  EXPECT_EQ(JsValueFromDouble(1073741824.0), MakeString(u"1073741824")->ToJsValue());
  EXPECT_EQ(kJsTrueValue, GetTrueString()->ToJsValue());
  EXPECT_EQ(kJsFalseValue, GetFalseString()->ToScriptPrimitive());
  for (const char16_t* text : {u"012", u"1e5", u"-0.0", u"12abc", u"3.10", u"abc"})
    EXPECT_EQ(kJsVoidValue, MakeString(text)->ToScriptPrimitive()) << "text " << int(text[0]);
  // Plain text needs the engine; without one there is none to make it.
  EXPECT_THROW(MakeString(u"012")->ToJsValue(), EInternalError);
}

TEST(StringNumbers, ParsingLimitsAndForms) {
  double value = -1;
  int32_t integer = -1;
  EXPECT_TRUE(MakeString(u"12abc")->ParseDouble(&value));
  EXPECT_EQ(12.0, value);
  EXPECT_TRUE(MakeString(u"0.0")->ParseDouble(&value));
  EXPECT_FALSE(MakeString(u"abc")->ParseDouble(&value));
  EXPECT_EQ(0.0, value);
  EXPECT_FALSE(MakeString(WideString(257, u'1').c_str())->ParseDouble(&value));
  EXPECT_TRUE(MakeString(u"1073741823")->ParseLong(&integer));
  EXPECT_EQ(1073741823, integer);
  EXPECT_FALSE(MakeString(u"1073741824")->ParseLong(&integer));
  EXPECT_FALSE(MakeString(u"2.5")->ParseLong(&integer));
  EXPECT_EQ(0, integer);
  EXPECT_EQ(0xBEEFu, MakeString(u"beef")->ParseHex());
  EXPECT_EQ(0u, MakeString(u"xyz")->ParseHex());
  FloatPoint point = MakeString(u"1.5 -2")->ToFloatPoint();
  EXPECT_EQ(1.5f, point.x);
  EXPECT_EQ(-2.0f, point.y);
  EXPECT_EQ(0.0f, MakeString(u"7")->ToFloatPoint().y);
}

TEST(StringNumbers, ScriptLiteralsEscapeWhatScriptsMustNotSeeRaw) {
  P<CKpString> text = MakeString(u"a\tb\"c'd\\e\nf$g@h`i\u00e9\x7f");
  EXPECT_EQ(u"\"a\\tb\\\"c\\'d\\\\e\\u000Af\\u0024g\\u0040h\\u0060i\\u00E9\\u007F\"",
            text->ToScriptLiteral(false)->View());
  P<CKpString> number = MakeString(u"12");
  EXPECT_EQ(number, number->ToScriptLiteral(true));
  EXPECT_EQ(u"\"12\"", number->ToScriptLiteral(false)->View());
  EXPECT_EQ(GetTrueString(), GetTrueString()->ToScriptLiteral(true));
}

TEST(StringXml, RecordsOfBooleansNumbersAndText) {
  class ScriptThing : public CKpJsObject {};
  struct Case {
    P<CKpString> text;
    const char16_t* element;
  };
  const Case cases[] = {{MakeString(u"2.5"), u"double"},
                        {MakeString(u"7"), u"int"},
                        {MakeString(u"letters"), u"string"},
                        {MakeString(u"012"), u"string"}};
  for (const Case& c : cases) {
    P<CKpJsObject> slot = MakeObject<ScriptThing>();
    CXMLData record = c.text->ToXMLData(slot);
    EXPECT_FALSE(slot);
    EXPECT_EQ(WideStringView(c.element), record.GetName());
    EXPECT_EQ(c.text->View(), record.GetAttribute(u"value"));
  }
  P<CKpJsObject> slot;
  CXMLData record = GetTrueString()->ToXMLData(slot);
  EXPECT_EQ(u"bool", record.GetName());
  EXPECT_EQ(u"true", record.GetAttribute(u"value"));
}

}  // namespace
