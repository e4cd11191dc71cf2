// Gradient looks: naming of default and custom ramps, equality, copies and colour replacement.

#include "document/looks/CDbGradientLook.h"

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/EVekErr.h"

namespace {

std::u16string Text(const CKpString* text) {
  return text ? std::u16string(text->View()) : u"<null>";
}

TEST(GradientLook, DefaultAndCustomRampsAreNamedAsTheyShouldBe) {
  P<CDbGradientLook> plain = CDbGradientLook::CreateFromRamp(nullptr);
  EXPECT_EQ(Text(plain->GetCategory().get()), u"cc_GradientColors");
  EXPECT_EQ(Text(plain->GetName().get()), u"cn_BlackWhite");
  EXPECT_FALSE(plain->GetUserName());

  GradientRampRecord defaults;
  P<CDbGradientLook> named = CDbGradientLook::Create(
      InternString(u"cc_GradientColors").get(), InternString(u"cn_Custom").get(),
      InternString(u"Mine").get(), defaults, 0);
  EXPECT_EQ(Text(named->GetName().get()), u"cn_Custom");
  EXPECT_EQ(Text(named->GetUserName().get()), u"Mine");

  P<CDbGradientLook> custom = CDbGradientLook::CreateTwoColor(0xFF0000FF, 0x00FF00FF);
  EXPECT_EQ(Text(custom->GetName().get()), u"cn_Custom");
  EXPECT_EQ(Text(custom->GetUserName().get()), u" ");

  // Equal colours are made to differ.
  const struct {
    uint32_t colour;
    uint32_t first;
  } cases[] = {{0x123456FF, 0xFFFFFFFF}, {0xFFFFFFFF, 0x000000FF}};
  for (const auto& c : cases) {
    P<CDbGradientLook> two = CDbGradientLook::CreateTwoColor(c.colour, c.colour);
    EXPECT_EQ(two->GetStops(true)[0].value, c.first);
    EXPECT_EQ(two->GetStops(true)[1].value, c.colour);
  }
  GradientRampRecord tooMany;
  tooMany.colorCount = 257;
  EXPECT_THROW(CDbGradientLook::CreateFromRamp(&tooMany), EBadParam);
}

TEST(GradientLook, EqualityCopiesAndColourReplacement) {
  P<CDbGradientLook> a = CDbGradientLook::CreateTwoColor(0x000000FF, 0x00000080);
  P<CDbGradientLook> b = CDbGradientLook::CreateTwoColor(0x000000FF, 0x00000080);
  b->Rename(InternString(u"cn_Custom").get());  // the user name changes, the name stays custom
  EXPECT_TRUE(a->IsEqual(b.get()));

  EXPECT_EQ(a->Copy(nullptr, kLookCopyRequested).get(), static_cast<IDbLook*>(a.get()));
  P<IDbLook> copy = a->Copy(nullptr, kLookCopyOnWrite);
  ASSERT_NE(copy.get(), static_cast<IDbLook*>(a.get()));
  EXPECT_TRUE(copy->IsEqual(a.get()));

  const uint32_t red = 0xFF0000FF;
  EXPECT_TRUE(a->ReplaceColor(0x000000FF, &red));
  // Both black stops take red, each keeping its own alpha; the copy is independent.
  EXPECT_EQ(a->GetStops(true)[0].value, 0xFF0000FFu);
  EXPECT_EQ(a->GetStops(true)[1].value, 0xFF000080u);
  EXPECT_FALSE(copy->IsEqual(a.get()));
  EXPECT_FALSE(a->ReplaceColor(0x00FF00FF, nullptr));
  GradientRampRecord ramp;
  a->GetRamp(ramp);
  EXPECT_EQ(ramp.colorCount, 2);
  EXPECT_EQ(ramp.colorStops[1].value, 0xFF000080u);
}

}  // namespace
