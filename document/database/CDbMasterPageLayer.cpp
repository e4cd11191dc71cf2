#include "document/database/CDbMasterPageLayer.h"

#include <new>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"

CDbMasterPageLayer::~CDbMasterPageLayer() = default;

P<CDbDatabase> CDbMasterPageLayer::GetPage() const { return mPage; }

void CDbMasterPageLayer::SetPage(CDbDatabase* page) {
  if (page && GetDatabase().get() == page) throw EBadParam();
  mPage = page;
  Rebuild();
}

void CDbMasterPageLayer::MarkReadOnly() {
  // A layer passes its share mode to its cel and everything in it, the shown layers included.
  SetShareMode(kShareMasterPage);
}

void CDbMasterPageLayer::Rebuild() {
  P<IVector> shown = NewVector();
  P<CDbRootElem> root = mPage ? mPage->GetRootElem() : nullptr;
  if (P<IVector> layers = root ? root->GetLayers() : nullptr)
    for (int32_t i = layers->Count() - 1; i >= 0; --i)
      if (P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(layers->At(i)))
        shown->Append(layer.get());
  P<CDbCel> cel = NewDbCel(shown.get());
  cel->SetShareMode(kShareMasterPage);
  P<IVector> cels = GetChildren();
  if (cels->Count() == 0)
    cels->Append(cel.get());
  else
    cels->SetAt(cel.get(), 0);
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
