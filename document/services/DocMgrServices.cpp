#include "document/services/DocMgrServices.h"

namespace {

IDocMgrServices gDefaults;
IDocMgrServices* gInstalled = nullptr;

}  // namespace

IDocMgrServices& GetDocMgrServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetDocMgrServices(IDocMgrServices* services) { gInstalled = services; }
