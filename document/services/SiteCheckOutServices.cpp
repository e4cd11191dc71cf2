#include "document/services/SiteCheckOutServices.h"

#include "document/services/SiteLookup.h"
#include "document/services/StSiteConnection.h"

namespace {

ISiteCheckOutServices gDefaults;
ISiteCheckOutServices* gInstalled = nullptr;

}  // namespace

P<SiteShareSite> ISiteCheckOutServices::FindSiteOfFile(CKpFile* file) {
  return FindSiteForFile(file);
}

P<ISiteConnection> ISiteCheckOutServices::GetConnection(SiteShareSite*) { return nullptr; }

ISiteCheckOutServices& GetSiteCheckOutServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetSiteCheckOutServices(ISiteCheckOutServices* services) { gInstalled = services; }
