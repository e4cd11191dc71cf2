#include "document/undo/UndoDatabaseServices.h"


namespace {

IUndoDatabaseServices gDefaults;
IUndoDatabaseServices* gInstalled = nullptr;

}  // namespace

IUndoDatabaseServices& GetUndoDatabaseServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetUndoDatabaseServices(IUndoDatabaseServices* services) { gInstalled = services; }
