#include "document/database/DatabaseServices.h"

#include "base/CObservableThing.h"

namespace {

IDatabaseServices gDefaults;
IDatabaseServices* gInstalled = nullptr;

}  // namespace

P<IMultiObservable> IDatabaseServices::GetToolManagerObservable() { return nullptr; }

P<IMultiObservable> IDatabaseServices::GetLookManagerObservable() { return nullptr; }

IDatabaseServices& GetDatabaseServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetDatabaseServices(IDatabaseServices* services) { gInstalled = services; }
