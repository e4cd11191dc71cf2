// Making popups by the class id their layout names.

#include <gtest/gtest.h>

#include "base/EVekErr.h"
#include "base/dialogs/CPopupWindoid.h"

namespace {

class SmallPopup : public CPopupWindoid {
 public:
  explicit SmallPopup(int32_t layout = 5001) : CPopupWindoid(layout, 40, 10) {}
};

class OtherPopup final : public SmallPopup {
 public:
  OtherPopup() : SmallPopup(5002) {}
};

constexpr uint32_t kTestClass = 0x74737430;     // 'tst0'
constexpr uint32_t kUnknownClass = 0x6E6F6E65;  // 'none'

TEST(PopupClasses, ALayoutsClassIdMakesAWindowOfTheRegisteredClass) {
  EXPECT_FALSE(IsPopupClassRegistered(kUnknownClass));
  EXPECT_THROW(CreatePopupOfClass(kUnknownClass), EBadParam);
  EXPECT_THROW(RegisterPopupClass(kTestClass, nullptr), EBadParam);
  EXPECT_FALSE(IsPopupClassRegistered(kTestClass));

  RegisterPopupClass(kTestClass, []() -> P<CPopupWindoid> { return MakeObject<SmallPopup>(); });
  EXPECT_TRUE(IsPopupClassRegistered(kTestClass));
  P<CPopupWindoid> first = CreatePopupOfClass(kTestClass);
  P<CPopupWindoid> second = CreatePopupOfClass(kTestClass);
  ASSERT_TRUE(first);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetLayoutId(), 5001);
  EXPECT_FALSE(first->IsVisible());

  // Registering again replaces the creator.
  RegisterPopupClass(kTestClass, []() -> P<CPopupWindoid> { return MakeObject<OtherPopup>(); });
  EXPECT_EQ(CreatePopupOfClass(kTestClass)->GetLayoutId(), 5002);
}

}  // namespace
