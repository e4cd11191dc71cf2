// Unique names: one object per id while anyone holds it, fresh random ids that never collide,
// purging of names only the table holds, and remapping of names read from a file.

#include "document/root/CUniqueName.h"

#include <gtest/gtest.h>

#include <set>

#include "base/CKpDict.h"

namespace {

TEST(UniqueName, OneIdGivesOneObjectWhileItIsHeld) {
  EXPECT_EQ(CUniqueName::GetId(nullptr), 0u);
  P<CUniqueName> held = CUniqueName::FromId(4242);
  EXPECT_EQ(CUniqueName::FromId(4242), held);
  EXPECT_EQ(CUniqueName::GetId(held.get()), 4242u);
  for (uint32_t fixed : {0u, 0xFFFFFFFFu})
    EXPECT_EQ(CUniqueName::GetId(CUniqueName::FromId(fixed).get()), fixed);

  // Released by every holder and purged: the id gets a new object.
  const CUniqueName* before = held.get();
  P<CUniqueName> other = CUniqueName::FromId(4243);
  held = nullptr;
  EXPECT_TRUE(GetUniqueNameFactory().Purge());
  EXPECT_EQ(GetUniqueNameFactory().Find(4242), nullptr);
  EXPECT_EQ(GetUniqueNameFactory().Find(4243), other);
  P<CUniqueName> again = CUniqueName::FromId(4242);
  EXPECT_EQ(CUniqueName::GetId(again.get()), 4242u);
  (void)before;
}

TEST(UniqueName, RandomNamesAreNewAndNeverTheFixedIds) {
  std::set<uint32_t> ids;
  std::vector<P<CUniqueName>> names;
  for (int i = 0; i < 500; ++i) {
    P<CUniqueName> name = CUniqueName::CreateRandom();
    const uint32_t id = CUniqueName::GetId(name.get());
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 0xFFFFFFFFu);
    EXPECT_TRUE(ids.insert(id).second) << id;
    names.push_back(name);
  }
}

TEST(UniqueName, AFullTableForgetsTheNamesNobodyHolds) {
  P<CUniqueName> held = CUniqueName::FromId(5000001);
  for (uint32_t id = 6000000; id < 6000000 + 3 * CUniqueNameFactory::kBucketCount + 10; ++id)
    CUniqueName::FromId(id);
  EXPECT_LE(GetUniqueNameFactory().GetCount(), static_cast<int32_t>(3 * CUniqueNameFactory::kBucketCount));
  EXPECT_EQ(GetUniqueNameFactory().Find(5000001), held);
}

TEST(UniqueName, RemappingIsConsistentWithinOneRead) {
  P<CKpDict> map;
  P<CUniqueName> a = CUniqueName::FromId(77), b = CUniqueName::FromId(78);
  P<CUniqueName> freshA = RemapUniqueName(map, a.get());
  EXPECT_NE(freshA, a);
  EXPECT_EQ(RemapUniqueName(map, a.get()), freshA);
  EXPECT_NE(RemapUniqueName(map, b.get()), freshA);
  P<CUniqueName> none = CUniqueName::FromId(0);
  EXPECT_EQ(RemapUniqueName(map, none.get()), none);
  EXPECT_EQ(RemapUniqueName(map, nullptr), nullptr);
}

}  // namespace
