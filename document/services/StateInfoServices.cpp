#include "document/services/StateInfoServices.h"

#include "base/IVector.h"
#include "document/database/CDbDatabase.h"

namespace {
IStateInfoServices gDefaults;
IStateInfoServices* gInstalled = nullptr;
}  // namespace

IStateInfoServices& GetStateInfoServices() { return gInstalled ? *gInstalled : gDefaults; }
void SetStateInfoServices(IStateInfoServices* services) { gInstalled = services; }
P<IVector> IStateInfoServices::GetButtonLabels(CDbDatabase* /*database*/) { return nullptr; }
