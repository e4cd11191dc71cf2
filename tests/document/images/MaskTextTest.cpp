// The text form of mask values and the mask holder that scripts see.

#include <gtest/gtest.h>

#include <string>

#include "base/CKpDict.h"
#include "base/CKpPrefs.h"
#include "base/CKpRectHolder.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/ObjectFromXMLData.h"
#include "base/xml/CXMLData.h"
#include "document/images/CDbMask.h"
#include "document/images/CKpMaskHolder.h"

namespace {

std::u16string Text(const P<CKpString>& s) { return std::u16string(s->View()); }

P<CKpString> Str(const std::u16string& s) { return MakeStringFromStdString(s); }

std::u16string Entry(CKpDict& dict, const char16_t* key) {
  P<CKpString> value = DynamicPointerCast<CKpString, CKpObject>(dict.GetValue(key));
  return value ? std::u16string(value->View()) : u"<none>";
}

P<CKpMaskHolder> HolderOf(const P<CKpObject>& object) {
  return DynamicPointerCast<CKpMaskHolder, CKpObject>(object);
}

void ExpectSameValues(const CDbMask& a, const CDbMask& b, const IntRect& r) {
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x)
      ASSERT_EQ(a.ValueAt(x, y), b.ValueAt(x, y)) << x << "," << y;
}

// Values above 1 from (1, 5) to (33, 25) of a mask whose own bounds start further up and left.
P<CDbMask> OffsetMask() {
  P<CDbMask> mask = NewDbMask({-3, 2, 40, 30}, 0);
  for (int32_t y = 5; y < 25; ++y)
    for (int32_t x = 1; x < 33; ++x) mask->SetValue(x, y, static_cast<uint8_t>(x * 7 + (y % 3) * 60));
  return mask;
}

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

TEST(MaskHolder, ScriptFormOfATwoValueMask) {
  P<CKpRuntimePrefs> saved = gRuntimePrefs;
  gRuntimePrefs = NewRuntimePrefs();
  gRuntimePrefs->SetLong(u"DefaultJsMaskCompression", 0);
  P<CDbMask> mask = NewDbMask({0, 0, 2, 1}, 10);
  mask->SetValue(1, 0, 255);
  P<CKpMaskHolder> holder = NewMaskHolderFromMask(mask.get());
  gRuntimePrefs = saved;

  P<CKpDict> dict = holder->ToDict();
  EXPECT_EQ(Entry(*dict, u"maskKind"), u"uncompressed");
  EXPECT_EQ(Entry(*dict, u"maskEdgeMode"), u"hard edge");
  EXPECT_EQ(Entry(*dict, u"featherAmount"), u"0");
  EXPECT_EQ(Entry(*dict, u"maskData"), u"0AFF");
  P<CKpDict> bounds = DynamicPointerCast<CKpDict, CKpObject>(dict->GetValue(u"maskBounds"));
  ASSERT_TRUE(bounds);
  EXPECT_EQ(Entry(*bounds, u"right"), u"2");
  EXPECT_EQ(Entry(*bounds, u"bottom"), u"1");

  EXPECT_EQ(Text(holder->ToString()),
            u"{maskBounds:{left:0,top:0,right:2,bottom:1},maskKind:\"uncompressed\","
            u"maskEdgeMode:\"hard edge\",featherAmount:0,maskData:\"0AFF\"}");
  P<CKpJsObject> scriptObject;
  EXPECT_EQ(static_cast<const CKpObject&>(*holder).ToXMLData(scriptObject).GetName(), u"dict");

  // Shapes carry no mask text; kinds and edge modes without a name have no script form.
  P<CKpDict> oval = CKpMaskHolder::Create({0, 0, 4, 4}, kMaskKindOval, 2, 3, nullptr)->ToDict();
  EXPECT_EQ(Entry(*oval, u"maskKind"), u"oval");
  EXPECT_EQ(Entry(*oval, u"maskEdgeMode"), u"feather");
  EXPECT_EQ(Entry(*oval, u"maskData"), u"<none>");
  EXPECT_THROW(CKpMaskHolder::Create({0, 0, 4, 4}, 7, 0, 0, nullptr)->ToDict(), EBadParam);
  EXPECT_THROW(CKpMaskHolder::Create({0, 0, 4, 4}, kMaskKindOval, 3, 0, nullptr)->ToDict(), EBadParam);
}

TEST(MaskHolder, RoundTripsThroughItsDictionaryAndRemoteData) {
  P<CDbMask> mask = OffsetMask();
  const IntRect b = mask->CalcBounds(1);
  for (const int32_t kind : {kMaskKindZlib, kMaskKindPackBits, kMaskKindUncompressed}) {
    P<CKpMaskHolder> holder =
        CKpMaskHolder::Create(IntRectToFloatRect(b), kind, kMaskEdgeAntialias, -4, mask.get());
    P<CKpJsObject> scriptObject;
    const CXMLData xml = static_cast<const CKpObject&>(*holder).ToXMLData(scriptObject);
    for (const P<CKpObject>& form : {P<CKpObject>(holder->ToDict()), ObjectFromXMLData(xml, false)}) {
      P<CKpMaskHolder> back = HolderOf(ReadMaskHolderData(form));
      ASSERT_TRUE(back) << kind;
      EXPECT_EQ(back->GetKind(), kind);
      EXPECT_EQ(back->GetEdgeMode(), kMaskEdgeAntialias);
      EXPECT_EQ(back->GetFeather(), -4);
      EXPECT_EQ(back->GetBounds(), IntRectToFloatRect(b));
      ASSERT_TRUE(back->GetBitmapMask());
      ExpectSameValues(*back->GetBitmapMask(), *mask, b);
    }
  }

  // A shape comes back as a shape, and renders the same mask; bounds may also be a rectangle holder.
  P<CKpMaskHolder> rect = CKpMaskHolder::Create({1.5f, 2, 9, 6.25f}, kMaskKindRectangle, 1, 0, nullptr);
  P<CKpDict> dict = rect->ToDict();
  dict->SetValue(u"maskBounds", CKpRectHolder::Create(rect->GetBounds()).get());
  P<CKpMaskHolder> back = HolderOf(MaskHolderFromDict(dict.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetKind(), kMaskKindRectangle);
  EXPECT_EQ(back->GetBounds(), rect->GetBounds());
  EXPECT_EQ(back->GetBitmapMask(), nullptr);
  ExpectSameValues(*back->GetMask(), *rect->GetMask(), {0, 0, 11, 8});
}

TEST(MaskHolder, DamagedOrOversizedScriptDataGivesNoHolder) {
  P<CDbMask> mask = NewDbMask({0, 0, 4, 3}, 90);
  const std::u16string text(CDbMask::EncodeAsText(*mask, {0, 0, 4, 3}, 4)->View());
  P<CKpDict> huge = CKpRectHolder::Create({0, 0, 1e6f, 1e6f})->ToDict();
  P<CKpDict> nan = CKpRectHolder::Create({0, 0, 4, 3})->ToDict();
  nan->SetValue(u"right", Str(u"nan").get());
  const struct {
    const char* why;
    const char16_t* key;
    P<CKpObject> value;  // null removes the entry
  } cases[] = {
      {"unknown kind", u"maskKind", Str(u"ZLIB COMPRESSED")},
      {"unknown edge mode", u"maskEdgeMode", Str(u"soft")},
      {"feather beyond 16 bits", u"featherAmount", Str(u"40000")},
      {"fractional feather", u"featherAmount", Str(u"1.5")},
      {"feather not a number", u"featherAmount", Str(u"lots")},
      {"no mask text", u"maskData", nullptr},
      {"mask text not a string", u"maskData", NewDict()},
      {"mask text ends early", u"maskData", Str(text.substr(0, 10))},
      {"mask text with a foreign digit", u"maskData", Str(u"G" + text.substr(1))},
      {"mask text far longer than the rows", u"maskData", Str(text + std::u16string(4096, u'0'))},
      {"no bounds", u"maskBounds", nullptr},
      {"bounds not a rectangle", u"maskBounds", Str(u"0,0,4,3")},
      {"bounds not finite", u"maskBounds", nan},
      {"bounds of 10^12 values", u"maskBounds", huge},
  };
  P<CKpMaskHolder> holder = CKpMaskHolder::Create({0, 0, 4, 3}, kMaskKindUncompressed, 0, 0, mask.get());
  ASSERT_TRUE(MaskHolderFromDict(holder->ToDict().get()));
  for (const auto& c : cases) {
    P<CKpDict> dict = holder->ToDict();
    if (c.value)
      dict->SetValue(c.key, c.value.get());
    else
      dict->Remove(c.key);
    EXPECT_FALSE(MaskHolderFromDict(dict.get())) << c.why;
  }
  // A shape has no mask text to decode: its bounds are checked all the same.
  P<CKpDict> oval = CKpMaskHolder::Create({0, 0, 4, 3}, kMaskKindOval, 0, 0, nullptr)->ToDict();
  oval->SetValue(u"maskBounds", nan.get());
  EXPECT_FALSE(MaskHolderFromDict(oval.get()));
  EXPECT_FALSE(MaskHolderFromDict(nullptr));
  EXPECT_FALSE(ReadMaskHolderData(Str(u"{maskKind:\"oval\"}")));
}

}  // namespace
