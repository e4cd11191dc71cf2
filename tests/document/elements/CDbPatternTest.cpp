// Pattern references: identity by their two interned names, and the placeholder pattern.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "document/elements/CDbPattern.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"

namespace {

TEST(Pattern, TwoPatternsAreTheSameWhenBothNamesAre) {
  P<CKpString> wood = InternString(u"pn_Wood");
  P<CKpString> oak = InternString(u"Oak");
  P<CKpString> pine = InternString(u"Pine");
  P<CDbImage> one = NewImageBuffer({0, 0, 2, 2}, 0x000000FF);
  P<CDbImage> other = NewImageBuffer({0, 0, 4, 4}, 0xFFFFFFFF);
  P<CDbPattern> a = NewDbPattern(wood.get(), oak.get(), one.get());
  const struct {
    const char* name;
    P<CDbPattern> b;
    bool equal;
  } cases[] = {
      {"same names, another image", NewDbPattern(wood.get(), oak.get(), other.get()), true},
      {"another user name", NewDbPattern(wood.get(), pine.get(), one.get()), false},
      {"no user name", NewDbPattern(wood.get(), nullptr, one.get()), false},
      {"equal text that is not the same string",
       NewDbPattern(CKpString::CreateUninterned(u"pn_Wood").get(), oak.get(), one.get()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(a->Equals(c.b.get()), c.equal);
    EXPECT_EQ(c.b->Equals(a.get()), c.equal);
  }
  EXPECT_FALSE(a->Equals(nullptr));
  P<CDbPattern> unnamed = NewDbPattern(wood.get(), nullptr, nullptr);
  EXPECT_TRUE(unnamed->Equals(NewDbPattern(wood.get(), nullptr, one.get()).get()));
  EXPECT_EQ(a->GetImage(), one);
  EXPECT_EQ(a->GetUserName(), oak);
}

TEST(Pattern, ThePlaceholderShowsTheTextureThroughBlackOverWhite) {
  P<CDbPattern> plain = NewPlaceholderPattern();
  EXPECT_EQ(plain->GetName().get(), InternString(u"pn_Bogus").get());
  EXPECT_EQ(plain->GetUserName(), nullptr);
  ASSERT_NE(plain->GetImage(), nullptr);
  EXPECT_EQ(plain->GetImage()->GetPixelBounds(), (IntRect{0, 0, 10, 10}));
  // Without a texture image the black covers everything.
  EXPECT_EQ(plain->GetImage()->GetPixel(3, 7), 0x000000FFu);

  struct Texture : IElementServices {
    Texture() { SetElementServices(this); }
    ~Texture() override { SetElementServices(nullptr); }
    P<CDbImage> GetPlaceholderTextureImage() override {
      // White (full) on the left half, nothing on the right.
      P<CDbImage> image = NewImageBuffer({0, 0, 10, 10}, 0x000000FF);
      for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 5; ++x) image->SetPixel(x, y, 0xFFFFFFFF);
      return image;
    }
  } texture;
  P<CDbImage> marked = NewPlaceholderPattern()->GetImage();
  EXPECT_EQ(marked->GetPixel(2, 2), 0x000000FFu);
  EXPECT_EQ(marked->GetPixel(7, 2), 0xFFFFFFFFu);
}

}  // namespace
