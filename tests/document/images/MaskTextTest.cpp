// The text form of mask values and the mask holder that scripts see.

#include <gtest/gtest.h>

#include <string>

#include "base/CKpPrefs.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/images/CDbMask.h"
#include "document/images/CKpMaskHolder.h"

namespace {

std::u16string Text(const P<CKpString>& s) { return std::u16string(s->View()); }

P<CKpString> Str(const std::u16string& s) { return MakeStringFromStdString(s); }

TEST(MaskText, UncompressedDigits) {
  P<CDbMask> mask = NewDbMask({0, 0, 2, 1}, 10);
  mask->SetValue(1, 0, 255);
  EXPECT_EQ(Text(CDbMask::EncodeAsText(*mask, {0, 0, 2, 1}, 4)), u"0AFF");
  EXPECT_THROW(CDbMask::EncodeAsText(*mask, {0, 0, 2, 1}, 1), EBadParam);
}

TEST(MaskText, RoundTripsInEveryEncoding) {
  // Values above 1 start below and to the right of the mask's top-left, as a selection's usually do.
  P<CDbMask> mask = NewDbMask({-3, 2, 40, 30}, 0);
  for (int32_t y = 5; y < 25; ++y)
    for (int32_t x = 1; x < 33; ++x) mask->SetValue(x, y, static_cast<uint8_t>(x * 7 + (y % 3) * 60));
  const IntRect b = mask->CalcBounds(1);
  const FloatRect r = IntRectToFloatRect(b);
  for (const int32_t kind : {2, 3, 4}) {
    P<CKpString> text = CDbMask::EncodeAsText(*mask, r, kind);
    P<CDbMask> back = CDbMask::DecodeFromText(*text, r, kind);
    ASSERT_EQ(back->GetBounds(), b) << kind;
    for (int32_t y = b.top; y < b.bottom; ++y)
      for (int32_t x = b.left; x < b.right; ++x)
        ASSERT_EQ(back->ValueAt(x, y), mask->ValueAt(x, y)) << kind << " " << x << "," << y;
  }
}

TEST(MaskText, DamagedOrOversizedTextIsRefused) {
  const FloatRect r{0, 0, 2, 2};
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u"0AFF"), r, 4), EInternalError);  // half the rows
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u"0aff0aff"), r, 4), EBadParam);   // lower case
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u"0AF"), r, 4), EBadParam);
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u"7F00"), r, 3), EBadParam);       // header 127
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u"DEADBEEF"), r, 2), EBadParam);
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u""), r, 5), EBadParam);
  // A script's rectangle of 10^12 values is refused before anything is allocated for it.
  EXPECT_THROW(CDbMask::DecodeFromText(*Str(u"00"), {0, 0, 1e6f, 1e6f}, 4), EBadParam);
}

TEST(MaskHolder, KindAndMaskMustAgree) {
  P<CDbMask> mask = NewDbMask({0, 0, 2, 2}, 200);
  EXPECT_THROW(CKpMaskHolder::Create({0, 0, 2, 2}, kMaskKindRectangle, 0, 0, mask.get()), EBadParam);
  EXPECT_THROW(CKpMaskHolder::Create({0, 0, 2, 2}, kMaskKindZlib, 0, 0, nullptr), EBadParam);
  P<CKpMaskHolder> bitmap = CKpMaskHolder::Create({0, 0, 2, 2}, kMaskKindZlib, 0, 0, mask.get());
  EXPECT_EQ(bitmap->GetBitmapMask(), mask);

  P<CKpMaskHolder> rect = CKpMaskHolder::Create({1, 1, 5, 4}, kMaskKindRectangle, 0, 70000, nullptr);
  EXPECT_EQ(rect->GetBitmapMask(), nullptr);
  EXPECT_EQ(rect->GetFeather(), static_cast<int16_t>(70000));
  P<CDbMask> drawn = rect->GetMask();
  EXPECT_EQ(drawn->ValueAt(2, 2), 255);
  EXPECT_EQ(drawn->ValueAt(0, 0), 0);
  EXPECT_EQ(rect->GetMask(), drawn);
  P<CDbMask> oval = CKpMaskHolder::Create({0, 0, 20, 10}, kMaskKindOval, 1, 0, nullptr)->GetMask();
  EXPECT_EQ(oval->ValueAt(10, 5), 255);
  EXPECT_EQ(oval->ValueAt(0, 0), 0);
}

TEST(MaskHolder, KindFromThePreference) {
  P<CKpRuntimePrefs> saved = gRuntimePrefs;
  gRuntimePrefs = NewRuntimePrefs();
  P<CDbMask> mask = NewDbMask({0, 0, 4, 4}, 0);
  mask->SetValue(2, 1, 200);
  for (const auto& [preference, kind] : {std::pair{0, 4}, {1, 3}, {7, 2}}) {
    gRuntimePrefs->SetLong(u"DefaultJsMaskCompression", preference);
    P<CKpMaskHolder> holder = NewMaskHolderFromMask(mask.get());
    EXPECT_EQ(holder->GetKind(), kind);
    EXPECT_EQ(holder->GetBounds(), (FloatRect{2, 1, 3, 2}));
  }
  EXPECT_TRUE(NewMaskHolderFromMask(nullptr)->GetBounds().IsEmpty());
  gRuntimePrefs = saved;
}

}  // namespace
