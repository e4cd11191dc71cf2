#include "document/elements/CDbPattern.h"

#include <new>

#include "base/CKpString.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/pixels/Compositing.h"

namespace {

constexpr IntRect kPlaceholderArea{0, 0, 10, 10};
constexpr ArgbPixel kOpaqueBlack = 0x000000FF;
constexpr ArgbPixel kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

CDbPattern::CDbPattern(CKpString* name, CKpString* userName, CDbImage* image)
    : mInternalName(name), mUserName(userName), mPatternImage(image) {}

CDbPattern::~CDbPattern() {
  // Released in this order: the image, the user name, the name.
  mPatternImage = nullptr;
  mUserName = nullptr;
  mInternalName = nullptr;
}

P<CKpString> CDbPattern::GetName() const { return mInternalName; }
P<CKpString> CDbPattern::GetUserName() const { return mUserName; }
P<CDbImage> CDbPattern::GetImage() const { return mPatternImage; }

bool CDbPattern::Equals(const CDbPattern* other) const {
  return other && other->mInternalName.get() == mInternalName.get() &&
         other->mUserName.get() == mUserName.get();
}

P<CDbPattern> NewDbPattern(CKpString* name, CKpString* userName, CDbImage* image) {
  return WithOutOfMem(
      [&] { return P<CDbPattern>::Adopt(new CDbPattern(name, userName, image)); });
}

P<CDbPattern> NewPlaceholderPattern() {
  P<CDbImage> black = NewImageBuffer(kPlaceholderArea, kOpaqueBlack);
  P<CDbImage> white = NewImageBuffer(kPlaceholderArea, kOpaqueWhite);
  P<CDbImage> texture = GetElementServices().GetPlaceholderTextureImage();
  P<CDbMask> mask = texture ? texture->ChannelToMask(-1, 0, kPlaceholderArea) : nullptr;
  if (mask)
    CDbImage::BlendIntoWithMask(*black, *white, *mask, kPlaceholderArea, 255, kBlendNormal);
  else
    CDbImage::BlendInto(*black, *white, kPlaceholderArea, 255, kBlendNormal);
  return NewDbPattern(InternString(u"pn_Bogus").get(), nullptr, white.get());
}
