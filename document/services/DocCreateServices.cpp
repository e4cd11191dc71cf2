#include "document/services/DocCreateServices.h"

#include "document/database/CDbDatabase.h"
#include "document/services/IKpDoc.h"

namespace {

IDocCreateServices gDefaults;
IDocCreateServices* gInstalled = nullptr;

}  // namespace

P<IKpDoc> IDocCreateServices::OpenArtDocForDatabase(CDbDatabase*, bool) { return nullptr; }

IDocCreateServices& GetDocCreateServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetDocCreateServices(IDocCreateServices* services) { gInstalled = services; }
