// Web objects.

#include "document/web/CDbURL.h"

#include "base/CKpMatrix.h"
#include "base/OutOfMem.h"

CDbURL::~CDbURL() = default;

P<CDbURL> CDbURL::NewFromRect(const FloatRect& area) {
  return WithOutOfMem([&] { return P<CDbURL>::Adopt(new CDbURL(area)); });
}

P<IPopupMenuBehaviour> CDbURL::GetPopupMenu() const {
  if (!mBehaviors) return nullptr;
  for (int32_t i = 0; i < mBehaviors->Count(); ++i)
    if (P<IPopupMenuBehaviour> menu = DynamicPointerCast<IPopupMenuBehaviour>(mBehaviors->At(i)))
      return menu;
  return nullptr;
}

void CDbURL::SetSize(const FloatPoint& size) {
  mArea.right = mArea.left + size.x;
  mArea.bottom = mArea.top + size.y;
}

void CDbURL::GetBounds(int32_t, FloatRect& out, const P<CKpObject>&) { out = mArea; }

void CDbURL::Offset(double dx, double dy, int32_t flags) {
  mArea.left = static_cast<float>(mArea.left + dx);
  mArea.right = static_cast<float>(mArea.right + dx);
  mArea.top = static_cast<float>(mArea.top + dy);
  mArea.bottom = static_cast<float>(mArea.bottom + dy);
  CDbElement::Offset(dx, dy, flags);
}

void CDbURL::CopyWebFieldsTo(CDbURL& copy, const CKpMatrix* transform) const {
  copy.mArea = mArea;
  if (transform) transform->TransformRectBounds(mArea, copy.mArea);
  copy.mUrl = mUrl;
  copy.mAltText = mAltText;
  copy.mTarget = mTarget;
  copy.mBehaviors = mBehaviors ? mBehaviors->Copy() : nullptr;
  copy.mInstanceMark = mInstanceMark;
  copy.mButtonMark = mButtonMark;
}

P<CDbElement> CDbURL::Clone(const CKpMatrix* transform, int32_t flags,
                            P<CNineSliceGuideHandle>& guide) {
  P<CDbURL> copy = NewFromRect(mArea);
  CopyWebFieldsTo(*copy, transform);
  copy->CopyBaseStateFrom(*this, transform, flags, guide);
  return copy;
}
