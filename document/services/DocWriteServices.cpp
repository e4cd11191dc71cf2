#include "document/services/DocWriteServices.h"

#include "base/EVekErr.h"
#include "base/threads/MainThread.h"

namespace {

IDocWriteServices gDefaults;
IDocWriteServices* gInstalled = nullptr;

}  // namespace

void IDocWriteServices::RunOnMainThread(const std::function<void()>& work) {
  if (!IsOnMainThread()) throw EInternalError();
  work();
}

void IDocWriteServices::ExportDocumentFiles(CDbDatabase*, CKpFile*, CKpObject*, int32_t) {
  throw EInternalError();
}

IDocWriteServices& GetDocWriteServices() { return gInstalled ? *gInstalled : gDefaults; }

void SetDocWriteServices(IDocWriteServices* services) { gInstalled = services; }
