#include "platform/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr ResType kText = MakeResType("TEXT");

std::string Bytes(Handle h) {
  return std::string(*h, static_cast<size_t>(GetResourceSizeOnDisk(h)));
}

TEST(ResourceManager, FourCharacterCodesPutTheFirstCharacterHighest) {
  EXPECT_EQ(MakeResType("STR "), 0x53545220u);
}

// Two files opened one after the other; the search from the newer one covers the older.
TEST(ResourceManager, SearchCoversTheCurrentFileAndOlderOnes) {
  const SInt16 saved = CurResFile();
  const ResourceEntry older[] = {{kText, 1, "old one", 7}, {kText, 2, "old two", 7}};
  const ResourceEntry newer[] = {{kText, 2, "new two", 7}, {kText, 2, "ignored", 7},
                                 {kText, 3, "", 0}};
  const SInt16 first = OpenResFileFromEntries(older, 2);
  const SInt16 second = OpenResFileFromEntries(newer, 3);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, first);
  EXPECT_EQ(CurResFile(), second);

  Handle h = GetResource(kText, 2);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Bytes(h), "new two");
  ReleaseResource(h);

  h = GetResource(kText, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(h), "old one");
  ReleaseResource(h);
  EXPECT_EQ(Get1Resource(kText, 1), nullptr) << "only the current file";
  EXPECT_EQ(ResError(), resNotFound);

  h = Get1Resource(kText, 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetResourceSizeOnDisk(h), 0);
  ReleaseResource(h);

  // From the older file the newer one is out of reach.
  UseResFile(first);
  h = GetResource(kText, 2);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Bytes(h), "old two");
  ReleaseResource(h);
  EXPECT_EQ(GetResource(kText, 3), nullptr);

  UseResFile(9999);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), first);

  UseResFile(second);
  CloseResFile(second);
  EXPECT_EQ(CurResFile(), first) << "the file opened before becomes current";
  CloseResFile(first);
  CloseResFile(first);
  EXPECT_EQ(ResError(), resFNotFound);
  if (saved > 0) UseResFile(saved);
}

TEST(ResourceManager, InvalidTablesAreRefused) {
  const ResourceEntry negative[] = {{kText, 1, "x", -1}};
  const ResourceEntry missing[] = {{kText, 1, nullptr, 4}};
  EXPECT_EQ(OpenResFileFromEntries(negative, 1), -1);
  EXPECT_EQ(ResError(), paramErr);
  EXPECT_EQ(OpenResFileFromEntries(missing, 1), -1);
  EXPECT_EQ(OpenResFileFromEntries(nullptr, 2), -1);
  EXPECT_EQ(GetResourceSizeOnDisk(nullptr), -1);
  ReleaseResource(nullptr);
}

}  // namespace
