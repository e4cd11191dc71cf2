#include "document/root/PickInfoServices.h"

#include <atomic>

#include "document/elements/CDbPath.h"

namespace {

std::atomic<IPickInfoServices*> gInstalled{nullptr};

}  // namespace

P<CDbPath> IPickInfoServices::GetAttachedPath(const CDbElement* /*element*/) { return nullptr; }

IPickInfoServices& GetPickInfoServices() {
  static IPickInfoServices defaults;
  IPickInfoServices* installed = gInstalled.load();
  return installed ? *installed : defaults;
}

void SetPickInfoServices(IPickInfoServices* services) { gInstalled.store(services); }
