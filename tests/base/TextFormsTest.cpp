#include "base/TextForms.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/CKpString.h"
#include "base/FloatRect.h"
#include "plugins/runtime/VekClassID.h"

namespace {

P<CKpString> S(const char16_t* text) { return MakeString(text); }

// blue, green, red, alpha from the most significant byte down.
constexpr uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  return blue << 24 | green << 16 | red << 8 | alpha;
}

TEST(ColorText, WritesHashAndDecimalForms) {
  EXPECT_EQ(S(u"#ff8001"), ColorToHexString(Pack(255, 128, 1, 255)));
  EXPECT_EQ(S(u"#ff800180"), ColorToHexString(Pack(255, 128, 1, 128)));
  EXPECT_EQ(S(u"255 128 1 0"), ColorToDecimalString(Pack(255, 128, 1, 0)));
}

TEST(ColorText, ReadsEveryForm) {
  struct Case {
    const char16_t* text;
    uint32_t color;
  } cases[] = {
      {u"#FF000080", 0x0000FF80},
      {u"#ff0000", 0x0000FFFF},
      {u"FF0000", 0x0000FFFF},
      {u"255 0 0", 0x0000FF00},  // decimal; alpha not written stays 0
      {u"1 2 3 4", Pack(1, 2, 3, 4)},
      {u"256 0 0 255", 0x000000FF},  // the low byte of each number
      {u"#12", Pack(0x12, 0, 0, 255)},
      {u"", 0xFFFFFFFF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.color, StringToColor(S(c.text))) << int(c.text[0]);
  EXPECT_EQ(0xFFFFFFFFu, StringToColor(nullptr));
  // The hash form reads back to the same text.
  for (uint32_t color : {Pack(1, 2, 3, 255), Pack(0xAB, 0xCD, 0xEF, 0x10)})
    EXPECT_EQ(color, StringToColor(ColorToHexString(color)));
}

VekClassID SampleID() {
  VekClassID id;
  id.data1 = 0xAF107CE0;
  id.data2 = 0x31EA;
  id.data3 = 0x101C;
  const uint8_t bytes[8] = {0x9A, 0x9F, 0x00, 0x00, 0xC0, 0xDD, 0xAA, 0x4B};
  std::memcpy(id.data4, bytes, 8);
  return id;
}

TEST(ClassIDText, BracedAndDecimalFormsRoundTrip) {
  const VekClassID id = SampleID();
  P<CKpString> braced = ClassIDToString(id);
  EXPECT_EQ(S(u"{af107ce0-31ea-101c-9a9f0000c0ddaa4b}"), braced);
  VekClassID back = StringToClassID(braced);
  EXPECT_EQ(1, VekEqualID(&id, &back));

  P<CKpString> decimal = ClassIDToDecimalString(id);
  EXPECT_EQ(S(u"-1357873952 12778 4124 154 159 0 0 192 221 170 75"), decimal);
  back = StringToClassID(decimal);
  EXPECT_EQ(1, VekEqualID(&id, &back));

  back = StringToClassID(S(u"0xaf107ce0 0x31ea 0x101c 0x9a 0x9f 0 0 0xc0 0xdd 0xaa 0x4b"));
  EXPECT_EQ(1, VekEqualID(&id, &back));
}

TEST(ClassIDText, UnreadablePartsStayZero) {
  VekClassID zero;
  VekClassID read = StringToClassID(nullptr);
  EXPECT_EQ(1, VekEqualID(&zero, &read));
  read = StringToClassID(S(u"nonsense"));
  EXPECT_EQ(1, VekEqualID(&zero, &read));
  read = StringToClassID(S(u"7 70000 3"));
  EXPECT_EQ(7u, read.data1);
  EXPECT_EQ(static_cast<uint16_t>(70000), read.data2);  // cut to 16 bits
  EXPECT_EQ(3u, read.data3);
  EXPECT_EQ(0, read.data4[0]);
}

TEST(PointText, EighteenDigitsReadBackExactly) {
  FloatPoint point{0.1f, -2.5f};
  P<CKpString> text = FloatPointToString(point);
  EXPECT_EQ(S(u"0.100000001490116119 -2.5"), text);
  EXPECT_EQ(point, text->ToFloatPoint());
}

TEST(FourCharCodeText, FirstCharacterInTheLowByte) {
  EXPECT_EQ(S(u"TEXT"), FourCharCodeToString(uint32_t('T') | uint32_t('E') << 8 |
                                             uint32_t('X') << 16 | uint32_t('T') << 24));
  // A byte of 128 or more is a character of the system encoding (Mac Roman 0xA5 is a bullet).
  P<CKpString> high = FourCharCodeToString(0xA5u | uint32_t('a') << 8 | uint32_t('b') << 16 |
                                           uint32_t('c') << 24);
  ASSERT_EQ(4, high->GetLength());
  EXPECT_EQ(0x2022, high->GetText()[0]);
  EXPECT_EQ(S(u"abc"), high->Substring(1, 3));
}

TEST(FixedText, TrailingZerosAndPointGo) {
  struct Case {
    double value;
    int32_t decimals;
    const char16_t* text;
  } cases[] = {
      {3.0, 2, u"3"},       {2.5, 3, u"2.5"},     {1.25, 1, u"1.2"},  // round half to even
      {-0.5, 0, u"-0"},     {10.0, 0, u"10"},     {100.0, 2, u"100"},
      {0.125, 2, u"0.12"},  {1234.5678, 2, u"1234.57"}, {7.0, -3, u"7"},
      // More decimals than the formatter can write in one conversion: still the number.
      {1.5, 600, u"1.5"},   {-2.25, 0x7FFFFFFF, u"-2.25"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(c.text), FormatFixed(c.value, c.decimals)) << c.value << " " << c.decimals;
}

}  // namespace
