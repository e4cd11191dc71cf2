#include "document/database/CDbMasterPageLayer.h"

#include <new>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"

CDbMasterPageLayer::~CDbMasterPageLayer() = default;

P<CDbDatabase> CDbMasterPageLayer::GetPage() const { return mPage; }

void CDbMasterPageLayer::SetPage(CDbDatabase* page) {
  if (page && GetDatabase().get() == page) throw EBadParam();
  mPage = page;
}

P<CDbMasterPageLayer> NewMasterPageLayer() {
  P<CDbMasterPageLayer> layer =
      P<CDbMasterPageLayer>::Adopt(ThrowIfNull(new (std::nothrow) CDbMasterPageLayer()));
  layer->AdoptChildren(NewVector());
  // The settings of a shared normal layer, then the share mode of master-page content.
  P<CDbLayer> shape = NewDbLayer(InternString(u"Master Page Layer").get(), kNormalLayer,
                                 kLayerShared);
  shape->AppendState(NewDbCel(nullptr).get());
  layer->CopyLayerFrom(shape.get());
  layer->SetShareMode(kShareMasterPage);
  return layer;
}
