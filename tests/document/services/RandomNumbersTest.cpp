#include "document/services/RandomNumbers.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "base/CKpString.h"
#include "base/resources/ResourceStrings.h"

namespace {

TEST(RandomNumbers, GeneratorStepsMatchTheMinimalStandard) {
  EXPECT_EQ(48271, NextRandomState(1));
  EXPECT_EQ(2147480248, NextRandomState(44488));
  // The generator's published check value: 10000 steps from 1.
  int32_t state = 1;
  for (int i = 0; i < 10000; ++i) state = NextRandomState(state);
  EXPECT_EQ(399268537, state);
}

TEST(RandomNumbers, SharedGeneratorIsSeededAndSafeAcrossThreads) {
  const int32_t first = GetRandomValue();
  EXPECT_NE(48271, first);  // not the sequence of an unseeded start from 1
  // Every value comes from one sequence: a lost update under contention would repeat a value.
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::vector<int32_t>> values(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&values, t] {
      for (int i = 0; i < kEach; ++i) values[t].push_back(GetRandomValue());
    });
  for (std::thread& thread : threads) thread.join();
  std::set<int32_t> seen;
  for (const auto& list : values)
    for (int32_t value : list) {
      EXPECT_GE(value, 1);
      EXPECT_LE(value, 2147483646);
      seen.insert(value);
    }
  EXPECT_EQ(static_cast<size_t>(kThreads * kEach), seen.size());
}

TEST(RandomNumbers, NormalDeviatesComeInPairsFromOneCallersState) {
  int32_t state = 12345;
  const double first = NormalDeviate(&state);
  const int32_t afterPair = state;
  EXPECT_NE(12345, afterPair);
  const double second = NormalDeviate(&state);
  EXPECT_EQ(afterPair, state);  // the cached half of the pair
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  // Magnitudes of standard normal values: their mean over many is sqrt(2 / pi).
  double sum = 0;
  for (int i = 0; i < 20000; ++i) sum += NormalDeviate(&state);
  EXPECT_NEAR(0.7979, sum / 20000, 0.02);
}

TEST(IdentifierTexts, UuidsAreFreshAndWellFormed) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string id = NewUuidText();
    ASSERT_EQ(36u, id.size());
    for (size_t k = 0; k < id.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23)
        EXPECT_EQ('-', id[k]);
      else
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[k])) && !std::isupper(id[k])) << id;
    }
    seen.insert(id);
  }
  EXPECT_EQ(50u, seen.size());
  // The master-page layer identifier is the application's text resource, the same on every call.
  EXPECT_EQ(GetResourceString(0, 25031)->ToNarrowStdString(), GetMasterPageLayerId());
  EXPECT_EQ(36u, GetMasterPageLayerId().size());
  EXPECT_NE("00000000-0000-0000-0000-000000000000", GetMasterPageLayerId());
  EXPECT_EQ(&GetMasterPageLayerId(), &GetMasterPageLayerId());
}

}  // namespace
