#include "base/session/HostServices.h"

#include <atomic>

namespace {

std::atomic<IHostServices*> gInstalled{nullptr};

}  // namespace

IHostServices& GetHostServices() {
  static IHostServices defaults;
  IHostServices* installed = gInstalled.load(std::memory_order_acquire);
  return installed ? *installed : defaults;
}

void SetHostServices(IHostServices* services) {
  gInstalled.store(services, std::memory_order_release);
}
