#include "document/root/PickInfoServices.h"

#include <atomic>

#include "base/IVector.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/CDbPath.h"
#include "document/root/CCelEnumeration.h"

namespace {

std::atomic<IPickInfoServices*> gInstalled{nullptr};

}  // namespace

bool IPickInfoServices::IsLayerFramed(const CKpObject* layer) {
  const auto* asLayer = dynamic_cast<const CDbLayer*>(layer);
  return asLayer && IsFramedLayer(*asLayer);
}

bool IPickInfoServices::IsCel(const CKpObject* entry) {
  return dynamic_cast<const CDbCel*>(entry) != nullptr;
}

P<CDbPath> IPickInfoServices::GetAttachedPath(const CDbElement* /*element*/) { return nullptr; }

IPickInfoServices& GetPickInfoServices() {
  static IPickInfoServices defaults;
  IPickInfoServices* installed = gInstalled.load();
  return installed ? *installed : defaults;
}

void SetPickInfoServices(IPickInfoServices* services) { gInstalled.store(services); }
