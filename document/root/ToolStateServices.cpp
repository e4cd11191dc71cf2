#include "document/root/ToolStateServices.h"

namespace {

IToolStateServices gDefaults;
IToolStateServices* gInstalled = nullptr;

}  // namespace

IToolStateServices& GetToolStateServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetToolStateServices(IToolStateServices* services) { gInstalled = services; }
