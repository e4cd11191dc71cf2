// The writing-native-document flag: per thread, and restored by nested scopes.

#include <gtest/gtest.h>

#include <thread>

#include "document/services/NativeDocumentWriting.h"

namespace {

TEST(NativeDocumentWriting, FlagBelongsToItsThreadAndNestsByScope) {
  EXPECT_FALSE(IsWritingNativeDocument());
  {
    StWritingNativeDocument outer;
    EXPECT_TRUE(IsWritingNativeDocument());
    bool elsewhere = true;
    std::thread([&elsewhere] { elsewhere = IsWritingNativeDocument(); }).join();
    EXPECT_FALSE(elsewhere);
    {
      StWritingNativeDocument inner;
      EXPECT_TRUE(IsWritingNativeDocument());
    }
    EXPECT_TRUE(IsWritingNativeDocument());  // the inner scope put back true
  }
  EXPECT_FALSE(IsWritingNativeDocument());
  EXPECT_FALSE(SetWritingNativeDocument(true));
  EXPECT_TRUE(SetWritingNativeDocument(false));
}

}  // namespace
