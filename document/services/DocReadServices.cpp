#include "document/services/DocReadServices.h"

#include "document/services/IKpDoc.h"
#include "base/IKpStreams.h"
#include "document/database/CDbDatabase.h"

namespace {

IDocReadServices gDefaults;
IDocReadServices* gInstalled = nullptr;

}  // namespace

P<CDbDatabase> IDocReadServices::ImportWithQuickTime(const qv::FileSpec*, P<IKpInputStream>&,
                                                     bool*) {
  return nullptr;
}

P<CDbDatabase> IDocReadServices::UpgradeLegacyDocument(CDbDatabase* database) {
  return P<CDbDatabase>(database);
}

P<IKpDoc> IDocReadServices::OpenArtDocFromFile(CKpFile*, int32_t, CProgressIndicator*) {
  return nullptr;
}

IDocReadServices& GetDocReadServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetDocReadServices(IDocReadServices* services) { gInstalled = services; }
