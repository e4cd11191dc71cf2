#include "document/database/PageImportServices.h"

namespace {

IPageImportServices gDefaults;
IPageImportServices* gInstalled = nullptr;

}  // namespace

IPageImportServices& GetPageImportServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetPageImportServices(IPageImportServices* services) { gInstalled = services; }
