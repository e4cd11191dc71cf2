#include "platform/UnicodeUtilities.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr OptionBits kInternOptions = 0x8006;

struct EquivalenceCase {
  const char16_t* a;
  const char16_t* b;
  OptionBits options;
  bool equivalent;
  const char* label;
};

void PrintTo(const EquivalenceCase& c, std::ostream* os) { *os << c.label; }

class DefaultCollation : public testing::TestWithParam<EquivalenceCase> {};

// Equivalence and the key agree: texts are equivalent exactly when their keys are equal, which
// is what lets a hash table hash the key.
TEST_P(DefaultCollation, EquivalenceMatchesKeys) {
  const EquivalenceCase& c = GetParam();
  WideStringView a(c.a), b(c.b);
  Boolean equivalent = !c.equivalent;
  ASSERT_EQ(noErr, UCCompareTextDefault(c.options, a.data(), a.size(), b.data(), b.size(),
                                        &equivalent, nullptr));
  EXPECT_EQ(c.equivalent, static_cast<bool>(equivalent));
  WideString keyA, keyB;
  ASSERT_EQ(noErr, UCGetEquivalenceKey(c.options, a.data(), a.size(), &keyA));
  ASSERT_EQ(noErr, UCGetEquivalenceKey(c.options, b.data(), b.size(), &keyB));
  EXPECT_EQ(c.equivalent, keyA == keyB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultCollation,
    testing::Values(
        EquivalenceCase{u"caf\u00e9", u"cafe\u0301", kInternOptions, true, "composition"},
        EquivalenceCase{u"\uff21\uff22", u"AB", kInternOptions, true, "fullWidth"},
        EquivalenceCase{u"\uff76\uff9e", u"\u30ac", kInternOptions, true, "halfWidthKana"},
        EquivalenceCase{u"abc", u"ABC", kInternOptions, false, "caseCounts"},
        EquivalenceCase{u"cafe", u"caf\u00e9", kInternOptions, false, "diacriticsCount"},
        EquivalenceCase{u"a-b", u"ab", kInternOptions, false, "punctuationCounts"},
        EquivalenceCase{u"a\u0001b", u"ab", kInternOptions, false, "controlsCount"},
        EquivalenceCase{u"m\u00b2", u"m2", kInternOptions, false, "superscriptIsNotWidth"},
        EquivalenceCase{u"abc", u"ABC", kInternOptions | kUCCollateCaseInsensitiveMask, true, "caseInsensitive"},
        EquivalenceCase{u"cafe", u"caf\u00e9", kUCCollateDiacritInsensitiveMask |
                                                   kUCCollatePunctuationSignificantMask,
                        true, "diacriticInsensitive"},
        EquivalenceCase{u"a-b", u"ab", kUCCollateComposeInsensitiveMask, true, "punctuationDropped"}));

TEST(DefaultCollation, OrderFollowsTheKeys) {
  SInt32 order = 0;
  const UniChar a[] = {u'a'};
  const UniChar b[] = {u'b'};
  UCCompareTextDefault(kInternOptions, a, 1, b, 1, nullptr, &order);
  EXPECT_EQ(-1, order);
  UCCompareTextDefault(kInternOptions, b, 1, a, 1, nullptr, &order);
  EXPECT_EQ(1, order);
}

}  // namespace
