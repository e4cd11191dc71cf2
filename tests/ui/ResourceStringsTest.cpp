#include "ui/mac/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "platform/ResourceManager.h"

namespace {

constexpr ResType kStr = MakeResType("STR ");
constexpr int32_t kMissing = 31999;

TEST(ResourceStrings, ApplicationTextsByNumber) {
  P<CKpString> text = GetResourceString(0, 23003);
  ASSERT_TRUE(text);
  EXPECT_GT(text->GetLength(), 0);
  EXPECT_EQ(GetResourceStringOrNull(0, 23003).get(), text.get()) << "strings are shared";

  try {
    GetResourceString(0, kMissing);
    FAIL() << "missing resource";
  } catch (const EVekErr& e) {
    EXPECT_EQ(e.GetCode(), kEResourceNotFound);
  }
  EXPECT_EQ(GetResourceStringOrNull(0, kMissing), nullptr);
  EXPECT_EQ(GetResourceStringOrNull(0, 70000), nullptr) << "ids are 16-bit";

  unsigned char buffer[256];
  std::memset(buffer, 0xAB, sizeof buffer);
  CopyPStringResource(kMissing, buffer);
  EXPECT_EQ(buffer[0], 0xAB) << "left untouched";
  CopyPStringResource(23003, buffer);
  EXPECT_EQ(buffer[0], text->GetLength());
}

// A file of the caller's opened after the application's: lookups through it also find the
// application's texts, and the current file is the same afterwards.
TEST(ResourceStrings, OtherFilesAndOddContents) {
  GetMainResourceFile();
  const unsigned char empty[] = {0};
  const unsigned char overlong[] = {200, 'a', 'b', 'c'};  // claims more than it has
  const unsigned char withNul[] = {5, 'a', 'b', 0, 'c', 'd'};
  const ResourceEntry entries[] = {{kStr, 1001, empty, 1},
                                   {kStr, 1002, overlong, 4},
                                   {kStr, 1003, withNul, 6},
                                   {kStr, 1004, empty, 0}};
  const SInt16 own = OpenResFileFromEntries(entries, 4);
  ASSERT_GT(own, 0);

  EXPECT_EQ(GetResourceString(own, 1001).get(), GetEmptyString().get());
  EXPECT_EQ(GetResourceString(own, 1002).get(), MakeString(u"abc").get());
  EXPECT_EQ(GetResourceString(own, 1003).get(), MakeString(u"ab").get());
  EXPECT_EQ(GetResourceStringOrNull(own, 1004), nullptr) << "no length byte";
  EXPECT_EQ(GetResourceString(own, 23003).get(), GetResourceString(0, 23003).get());
  EXPECT_EQ(GetResourceStringOrNull(0, 1001), nullptr) << "the application's file is older";
  EXPECT_EQ(CurResFile(), own);

  CloseResFile(own);
}

}  // namespace
