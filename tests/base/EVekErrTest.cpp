#include "base/EVekErr.h"

#include <gtest/gtest.h>

#include <set>

#include "base/CKpString.h"

namespace {

TEST(VekErrors, ThrowHelpers) {
  EXPECT_NO_THROW(ThrowIfVekErr(0));
  try {
    ThrowIfVekErr(-43);
    FAIL();
  } catch (const EVekErr& error) {
    EXPECT_EQ(-43, error.GetCode());
    EXPECT_FALSE(error.GetPayload());
  }
  int value = 0;
  EXPECT_EQ(&value, ThrowIfNull(&value));
  EXPECT_THROW(ThrowIfNull(static_cast<int*>(nullptr)), EOutOfMem);
  EXPECT_THROW(ThrowOutOfMemory(), EOutOfMem);
  EXPECT_THROW(ThrowIfFalse(false), EBadParam);
  EXPECT_NO_THROW(ThrowIfFalse(true));
}

TEST(VekErrors, SubclassesCarryTheirCodesAndAreCaughtAsTheRoot) {
  struct Case {
    int32_t code;
    void (*raise)();
  };
  const Case cases[] = {
      {static_cast<int32_t>(0x80040001), [] { throw EBadParam(); }},
      {static_cast<int32_t>(0x80040014), [] { throw EInternalError(); }},
      {static_cast<int32_t>(0x80041429), [] { throw EBadParamType(); }},
      {static_cast<int32_t>(0x8004142B), [] { throw ENoActiveDocument(); }},
      {static_cast<int32_t>(0x80045208), [] { throw EUserCanceled(); }},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      FAIL();
    } catch (const EVekErr& error) {
      EXPECT_EQ(c.code, error.GetCode());
    }
  }
}

TEST(VekErrors, ParamErrorsNameTheArgumentOrMethod) {
  try {
    throw EBadParamCount("moveSelectionBy");
  } catch (const EVekErr& error) {
    EXPECT_EQ(static_cast<int32_t>(0x8004142F), error.GetCode());
    P<CKpString> name = DynamicPointerCast<CKpString>(error.GetPayload());
    ASSERT_TRUE(name);
    EXPECT_EQ(u"moveSelectionBy", name->View());
  }
  EBadParamType named(MakeString(u"opacity"));
  EXPECT_EQ(u"opacity", DynamicPointerCast<CKpString>(named.GetPayload())->View());
}

TEST(VekErrors, VocabularyNamesAndCodesAreUnique) {
  std::set<int32_t> codes;
  std::set<std::string> names;
  for (const VekErrorName& entry : kVekErrorNames) {
    EXPECT_TRUE(codes.insert(entry.code).second) << entry.name;
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  }
  EXPECT_EQ(56u, codes.size());
}

}  // namespace
