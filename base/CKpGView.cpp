#include "base/CKpGView.h"

#include <new>

#include "base/EVekErr.h"

P<CKpGView> CKpGView::CreateForOwner(IKpGViewOwner* owner) {
  return P<CKpGView>::Adopt(ThrowIfNull(new (std::nothrow) CKpGView(owner)));
}

CKpGView::~CKpGView() = default;

double CKpGView::GetZoom() const {
  if (!owner) throw EInternalError();
  return owner->GetZoom();
}

int32_t CKpGView::GetDisplayMode() const {
  if (!owner) throw EInternalError();
  return owner->GetDisplayMode();
}
