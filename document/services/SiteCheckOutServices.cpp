#include "document/services/SiteCheckOutServices.h"

namespace {

ISiteCheckOutServices gDefaults;
ISiteCheckOutServices* gInstalled = nullptr;

}  // namespace

ISiteCheckOutServices& GetSiteCheckOutServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetSiteCheckOutServices(ISiteCheckOutServices* services) { gInstalled = services; }
