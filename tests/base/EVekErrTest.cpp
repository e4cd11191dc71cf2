#include "base/EVekErr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "base/CKpString.h"
#include "tests/base/EVekErrTestSupport.h"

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

// The table gives each error its constant, its name and, where it has one, its class; these
// values are what scripts and peers see.
TEST(VekErrors, TableKeepsEachCodeWithItsNameAndClass) {
  struct Case {
    const char* name;
    int32_t constant;
    uint32_t code;
    void (*raise)();  // null: thrown as a plain EVekErr
  };
  const Case cases[] = {
      {"ENotImplemented", kENotImplemented, 0x80004001, nullptr},
      {"EOutOfMem", kEOutOfMem, 0x80040002, [] { throw EOutOfMem(); }},
      {"EWrongType", kEWrongType, 0x8004002B, nullptr},
      {"EDiskFull", kEDiskFull, 0x80040387, [] { throw EDiskFull(); }},
      {"ENoSuchElement", kENoSuchElement, 0x80041414, [] { throw ENoSuchElement(); }},
      {"EBadNesting", kEBadNesting, 0x8004141A, nullptr},
      {"EBadParamCount", kEBadParamCount, 0x8004142F, [] { throw EBadParamCount(); }},
      {"EInvalidObjectID", kEInvalidObjectID, 0x80041440, [] { throw EInvalidObjectID(); }},
      {"ENotOnMainThread", kENotOnMainThread, 0x80041444, nullptr},
      {"EUserCanceled", kEUserCanceled, 0x80045208, [] { throw EUserCanceled(); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int32_t>(c.code), c.constant) << c.name;
    const auto named =
        std::find_if(std::begin(kVekErrorNames), std::end(kVekErrorNames),
                     [&](const VekErrorName& e) { return std::string(e.name) == c.name; });
    ASSERT_NE(named, std::end(kVekErrorNames)) << c.name;
    EXPECT_EQ(named->code, c.constant) << c.name;
    if (c.raise) {
      EXPECT_EQ(CodeOf(c.raise), c.constant) << c.name;
    }
  }
  // Code order: the first and last entries of the list.
  EXPECT_STREQ("ENotImplemented", kVekErrorNames[0].name);
  EXPECT_STREQ("EUserCanceled", std::end(kVekErrorNames)[-1].name);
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
